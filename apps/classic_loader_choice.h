#pragma once

#include <cstdint>
#include <span>

// Which of the graphics services' own loaders takes a picture as it is, so a
// viewer can leave the rest to the newer reader. Each answer mirrors what that
// loader refuses or cannot show: it must never be handed a file it would end
// the program over.
namespace dravik13::apps {

enum class ClassicLoader { kNone, kBmp, kPcx, kGif };

struct ScreenForLoading {
  int16_t pixelSizeCode = 0;  // 0 = 8 bits, 1 = 15, 2 = 16, 3 = 32
  bool atOrigin = true;       // the picture goes to (0, 0)
};

ClassicLoader ClassicLoaderFor(std::span<const uint8_t> file, const ScreenForLoading& screen);

}  // namespace dravik13::apps
