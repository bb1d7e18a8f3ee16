#pragma once

#include <cstdint>
#include <vector>

#include "pictures/image.h"

namespace platform {
class Machine;
}
namespace video {
class Library;
}

namespace images {

// How an indexed picture's colours reach a screen of 8-bit pixels (on 15-,
// 16- and 32-bit screens every pixel simply gets its colour).
enum class PaletteUse {
  // The picture's palette becomes the colour table (a truecolour picture
  // sets a 6x6x6 colour cube plus 40 greys and is shown through it).
  kSetColourTable,
  // The colour table stays; each colour becomes the entry nearest to it.
  kNearestColours,
  // The colour table stays; the picture's indices are stored as they are (a
  // truecolour picture's pixels as indices of the cube and greys).
  kRawIndices,
};

// Draws a decoded picture on the current surface with its top-left corner at
// (x, y), clipped to the surface; pixels the picture leaves uncovered keep
// what the surface shows. A truecolour picture's pixels less than half
// opaque are left out on an 8-bit surface, and blended over it where partly
// transparent on the others.
void DrawPicture(platform::Machine& machine, video::Library& library, int16_t pixelSizeCode,
                 const pictures::Image& image, int32_t x, int32_t y,
                 PaletteUse use = PaletteUse::kSetColourTable);

// The picture's pixels in the surface's format, row by row, for a sprite
// block; uncovered pixels (and, on an 8-bit surface, those less than half
// opaque) get `keyValue`. kSetColourTable sets the colour table as
// DrawPicture does.
std::vector<uint8_t> SurfacePixels(platform::Machine& machine, int16_t pixelSizeCode,
                                   const pictures::Image& image, PaletteUse use, uint32_t keyValue);

// The colour-table entry of the cube-and-greys palette nearest to a colour.
uint8_t CubeIndexOf(uint8_t red, uint8_t green, uint8_t blue);

}  // namespace images
