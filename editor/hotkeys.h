#pragma once

#include <array>
#include <string_view>

#include "editor/editor.h"

namespace dravik13::editor {

// The 27 hotkeys and then Ctrl+Z (1Ah), Ctrl+Y (19h), Ctrl+S (13h), Ctrl+P
// (10h) and Esc (1Bh), compared with the lower-cased key of a pass in this
// order; the keys differ, so at most one runs. Extended keys (a zero, then the
// scan code) match none.
inline constexpr std::array<Editor::Hotkey, 32> kHotkeys{{
    {"1", &Editor::SelectToolKey<kPixelTool>},
    {"2", &Editor::SelectToolKey<kBoxTool>},
    {"3", &Editor::SelectToolKey<kLineTool>},
    {"4", &Editor::SelectToolKey<kEllipseTool>},
    {"5", &Editor::SelectToolKey<kCopyTool>},
    {"6", &Editor::SelectToolKey<kPasteTool>},
    {"7", &Editor::SelectToolKey<kLightingTool>},
    {"n", &Editor::NewPictureCommand},
    {"]", &Editor::NextColor},
    {"[", &Editor::PreviousColor},
    {"s", &Editor::SavePicture},
    {"l", &Editor::LoadPicture},
    {"t", &Editor::SpeckleWithChosenColor},
    {"f", &Editor::FillWithChosenColor},
    {"r", &Editor::RotateGrid},
    {"x", &Editor::MirrorHorizontal},
    {"y", &Editor::FlipVertical},
    {"q", &Editor::ExitEditor},
    {"g", &Editor::AskGridSize},
    {"h", &Editor::ShowHelpFile},
    {"o", &Editor::TogglePreview},
    {"u", &Editor::CapturePicture},
    {"a", &Editor::ToggleFillStyle},
    {"p", &Editor::LoadPalette},
    {"d", &Editor::DumpScreen},
    {"j", &Editor::SmoothAndBackup},
    {" ", &Editor::LightAtPointer},
    {"\x1A", &Editor::UndoKey},
    {"\x19", &Editor::Redo},
    {"\x13", &Editor::SaveUnderName},
    {"\x10", &Editor::RestoreStartUpColours},
    {"\x1B", &Editor::DropAnchor},
}};

}  // namespace dravik13::editor
