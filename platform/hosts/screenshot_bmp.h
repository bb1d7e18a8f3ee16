#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/video_card/display.h"

namespace dravik13::platform {

// A frame as an uncompressed 24-bit Windows BMP: the 14-byte file header, the
// 40-byte BITMAPINFOHEADER, then the rows bottom-up, each pixel blue, green,
// red, each row padded with zeros to a multiple of 4 bytes. A frame with fewer
// pixels than width x height is written black; one with a side of 0 (no
// picture yet) as a valid 0 x 0 file.
std::vector<uint8_t> EncodeBmp24(const Frame& frame);

// Writes EncodeBmp24(frame) to `file`; false with a reason in `error` when the
// file cannot be written whole.
bool WriteBmp24(const Frame& frame, const std::filesystem::path& file, std::string& error);

}  // namespace dravik13::platform
