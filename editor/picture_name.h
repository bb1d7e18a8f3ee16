#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dravik13::editor {

// The window's title for a picture: its file name in small letters ("" for
// none yet: "temp.gfx", the file the exit keeps it in), "*" while it differs
// from that file, and its size: "cat.gfx* (16×16) — Dravik 13".
std::string WindowTitle(std::string_view fileName, bool unsaved, int16_t width, int16_t height);

}  // namespace dravik13::editor
