#pragma once

#include <cstdint>
#include <span>

#include "pictures/image.h"

// One reader per format, each behind the same two calls: whether the first
// bytes look like that format, and the decoding of its first picture.
namespace dravik13::pictures {

bool LooksLikeBmp(std::span<const uint8_t> bytes);
Decoded ReadBmp(std::span<const uint8_t> bytes, const Limits& limits);

bool LooksLikePcx(std::span<const uint8_t> bytes);
Decoded ReadPcx(std::span<const uint8_t> bytes, const Limits& limits);

bool LooksLikeGif(std::span<const uint8_t> bytes);
Decoded ReadGif(std::span<const uint8_t> bytes, const Limits& limits);

bool LooksLikePng(std::span<const uint8_t> bytes);
Decoded ReadPng(std::span<const uint8_t> bytes, const Limits& limits);

}  // namespace dravik13::pictures
