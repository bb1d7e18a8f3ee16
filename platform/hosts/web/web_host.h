#pragma once

#include <memory>

#include "platform/host.h"

namespace dravik13::platform {

// The host of a web page: the display on the page's <canvas id="screen">,
// scaled by whole steps to fit; mouse and keys from the page (the keys only
// while the canvas has the focus, the browser's own shortcuts for them held
// back); frames drawn only when the screen changed; while the program is
// idle its polls rest in the browser's event loop, so an idle page costs
// next to nothing. The working folder is the page's (page.js keeps it in
// the browser's storage).
std::unique_ptr<Host> MakeWebHost();

}  // namespace dravik13::platform
