#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace dravik13::pictures_test {

// What ImageMagick decodes from a picture's first frame, laid on its whole
// logical screen: 8-bit red, green, blue, alpha, top row first.
struct MagickPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  bool valid() const { return width > 0 && rgba.size() == size_t(width) * height * 4; }
  const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// Empty when ImageMagick is missing or refuses the file.
MagickPicture DecodeWithMagick(const std::filesystem::path& picture);

}  // namespace dravik13::pictures_test
