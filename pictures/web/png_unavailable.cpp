// PNG where no libpng is built for the machine (the web page): a PNG file is
// still told apart from the other formats, so it is refused by name rather
// than taken for an unknown file.
#include <cstring>

#include "pictures/formats.h"
#include "pictures/png_writer.h"

namespace dravik13::pictures {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr const char* kUnavailable = "PNG files cannot be read or written in this build";

}  // namespace

bool LooksLikePng(std::span<const uint8_t> bytes) {
  return bytes.size() >= sizeof kSignature && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

Decoded ReadPng(std::span<const uint8_t>, const Limits&) { return Decoded::Failure(kUnavailable); }

std::optional<std::vector<uint8_t>> WriteIndexedPng(int32_t, int32_t, std::span<const uint8_t>,
                                                    std::span<const Rgb>, std::optional<uint8_t>,
                                                    std::string* reason) {
  if (reason) *reason = kUnavailable;
  return std::nullopt;
}

}  // namespace dravik13::pictures
