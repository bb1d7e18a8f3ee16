#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dravik13::platform {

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

// Tells cheaply whether the display may show something new since the last
// look, from what the picture is made of (the mode and display start, the
// colour table, the displayed bytes of video memory) rather than from the
// picture: a host that looks at an idle screen often need not render it each
// time. Rendering and comparing the frames is the plain way that it stands
// for; a display it calls unchanged renders to the same frame.
class DisplayWatch {
 public:
  // True at the first look.
  bool Changed(const Machine& machine);

 private:
  bool looked_ = false;
  uint64_t displayGeneration_ = 0;
  uint64_t dacGeneration_ = 0;
  std::vector<uint8_t> shown_;
};

// The text screen's rows with trailing blanks trimmed and blank rows dropped;
// empty when the display is not in a text mode.
std::vector<std::string> TextScreenLines(const Machine& machine);

}  // namespace dravik13::platform
