/*
 * Builds the card's default VBE mode table and supplies the values left open in its entries.
 * StandardVbeModes pairs each size with each depth and leaves masks and line length at zero;
 * MasksOf and DefaultBytesPerLine replace those zeros with derived values when asked.
 */
#include "platform/video_card/vbe_modes.h"

#include <array>

namespace dravik13::platform {

namespace {

struct Size {
  uint16_t width, height;
};

// Every size the graphics services can ask for, and 1280x960 besides.
constexpr std::array<Size, 15> kSizes{{{320, 200},
                                       {320, 240},
                                       {320, 400},
                                       {320, 480},
                                       {400, 300},
                                       {512, 384},
                                       {640, 350},
                                       {640, 400},
                                       {640, 480},
                                       {800, 600},
                                       {1024, 768},
                                       {1152, 864},
                                       {1280, 960},
                                       {1280, 1024},
                                       {1600, 1200}}};

// The order matters: together with the order of kSizes it decides which numbers from 120h on the
// modes get.
constexpr std::array<uint8_t, 5> kDepths{8, 15, 16, 24, 32};

struct StandardNumber {
  uint16_t number;
  Size size;
  uint8_t bitsPerPixel;
};

// The mode numbers the VBE standard assigns (its 4-bit planar and text modes
// are not offered by this card).
constexpr std::array<StandardNumber, 20> kStandardNumbers{{
    {0x100, {640, 400}, 8},    {0x101, {640, 480}, 8},    {0x103, {800, 600}, 8},
    {0x105, {1024, 768}, 8},   {0x107, {1280, 1024}, 8},  {0x10D, {320, 200}, 15},
    {0x10E, {320, 200}, 16},   {0x10F, {320, 200}, 24},   {0x110, {640, 480}, 15},
    {0x111, {640, 480}, 16},   {0x112, {640, 480}, 24},   {0x113, {800, 600}, 15},
    {0x114, {800, 600}, 16},   {0x115, {800, 600}, 24},   {0x116, {1024, 768}, 15},
    {0x117, {1024, 768}, 16},  {0x118, {1024, 768}, 24},  {0x119, {1280, 1024}, 15},
    {0x11A, {1280, 1024}, 16}, {0x11B, {1280, 1024}, 24},
}};

// Lies above 11Bh, the highest number in the table, so the two ranges cannot collide.
constexpr uint16_t kFirstOwnNumber = 0x120;

// Returns 0 when the table has no such mode, which is unambiguous because no entry there is
// numbered 0.
uint16_t StandardNumberOf(Size size, uint8_t bitsPerPixel) {
  for (const StandardNumber& entry : kStandardNumbers)
    if (entry.size.width == size.width && entry.size.height == size.height &&
        entry.bitsPerPixel == bitsPerPixel)
      return entry.number;
  return 0;
}

}  // namespace

// Each pair is size, then lowest bit, in the order red, green, blue, reserved. Depths not listed
// get all zeros.
ColorMasks StandardMasks(uint8_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 15:
      return ColorMasks{5, 10, 5, 5, 5, 0, 1, 15};
    case 16:
      return ColorMasks{5, 11, 6, 5, 5, 0, 0, 0};
    case 24:
      return ColorMasks{8, 16, 8, 8, 8, 0, 0, 0};
    case 32:
      return ColorMasks{8, 16, 8, 8, 8, 0, 8, 24};
    default:
      return ColorMasks{};
  }
}

// Rounds up to whole bytes: 15 bits give 22 / 8 = 2.
unsigned BytesPerPixel(uint8_t bitsPerPixel) { return (bitsPerPixel + 7u) / 8u; }

// The product is cut to 16 bits: 20000 pixels of 4 bytes would give 14464 instead of 80000.
// VideoCard::Fits recomputes it in 32 bits and rejects such a mode.
uint16_t DefaultBytesPerLine(const VbeModeSpec& mode) {
  return mode.bytesPerLine ? mode.bytesPerLine
                           : uint16_t(mode.width * BytesPerPixel(mode.bitsPerPixel));
}

// An entry's masks are taken whole or not at all: one nonzero field is enough to stop the standard
// layout from filling in the others.
ColorMasks MasksOf(const VbeModeSpec& mode) {
  return mode.masks == ColorMasks{} ? StandardMasks(mode.bitsPerPixel) : mode.masks;
}

// For example, 200 and 300 lines give 8, 350 gives 14, and 400 and above give 16.
uint8_t CharHeightFor(uint16_t height) { return height < 350 ? 8 : height < 400 ? 14 : 16; }

// The result is in size order, not number order: 320x200 yields 120h, 10Dh, 10Eh, 10Fh, 121h.
// Inserting a size or depth shifts the own numbers of the modes after it.
std::vector<VbeModeSpec> StandardVbeModes() {
  std::vector<VbeModeSpec> modes;
  uint16_t nextOwnNumber = kFirstOwnNumber;
  for (Size size : kSizes) {
    for (uint8_t depth : kDepths) {
      uint16_t number = StandardNumberOf(size, depth);
      if (!number) number = nextOwnNumber++;
      modes.push_back(VbeModeSpec{number, size.width, size.height, depth, {}, 0});
    }
  }
  return modes;
}

}  // namespace dravik13::platform
