#pragma once

#include <array>
#include <cstdint>

// The colours the demo sets in the colour table before its first scene, so
// that what each scene shows is known exactly: 6-bit red, green, blue.
namespace dravik13::gfxdemo {

struct DemoColour {
  uint8_t index;
  uint8_t red, green, blue;
};

inline constexpr DemoColour kBackground{200, 4, 6, 16};
inline constexpr DemoColour kTitle{201, 63, 63, 40};
inline constexpr DemoColour kSpriteCentre{202, 63, 20, 0};
inline constexpr DemoColour kSpriteRing{203, 0, 40, 63};
inline constexpr DemoColour kFlatTriangle{204, 10, 50, 10};
inline constexpr DemoColour kCircle{205, 63, 63, 0};
inline constexpr DemoColour kPageZero{206, 0, 20, 40};
inline constexpr DemoColour kPageOne{207, 40, 0, 20};
// The scrolling scene's cells, 32 by 32 pixels: cell (cx, cy) has colour
// kScrollCells[(cx + 3 * cy) % 8].
inline constexpr std::array<DemoColour, 8> kScrollCells{{{208, 63, 0, 0},
                                                         {209, 0, 63, 0},
                                                         {210, 0, 0, 63},
                                                         {211, 63, 63, 0},
                                                         {212, 0, 63, 63},
                                                         {213, 63, 0, 63},
                                                         {214, 32, 32, 32},
                                                         {215, 63, 63, 63}}};
inline constexpr DemoColour kLine{216, 50, 63, 50};
inline constexpr DemoColour kPicture{217, 63, 40, 20};
inline constexpr DemoColour kPictureMark{218, 20, 0, 50};

// The ramp the shaded triangle runs through: entries 64 to 79 from dark to
// light, entry 64 + i being (4i + 3, 2i + 10, 63 - 3i).
inline constexpr uint8_t kShadeFirst = 64, kShadeLast = 79;
constexpr DemoColour ShadeColour(uint8_t step) {
  return DemoColour{uint8_t(kShadeFirst + step), uint8_t(4 * step + 3), uint8_t(2 * step + 10),
                    uint8_t(63 - 3 * step)};
}

}  // namespace dravik13::gfxdemo
