/*
 * Converts between the editor's picture files and indexed PNGs wholly in memory. Both directions
 * check the request, decode the input, settle the 256 colours through ChosenPalette and only then
 * build the output. The first step that fails leaves its reason in `failure` and no bytes, and
 * `paletteAtFault` tells the caller which of its two inputs to blame.
 */
#include "apps/picture_transfer.h"

#include <array>
#include <limits>

#include "editor/palette_format.h"
#include "editor/picture_format.h"
#include "editor/picture_import.h"
#include "gfx/dac_widening.h"
#include "pictures/formats.h"
#include "pictures/png_writer.h"
#include "platform/video_card/dac.h"

namespace dravik13::apps::transfer {
namespace {

namespace format = editor::picture_format;
namespace import = editor::picture_import;
using Palette = import::Palette;

// The colours a palette file gives, or the table a mode set loads, widened.
std::optional<Palette> ChosenPalette(std::optional<std::string_view> file, std::string& failure) {
  // With no file given this cannot fail, so a missing result always means that the caller passed a
  // palette file.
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
    // Entries lie four bytes apart, so colour 10 starts at byte 40. The fourth byte is not read.
    const uint8_t* entry = table->data() + 4 * i;
    // The colour table keeps the low 6 bits of what it is given.
    palette[i] = {gfx::WidenDac(entry[0] & 0x3F), gfx::WidenDac(entry[1] & 0x3F),
                  gfx::WidenDac(entry[2] & 0x3F)};
  }
  return palette;
}

// The image's palette as the colour table holds it: 6 bits a component.
std::string PaletteFileOf(const pictures::Image& image) {
  editor::palette_format::PaletteTable table{};
  for (size_t i = 0; i < image.palette.size() && i < editor::palette_format::kEntries; ++i) {
    // Dropping the two low bits takes 255 to 63 and 130 to 32. Colours beyond the end of a shorter
    // palette, and each entry's fourth byte, stay zero from the table's initialisation.
    table[4 * i] = uint8_t(image.palette[i].red >> 2);
    table[4 * i + 1] = uint8_t(image.palette[i].green >> 2);
    table[4 * i + 2] = uint8_t(image.palette[i].blue >> 2);
  }
  return editor::palette_format::PaletteFile(table);
}

}  // namespace

Converted<std::vector<uint8_t>> ExportPicture(const ExportRequest& request) {
  Converted<std::vector<uint8_t>> result;
  // Checked before the scale multiplies both sides, as the pixel buffer below grows with its
  // square.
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
  // True only when request.palette was given, which lets the caller name the palette file without
  // testing for one.
  result.paletteAtFault = !palette;
  if (!palette) return result;
  const format::Picture& picture = read.picture;
  const int scale = request.scale;
  const int32_t width = picture.width * scale, height = picture.height * scale;
  std::vector<uint8_t> indices(size_t(width) * size_t(height));
  // Each cell becomes a block of equal pixels: at scale 3, columns 0 to 2 read cell 0 and columns
  // 3 to 5 read cell 1. The cast keeps the low 8 bits, so a value of 0x105 gives index 5.
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      indices[size_t(y) * width + x] = uint8_t(picture.at(x / scale, y / scale));
  std::optional<uint8_t> transparent;
  if (request.transparent) transparent = 0;
  result.bytes =
      pictures::WriteIndexedPng(width, height, indices, *palette, transparent, &result.failure);
  return result;
}

Converted<ImportedFiles> ImportPicture(const ImportRequest& request) {
  Converted<ImportedFiles> result;
  const pictures::Decoded decoded =
      import::DecodePng(request.png, import::Options{request.keepIndices, request.fit});
  if (!decoded) {
    result.failure = decoded.reason();
    // The hint hangs on the wording of the decoder's reason. If that text changes, the hint
    // disappears without any error.
    if (result.failure.starts_with("the picture is too large"))
      result.failure += "; --fit scales it down";
    return result;
  }
  const pictures::Image image = import::FitWithin(decoded.image(), format::kLargestSize);
  // Tested before any cell is matched, so asking for a palette that the PNG lacks refuses the
  // whole import instead of giving a picture alone.
  if (request.withPalette && !image.indexed()) {
    result.failure = "has no palette of its own to write (not an indexed PNG)";
    return result;
  }
  const std::optional<Palette> palette = ChosenPalette(request.palette, result.failure);
  result.paletteAtFault = !palette;
  if (!palette) return result;
  const format::Picture picture = import::CellsOf(image, *palette, request.keepIndices);
  ImportedFiles files;
  files.picture =
      format::WritePicture(picture.width, picture.height,
                           [&](int16_t column, int16_t row) { return picture.at(column, row); });
  // These are the PNG's own colours, not the target palette that the cells were matched against.
  if (request.withPalette) files.palette = PaletteFileOf(image);
  result.bytes = std::move(files);
  return result;
}

}  // namespace dravik13::apps::transfer
