/*
 * Converts decoded pictures into the pixel format of the surface and either draws them or returns
 * the bytes. A RowConverter settles the colour table and index mapping once, when built, and then
 * answers pixel by pixel with a value or with nothing. DrawPicture gathers neighbouring values
 * into runs, copies each into a DOS memory block and has the library put it on the screen.
 * SurfacePixels walks the same pixels but writes the key value where the converter gives nothing.
 * CubeIndexOf relies on the exact table order that SetCubePalette writes.
 */
#include "images/picture_drawing.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/machine.h"
#include "video/far_block.h"
#include "video/library.h"
#include "video/surface_state.h"

namespace dravik13::images {
namespace {

// The VGA colour registers: an index is written once, then three data accesses make one entry,
// after which the card moves to the next entry by itself.
constexpr uint16_t kDacReadIndex = 0x3C7;
constexpr uint16_t kDacWriteIndex = 0x3C8;
constexpr uint16_t kDacData = 0x3C9;
// Code 3, 32 bits, has no name here; Packed and Unpacked treat it as the remaining case.
constexpr int16_t kEightBits = 0, kFifteenBits = 1, kSixteenBits = 2;
// Rows go to the library in pieces that fit one segment at 4 bytes a pixel.
constexpr int32_t kPiecePixels = 0x3000;

// The cube's six levels of each component, then 40 greys between black and
// white (which the cube holds), in the 216 + 40 entries of the colour table.
constexpr int kCubeLevels = 6;
constexpr int kCubeEntries = kCubeLevels * kCubeLevels * kCubeLevels;
constexpr int kGreys = 256 - kCubeEntries;

// Steps 0 to 5 give 0, 51, 102, 153, 204 and 255.
uint8_t CubeLevel(int step) { return uint8_t(step * 51); }
// Grey 0 is 255 / 41 = 6 and grey 39 is 40 * 255 / 41 = 248, so black and white are left to the
// cube.
uint8_t GreyLevel(int grey) { return uint8_t((grey + 1) * 255 / (kGreys + 1)); }

// Rounds to the nearest step by adding half a stride. For 100 with 6 steps over 255, (500 + 127) /
// 255 = 2, which is level 102.
int Nearest(int value, int steps, int stride) {
  return std::clamp((value * (steps - 1) + stride / 2) / stride, 0, steps - 1);
}

// The data port expects red, green, blue in that order, each 6 bits wide, so 255 becomes 63.
void SetDacEntry(platform::Machine& machine, uint8_t index, pictures::Rgb colour) {
  machine.Out(kDacWriteIndex, index);
  machine.Out(kDacData, colour.red >> 2);
  machine.Out(kDacData, colour.green >> 2);
  machine.Out(kDacData, colour.blue >> 2);
}

// The colour table as it stands, each 6-bit component widened to 8 bits.
std::array<pictures::Rgb, 256> ReadColourTable(platform::Machine& machine) {
  std::array<pictures::Rgb, 256> table;
  auto widened = [&] {
    const uint8_t value = machine.In(kDacData) & 0x3F;
    // The top two bits are repeated at the bottom so the full range is reached: 63 becomes 255 and
    // 32 becomes 130.
    return uint8_t(value << 2 | value >> 4);
  };
  // Index 0 is set once; the reads must then run in order, three to an entry.
  machine.Out(kDacReadIndex, 0);
  for (pictures::Rgb& entry : table) {
    entry.red = widened();
    entry.green = widened();
    entry.blue = widened();
  }
  return table;
}

// Compares squared distances, at most 3 * 255 * 255 = 195075, so the starting value is beaten by
// the first entry. On a tie the lower index stays.
uint8_t NearestEntry(const std::array<pictures::Rgb, 256>& table, pictures::Rgb colour) {
  int best = 0, bestDistance = 1 << 30;
  for (int i = 0; i < 256; ++i) {
    const int dr = table[i].red - colour.red, dg = table[i].green - colour.green,
              db = table[i].blue - colour.blue;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) best = i, bestDistance = distance;
  }
  return uint8_t(best);
}

// Red changes slowest and blue fastest, so pure red is entry (5 * 6 + 0) * 6 + 0 = 180.
// CubeIndexOf computes the same order and must change along with this.
void SetCubePalette(platform::Machine& machine) {
  for (int r = 0; r < kCubeLevels; ++r)
    for (int g = 0; g < kCubeLevels; ++g)
      for (int b = 0; b < kCubeLevels; ++b)
        SetDacEntry(machine, uint8_t((r * kCubeLevels + g) * kCubeLevels + b),
                    {CubeLevel(r), CubeLevel(g), CubeLevel(b)});
  for (int grey = 0; grey < kGreys; ++grey) {
    const uint8_t level = GreyLevel(grey);
    SetDacEntry(machine, uint8_t(kCubeEntries + grey), {level, level, level});
  }
}

// Mixes three 8-bit components with rounding. 255 over 0 at alpha 128 gives (32640 + 127) / 255 =
// 128, and alpha 255 returns the upper colour unchanged.
uint32_t Blend(uint32_t over, uint32_t under, uint8_t alpha) {
  uint32_t result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t a = over >> shift & 0xFF, b = under >> shift & 0xFF;
    result |= ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
  }
  return result;
}

