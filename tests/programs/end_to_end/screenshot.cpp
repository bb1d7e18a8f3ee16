/*
 * Decodes BMP screenshots into 0xRRGGBB pixels, top row first. The screen dump reader handles
 * 8-bit files itself, keeping both the indices and the colours they select, and hands other files
 * to the 24-bit reader. Each checks the header and the file's length before it reads rows, and a
 * file that fails gives an empty picture.
 */
#include "screenshot.h"

#include <fstream>
#include <iterator>

namespace dravik13::end_to_end {

Picture ReadBmp24(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), {}};
  auto le32 = [&](size_t at) {
    return int32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24);
  };
  Picture picture;
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || le32(14) != 40 || (b[28] | b[29] << 8) != 24)
    return picture;
  int width = le32(18), height = le32(22);
  // Rows are padded to a multiple of 4 bytes: a width of 3 has 9 bytes of pixels and a stride of
  // 12.
  size_t offset = size_t(le32(10)), stride = (size_t(width) * 3 + 3) / 4 * 4;
  if (width <= 0 || height <= 0 || offset + stride * size_t(height) > b.size()) return picture;
  picture.width = width;
  picture.height = height;
  for (int y = 0; y < height; ++y) {
    // The file holds its bottom row first, so y = 0 reads the last one stored.
    const uint8_t* row = &b[offset + stride * size_t(height - 1 - y)];
    for (int x = 0; x < width; ++x)
      picture.pixels.push_back(uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 |
                               row[3 * x]);
  }
  return picture;
}

Picture ReadScreenDump(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), {}};
  if (b.size() < 54 + 1024 || (b[28] | b[29] << 8) != 8) return ReadBmp24(file);
  auto le32 = [&](size_t at) {
    return int32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24);
  };
  Picture picture;
  const int width = le32(18), height = le32(22);
  const size_t offset = size_t(le32(10)), stride = (size_t(width) + 3) / 4 * 4;
  if (b[0] != 'B' || b[1] != 'M' || offset != 1078 || width <= 0 || height <= 0 ||
      offset + stride * size_t(height) > b.size())
    return picture;
  picture.width = width;
  picture.height = height;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = &b[offset + stride * size_t(height - 1 - y)];
    for (int x = 0; x < width; ++x) {
      // The colour table follows the 54 header bytes with 4 bytes an entry, blue first: index 2 is
      // read at byte 62.
      const uint8_t* entry = &b[54 + 4 * size_t(row[x])];
      picture.indices.push_back(row[x]);
      picture.pixels.push_back(uint32_t(entry[2]) << 16 | uint32_t(entry[1]) << 8 | entry[0]);
    }
  }
  return picture;
}

}  // namespace dravik13::end_to_end
