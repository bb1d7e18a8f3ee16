#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace dravik13::end_to_end {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // top row first, 0xRRGGBB
  std::vector<uint8_t> indices;  // the same, as colour-table indices, from an 8-bit file
  uint32_t At(int x, int y) const { return pixels[size_t(y * width + x)]; }
  int IndexAt(int x, int y) const { return indices.empty() ? -1 : indices[size_t(y * width + x)]; }
};

// A reader of 24-bit BMP files of its own, so the check does not lean on the
// host's encoder. An empty picture for anything else.
Picture ReadBmp24(const std::filesystem::path& file);

// The same for what the screen writer makes: 24 bits, or 8 bits with a
// 256-entry colour table.
Picture ReadScreenDump(const std::filesystem::path& file);

}  // namespace dravik13::end_to_end
