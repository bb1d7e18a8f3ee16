#pragma once

#include <memory>
#include <string_view>

#include "platform/host.h"

namespace dravik13::platform {

// Whether a desktop is there to open a window on (see WindowDisplayNamed
// for the cheap look at the environment that comes first).
bool WindowDisplayAvailable();

// The host that shows the machine's display in a window titled `title` (the
// program's name until the program gives another) and feeds it the desktop's
// keyboard and mouse.
// DRAVIK13_SCALE=N fixes the picture's scale; DRAVIK13_FRAME_LOG=FILE appends
// one line per presented frame ("microseconds-since-epoch width height");
// DRAVIK13_RECORD=FILE writes every input of the session to FILE as a
// headless script that replays it (ScriptRecorder).
// Throws std::runtime_error when no window can be opened or FILE not made.
std::unique_ptr<Host> MakeWindowHost(std::string_view title);

}  // namespace dravik13::platform
