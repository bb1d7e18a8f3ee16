#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dravik13::pictures {

struct Rgb {
  uint8_t red = 0, green = 0, blue = 0;
  friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

// A decoded picture as plain data, rows from the top.
//
// An indexed picture has a palette and one index a pixel, every index below
// the palette's size; a truecolour picture has no palette and four bytes a
// pixel (red, green, blue, alpha). `covered` is empty when every pixel belongs
// to the picture; otherwise it holds one byte a pixel, 0 where the picture
// leaves whatever lies beneath it (a transparent index, the part of a GIF's
// screen its first frame does not cover).
struct Image {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<Rgb> palette;
  std::vector<uint8_t> indices;
  std::vector<uint8_t> rgba;
  std::vector<uint8_t> covered;

  bool indexed() const { return !palette.empty(); }
  size_t pixelCount() const { return size_t(width) * size_t(height); }
  bool IsCovered(size_t pixel) const { return covered.empty() || covered[pixel] != 0; }
};

// An image, or why there is none. Readers never throw through a caller.
class Decoded {
 public:
  Decoded(Image image) : image_(std::move(image)) {}  // NOLINT: a reader's success
  static Decoded Failure(std::string reason) { return Decoded(std::move(reason)); }

  explicit operator bool() const { return image_.has_value(); }
  Image& image() { return *image_; }
  const Image& image() const { return *image_; }
  const std::string& reason() const { return reason_; }

 private:
  explicit Decoded(std::string reason) : reason_(std::move(reason)) {}
  std::optional<Image> image_;
  std::string reason_;
};

// The largest picture a reader builds, so a few header bytes cannot ask for
// gigabytes.
struct Limits {
  int32_t largestSide = 32767;
  size_t largestPixelCount = size_t(1) << 26;
};

// Why a picture of this size is refused; nothing when it is fine.
std::optional<std::string> CheckSize(int64_t width, int64_t height, const Limits& limits);

}  // namespace dravik13::pictures
