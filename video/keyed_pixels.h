#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dravik13::video {

// Count pixels of sizeof(Pixel) bytes from source to destination, those
// equal to key left out (the destination keeps what it held there). A key
// that no stored value can equal leaves nothing out. Inlined into the row
// loops, where a sprite's rows are a few vectors each.
template <typename Pixel>
[[gnu::always_inline]] inline void StoreKeyed(uint8_t* destination, const uint8_t* source, uint32_t count, uint32_t key) {
  static_assert(sizeof(Pixel) == 1 || sizeof(Pixel) == 2 || sizeof(Pixel) == 4);
  const Pixel keyValue = Pixel(key);
  if (uint32_t(keyValue) != key) {
    std::memcpy(destination, source, count * sizeof(Pixel));
    return;
  }
  uint32_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time: where a pixel equals the key, the bytes held.
  constexpr uint32_t kPerVector = 16 / sizeof(Pixel);
  __m128i keys;
  if constexpr (sizeof(Pixel) == 1)
    keys = _mm_set1_epi8(char(keyValue));
  else if constexpr (sizeof(Pixel) == 2)
    keys = _mm_set1_epi16(short(keyValue));
  else
    keys = _mm_set1_epi32(int(keyValue));
  for (; i + kPerVector <= count; i += kPerVector) {
    const uint32_t at = i * uint32_t(sizeof(Pixel));
    const __m128i value = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + at));
    const __m128i held = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + at));
    __m128i keyed;
    if constexpr (sizeof(Pixel) == 1)
      keyed = _mm_cmpeq_epi8(value, keys);
    else if constexpr (sizeof(Pixel) == 2)
      keyed = _mm_cmpeq_epi16(value, keys);
    else
      keyed = _mm_cmpeq_epi32(value, keys);
    const __m128i stored = _mm_or_si128(_mm_and_si128(keyed, held), _mm_andnot_si128(keyed, value));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + at), stored);
  }
#endif
  if constexpr (sizeof(Pixel) == 1) {
    // Eight pixels at a time: a byte equal to the key keeps the byte held.
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    const uint64_t keys8 = uint64_t(keyValue) * 0x0101010101010101ull;
    for (; i + 8 <= count; i += 8) {
      uint64_t value, held;
      std::memcpy(&value, source + i, 8);
      std::memcpy(&held, destination + i, 8);
      const uint64_t same = value ^ keys8;  // zero bytes where the key is
      const uint64_t zero = ~(((same & kLow7) + kLow7) | same | kLow7);
      const uint64_t keep = (zero >> 7) * 0xFF;
      value = (value & ~keep) | (held & keep);
      std::memcpy(destination + i, &value, 8);
    }
  }
  // Branch-free: a pixel equal to the key stores what the destination held.
  for (; i < count; ++i) {
    Pixel value, held;
    std::memcpy(&value, source + i * sizeof(Pixel), sizeof(Pixel));
    std::memcpy(&held, destination + i * sizeof(Pixel), sizeof(Pixel));
    value = value == keyValue ? held : value;
    std::memcpy(destination + i * sizeof(Pixel), &value, sizeof(Pixel));
  }
}

}  // namespace dravik13::video
