#include "platform/video_card/display.h"

#include "platform/machine.h"

namespace platform {

void RenderDisplay(const Machine&, Frame& frame) { frame = Frame{}; }

std::vector<std::string> TextScreenLines(const Machine&) { return {}; }

}  // namespace platform
