#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pictures/image.h"

namespace dravik13::pictures {

// An 8-bit indexed PNG of width x height indices (rows from the top) with the
// given palette (at most 256 entries, every index below its size); with
// `transparentIndex` that entry is fully transparent. Nothing when libpng
// refuses, with the reason in *reason.
std::optional<std::vector<uint8_t>> WriteIndexedPng(int32_t width, int32_t height,
                                                    std::span<const uint8_t> indices,
                                                    std::span<const Rgb> palette,
                                                    std::optional<uint8_t> transparentIndex,
                                                    std::string* reason);

}  // namespace dravik13::pictures
