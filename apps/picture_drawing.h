#pragma once

#include <cstdint>

#include "pictures/image.h"

namespace platform {
class Machine;
}
namespace video {
class Library;
}

namespace apps {

// Draws a decoded picture on the current surface with its top-left corner at
// (x, y), clipped to the surface; pixels the picture leaves uncovered keep
// what the screen shows.
//
// On a screen of 8-bit pixels an indexed picture keeps its indices and sets
// the colour table to its palette (each component's top 6 bits); a truecolour
// one is shown through a 6x6x6 colour cube plus 40 greys, and its pixels
// less than half opaque are left out. On 15-, 16- and 32-bit screens every
// pixel gets its colour, blended over the screen where partly transparent.
void DrawPicture(platform::Machine& machine, video::Library& library, int16_t pixelSizeCode,
                 const pictures::Image& image, int32_t x, int32_t y);

// The colour-table entry of the cube-and-greys palette nearest to a colour.
uint8_t CubeIndexOf(uint8_t red, uint8_t green, uint8_t blue);

}  // namespace apps
