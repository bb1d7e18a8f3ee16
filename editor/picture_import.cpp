/*
 * Converts a PNG into picture cells. DecodePng checks and decodes the bytes under a size limit,
 * FitWithin can shrink an image that is too large, and CellsOf turns each pixel into a colour
 * number, through NearestEntry unless indices are kept. CellsOf does not check the size itself, so
 * the limit or the shrinking has to come first.
 */
#include "editor/picture_import.h"

#include <algorithm>
#include <limits>

#include "pictures/formats.h"

namespace dravik13::editor::picture_import {

namespace {
constexpr size_t kLargestFittedPixels = size_t(1) << 24;
}

pictures::Decoded DecodePng(std::span<const uint8_t> png, const Options& options) {
  if (!pictures::LooksLikePng(png)) return pictures::Decoded::Failure("not a PNG file");
  pictures::Limits limits;
  if (!options.fit) {
    limits.largestSide = picture_format::kLargestSize;
  } else {
    // Scaled down to 40 x 40 at most, a picture needs no more pixels than a
    // large photograph has: a few header bytes cannot ask for gigabytes.
    limits.largestPixelCount = kLargestFittedPixels;
  }
  pictures::Decoded decoded = pictures::ReadPng(png, limits);
  // Recognised by the opening words of the reason, so this text must stay in step with the one the
  // PNG reader gives.
  if (!decoded && decoded.reason().starts_with("the picture is too large"))
    return pictures::Decoded::Failure(decoded.reason() + ": pictures are at most 40x40");
  return decoded;
}

pictures::Image FitWithin(const pictures::Image& image, int side) {
  // Never enlarges: an image that already fits comes back as an unchanged copy.
  if (image.width <= side && image.height <= side) return image;
  const int64_t longer = std::max(image.width, image.height);
  // Rounded to the nearest whole pixel, never below one.
  auto scaled = [&](int64_t length) {
    // Adding half the divisor rounds: for 100 x 34 and side 40 the height is (2720 + 100) / 200 =
    // 14. A 1000 x 1 strip would get height 0, which max lifts to 1.
    return int32_t(std::max<int64_t>(1, (2 * length * side + longer) / (2 * longer)));
  };
  pictures::Image out;
  out.width = scaled(image.width);
  out.height = scaled(image.height);
  out.palette = image.palette;
  const size_t pixels = out.pixelCount();
  if (image.indexed())
    out.indices.resize(pixels);
  else
    out.rgba.resize(4 * pixels);
  if (!image.covered.empty()) out.covered.resize(pixels);
  for (int32_t y = 0; y < out.height; ++y)
    for (int32_t x = 0; x < out.width; ++x) {
      // The source pixel under the centre of the new one.
      const int64_t sx = (2 * int64_t(x) + 1) * image.width / (2 * int64_t(out.width));
      // From 100 rows to 40, row 0 reads source row 1 and row 39 reads 98. As 2y + 1 is less than
      // twice the new height, the result stays below image.height.
      const int64_t sy = (2 * int64_t(y) + 1) * image.height / (2 * int64_t(out.height));
      const size_t from = size_t(sy) * size_t(image.width) + size_t(sx);
      const size_t to = size_t(y) * size_t(out.width) + size_t(x);
      // Pixels are copied, never blended, since a mean of two indices would name an unrelated
      // colour.
      if (image.indexed())
        out.indices[to] = image.indices[from];
      else
        std::copy_n(&image.rgba[4 * from], 4, &out.rgba[4 * to]);
      if (!image.covered.empty()) out.covered[to] = image.covered[from];
    }
  return out;
}

uint8_t NearestEntry(const Palette& palette, pictures::Rgb colour) {
  int best = 0;
  int64_t bestDistance = std::numeric_limits<int64_t>::max();
  for (size_t i = 0; i < palette.size(); ++i) {
    const int dr = palette[i].red - colour.red, dg = palette[i].green - colour.green,
              db = palette[i].blue - colour.blue;
    const int64_t distance = int64_t(dr) * dr + int64_t(dg) * dg + int64_t(db) * db;
    // The strict comparison lets the lowest entry win when several are equally near.
    if (distance < bestDistance) best = int(i), bestDistance = distance;
  }
  return uint8_t(best);
}

namespace {

uint8_t CellOf(const pictures::Image& image, size_t pixel, const Palette& palette,
               bool keepIndices) {
  if (image.indexed()) {
    const uint8_t index = image.indices[pixel];
    // Kept indices skip both the colour match and the coverage test, so the palette plays no part.
    if (keepIndices) return index;
    return image.IsCovered(pixel) ? NearestEntry(palette, image.palette[index]) : 0;
  }
  const uint8_t* rgba = &image.rgba[4 * pixel];
  // Alpha only decides between colour 0 and a match: at 127 the cell is 0, at 128 the pixel is
  // matched as if it were opaque.
  if (rgba[3] < 128) return 0;
  return NearestEntry(palette, pictures::Rgb{rgba[0], rgba[1], rgba[2]});
}

}  // namespace

picture_format::Picture CellsOf(const pictures::Image& image, const Palette& palette,
                                bool keepIndices) {
  picture_format::Picture picture;
  picture.width = int16_t(image.width);
  picture.height = int16_t(image.height);
  // In file order, with the extra last column and row at 0.
  picture.values.assign(size_t(picture.width + 1) * size_t(picture.height + 1), 0);
  // Pixels run row by row but values column by column: in a 3 x 2 image, column 2 of row 1 is
  // pixel 1 * 3 + 2 = 5 and goes to value 2 * 3 + 1 = 7.
  for (int32_t row = 0; row < image.height; ++row)
    for (int32_t column = 0; column < image.width; ++column)
      picture.values[size_t(column) * size_t(picture.height + 1) + size_t(row)] =
          CellOf(image, size_t(row) * size_t(image.width) + size_t(column), palette, keepIndices);
  return picture;
}

}  // namespace dravik13::editor::picture_import
