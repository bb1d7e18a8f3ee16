/*
 * Sets up the emulated video card through BIOS calls, colour ports and direct writes to video
 * memory, renders a frame and checks single pixels as 0xRRGGBB values. The order in a test
 * matters: the mode comes first, then colours and bytes, then Render, because a frame shows the
 * state of the machine at that moment. The last test asks a DisplayWatch between such steps
 * whether the picture has changed since it last looked.
 */
#include "platform/video_card/display.h"

#include <gtest/gtest.h>

#include "platform/video_card/video_card.h"
#include "tests/platform/video_card_fixture.h"

namespace dravik13::platform::testing {
namespace {

class DisplayTest : public VideoCardTest {
 protected:
  // Asks for the VBE mode information (4F01h) of one number after another and compares width at
  // 12h, height at 14h and bits per pixel at 19h. The answer is 0 when no mode fits, so callers
  // must check it before setting the mode.
  uint16_t FindMode(uint16_t width, uint16_t height, uint8_t bits) {
    for (uint16_t mode = 0x100; mode < 0x200; ++mode) {
      // Clear the block first, or a number the card does not know could match on the values left
      // by the mode before it.
      Paint(kBuffer, 256, 0);
      Video(0x4F01, 0, mode);
      if (memory().Read16(kBuffer + 0x12) == width && memory().Read16(kBuffer + 0x14) == height &&
          memory().Read8(kBuffer + 0x19) == bits)
        return mode;
    }
    return 0;
  }
  // The index goes to port 3C8h, then red, green and blue go to 3C9h in exactly this order. Each
  // value has six bits, 0 to 3Fh.
  void SetColor(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    machine().Out(0x3C8, index);
    machine().Out(0x3C9, red);
    machine().Out(0x3C9, green);
    machine().Out(0x3C9, blue);
  }
  // Writes at a byte offset into the card's own memory, past the CPU's window at A000h, so banks
  // and plane selection play no part.
  void Poke(uint32_t at, std::initializer_list<uint8_t> bytes) {
    for (uint8_t byte : bytes) card().vram()[at++] = byte;
  }
  Frame Render() {
    Frame frame;
    RenderDisplay(machine(), frame);
    return frame;
  }
  // Coordinates are not checked against the frame, so tests compare the size first where it could
  // be wrong.
  static uint32_t Pixel(const Frame& frame, int x, int y) {
    return frame.pixels[size_t(y) * size_t(frame.width) + size_t(x)];
  }
};

TEST_F(DisplayTest, EightBitPixelsGoThroughTheColourTable) {
  SetVbeMode(0x101);
  // A 6-bit value v is widened to v * 4 + v / 16: 20h gives 80h + 2 = 82h, and 3Fh reaches the
  // full FFh.
  SetColor(1, 0x3F, 0x20, 0x01);  // widened: FFh, 82h, 04h
  SetColor(2, 0x01, 0x02, 0x30);  // 04h, 08h, C3h
  Poke(0, {1, 2});
  Poke(479 * 640 + 639, {2});
  Frame frame = Render();
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 480);
  EXPECT_EQ(Pixel(frame, 0, 0), 0xFF8204u);
  EXPECT_EQ(Pixel(frame, 1, 0), 0x0408C3u);
  EXPECT_EQ(Pixel(frame, 2, 0), 0x000000u);
  EXPECT_EQ(Pixel(frame, 639, 479), 0x0408C3u);
}

struct DirectCase {
  uint16_t width, height;
  uint8_t bits;
  std::vector<uint8_t> bytes;  // one pixel as stored, low byte first
  // The expected 0xRRGGBB value. Narrow channels are widened to eight bits: a 5-bit 31 becomes FFh
  // and a 5-bit 2 becomes 10h.
  uint32_t shown;
};

// Distinct values in each channel, so a swapped red and blue shows.
const DirectCase kDirectCases[] = {
    {640, 480, 15, {0x00, 0x7C}, 0xFF0000},  // red 31
    {640, 480, 15, {0x1F, 0x00}, 0x0000FF},  // blue 31
    {640, 480, 15, {0x41, 0x08}, 0x101008},  // red 2, green 2, blue 1
    {640, 480, 16, {0x00, 0xF8}, 0xFF0000},
    {640, 480, 16, {0xE0, 0x07}, 0x00FF00},
    {640, 480, 16, {0x02, 0x08}, 0x080010},  // red 1, green 0, blue 2
    {640, 480, 24, {0x56, 0x34, 0x12}, 0x123456},
    {640, 480, 32, {0x56, 0x34, 0x12, 0xAB}, 0x123456},  // the spare byte is not shown
    {800, 600, 32, {0x01, 0x80, 0xFE, 0x00}, 0xFE8001},
};

TEST_F(DisplayTest, DirectColourPixelsAreShownByTheirMasks) {
  for (const DirectCase& c : kDirectCases) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits, shown " + std::to_string(c.shown));
    Rebuild({});
    uint16_t mode = FindMode(c.width, c.height, c.bits);
    ASSERT_NE(mode, 0);
    SetVbeMode(mode);
    uint32_t pixelBytes = uint32_t(c.bytes.size());
    // Lines are taken to follow each other without padding. For 640 pixels of 3 bytes this is 7 *
    // 1920 + 15 = 13455.
    uint32_t at = 7 * c.width * pixelBytes + 5 * pixelBytes;  // pixel (5, 7)
    for (uint32_t i = 0; i < pixelBytes; ++i) card().vram()[at + i] = c.bytes[i];
    Frame frame = Render();
    ASSERT_EQ(frame.width, c.width);
    EXPECT_EQ(Pixel(frame, 5, 7), c.shown);
    // The neighbours to the left and above must stay black, which catches a wrong pixel size or
    // line length.
    EXPECT_EQ(Pixel(frame, 4, 7), 0u);
    EXPECT_EQ(Pixel(frame, 5, 6), 0u);
  }
}

