/*
 * Reads a whole picture file into memory and decodes it, and links decoded pictures to the
 * library's current surface. Loading needs no library; drawing and sprite making read the surface
 * state on each call, turn its depth into a pixel size code and leave the pixel work to the images
 * functions.
 */
#include "images/picture.h"

#include <fstream>
#include <iterator>
#include <limits>

#include "images/picture_drawing.h"
#include "pictures/picture_reader.h"
#include "video/far_block.h"
#include "video/library.h"
#include "video/surface_state.h"

namespace dravik13 {

namespace {

// One gibibyte, 1073741824 bytes; a file of exactly that size still passes.
constexpr uintmax_t kLargestPictureFile = uintmax_t(1) << 30;

// The codes match those the drawing code tests. Any depth not listed gives 0, which is handled as
// 8-bit.
int16_t PixelSizeCodeOf(const video::SurfaceState& surface) {
  switch (surface.bitsPerPixel) {
    case 15:
      return 1;
    case 16:
      return 2;
    case 32:
      return 3;
    default:
      return 0;
  }
}

}  // namespace

platform::Result<Picture> LoadPicture(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return platform::Result<Picture>::Failure("cannot open " + file.string());
  // No picture the readers take needs more; a larger file is not read into memory.
  std::error_code error;
  // This overload reports through error instead of throwing. If the size cannot be found, the
  // limit is skipped and reading goes on.
  const uintmax_t size = std::filesystem::file_size(file, error);
  if (!error && size > kLargestPictureFile)
    return platform::Result<Picture>::Failure(file.string() + ": larger than any picture read");
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  if (in.bad()) return platform::Result<Picture>::Failure("cannot read " + file.string());
  pictures::Decoded decoded = pictures::DecodePicture(bytes);
  if (!decoded) return platform::Result<Picture>::Failure(file.string() + ": " + decoded.reason());
  return Picture(std::move(decoded.image()));
}

void DrawPicture(video::Library& library, const Picture& picture, int32_t x, int32_t y,
                 PaletteUse use) {
  images::DrawPicture(library.machine(), library, PixelSizeCodeOf(library.state()), picture.image(),
                      x, y, use);
}

std::vector<uint8_t> ToSpriteBlock(video::Library& library, const Picture& picture,
                                   PaletteUse use) {
  const video::SurfaceState& surface = library.state();
  // A negative sprite key means none is set.
  const uint32_t key = surface.spriteKey < 0 ? 0 : uint32_t(surface.spriteKey);
  constexpr int32_t kLargestSide = std::numeric_limits<uint16_t>::max() + 1;
  // An empty block is returned before SurfacePixels runs, so a picture that is too large does not
  // alter the colour table.
  if (picture.width() > kLargestSide || picture.height() > kLargestSide) return {};
  const std::vector<uint8_t> pixels =
      images::SurfacePixels(library.machine(), PixelSizeCodeOf(surface), picture.image(), use, key);
  return video::SpriteBlock(uint16_t(picture.width()), uint16_t(picture.height()),
                            surface.bytesPerPixel, pixels);
}

}  // namespace dravik13
