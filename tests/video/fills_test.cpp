/*
 * Draws filled boxes, spans, outlines and a cleared page, and compares video memory with what
 * should be there. For 8-bit screens one helper gathers the pixels that are not 0 into a set and
 * another builds the expected set, so a missing and a stray pixel both fail. This needs a screen
 * of zeros first and a colour other than 0, so each box or outline case begins with Start. Other
 * tests read single pixels to check bank changes and colour packing.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tests/video/video_fixture.h"
#include "video/surface_state.h"

namespace dravik13::video::testing {
namespace {

using FillsTest = VideoTest;
using Pixels = std::set<std::pair<int, int>>;

// Every pixel of page 0 of a 640 by 480 8-bit screen that differs from 0.
Pixels Drawn(VideoTest& test, uint8_t* memory) {
  (void)test;
  Pixels drawn;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (memory[y * 640 + x]) drawn.insert({x, y});
  return drawn;
}

// Both corners are included, so (5, 8) to (10, 20) is 6 by 13 pixels. Corners must come in rising
// order; otherwise the set is empty.
Pixels Rectangle(int x1, int y1, int x2, int y2) {
  Pixels pixels;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) pixels.insert({x, y});
  return pixels;
}

struct BoxCase {
  int16_t x1, y1, x2, y2;
  Pixels expected;
};

TEST_F(FillsTest, FilledBoxesInAnyCornerOrderClippedAtEachEdge) {
  // The box from -32768 to 32767 is 65536 pixels wide, more than 16 bits hold, so a size kept in
  // int16_t before clipping would overflow.
  const BoxCase cases[] = {
      {10, 20, 5, 8, Rectangle(5, 8, 10, 20)},
      {5, 8, 10, 20, Rectangle(5, 8, 10, 20)},
      {-5, -5, 3, 3, Rectangle(0, 0, 3, 3)},
      {-9, 0, -1, 5, {}},
      {636, 470, 700, 500, Rectangle(636, 470, 639, 479)},
      {630, -3, 639, 0, Rectangle(630, 0, 639, 0)},
      {0, 479, 0, 479, Rectangle(0, 479, 0, 479)},
      {640, 0, 650, 10, {}},
      {0, 480, 10, 490, {}},
      {-32768, -32768, 32767, 32767, Rectangle(0, 0, 639, 479)},
  };
  for (const BoxCase& c : cases) {
    Start();
    library->FillBox(c.x1, c.y1, c.x2, c.y2, 3);
    EXPECT_EQ(Drawn(*this, card->videoMemory()), c.expected)
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    EXPECT_EQ(card->videoMemory()[640 * 480], 0);  // nothing below the page
  }
}

TEST_F(FillsTest, SpanRowsOutsideAreRejectedAndAWholeRowIsFilled) {
  Start();
  library->FillSpan(-1, 0, 639, 4);
  library->FillSpan(480, 0, 639, 4);
  EXPECT_TRUE(Drawn(*this, card->videoMemory()).empty());
  // The end is cut at 639, so one oversized span fills exactly one row.
  library->FillSpan(7, 0, 32767, 4);
  EXPECT_EQ(Drawn(*this, card->videoMemory()), Rectangle(0, 7, 639, 7));
  library->FillSpan(9, 20, 10, 4);  // ends swapped
  EXPECT_EQ(Drawn(*this, card->videoMemory()).count({15, 9}), 1u);
}

// Row 102 at 640 bytes per line begins at FF00h: pixels 0 to 255 are the end
// of bank 0, 256 to 639 the start of bank 1.
TEST_F(FillsTest, ASpanAcrossABankEndLandsInBothBanks) {
  for (uint16_t granularity : {64, 4}) {
    Start(0x101, granularity);
    library->FillSpan(102, 0, 639, 0x66);
    for (int x = 0; x < 640; ++x) ASSERT_EQ(Screen8(x, 102), 0x66) << x;
    EXPECT_EQ(Screen8(0, 103), 0);
    EXPECT_EQ(Screen8(639, 101), 0);
    EXPECT_EQ(CountWindowCalls(), 2u);  // bank 1 once; bank 0 was already there
    // Bank 1 starts at 64 KB, which is window position 1 in steps of 64 KB and 16 in steps of 4
    // KB.
    EXPECT_EQ(card->windowA(), 64 / granularity);
  }
}

TEST_F(FillsTest, SpansAcrossABankEndInEveryPixelSize) {
  for (uint16_t mode : {0x110, 0x111, 0x112}) {
    Start(mode, 16);
    const int bytes = int(bytesPerLine()) / 640;
    // The row whose middle crosses a 64 KB boundary.
    const int y = 65536 / int(bytesPerLine()) + 0;
    // With 1280-byte lines this is row 51, cut at pixel 128; with 2560-byte lines it is row 25,
    // cut at pixel 384.
    library->FillSpan(int16_t(y), 0, 639, 0x00030201);
    for (int x = 0; x < 640; ++x) {
      // The colour's bytes 3, 2 and 1, from the high end, pack to 3 << 10 | 2 << 5 | 1 = 0x0C41
      // with 5 bits each, and to 3 << 11 | 2 << 5 | 1 = 0x1841 with 6 bits in the middle.
      if (bytes == 2)
        ASSERT_EQ(Screen16(x, y), mode == 0x110 ? 0x0C41 : 0x1841) << mode << " " << x;
      else
        ASSERT_EQ(Screen32(x, y), 0x00030201u) << x;
    }
  }
}

TEST_F(FillsTest, ColoursOfFillsArePackedLikePixels) {
  Start(0x111);
  // Every field is full: 0x1F << 11 | 0x3F << 5 | 0x1F = 0xFFFF.
  library->FillBox(0, 0, 3, 2, 0x001F3F1F);
  for (int y = 0; y <= 2; ++y)
    for (int x = 0; x <= 3; ++x) EXPECT_EQ(Screen16(x, y), 0xFFFF);
  EXPECT_EQ(Screen16(4, 0), 0);
  Start(0x101);
  library->FillBox(0, 0, 2, 0, 0x12345678);
  EXPECT_EQ(Drawn(*this, card->videoMemory()), Rectangle(0, 0, 2, 0));
  EXPECT_EQ(Screen8(1, 0), 0x78);
}

// Narrow boxes take whole-word stores that overlap at the row end: every
// width up to past 16 bytes in each pixel size, each pixel stored whole, in
// the colour a single pixel gets, and nothing beside the box.
TEST_F(FillsTest, NarrowBoxesOfEveryWidthInEveryPixelSize) {
  for (uint16_t mode : {0x101, 0x111, 0x112}) {
    Start(mode);
    const size_t size = library->state().bytesPerPixel;
    // This single pixel is the reference; it lies in row 0, above all the boxes and their checked
    // margins.
    library->PutPixel(0, 0, 0x00030201);
    std::vector<uint8_t> pixel(card->videoMemory(), card->videoMemory() + size);
    for (int16_t width = 1; width <= 21; ++width) {
      // Boxes start 24 columns apart, so even the widest, 21, and the two columns checked on each
      // side stay clear of its neighbours.
      const int16_t x = int16_t(3 + 24 * width), y = int16_t(2 + (width % 5));
      library->FillBox(x, y, int16_t(x + width - 1), int16_t(y + 3), 0x00030201);
      for (int row = y - 1; row <= y + 4; ++row) {
        for (int column = x - 2; column < x + width + 2; ++column) {
          const uint8_t* at = card->videoMemory() + size_t(row) * bytesPerLine() + column * size;
          const bool inside = row >= y && row <= y + 3 && column >= x && column < x + width;
          for (size_t i = 0; i < size; ++i)
            ASSERT_EQ(at[i], inside ? pixel[i] : 0)
                << "mode " << mode << " width " << width << " at " << column << "," << row;
        }
      }
    }
  }
}

// A 3 by 3 outline has 9 - 1 = 8 pixels. On the full screen each side adds 478, as its corners
// already belong to the 640-pixel top and bottom edges.
TEST_F(FillsTest, OutlinesDrawEachPixelOnce) {
  struct {
    int16_t x1, y1, x2, y2;
    size_t pixels;
  } cases[] = {{10, 10, 10, 10, 1}, {10, 10, 12, 10, 3}, {10, 10, 12, 12, 8},
               {10, 10, 10, 14, 5}, {12, 12, 10, 10, 8}, {0, 0, 639, 479, 2 * 640 + 2 * 478}};
  for (auto c : cases) {
    Start();
    library->DrawBox(c.x1, c.y1, c.x2, c.y2, 5);
    EXPECT_EQ(Drawn(*this, card->videoMemory()).size(), c.pixels) << c.x1 << "," << c.x2;
  }
  Start();
  library->DrawBox(10, 10, 12, 12, 5);
  EXPECT_EQ(Screen8(11, 11), 0);
}

TEST_F(FillsTest, OutlinesWithEdgesOffTheSurfaceKeepTheVisibleParts) {
  Start();
  library->DrawBox(-5, 2, 5, 6, 5);  // left edge off
  // The missing left edge is not moved to the border: column 0 holds just the ends of the top and
  // bottom lines.
  Pixels expected = Rectangle(0, 2, 5, 2);
  expected.merge(Rectangle(0, 6, 5, 6));
  expected.merge(Rectangle(5, 3, 5, 5));
  EXPECT_EQ(Drawn(*this, card->videoMemory()), expected);

  Start();
  library->DrawBox(630, -4, 700, 3, 5);  // top and right edges off
  expected = Rectangle(630, 3, 639, 3);
  expected.merge(Rectangle(630, 0, 630, 2));
  EXPECT_EQ(Drawn(*this, card->videoMemory()), expected);
}

TEST_F(FillsTest, ClearScreenFillsOnlyTheDrawnPage) {
  Start();
  // Page 1 is bytes 307200 to 614399, from inside 64 KB bank 4 to inside bank 9, so the clear has
  // to cross banks without spilling into pages 0 or 2.
  library->SetDrawPage(1);
  library->ClearScreen(0x21);
  for (size_t i = 0; i < 640 * 480; ++i) ASSERT_EQ(card->videoMemory()[i], 0) << i;
  for (size_t i = 640 * 480; i < 2 * 640 * 480; ++i) ASSERT_EQ(card->videoMemory()[i], 0x21) << i;
  EXPECT_EQ(card->videoMemory()[2 * 640 * 480], 0);
}

}  // namespace
}  // namespace dravik13::video::testing