TEST_F(DisplayTest, AModeWithBlueInTheHighBitsIsShownByItsMasks) {
  // Each pair in the masks is a width and a bit position, for red, green, blue and the spare bits.
  // In mode 160h red starts at bit 0, so the first stored byte, 56h, is shown as red.
  Rebuild({.modes = {{0x160, 320, 200, 32, ColorMasks{8, 0, 8, 8, 8, 16, 8, 24}, 0},
                     {0x161, 320, 200, 16, ColorMasks{5, 0, 6, 5, 5, 11, 0, 0}, 0}}});
  SetVbeMode(0x160);
  Poke(0, {0x56, 0x34, 0x12, 0xFF});
  EXPECT_EQ(Pixel(Render(), 0, 0), 0x563412u);
  SetVbeMode(0x161);
  Poke(0, {0x01, 0x00});  // red 1 in the low bits
  EXPECT_EQ(Pixel(Render(), 0, 0), 0x080000u);
}

TEST_F(DisplayTest, TheDisplayStartAndLineLengthAreHonoured) {
  SetVbeMode(0x101);
  ASSERT_EQ(Video(0x4F06, 0x0000, 1024).bx(), 1024);
  SetColor(9, 0x3F, 0, 0);
  Poke(3 * 1024 + 20 + 2, {9});  // line 3, pixel 22
  ASSERT_EQ(Video(0x4F07, 0x0000, 20, 1).ax(), 0x004F);
  Frame frame = Render();
  EXPECT_EQ(Pixel(frame, 2, 2), 0xFF0000u);
  EXPECT_EQ(Pixel(frame, 2, 3), 0u);
}

TEST_F(DisplayTest, RowsPastTheEndOfVideoMemoryAreBlack) {
  Rebuild({.memoryBytes = 1u << 20});
  SetVbeMode(0x101);
  SetColor(1, 0x3F, 0x3F, 0x3F);
  std::span<uint8_t> vram = card().vram();
  std::fill(vram.begin(), vram.end(), 1);
  ASSERT_EQ(Video(0x4F07, 0x0000, 0, 1400).ax(), 0x004F);  // 1638 lines fit: 238 shown
  Frame frame = Render();
  EXPECT_EQ(Pixel(frame, 639, 237), 0xFFFFFFu);
  EXPECT_EQ(Pixel(frame, 0, 238), 0xFFFFFFu);  // the last line is partly there
  EXPECT_EQ(Pixel(frame, 639, 238), 0u);
  EXPECT_EQ(Pixel(frame, 0, 479), 0u);
}

