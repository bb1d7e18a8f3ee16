#pragma once

#include <memory>
#include <string_view>

#include "platform/host.h"

namespace platform {

// Whether a desktop is there to open a window on (see WindowDisplayNamed
// for the cheap look at the environment that comes first).
bool WindowDisplayAvailable();

// The host that shows the machine's display in a window titled `title` (the
// program's name until the program gives another) and feeds it the desktop's
// keyboard and mouse.
// DRAVIK13_SCALE=N fixes the picture's scale; DRAVIK13_FRAME_LOG=FILE appends
// one line per presented frame ("microseconds-since-epoch width height").
// Throws std::runtime_error when no window can be opened.
std::unique_ptr<Host> MakeWindowHost(std::string_view title);

}  // namespace platform
