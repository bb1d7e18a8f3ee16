#include "platform/hosts/screenshot_bmp.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace dravik13::platform {
namespace {

// Every field is a little-endian byte array, so the records have no padding
// and their bytes are the file's whatever the host's byte order.
struct BmpFileHeader {
  uint8_t type[2];         // "BM"
  uint8_t fileSize[4];     // the whole file in bytes
  uint8_t reserved[4];     // zero
  uint8_t pixelOffset[4];  // where the rows begin: 14 + 40
};
static_assert(sizeof(BmpFileHeader) == 14);

struct BmpInfoHeader {
  uint8_t headerSize[4];       // 40
  uint8_t width[4];            // signed
  uint8_t height[4];           // signed; positive: rows stored bottom-up
  uint8_t planes[2];           // 1
  uint8_t bitsPerPixel[2];     // 24
  uint8_t compression[4];      // 0: none
  uint8_t imageSize[4];        // bytes of pixel rows, padding included
  uint8_t xPixelsPerMetre[4];  // 2835: 72 dots per inch
  uint8_t yPixelsPerMetre[4];
  uint8_t coloursUsed[4];  // 0: no colour table
  uint8_t coloursImportant[4];
};
static_assert(sizeof(BmpInfoHeader) == 40);

template <size_t N>
void Put(uint8_t (&field)[N], uint32_t value) {
  for (size_t i = 0; i < N; ++i) field[i] = uint8_t(value >> (8 * i));
}

constexpr uint32_t kPixelsPerMetre = 2835;
constexpr int kMaxSide = 16384;

}  // namespace

std::vector<uint8_t> EncodeBmp24(const Frame& frame) {
  // Sides past kMaxSide would overflow the headers' 32-bit sizes; no display is that big.
  const bool sane =
      frame.width > 0 && frame.height > 0 && frame.width <= kMaxSide && frame.height <= kMaxSide;
  const uint32_t width = sane ? uint32_t(frame.width) : 0;
  const uint32_t height = sane ? uint32_t(frame.height) : 0;
  const bool whole = frame.pixels.size() >= size_t(width) * height;
  const uint32_t rowBytes = (width * 3 + 3) & ~3u;
  const uint32_t imageBytes = rowBytes * height;
  const uint32_t headerBytes = sizeof(BmpFileHeader) + sizeof(BmpInfoHeader);

  BmpFileHeader file{};
  file.type[0] = 'B';
  file.type[1] = 'M';
  Put(file.fileSize, headerBytes + imageBytes);
  Put(file.pixelOffset, headerBytes);
  BmpInfoHeader info{};
  Put(info.headerSize, sizeof(BmpInfoHeader));
  Put(info.width, width);
  Put(info.height, height);
  Put(info.planes, 1);
  Put(info.bitsPerPixel, 24);
  Put(info.imageSize, imageBytes);
  Put(info.xPixelsPerMetre, kPixelsPerMetre);
  Put(info.yPixelsPerMetre, kPixelsPerMetre);

  std::vector<uint8_t> bytes(headerBytes + imageBytes, 0);
  std::memcpy(bytes.data(), &file, sizeof file);
  std::memcpy(bytes.data() + sizeof file, &info, sizeof info);
  for (uint32_t y = 0; y < height && whole; ++y) {
    uint8_t* row = bytes.data() + headerBytes + size_t(height - 1 - y) * rowBytes;
    const uint32_t* source = frame.pixels.data() + size_t(y) * width;
    for (uint32_t x = 0; x < width; ++x) {
      row[3 * x + 0] = uint8_t(source[x]);        // blue
      row[3 * x + 1] = uint8_t(source[x] >> 8);   // green
      row[3 * x + 2] = uint8_t(source[x] >> 16);  // red
    }
  }
  return bytes;
}

bool WriteBmp24(const Frame& frame, const std::filesystem::path& file, std::string& error) {
  std::vector<uint8_t> bytes = EncodeBmp24(frame);
  std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(file.c_str(), "wb"), std::fclose);
  if (!out) {
    error = std::strerror(errno);
    return false;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), out.get()) != bytes.size()) {
    error = std::strerror(errno);
    return false;
  }
  FILE* closing = out.release();
  if (std::fclose(closing) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace dravik13::platform