TEST_F(DisplayTest, Mode13hShows320x200) {
  Video(0x0013);
  // This goes through the CPU's window at A000h, and no colour is set, so the mode change itself
  // must have loaded the standard colour table.
  memory().Write8(FarPtr{0xA000, 199 * 320 + 319}, 40);  // standard red
  Frame frame = Render();
  ASSERT_EQ(frame.width, 320);
  ASSERT_EQ(frame.height, 200);
  EXPECT_EQ(Pixel(frame, 319, 199), 0xFF0000u);
}

TEST_F(DisplayTest, Mode12hCombinesTheFourPlanes) {
  Video(0x0012);
  // Each plane takes 64 KB, and bit 7 of a byte is its leftmost pixel. Plane n supplies bit n of
  // the colour, so planes 0 and 2 together give 1 + 4 = 5.
  Poke(0, {0x80});               // plane 0, pixel 0
  Poke(2 * 65536, {0x80});       // plane 2, pixel 0: colour 5
  Poke(3 * 65536 + 80, {0x01});  // plane 3, pixel (7, 1): colour 8
  Frame frame = Render();
  ASSERT_EQ(frame.width, 640);
  EXPECT_EQ(Pixel(frame, 0, 0), 0xAA00AAu);  // magenta
  EXPECT_EQ(Pixel(frame, 7, 1), 0x555555u);  // dark grey
  EXPECT_EQ(Pixel(frame, 1, 0), 0u);
}

TEST_F(DisplayTest, TextIsDrawnWithTheFirmwareFontInTheTextColours) {
  memory().Write16(FarPtr{0xB800, (2 * 80 + 3) * 2}, 0x1E41);  // 'A', yellow on blue
  Frame frame = Render();
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 400);
  // The BIOS returns the address of its 8x16 font in ES:BP, so the expected shape is read from the
  // firmware, 16 bytes for each character.
  Cpu font = Video(0x1130, 0x0600);
  int lit = 0;
  for (int line = 0; line < 16; ++line) {
    uint8_t bits = memory().Read8(FarPtr{font.es, uint16_t(font.bp() + 'A' * 16 + line)});
    for (int x = 0; x < 8; ++x) {
      bool on = bits & (0x80 >> x);
      lit += on;
      EXPECT_EQ(Pixel(frame, 3 * 8 + x, 2 * 16 + line), on ? 0xFFFF55u : 0x0000AAu);
    }
  }
  // With an empty glyph the loop would pass on background alone, so a fair number of lit pixels is
  // required.
  EXPECT_GT(lit, 10);
  EXPECT_EQ(Pixel(frame, 0, 0), 0u);  // blank cells: grey on black shows black
}

TEST_F(DisplayTest, FortyColumnText) {
  Video(0x0001);
  Frame frame = Render();
  EXPECT_EQ(frame.width, 320);
  EXPECT_EQ(frame.height, 400);
}

// Every change that shows on the screen is seen; a look with nothing new
// between says unchanged, and so does a rendered frame.
TEST_F(DisplayTest, TheWatchSeesEveryChangeThatShows) {
  DisplayWatch watch;
  SetVbeMode(0x101);
  // A watch that has not looked before must report a change.
  EXPECT_TRUE(watch.Changed(machine()));
  const Frame first = Render();
  EXPECT_FALSE(watch.Changed(machine()));
  EXPECT_EQ(Render().pixels, first.pixels);
  Poke(479 * 640 + 639, {7});  // the last displayed byte
  EXPECT_TRUE(watch.Changed(machine()));
  EXPECT_FALSE(watch.Changed(machine()));
  Poke(480 * 640, {7});  // past the displayed page: nothing to see
  EXPECT_FALSE(watch.Changed(machine()));
  // The last displayed byte is 7, so a new colour for entry 7 alters the picture though no pixel
  // byte changes.
  SetColor(7, 1, 2, 3);
  EXPECT_TRUE(watch.Changed(machine()));
  // The byte written at 480 * 640 now comes into view as the first pixel of the bottom row.
  Video(0x4F07, 0, 0, 1);  // display start one line down
  EXPECT_TRUE(watch.Changed(machine()));
  Video(0x0003);
  EXPECT_TRUE(watch.Changed(machine()));
  memory().Write16(FarPtr{0xB800, 0}, 0x1E41);
  EXPECT_TRUE(watch.Changed(machine()));
  EXPECT_FALSE(watch.Changed(machine()));
}

}  // namespace
}  // namespace dravik13::platform::testing
