#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "pictures/image.h"

// The one entry for every format: a file is read by what its first bytes say
// it is, never by its name.
namespace dravik13::pictures {

enum class Format { kBmp, kPcx, kGif, kPng };

// "BMP", "PCX", "GIF", "PNG".
std::string_view FormatName(Format format);

// The format whose signature the bytes begin with; nothing for none.
std::optional<Format> Sniff(std::span<const uint8_t> bytes);

// The first picture the bytes hold, or why there is none.
Decoded DecodePicture(std::span<const uint8_t> bytes, const Limits& limits = {});

}  // namespace dravik13::pictures
