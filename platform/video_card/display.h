#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class Machine;

// What the display shows, as 0x00RRGGBB pixels: the displayed graphics page
// through the colour table (8 bits) or directly (15, 16, 32 bits), or the text
// screen drawn with the 8x16 firmware font. Both hosts present this.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

void RenderDisplay(const Machine& machine, Frame& frame);

// The text screen's rows with trailing blanks trimmed and blank rows dropped;
// empty when the display is not in a text mode.
std::vector<std::string> TextScreenLines(const Machine& machine);

}  // namespace platform
