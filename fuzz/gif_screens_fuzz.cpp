// The GIF loader on arbitrary files onto every kind of screen: those that take
// single pixels (a sprite key set, or 15, 16 and 32 bits) decode along other
// paths than an 8-bit screen without a key. The first byte chooses the screen,
// the rest is the file: bits 0-1 the depth, bit 2 a sprite key, bits 3-4 the
// limits, bits 5-7 the key's value.
#include "fuzz/picture_loader_fuzz.h"

using namespace dravik13;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  const int32_t key = choice & 0x04 ? int32_t(choice >> 5) : -1;
  const auto& limits = fuzz::kGifLimits[(choice >> 3) & 0x03];
  fuzz::LoadOnto(fuzz::Loader::kGif, {size_t(choice & 0x03), key, limits[0], limits[1]}, data + 1,
                 size - 1);
  return 0;
}
