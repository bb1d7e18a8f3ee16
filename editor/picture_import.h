#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "editor/picture_format.h"
#include "pictures/image.h"

// Pictures from elsewhere (PNG) as the editor's cells: every colour becomes
// the nearest colour of a target palette, so the picture looks as it did.
namespace dravik13::editor::picture_import {

using Palette = std::array<pictures::Rgb, 256>;

struct Options {
  bool keepIndices = false;  // an indexed picture keeps its own indices instead
  bool fit = false;          // a picture larger than 40 x 40 is scaled down to fit
};

// The decoded PNG; without `fit`, one larger than 40 x 40 is refused.
pictures::Decoded DecodePng(std::span<const uint8_t> png, const Options& options);

// The picture scaled down, nearest pixel, so neither side is above `side`,
// its aspect kept (each side at least 1); a picture that fits is unchanged.
pictures::Image FitWithin(const pictures::Image& image, int side);

// The palette entry nearest to `colour` (the first of equals).
uint8_t NearestEntry(const Palette& palette, pictures::Rgb colour);

// The cells of an image of at most 40 x 40 pixels: each pixel's nearest entry
// of `palette` (an indexed pixel keeps its index with `keepIndices`); a pixel
// less than half opaque, or a transparent index, becomes 0.
picture_format::Picture CellsOf(const pictures::Image& image, const Palette& palette,
                                bool keepIndices);

}  // namespace dravik13::editor::picture_import