// One picture row turned into screen pixels, with whether each is drawn.
class RowConverter {
 public:
  // Sets the colour table first when `use` says so.
  RowConverter(platform::Machine& machine, video::Library* library, int16_t pixelSizeCode,
               const pictures::Image& image, PaletteUse use)
      : library_(library), pixelSizeCode_(pixelSizeCode), image_(image) {
    // Deeper surfaces hold colours rather than indices, so the colour table is neither read nor
    // set and the map is not used.
    if (pixelSizeCode != kEightBits) return;
    if (use == PaletteUse::kSetColourTable) {
      if (image.indexed()) {
        // A palette of fewer than 256 colours leaves the remaining table entries as they were.
        for (size_t i = 0; i < image.palette.size() && i < 256; ++i)
          SetDacEntry(machine, uint8_t(i), image.palette[i]);
      } else {
        SetCubePalette(machine);
      }
    }
    if (use == PaletteUse::kNearestColours) {
      // The table is read through the ports once and kept. An indexed picture's palette is matched
      // here, so each of its pixels later costs only a lookup.
      table_ = ReadColourTable(machine);
      for (size_t i = 0; i < image.palette.size() && i < 256; ++i)
        indexMap_[i] = NearestEntry(*table_, image.palette[i]);
    } else {
      // The indices go out unchanged. table_ stays empty, which sends truecolour pixels to the
      // cube in Pixel.
      for (size_t i = 0; i < 256; ++i) indexMap_[i] = uint8_t(i);
    }
  }

  // The screen value of pixel (column, row) placed at screen (x, y); nothing
  // when it leaves the screen as it is.
  std::optional<uint32_t> Pixel(int32_t column, int32_t row, int16_t x, int16_t y) const {
    // Widened before multiplying, so the position in a large picture does not overflow 32 bits.
    const size_t at = size_t(row) * size_t(image_.width) + size_t(column);
    if (!image_.IsCovered(at)) return std::nullopt;
    if (image_.indexed()) {
      const uint8_t index = image_.indices[at];
      if (pixelSizeCode_ == kEightBits) return indexMap_[index];
      const pictures::Rgb colour = image_.palette[index];
      return Packed(uint32_t(colour.red) << 16 | uint32_t(colour.green) << 8 | colour.blue);
    }
    const uint8_t* rgba = &image_.rgba[at * 4];
    if (pixelSizeCode_ == kEightBits) {
      // Blending is not done on an 8-bit surface, so alpha is cut at half: 127 leaves the pixel
      // out, 128 draws it in full.
      if (rgba[3] < 128) return std::nullopt;
      if (table_) return NearestEntry(*table_, {rgba[0], rgba[1], rgba[2]});
      return CubeIndexOf(rgba[0], rgba[1], rgba[2]);
    }
    // Fully transparent pixels are left out before the screen is read for blending.
    if (rgba[3] == 0) return std::nullopt;
    uint32_t colour = uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | rgba[2];
    // Without a surface to blend over (a sprite), partly transparent is opaque.
    if (rgba[3] < 255 && library_)
      colour = Blend(colour, Unpacked(library_->GetPixel(x, y)), rgba[3]);
    return Packed(colour);
  }

 private:
  // Drops the low bits of each component. Red 255, green 128, blue 0 becomes 0x7E00 at 15 bits and
  // 0xFC00 at 16, where green has six bits.
  uint32_t Packed(uint32_t rgb) const {
    const uint32_t r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
    if (pixelSizeCode_ == kFifteenBits) return (r / 8) << 10 | (g / 8) << 5 | b / 8;
    if (pixelSizeCode_ == kSixteenBits) return (r / 8) << 11 | (g / 4) << 5 | b / 8;
    return rgb;
  }
  // Moves each field to the top of its byte and leaves the low bits 0, so a full 5-bit field comes
  // back as 248, not 255.
  uint32_t Unpacked(int32_t pixel) const {
    const uint32_t p = uint32_t(pixel);
    if (pixelSizeCode_ == kFifteenBits)
      return (p >> 10 & 0x1F) << 19 | (p >> 5 & 0x1F) << 11 | (p & 0x1F) << 3;
    if (pixelSizeCode_ == kSixteenBits)
      return (p >> 11 & 0x1F) << 19 | (p >> 5 & 0x3F) << 10 | (p & 0x1F) << 3;
    return p & 0xFFFFFF;
  }

  // Null when pixels are made for a sprite, which turns blending off.
  video::Library* library_;
  const int16_t pixelSizeCode_;
  // Held by reference, so the image must outlive the converter.
  const pictures::Image& image_;
  std::array<uint8_t, 256> indexMap_{};
  std::optional<std::array<pictures::Rgb, 256>> table_;  // kNearestColours
};

}  // namespace

