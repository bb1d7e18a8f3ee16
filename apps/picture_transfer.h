#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The editor's pictures to and from PNG, as bytes in and bytes out; no screen,
// no files.
namespace dravik13::apps::transfer {

struct ExportRequest {
  std::string_view picture;                 // a picture file (".gfx")
  std::optional<std::string_view> palette;  // a palette file (".pal"); none: the start-up table
  int scale = 1;                            // each cell as scale x scale pixels
  bool transparent = false;                 // index 0 fully transparent
};

struct ImportRequest {
  std::span<const uint8_t> png;
  std::optional<std::string_view> palette;  // the target colours; none: the start-up table
  bool keepIndices = false;                 // an indexed PNG keeps its own indices
  bool fit = false;                         // larger than 40 x 40: scaled down to fit
  bool withPalette = false;                 // also the PNG's own palette as a palette file
};

// What an import makes: the picture file, and with `withPalette` the palette file.
struct ImportedFiles {
  std::string picture;
  std::string palette;
};

// The bytes of the new file, or why there are none (one line).
template <typename Bytes>
struct Converted {
  std::optional<Bytes> bytes;
  std::string failure;
  bool paletteAtFault = false;  // the failure is the palette file's, not the input's
};

constexpr int kLargestScale = 64;

// An indexed PNG: the picture's cells (the low 8 bits of each value, as the
// screen shows them) and the palette's 256 colours widened as the screen
// writer widens them.
Converted<std::vector<uint8_t>> ExportPicture(const ExportRequest& request);

// A picture file in the saved layout from a PNG of at most 40 x 40 pixels
// (larger ones with `fit`): each pixel becomes the nearest colour of the
// target palette, an indexed one keeps its index with `keepIndices`, and a
// pixel less than half opaque becomes index 0. The PNG's own palette, asked
// for, is one only an indexed PNG has.
Converted<ImportedFiles> ImportPicture(const ImportRequest& request);

}  // namespace dravik13::apps::transfer
