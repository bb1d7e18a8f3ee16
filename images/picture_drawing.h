#pragma once

#include <cstdint>
#include <vector>

#include "images/picture.h"
#include "pictures/image.h"

namespace dravik13::platform {
class Machine;
}
namespace dravik13::video {
class Library;
}

namespace dravik13::images {

using PaletteUse = dravik13::PaletteUse;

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

}  // namespace dravik13::images
