#include "apps/classic_loader_choice.h"

#include <cstring>
#include <limits>

namespace dravik13::apps {
namespace {

constexpr int16_t kEightBitScreen = 0;

uint32_t Le16(std::span<const uint8_t> file, size_t at) {
  return at + 2 <= file.size() ? uint32_t(file[at] | file[at + 1] << 8) : 0;
}
uint32_t Le32(std::span<const uint8_t> file, size_t at) {
  return Le16(file, at) | Le16(file, at + 2) << 16;
}

// Uncompressed 4, 8 or 24 bits (24 only where the screen can show them) and
// every size the loader checks before it draws.
bool BmpLoaderTakes(std::span<const uint8_t> file, const ScreenForLoading& screen) {
  if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') return false;
  const uint32_t offset = Le32(file, 10), header = Le32(file, 14);
  const int32_t width = int32_t(Le32(file, 18)), height = int32_t(Le32(file, 22));
  const uint32_t bits = Le16(file, 28), compression = Le32(file, 30);
  if (compression != 0 || (bits != 4 && bits != 8 && bits != 24)) return false;
  if (bits == 24 && screen.pixelSizeCode == kEightBitScreen) return false;
  if (header < 40 || header > file.size() - 14) return false;
  if (offset < 14 + header || offset > file.size()) return false;
  if (width <= 0 || height == 0 || height == std::numeric_limits<int32_t>::min()) return false;
  const uint64_t rowBytes = (uint64_t(width) * bits + 7) / 8;
  return ((rowBytes + 3) & ~uint64_t(3)) <= 0xFFFF;
}

// One plane of 8 bits with its colour table, on a screen of indices.
bool PcxLoaderTakes(std::span<const uint8_t> file, const ScreenForLoading& screen) {
  constexpr size_t kTrailer = 769;
  if (screen.pixelSizeCode != kEightBitScreen || file.size() < 128 + kTrailer) return false;
  return file[0] == 10 && file[2] == 1 && file[3] == 8 && file[65] == 1 &&
         file[file.size() - kTrailer] == 0x0C;
}

// A GIF87a on a screen of indices, at its own place, with a global colour
// table, no transparent index and no local table; the blocks before its first
// image must all be ones the loader skips.
bool GifLoaderTakes(std::span<const uint8_t> file, const ScreenForLoading& screen) {
  if (screen.pixelSizeCode != kEightBitScreen || !screen.atOrigin) return false;
  if (file.size() < 13 || std::memcmp(file.data(), "GIF87a", 6) != 0) return false;
  const uint8_t flags = file[10];
  if (!(flags & 0x80) || file[12] != 0) return false;
  size_t at = 13 + 3 * (size_t(2) << (flags & 0x07));
  while (at < file.size()) {
    const uint8_t separator = file[at++];
    if (separator == ',') {
      if (at + 10 > file.size()) return false;
      const uint8_t imageFlags = file[at + 8];
      const uint8_t codeSize = file[at + 9];
      return !(imageFlags & 0x80) && codeSize >= 2 && codeSize <= 8;
    }
    if (separator != '!' || at >= file.size()) return false;
    const uint8_t label = file[at++];
    if (label == 0xF9 && at + 2 < file.size() && (file[at + 1] & 0x01)) return false;
    while (at < file.size() && file[at] != 0) at += size_t(file[at]) + 1;
    ++at;
  }
  return false;
}

}  // namespace

ClassicLoader ClassicLoaderFor(std::span<const uint8_t> file, const ScreenForLoading& screen) {
  if (BmpLoaderTakes(file, screen)) return ClassicLoader::kBmp;
  if (PcxLoaderTakes(file, screen)) return ClassicLoader::kPcx;
  if (GifLoaderTakes(file, screen)) return ClassicLoader::kGif;
  return ClassicLoader::kNone;
}

}  // namespace dravik13::apps
