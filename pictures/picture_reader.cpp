/*
 * Chooses a decoder by running each codec's signature test in table order and handing the bytes to
 * the first that accepts them. Sniffing and decoding share that lookup, so both settle on the same
 * format for the same bytes.
 */
#include "pictures/picture_reader.h"

#include <array>

#include "pictures/formats.h"

namespace dravik13::pictures {
namespace {

struct Codec {
  Format format;
  std::string_view name;
  bool (*looksLike)(std::span<const uint8_t>);
  Decoded (*read)(std::span<const uint8_t>, const Limits&);
};

// PCX has the weakest signature, so it is tried last.
constexpr std::array kCodecs = {
    Codec{Format::kPng, "PNG", LooksLikePng, ReadPng},
    Codec{Format::kGif, "GIF", LooksLikeGif, ReadGif},
    Codec{Format::kBmp, "BMP", LooksLikeBmp, ReadBmp},
    Codec{Format::kPcx, "PCX", LooksLikePcx, ReadPcx},
};

// The pointer leads into the constant table, so callers may keep it and never free it; null means
// no signature matched.
const Codec* CodecFor(std::span<const uint8_t> bytes) {
  for (const Codec& codec : kCodecs)
    if (codec.looksLike(bytes)) return &codec;
  return nullptr;
}

}  // namespace

std::string_view FormatName(Format format) {
  for (const Codec& codec : kCodecs)
    if (codec.format == format) return codec.name;
  return "?";
}

std::optional<Format> Sniff(std::span<const uint8_t> bytes) {
  const Codec* codec = CodecFor(bytes);
  if (!codec) return std::nullopt;
  return codec->format;
}

Decoded DecodePicture(std::span<const uint8_t> bytes, const Limits& limits) {
  const Codec* codec = CodecFor(bytes);
  if (!codec) return Decoded::Failure("not a picture this program reads (BMP, PCX, GIF or PNG)");
  Decoded decoded = codec->read(bytes, limits);
  // The codec's name goes before its reason, as in "PNG: the PNG file is damaged".
  if (!decoded) return Decoded::Failure(std::string(codec->name) + ": " + decoded.reason());
  return decoded;
}

}  // namespace dravik13::pictures
