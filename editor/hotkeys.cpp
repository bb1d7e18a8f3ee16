// The key commands of a pass, and the small commands that live only here.
#include "editor/hotkeys.h"

#include <string>

#include "editor/dos_file_access.h"
#include "editor/file_name_prompt.h"
#include "gfx/services.h"
#include "video/library.h"

namespace dravik13::editor {

void Editor::RunKeyCommand() {
  for (const Hotkey& hotkey : kHotkeys) {
    if (state_.KeyText == hotkey.key) {
      (this->*hotkey.command)();
      return;
    }
  }
}

void Editor::SelectTool(int16_t tool) {
  RestoreGrid();  // wipes any preview; the anchors are kept
  state_.CurrentTool = tool;
  CaptureBackup();
  if (tool == kCopyTool) state_.FillStyle = 1;
}

void Editor::NewPictureCommand() {
  library_.HideMouse();
  NewPicture();
  RecordStep("new");
}

// The colour keys stop at the ends of the palette and leave the pointer shown.
void Editor::NextColor() {
  if (state_.ChosenColor >= 255) return;
  RestorePaletteMarker();
  ++state_.ChosenColor;
}

void Editor::PreviousColor() {
  if (state_.ChosenColor <= 0) return;
  RestorePaletteMarker();
  --state_.ChosenColor;
}

void Editor::SpeckleWithChosenColor() { SpeckleFill(state_.ChosenColor); }
void Editor::FillWithChosenColor() { FillGrid(state_.ChosenColor); }
void Editor::TogglePreview() { state_.PreviewOn = int16_t(-state_.PreviewOn); }
void Editor::ToggleFillStyle() { state_.FillStyle = int16_t(-state_.FillStyle); }

void Editor::DumpScreen() {
  std::string name = "Dravik13.bmp";
  if (services_.SaveScreenBmp(name))
    return ShowConfirmation("Screen dumped to " + DosSpelling(name));
  const uint16_t failure = services_.DumpFailure();
  library_.HideMouse();
  ShowFileFailure(name, failure == 0 ? "Not written" : FailureText(FileError(failure)));
  library_.ShowMouse();
}

void Editor::SmoothAndBackup() {
  SmoothShades();
  CaptureBackup();
  RecordStep("smooth");
  ShowConfirmation("Smoothed");
}

// Lights the grid from the pointer, in the grid or not, on the screen only.
void Editor::LightAtPointer() {
  const CellPoint cell = state_.PointerCell();
  LightCells(cell.column, cell.row);
}

}  // namespace dravik13::editor
