/*
 * Converts the editor's pictures to PNG and back by way of a row-by-row grid of colour indices.
 * ExportPicture enlarges the cells into that grid and attaches a palette; ImportPicture takes the
 * grid from an indexed PNG or finds it by matching colours. Both get their colours from
 * ChosenPalette, and both return at the first failure with `bytes` empty and the reason in
 * `failure`.
 */
#include "apps/picture_transfer.h"

#include <array>
#include <limits>

#include "editor/palette_format.h"
#include "editor/picture_format.h"
#include "gfx/dac_widening.h"
#include "pictures/formats.h"
#include "pictures/png_writer.h"
#include "platform/video_card/dac.h"

namespace apps::transfer {
namespace {

namespace format = editor::picture_format;
using Palette = std::array<pictures::Rgb, 256>;

// The colours a palette file gives, or the table a mode set loads, widened.
std::optional<Palette> ChosenPalette(std::optional<std::string_view> file, std::string& failure) {
  // Without a file this cannot fail, so a failure here means that the caller did give a palette
  // file.
  Palette palette{};
  if (!file) {
    const platform::DacTable& table = platform::StandardVgaPalette();
    for (size_t i = 0; i < palette.size(); ++i)
      palette[i] = {gfx::WidenDac(table[i].red), gfx::WidenDac(table[i].green),
                    gfx::WidenDac(table[i].blue)};
    return palette;
  }
  std::optional<editor::palette_format::PaletteTable> table =
      editor::palette_format::ReadPaletteTable(*file);
  if (!table) {
    failure = "the palette file is too short to be one";
    return std::nullopt;
  }
  for (size_t i = 0; i < palette.size(); ++i) {
    // Entries lie four bytes apart and the first three bytes are red, green and blue: entry 10
    // starts at byte 40.
    const uint8_t* entry = table->data() + 4 * i;
    // The colour table keeps the low 6 bits of what it is given.
    palette[i] = {gfx::WidenDac(entry[0] & 0x3F), gfx::WidenDac(entry[1] & 0x3F),
                  gfx::WidenDac(entry[2] & 0x3F)};
  }
  return palette;
}

// Least squared distance over all 256 entries. The strict comparison lets the lowest index win
// among equal colours.
uint8_t NearestEntry(const Palette& palette, const uint8_t* rgb) {
  int best = 0;
  int64_t bestDistance = std::numeric_limits<int64_t>::max();
  for (size_t i = 0; i < palette.size(); ++i) {
    const int dr = palette[i].red - rgb[0], dg = palette[i].green - rgb[1],
              db = palette[i].blue - rgb[2];
    const int64_t distance = int64_t(dr) * dr + int64_t(dg) * dg + int64_t(db) * db;
    if (distance < bestDistance) best = int(i), bestDistance = distance;
  }
  return uint8_t(best);
}

}  // namespace

Converted<std::vector<uint8_t>> ExportPicture(const ExportRequest& request) {
  Converted<std::vector<uint8_t>> result;
  // Checked before anything is computed, because the scale divides the coordinates and multiplies
  // the sizes below.
  if (request.scale < 1 || request.scale > kLargestScale) {
    result.failure = "the scale must be 1 to " + std::to_string(kLargestScale);
    return result;
  }
  const format::ReadResult read = format::ReadPicture(request.picture);
  if (read.fault != format::ReadFault::kNone) {
    result.failure = "not a picture file: " + std::string(format::FaultText(read.fault));
    return result;
  }
  const std::optional<Palette> palette = ChosenPalette(request.palette, result.failure);
  result.paletteAtFault = !palette;
  if (!palette) return result;
  const format::Picture& picture = read.picture;
  const int scale = request.scale;
  const int32_t width = picture.width * scale, height = picture.height * scale;
  std::vector<uint8_t> indices(size_t(width) * size_t(height));
  // Integer division repeats each cell: at scale 3, columns 0 to 2 read cell 0 and column 3 reads
  // cell 1. The cast keeps the low 8 bits, so a value of 258 becomes index 2.
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      indices[size_t(y) * width + x] = uint8_t(picture.at(x / scale, y / scale));
  std::optional<uint8_t> transparent;
  if (request.transparent) transparent = 0;
  result.bytes =
      pictures::WriteIndexedPng(width, height, indices, *palette, transparent, &result.failure);
  return result;
}

Converted<std::string> ImportPicture(const ImportRequest& request) {
  Converted<std::string> result;
  if (!pictures::LooksLikePng(request.png)) {
    result.failure = "not a PNG file";
    return result;
  }
  pictures::Limits limits;
  limits.largestSide = format::kLargestSize;
  pictures::Decoded decoded = pictures::ReadPng(request.png, limits);
  if (!decoded) {
    result.failure = decoded.reason();
    // This matches the wording of the reader's reason; if that text changes, the hint about the
    // size is no longer added.
    if (result.failure.starts_with("the picture is too large"))
      result.failure += ": pictures are at most 40x40";
    return result;
  }
  const pictures::Image& image = decoded.image();
  // An indexed PNG goes through with its indices alone: its own colours are dropped, and a palette
  // file in the request is not looked at.
  std::vector<uint8_t> cells = image.indices;
  if (!image.indexed()) {
    const std::optional<Palette> palette = ChosenPalette(request.palette, result.failure);
    result.paletteAtFault = !palette;
    if (!palette) return result;
    cells.resize(image.pixelCount());
    for (size_t i = 0; i < cells.size(); ++i) {
      const uint8_t* pixel = &image.rgba[4 * i];
      // Index 0 can also come from an opaque pixel, when entry 0 is its nearest colour.
      cells[i] = pixel[3] < 128 ? 0 : NearestEntry(*palette, pixel);
    }
  }
  // The writer asks for cells by column and row; the grid is stored row by row, so in a picture 10
  // wide, column 3 of row 2 is cell 23.
  result.bytes = format::WritePicture(
      int16_t(image.width), int16_t(image.height), [&](int16_t column, int16_t row) {
        return int32_t(cells[size_t(row) * size_t(image.width) + size_t(column)]);
      });
  return result;
}

}  // namespace apps::transfer
