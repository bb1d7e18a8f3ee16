#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace dravik13::platform {

// The window host lives in a module of its own, loaded only when a window is
// asked for, so a run without one never maps the desktop's display, input and
// sound libraries. The module takes the platform layer from the program that
// loads it and hands back one table through the C name kWindowModuleEntryName.
struct WindowModuleEntry {
  // Bumped whenever this table or anything the module reaches in the program
  // changes shape; a module of another layout is refused, never called.
  int layout;
  // Whether a desktop is there; when so, the desktop's video stays started
  // for the window that comes next.
  bool (*displayAvailable)();
  // A window titled `title` (UTF-8). Throws std::runtime_error when no
  // window can be opened.
  std::unique_ptr<Host> (*makeHost)(std::string_view title);
  // The library version the module was built from (DRAVIK13_VERSION_STRING):
  // a program of another version is refused, since the module works on the
  // program's own platform layer.
  const char* version;
};

inline constexpr int kWindowModuleLayout = 3;
inline constexpr const char* kWindowModuleFile = "dravik13-window.so";
inline constexpr const char* kWindowModuleEntryName = "dravik13_window_module";

// Whether the environment names a desktop at all (DISPLAY, WAYLAND_DISPLAY or
// SDL_VIDEODRIVER); without one there is no point in loading the module.
bool WindowDisplayNamed();

// Where a program looks for the module, in order: ../lib/dravik13/ from the
// folder the running program is in (the installed layout), then
// `builtModule`, where the build tree that made the program put it (may be
// empty), then the bare file name, which the dynamic loader looks for along
// the program's run path (programs built against the installed library).
std::vector<std::filesystem::path> WindowModuleCandidates(const std::filesystem::path& builtModule);

// Loads the first candidate that exists, once per process, and gives its
// table. Throws std::runtime_error naming what was tried and what failed.
// The module's table, or std::runtime_error saying why `file` cannot serve a
// program of `programVersion`: no table, another layout, another version.
const WindowModuleEntry& CheckWindowModule(const WindowModuleEntry* table,
                                           const std::filesystem::path& file,
                                           const char* programVersion);
const WindowModuleEntry& LoadWindowModule(const std::vector<std::filesystem::path>& candidates);

}  // namespace dravik13::platform