// Finds the nearest cube colour and the nearest grey separately, then takes the closer. For 100,
// 100, 100 the cube offers 102 (distance 12) and grey 15 offers 99 (distance 3), giving entry 216
// + 15 = 231.
uint8_t CubeIndexOf(uint8_t red, uint8_t green, uint8_t blue) {
  const int r = Nearest(red, kCubeLevels, 255), g = Nearest(green, kCubeLevels, 255),
            b = Nearest(blue, kCubeLevels, 255);
  auto distance = [&](int dr, int dg, int db) { return dr * dr + dg * dg + db * db; };
  const int cubeDistance = distance(CubeLevel(r) - red, CubeLevel(g) - green, CubeLevel(b) - blue);
  // Inverts GreyLevel on the average of the three components. The clamp covers black, which would
  // give -1, and white, which would give 40.
  const int grey = std::clamp((red + green + blue) * (kGreys + 1) / (3 * 255) - 1, 0, kGreys - 1);
  int bestGrey = grey;
  // Both divisions round down, so the estimate may be one off and its neighbours are tried too.
  for (int candidate = std::max(0, grey - 1); candidate <= std::min(kGreys - 1, grey + 1);
       ++candidate) {
    const int level = GreyLevel(candidate), best = GreyLevel(bestGrey);
    if (distance(level - red, level - green, level - blue) <
        distance(best - red, best - green, best - blue))
      bestGrey = candidate;
  }
  const int level = GreyLevel(bestGrey);
  // The grey must be strictly closer; a tie goes to the cube.
  if (distance(level - red, level - green, level - blue) < cubeDistance)
    return uint8_t(kCubeEntries + bestGrey);
  return uint8_t((r * kCubeLevels + g) * kCubeLevels + b);
}

void DrawPicture(platform::Machine& machine, video::Library& library, int16_t pixelSizeCode,
                 const pictures::Image& image, int32_t x, int32_t y, PaletteUse use) {
  // Built before clipping, so kSetColourTable takes effect even when the picture lies wholly
  // outside the surface.
  const RowConverter converter(machine, &library, pixelSizeCode, image, use);
  const video::SurfaceState& surface = library.state();
  // Clipping is done in picture coordinates. With x = -10, a picture 100 wide and a surface 320
  // wide, columns 10 to 99 are drawn.
  const int32_t firstColumn = std::max(0, -x), endColumn = std::min(image.width, surface.width - x);
  const int32_t firstRow = std::max(0, -y), endRow = std::min(image.height, surface.height - y);
  if (firstColumn >= endColumn || firstRow >= endRow) return;
  // A full piece takes 0x3000 * 4 = 49152 bytes. Without the block nothing is drawn, though the
  // colour table may already be set.
  video::FarBlock block(machine, uint32_t(kPiecePixels) * 4);
  if (!block.valid()) return;
  const size_t pixelBytes = surface.bytesPerPixel;
  std::vector<uint8_t> run;
  for (int32_t row = firstRow; row < endRow; ++row) {
    const int16_t screenY = int16_t(y + row);
    int32_t column = firstColumn;
    while (column < endColumn) {
      // One run of drawn pixels, at most a piece long.
      run.clear();
      const int32_t start = column;
      // A run ends at an uncovered pixel, the clip edge or the piece limit; the outer loop picks
      // up from there. Pixels to blend with are read before their own run is written.
      while (column < endColumn && column - start < kPiecePixels) {
        const std::optional<uint32_t> pixel =
            converter.Pixel(column, row, int16_t(x + column), screenY);
        if (!pixel) break;
        // Low byte first, the order in which video memory holds a pixel.
        for (size_t i = 0; i < pixelBytes; ++i) run.push_back(uint8_t(*pixel >> (8 * i)));
        ++column;
      }
      if (!run.empty()) {
        machine.memory().Write(block.at(), run.data(), run.size());
        // The last column passed is inclusive, while column already stands one past the run.
        library.PutRow(screenY, int16_t(x + start), int16_t(x + column - 1), 0, block.segment());
      }
      // No pixel was taken in this pass, so the column is stepped by hand; otherwise the loop
      // would stay on it forever.
      if (column == start) ++column;  // an uncovered pixel
    }
  }
}

std::vector<uint8_t> SurfacePixels(platform::Machine& machine, int16_t pixelSizeCode,
                                   const pictures::Image& image, PaletteUse use,
                                   uint32_t keyValue) {
  // Without a library there is nothing to blend with, so the screen position given to Pixel below
  // has no effect.
  const RowConverter converter(machine, nullptr, pixelSizeCode, image, use);
  const size_t pixelBytes = pixelSizeCode == kEightBits ? 1 : pixelSizeCode == 3 ? 4 : 2;
  std::vector<uint8_t> pixels;
  pixels.reserve(image.pixelCount() * pixelBytes);
  for (int32_t row = 0; row < image.height; ++row)
    for (int32_t column = 0; column < image.width; ++column) {
      // The key value is written in surface format as it stands, without going through Packed.
      const uint32_t pixel = converter.Pixel(column, row, 0, 0).value_or(keyValue);
      for (size_t i = 0; i < pixelBytes; ++i) pixels.push_back(uint8_t(pixel >> (8 * i)));
    }
  return pixels;
}

}  // namespace dravik13::images
