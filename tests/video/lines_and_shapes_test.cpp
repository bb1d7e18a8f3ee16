/*
 * Draws lines, circles, triangles, gradient spans and textures through the library and compares
 * the stored pixels with shapes written out or worked out here. Most tests call Start for a blank
 * screen, draw, then compare Drawn() as a set of positions, or read single pixels where the colour
 * matters. Gradient and texture tests paint the page 0xEE first, because index 0 is a legitimate
 * result there and a blank page would hide it. Tests that need several cases call Start again for
 * each, so that nothing drawn earlier can cover up a missing pixel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

#include "tests/video/card_fixture.h"

namespace dravik13::video::testing {
namespace {

using LinesTest = CardTest;
using CirclesTest = CardTest;
using TrianglesTest = CardTest;
using GradientsTest = CardTest;

// Both ends are included, so Row(0, 0, 5) holds six pixels; x1 greater than x2 gives an empty set.
PixelSet Row(int y, int x1, int x2) {
  PixelSet pixels;
  for (int x = x1; x <= x2; ++x) pixels.insert({x, y});
  return pixels;
}

// Nothing is clipped here: the result may hold negative or off-screen positions, which the caller
// filters out.
PixelSet Shifted(const PixelSet& pixels, int dx, int dy) {
  PixelSet moved;
  for (auto [x, y] : pixels) moved.insert({x + dx, y + dy});
  return moved;
}

// --- Lines.

struct LineCase {
  const char* name;
  int16_t x1, y1, x2, y2;
  uint16_t pattern;
  // A set of positions, so neither the drawing order nor a pixel drawn twice shows up in the
  // comparison.
  PixelSet expected;
};

TEST_F(LinesTest, EndpointsOctantsPatternsAndEdges) {
  // In "clipped left" the line starts at x = -5, so x = 1, 3 and 5 are steps 6, 8 and 10, where
  // 0xAAAA has its bits set. Starting the pattern at the screen edge instead would light x = 0, 2
  // and 4.
  const LineCase cases[] = {
      {"horizontal", 0, 0, 5, 0, 0xFFFF, Row(0, 0, 5)},
      {"every other pixel", 0, 0, 5, 0, 0xAAAA, {{0, 0}, {2, 0}, {4, 0}}},
      {"diagonal", 0, 0, 3, 3, 0xFFFF, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"diagonal backwards", 3, 3, 0, 0, 0xFFFF, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"one point", 5, 5, 5, 5, 0xFFFF, {{5, 5}}},
      {"vertical upwards", 7, 9, 7, 6, 0xFFFF, {{7, 6}, {7, 7}, {7, 8}, {7, 9}}},
      // Shallow and steep, both ways: the error term breaks ties toward the
      // diagonal step, so a line and its reverse need not cover the same pixels.
      {"x-major right", 0, 0, 4, 2, 0xFFFF, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {"x-major left", 4, 2, 0, 0, 0xFFFF, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
      {"y-major down", 0, 0, 2, 4, 0xFFFF, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
      {"x-major left and down", 10, 10, 7, 11, 0xFFFF, {{10, 10}, {9, 10}, {8, 11}, {7, 11}}},
      {"y-major up and left",
       12,
       14,
       11,
       10,
       0xFFFF,
       {{12, 14}, {12, 13}, {11, 12}, {11, 11}, {11, 10}}},
      // Bit 15 is the first pixel, and the pattern starts again after 16.
      {"first bit", 0, 0, 19, 0, 0x8000, {{0, 0}, {16, 0}}},
      {"last bit", 0, 0, 19, 0, 0x0001, {{15, 0}}},
      {"no bits", 0, 0, 19, 0, 0x0000, {}},
      // Clipped pixels still take their pattern bit.
      {"clipped left", -5, 3, 5, 3, 0xAAAA, {{1, 3}, {3, 3}, {5, 3}}},
      {"clipped right", 635, 479, 645, 479, 0xFFFF, Row(479, 635, 639)},
      {"clipped bottom", 0, 478, 0, 500, 0xFFFF, {{0, 478}, {0, 479}}},
      {"wholly outside", -10, -10, -1, -5, 0xFFFF, {}},
      {"across the coordinate range", -32768, 0, 32767, 0, 0xFFFF, Row(0, 0, 639)},
  };
  for (const LineCase& c : cases) {
    Start();
    library->DrawLine(c.x1, c.y1, c.x2, c.y2, 9, c.pattern);
    EXPECT_EQ(Drawn(), c.expected) << c.name;
    // Row 480 is the video memory just past the visible page, which Drawn() might not report;
    // "clipped bottom" would write its next pixel exactly here.
    EXPECT_EQ(At8(0, 480), 0) << c.name;  // nothing below the page
  }
}

// Row 102 at 640 bytes a line starts at FF00h: x = 256 is the first pixel of
// bank 1.
TEST_F(LinesTest, ALineAcrossABankEndLandsInBothBanksAtEveryGranularity) {
  // VBE counts granularity in kilobytes, so the same 64 KB boundary is window position 1, 16 or 64
  // in these three rounds.
  for (uint16_t granularity : {64, 4, 1}) {
    Start(0x101, 0, granularity);
    library->DrawLine(250, 102, 262, 102, 0x33, 0xFFFF);
    // Drawn second, so it takes over the crossing pixel (256, 102), while (255, 102) keeps the
    // first line's colour. Going down, it passes from bank 0 to bank 1 between rows 101 and 102:
    // 101 * 640 + 256 = 64896, one row more is 65536.
    library->DrawLine(256, 100, 256, 104, 0x44, 0xFFFF);
    PixelSet expected = Row(102, 250, 262);
    for (int y = 100; y <= 104; ++y) expected.insert({256, y});
    EXPECT_EQ(Drawn(), expected) << granularity;
    EXPECT_EQ(At8(255, 102), 0x33);
    EXPECT_EQ(At8(256, 102), 0x44);
    EXPECT_EQ(At8(256, 101), 0x44);
    EXPECT_EQ(At8(256, 103), 0x44);
  }
}

// The same lines on page 2 land 960 lines further on, byte for byte.
TEST_F(LinesTest, LinesOnAnotherPageAreTheSameLines) {
  // One set of calls for both pages: a shallow and a steep line, one cut off at both sides of the
  // screen and one nearly vertical, two of them patterned, so clipping and pattern must also be
  // independent of the page.
  auto draw = [&] {
    library->DrawLine(3, 470, 630, 2, 0x11, 0xFFFF);
    library->DrawLine(600, 5, 20, 400, 0x12, 0xF0F0);
    library->DrawLine(-40, 300, 700, 310, 0x13, 0xFFFF);
    library->DrawLine(320, 0, 321, 479, 0x14, 0xCCCC);
  };
  Start();
  draw();
  // Copied out before the next Start, which blanks the screen for the second run.
  const std::vector<uint8_t> page0 = Bytes(0, 640 * 480);
  Start();
  library->SetDrawPage(2);
  draw();
  EXPECT_EQ(Bytes(2 * 640 * 480, 640 * 480), page0);
  // Pages 0 and 1 must stay blank, which catches a pixel that was placed without the page's
  // offset.
  EXPECT_EQ(Bytes(0, 2 * 640 * 480), std::vector<uint8_t>(2 * 640 * 480, 0));
}

TEST_F(LinesTest, BankChangesOnlyWhereTheLineCrossesABankEnd) {
  Start();
  // The last pixel is at 99 * 640 + 639 = 63999, below 65536, so no window has to move.
  library->DrawLine(0, 0, 639, 99, 1, 0xFFFF);  // all of it in bank 0
  EXPECT_EQ(Count(0x10, 0x4F05), 0u);
  // Row 101 starts at 64640, still in bank 0. The line is in row 102 when it reaches x = 256,
  // where bank 1 begins, and since it only goes right and down it never returns.
  library->DrawLine(0, 101, 639, 104, 1, 0xFFFF);  // into bank 1 and stays
  EXPECT_EQ(Count(0x10, 0x4F05), 2u);              // windows A and B, once
}

// Each field keeps the low bits of its colour byte and is not scaled. In 5:5:5, 0x123456 gives red
// 0x12, green 0x34 & 0x1F = 0x14 and blue 0x56 & 0x1F = 0x16, and 0x4800 + 0x0280 + 0x16 = 0x4A96.
// At 8 bits just the low byte 0x78 is left.
TEST_F(LinesTest, ColoursArePackedInEveryPixelSize) {
  struct Case {
    uint16_t mode;
    int16_t pixelSize;
    Color colour;
    uint32_t stored;
  };
  for (const Case& c : {Case{0x101, 0, 0x12345678, 0x78}, Case{0x110, 1, 0x00123456, 0x4A96},
                        Case{0x111, 2, 0x001F3F1F, 0xFFFF}, Case{0, 3, 0x00ABCDEF, 0x00ABCDEF}}) {
    Start(c.mode, c.pixelSize);
    library->DrawLine(300, 200, 310, 205, c.colour, 0xFFFF);
    EXPECT_EQ(At(300, 200), c.stored) << c.mode;
    EXPECT_EQ(At(310, 205), c.stored) << c.mode;
    // The pixel right of the line's end: it would change if the last write were wider than one
    // pixel.
    EXPECT_EQ(At(311, 205), 0u) << c.mode;
  }
}

// --- Circles.

TEST_F(CirclesTest, RadiusZeroIsTheCentreAndNegativeNothing) {
  Start();
  library->DrawCircle(50, 60, -1, 5);
  library->FillCircle(50, 60, -1, 5);
  EXPECT_TRUE(Drawn().empty());
  library->DrawCircle(50, 60, 0, 5);
  EXPECT_EQ(Drawn(), (PixelSet{{50, 60}}));
  // A fresh screen, as the outline's single pixel at (50, 60) would otherwise still be in the set.
  Start();
  library->FillCircle(70, 80, 0, 5);
  EXPECT_EQ(Drawn(), (PixelSet{{70, 80}}));
}

// Written out by hand since rounding shows most at these sizes. Radius 1 leaves out the diagonal
// neighbours; radius 2 has three pixels in its top and bottom rows and leaves out only the corners
// of the 5 by 5 square, such as (98, 98).
TEST_F(CirclesTest, SmallCirclesAreTheMidpointShapes) {
  Start();
  library->DrawCircle(100, 100, 1, 5);
  EXPECT_EQ(Drawn(), (PixelSet{{100, 99}, {99, 100}, {101, 100}, {100, 101}}));
  Start();
  library->DrawCircle(100, 100, 2, 5);
  EXPECT_EQ(Drawn(), (PixelSet{{99, 98},
                               {100, 98},
                               {101, 98},
                               {98, 99},
                               {102, 99},
                               {98, 100},
                               {102, 100},
                               {98, 101},
                               {102, 101},
                               {99, 102},
                               {100, 102},
                               {101, 102}}));
}

// Checks properties instead of pixel lists. Two mirrorings and the swap of dx and dy, tested for
// each outline pixel, together relate all eight octants, and each pixel must lie less than one
// pixel from the true radius.
TEST_F(CirclesTest, OutlinesAreSymmetricNearTheRadiusAndBoundTheFilledDisc) {
  for (int16_t r : {3, 7, 10, 25, 60}) {
    Start();
    const int cx = 200, cy = 150;
    library->DrawCircle(cx, cy, r, 5);
    const PixelSet outline = Drawn();
    ASSERT_FALSE(outline.empty());
    std::map<int, std::pair<int, int>> ends;  // row: leftmost and rightmost
    for (auto [x, y] : outline) {
      const int dx = x - cx, dy = y - cy;
      EXPECT_TRUE(outline.count({cx - dx, cy + dy}) && outline.count({cx + dx, cy - dy}) &&
                  outline.count({cx + dy, cy + dx}))
          << r << ": " << x << "," << y;
      EXPECT_LT(std::abs(std::sqrt(double(dx * dx + dy * dy)) - r), 1.0) << r;
      // The pair {x, x} is stored only for a row's first pixel; for later ones the existing entry
      // comes back, and min and max widen it.
      auto [it, fresh] = ends.try_emplace(y, x, x);
      it->second.first = std::min(it->second.first, x);
      it->second.second = std::max(it->second.second, x);
    }
    // The disc goes on a blank screen, because the outline left in place would stand in for edge
    // pixels the fill had missed.
    Start();
    library->FillCircle(cx, cy, r, 5);
    PixelSet disc;
    for (auto [y, range] : ends)
      for (int x = range.first; x <= range.second; ++x) disc.insert({x, y});
    EXPECT_EQ(Drawn(), disc) << r;
  }
}

TEST_F(CirclesTest, CirclesAreClippedAtTheEdgesNeverWrapped) {
  Start();
  library->DrawCircle(0, 0, 10, 5);
  // A pixel left of column 0 that was not clipped would land near x = 639 of the row above, and so
  // fail the x <= 10 check.
  for (auto [x, y] : Drawn()) EXPECT_TRUE(x <= 10 && y <= 10) << x << "," << y;
  EXPECT_EQ(At8(10, 0), 5);
  EXPECT_EQ(At8(0, 10), 5);
  // Ends beyond the 16-bit range: the whole screen, or nothing at all.
  library->FillCircle(320, 240, 32000, 7);
  // The farthest corner is 400 pixels from the centre (320, 240), deep inside the radius, so all
  // 307200 pixels must be filled.
  EXPECT_EQ(Drawn().size(), 640u * 480u);
  EXPECT_EQ(At8(0, 480), 0);
  Start();
  // The right end is 32000 + 1000 = 33000. Cut to 16 bits it would be -32536, and a span between
  // that and 31000 would cover the whole screen width.
  library->FillCircle(32000, 240, 1000, 7);
  library->DrawCircle(32000, 240, 1000, 7);
  library->FillCircle(-32000, -32000, 2000, 7);
  EXPECT_TRUE(Drawn().empty());
}

// --- Triangles.

TEST_F(TrianglesTest, OneRowFillsFromTheFirstVertexToTheSecond) {
  // When all three vertices share a row, the third is ignored: the first call stops at 20 although
  // the last vertex is at 30. The second call shows that the first two may come in either order.
  Start();
  library->FillTriangle(10, 5, 20, 5, 30, 5, 3);
  EXPECT_EQ(Drawn(), Row(5, 10, 20));
  Start();
  library->FillTriangle(40, 9, 12, 9, 25, 9, 3);
  EXPECT_EQ(Drawn(), Row(9, 12, 40));
}

TEST_F(TrianglesTest, EveryVertexOrderFillsTheSamePixels) {
  const std::array<std::pair<int16_t, int16_t>, 3> corners = {{{10, 10}, {37, 21}, {15, 44}}};
  // Has to start sorted: next_permutation stops after the last ordering, so the loop sees all six
  // only from here.
  std::array<int, 3> order = {0, 1, 2};
  PixelSet first;
  do {
    Start();
    const auto& a = corners[size_t(order[0])];
    const auto& b = corners[size_t(order[1])];
    const auto& c = corners[size_t(order[2])];
    library->FillTriangle(a.first, a.second, b.first, b.second, c.first, c.second, 3);
    const PixelSet drawn = Drawn();
    if (first.empty()) first = drawn;
    EXPECT_EQ(drawn, first) << order[0] << order[1] << order[2];
  } while (std::next_permutation(order.begin(), order.end()));
  // Guards against six empty results that agree with each other. The true area is (27 * 34 - 5 *
  // 11) / 2 = 431.5 pixels, so 300 leaves room for the edge rounding.
  EXPECT_TRUE(first.count({10, 10}) && first.count({15, 44}));
  EXPECT_GT(first.size(), 300u);
}

// Slopes truncate toward zero and positions round toward minus infinity: an
// edge one pixel wide over three rows steps 21845/65536 a row and so falls
// one 16.16 unit short of its far vertex.
TEST_F(TrianglesTest, FixedPointEdgesRoundDown) {
  Start();
  // The edge to (11, 3) has gained 3 * 21845 = 65535 by row 3, one unit less than a whole pixel,
  // so it is still in column 10.
  library->FillTriangle(10, 0, 10, 3, 11, 3, 3);
  EXPECT_EQ(Drawn(), (PixelSet{{10, 0}, {10, 1}, {10, 2}, {10, 3}}));
  Start();
  // Mirrored, the edge is at 10 - 21845/65536 after one row. Rounding toward minus infinity gives
  // column 9 at once, so rows 1 to 3 are two pixels wide.
  library->FillTriangle(10, 0, 10, 3, 9, 3, 3);
  PixelSet expected = {{10, 0}};
  for (int y = 1; y <= 3; ++y) expected.insert({{9, y}, {10, y}});
  EXPECT_EQ(Drawn(), expected);
  // A flat top: the upper part is empty and the lower one starts at B.
  Start();
  // Both sides move 5 columns a row over two rows: 10 to 30, then 15 to 25, then the single pixel
  // at 20.
  library->FillTriangle(10, 10, 30, 10, 20, 12, 3);
  PixelSet flat = Row(10, 10, 30);
  flat.merge(Row(11, 15, 25));
  flat.insert({20, 12});
  EXPECT_EQ(Drawn(), flat);
}

// Whole-pixel moves leave the fractions of the edges alone, so the moved triangle must match the
// original pixel for pixel wherever it is visible. That holds only if slopes come from the
// unclipped vertices. The last move puts the top vertex at row 510, so nothing at all may be
// drawn.
TEST_F(TrianglesTest, ClippedTrianglesAreTheVisiblePartOfTheWholeOne) {
  const struct {
    int16_t dx, dy;
  } moves[] = {{0, -300}, {-150, 0}, {-150, -300}, {400, 0}, {0, 300}};
  Start();
  library->FillTriangle(100, 250, 300, 210, 180, 400, 3);
  const PixelSet whole = Drawn();
  for (auto move : moves) {
    Start();
    library->FillTriangle(int16_t(100 + move.dx), int16_t(250 + move.dy), int16_t(300 + move.dx),
                          int16_t(210 + move.dy), int16_t(180 + move.dx), int16_t(400 + move.dy),
                          3);
    PixelSet visible;
    for (auto [x, y] : Shifted(whole, move.dx, move.dy))
      if (x >= 0 && x < 640 && y >= 0 && y < 480) visible.insert({x, y});
    EXPECT_EQ(Drawn(), visible) << move.dx << "," << move.dy;
    EXPECT_EQ(At8(0, 480), 0);
  }
  Start();
  // The vertices are 65535 apart, a distance that fits neither a signed 16-bit value nor, in
  // 16.16, a signed 32-bit one. At row 0 the true edges are near x = -16384 and 16383, so the
  // screen lies wholly inside.
  library->FillTriangle(-32768, -32768, 32767, -32768, 0, 32767, 3);
  EXPECT_GT(Drawn().size(), 100000u);
}

TEST_F(TrianglesTest, IdenticalAcrossABankEndAtEveryGranularity) {
  std::vector<uint8_t> first;
  for (uint16_t granularity : {64, 16, 1}) {
    Start(0x101, 0, granularity);
    library->FillTriangle(200, 95, 330, 108, 240, 112, 0x21);
    library->FillCircle(400, 102, 6, 0x22);
    // Raw bytes rather than Drawn(), so that a wrong colour counts as a difference too.
    const std::vector<uint8_t> frame = Bytes(0, 640 * 480);
    if (first.empty()) first = frame;
    EXPECT_EQ(frame, first) << granularity;
  }
  // The last byte of bank 0 and the first of bank 1, both inside the triangle: the frames could
  // agree and still all have a gap here.
  EXPECT_EQ(first[102 * 640 + 255], 0x21);
  EXPECT_EQ(first[102 * 640 + 256], 0x21);
}

TEST_F(TrianglesTest, SixteenBitColoursArePacked) {
  Start(0x111, 2);
  library->FillTriangle(5, 5, 20, 5, 5, 20, 0x001F3F1F);
  EXPECT_EQ(At(5, 5), 0xFFFFu);
  // The slanted edge is x + y = 25, so (12, 12) with sum 24 is just inside and (19, 19) is well
  // outside.
  EXPECT_EQ(At(12, 12), 0xFFFFu);
  EXPECT_EQ(At(19, 19), 0u);
}

// --- Gradients.

struct GradientCase {
  const char* name;
  int16_t x1, x2, c1, c2;
  std::map<int, int> expected;  // x: palette index
};

// Puts the values in consecutive columns from x on; columns not in the map are expected to keep
// the background.
std::map<int, int> Ramp(int x, std::initializer_list<int> values) {
  std::map<int, int> pixels;
  for (int value : values) pixels[x++] = value;
  return pixels;
}

TEST_F(GradientsTest, SpansStepTheirIndexInFixedPoint) {
  // In "rounded down" the index falls from 1 by 21845/65536 a step, to about 0.67, and is stored
  // as 0 from the second pixel on. "One pixel" takes the second colour. In "low byte" 256 is
  // stored as 0. "Clipped left" has a slope of 10 / 10 = 1, so x = 0 is five steps in and shows 5.
  const GradientCase cases[] = {
      {"rising", 0, 10, 0, 10, Ramp(0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})},
      {"ends swapped", 10, 0, 10, 0, Ramp(0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})},
      {"falling", 100, 104, 40, 36, Ramp(100, {40, 39, 38, 37, 36})},
      // A third a step: truncated, the slope never quite reaches the far end.
      {"short of the end", 0, 3, 0, 1, Ramp(0, {0, 0, 0, 0})},
      {"rounded down", 0, 3, 1, 0, Ramp(0, {1, 0, 0, 0})},
      {"one pixel", 7, 7, 9, 200, Ramp(7, {200})},
      {"low byte", 0, 2, 254, 256, Ramp(0, {254, 255, 0})},
      // The slope comes from the unclipped ends.
      {"clipped left", -5, 5, 0, 10, Ramp(0, {5, 6, 7, 8, 9, 10})},
      {"clipped right", 635, 645, 0, 10, Ramp(635, {0, 1, 2, 3, 4})},
      {"wholly left", -9, -1, 0, 10, {}},
  };
  for (const GradientCase& c : cases) {
    Start();
    // 0xEE is 238, which no case expects as an index, so a written pixel can't be mistaken for
    // background.
    std::fill(Vram(), Vram() + 640 * 480, uint8_t(0xEE));
    library->GradientSpan(50, c.x1, c.x2, c.c1, c.c2);
    for (int x = 0; x < 640; ++x) {
      auto found = c.expected.find(x);
      EXPECT_EQ(At8(x, 50), found == c.expected.end() ? 0xEE : found->second)
          << c.name << " x=" << x;
    }
    EXPECT_EQ(At8(0, 49), 0xEE);
    EXPECT_EQ(At8(0, 51), 0xEE);
  }
  Start();
  // The rows directly above and below the screen, drawn in index 1 because a 0 would not stand out
  // from the blank page.
  library->GradientSpan(-1, 0, 10, 1, 1);
  library->GradientSpan(480, 0, 10, 1, 1);
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(GradientsTest, AGradientAcrossABankEnd) {
  for (uint16_t granularity : {64, 4}) {
    Start(0x101, 0, granularity);
    library->GradientSpan(102, 250, 260, 0, 10);
    // The bank ends after x = 255, index 5. If changing the window disturbed the running index,
    // the values from x = 256 on would be off.
    for (int x = 250; x <= 260; ++x) EXPECT_EQ(At8(x, 102), x - 250) << granularity;
    EXPECT_EQ(Count(0x10, 0x4F05), 2u);
  }
}

TEST_F(GradientsTest, ShadedTrianglesInterpolateAlongEdgesAndRows) {
  // Colour 0 down the left edge, 10 at the far corner: every pixel of the
  // triangle shows its own column.
  const std::array<std::array<int16_t, 3>, 3> corners = {{{0, 0, 0}, {0, 10, 0}, {10, 10, 10}}};
  std::array<int, 3> order = {0, 1, 2};
  do {
    Start();
    std::fill(Vram(), Vram() + 640 * 480, uint8_t(0xEE));
    const auto& a = corners[size_t(order[0])];
    const auto& b = corners[size_t(order[1])];
    const auto& c = corners[size_t(order[2])];
    library->ShadeTriangle(int16_t(a[0] + 20), int16_t(a[1] + 30), int16_t(b[0] + 20),
                           int16_t(b[1] + 30), int16_t(c[0] + 20), int16_t(c[1] + 30), a[2], b[2],
                           c[2]);
    // Scans two rows and columns beyond the triangle, so a span that runs too far is caught as
    // well.
    for (int y = 0; y <= 12; ++y)
      for (int x = 0; x <= 12; ++x)
        EXPECT_EQ(At8(x + 20, y + 30), x <= y && y <= 10 ? x : 0xEE)
            << x << "," << y << " order " << order[0] << order[1] << order[2];
  } while (std::next_permutation(order.begin(), order.end()));
  // One colour all over: the pixels of the flat-filled triangle.
  Start();
  library->FillTriangle(100, 250, 300, 210, 180, 400, 7);
  const std::vector<uint8_t> flat = Bytes(0, 640 * 480);
  Start();
  // With equal vertex colours the index must stay exactly 7 everywhere, and equal frames mean that
  // shading and flat filling round their edges alike.
  library->ShadeTriangle(100, 250, 300, 210, 180, 400, 7, 7, 7);
  EXPECT_EQ(Bytes(0, 640 * 480), flat);
}

// --- Textures.

class TexturedTest : public CardTest {
 protected:
  // A 4 by 4 sprite block of distinct texels at the buffer's offset.
  static uint8_t Texel(int s, int t) { return uint8_t(0x10 * (t + 1) + s + 1); }
  // The header is two little-endian words holding width - 1 and height - 1, followed by the texels
  // row by row. Texel(2, 1) is 0x23; the values run from 0x11 to 0x44, so none equals the 0xEE
  // background.
  void PutTexture(uint16_t offset = 0) {
    std::vector<uint8_t> block = {3, 0, 3, 0};
    for (int t = 0; t < 4; ++t)
      for (int s = 0; s < 4; ++s) block.push_back(Texel(s, t));
    PutBytes(offset, block);
  }
  // Fills one page at a byte a pixel, so it fits the 8-bit mode only. Call it after Start, which
  // blanks the screen.
  void Paint(uint8_t value) { std::fill(Vram(), Vram() + 640 * 480, value); }
};

struct TextureCase {
  const char* name;
  int16_t x1, x2, s1, s2, t1, t2;
  std::map<int, int> expected;  // x: texel, else unchanged
};

TEST_F(TexturedTest, SpansReadTexelsAndLeaveTheRestAlone) {
  auto texels = [](int x, int t, std::initializer_list<int> columns) {
    std::map<int, int> pixels;
    for (int s : columns) pixels[x++] = Texel(s, t);
    return pixels;
  };
  // Texels outside the block are skipped, not repeated: "before the start" has s = -2 and -1 at x
  // = 0 and 1, so its first pixel is at x = 2. "Stretched" moves half a texel a pixel, 0, 0.5, 1,
  // 1.5 and so on, which rounds down to 0, 0, 1, 1, 2, 2, 3.
  const TextureCase cases[] = {
      {"one texel a pixel", 0, 3, 0, 3, 0, 0, texels(0, 0, {0, 1, 2, 3})},
      {"ends swapped", 3, 0, 3, 0, 2, 2, texels(0, 2, {0, 1, 2, 3})},
      {"past the width", 0, 7, 0, 7, 1, 1, texels(0, 1, {0, 1, 2, 3})},
      {"before the start", 0, 3, -2, 1, 0, 0, {{2, Texel(0, 0)}, {3, Texel(1, 0)}}},
      {"down a column",
       10,
       13,
       2,
       2,
       0,
       3,
       {{10, Texel(2, 0)}, {11, Texel(2, 1)}, {12, Texel(2, 2)}, {13, Texel(2, 3)}}},
      {"below the texture", 10, 13, 0, 0, 4, 7, {}},
      {"stretched", 0, 6, 0, 3, 3, 3, texels(0, 3, {0, 0, 1, 1, 2, 2, 3})},
      {"clipped left", -2, 1, 0, 3, 0, 0, texels(0, 0, {2, 3})},
  };
  for (const TextureCase& c : cases) {
    Start();
    PutTexture();
    Paint(0xEE);
    library->TextureSpan(40, c.x1, c.x2, c.s1, c.s2, c.t1, c.t2, 0, kBufferSegment);
    for (int x = 0; x < 640; ++x) {
      auto found = c.expected.find(x);
      EXPECT_EQ(At8(x, 40), found == c.expected.end() ? 0xEE : found->second)
          << c.name << " x=" << x;
    }
  }
}

TEST_F(TexturedTest, TheSpriteKeyLeavesItsTexelsOut) {
  Start();
  PutTexture();
  Paint(0xEE);
  // The key is a texel value, here 0x12, so the pixel at x = 1 keeps its background while its
  // neighbours are drawn.
  library->SetSpriteKey(Texel(1, 0));
  library->TextureSpan(40, 0, 3, 0, 3, 0, 0, 0, kBufferSegment);
  EXPECT_EQ(At8(0, 40), Texel(0, 0));
  EXPECT_EQ(At8(1, 40), 0xEE);
  EXPECT_EQ(At8(2, 40), Texel(2, 0));
}

TEST_F(TexturedTest, TrianglesMapTheTextureInEveryVertexOrder) {
  // Texture coordinates equal to the offsets from the first corner: each
  // pixel of the triangle shows the texel under it.
  const std::array<std::array<int16_t, 2>, 3> corners = {{{0, 0}, {0, 3}, {3, 3}}};
  std::array<int, 3> order = {0, 1, 2};
  do {
    Start();
    PutTexture();
    Paint(0xEE);
    const auto& a = corners[size_t(order[0])];
    const auto& b = corners[size_t(order[1])];
    const auto& c = corners[size_t(order[2])];
    library->TextureTriangle(int16_t(a[0] + 50), int16_t(a[1] + 60), int16_t(b[0] + 50),
                             int16_t(b[1] + 60), int16_t(c[0] + 50), int16_t(c[1] + 60), a[0], a[1],
                             b[0], b[1], c[0], c[1], 0, kBufferSegment);
    // For example the pixel at (51, 63) is at offset (1, 3) and must show Texel(1, 3) = 0x42. The
    // fifth row and column lie outside and must stay untouched.
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x)
        EXPECT_EQ(At8(x + 50, y + 60), x <= y && y <= 3 ? Texel(x, y) : 0xEE)
            << x << "," << y << " order " << order[0] << order[1] << order[2];
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(TexturedTest, TexelsAreRawStoredPixelsAtSixteenBits) {
  Start(0x111, 2);
  // Each texel takes two bytes, low byte first: 0x34, 0x12 is 0x1234. It reaches the screen
  // unchanged, without the packing that drawing colours go through.
  PutBytes(0, {1, 0, 0, 0, 0x34, 0x12, 0xCD, 0xAB});  // 2 by 1 texels
  library->TextureSpan(7, 100, 101, 0, 1, 0, 0, 0, kBufferSegment);
  EXPECT_EQ(At(100, 7), 0x1234u);
  EXPECT_EQ(At(101, 7), 0xABCDu);
}

// The block's offsets are 16-bit: one that starts near the end of its segment
// continues at the segment's start, and no header value reads past it.
TEST_F(TexturedTest, TextureReadsStayInsideTheirSegment) {
  Start();
  PutTexture(0xFFFC);  // header at FFFCh, texels from 0000h of the same segment
  // Row 1 begins 8 bytes into the block, at FFFCh + 8 = 10004h, which as a 16-bit offset is 0004h.
  library->TextureSpan(40, 0, 3, 0, 3, 1, 1, 0xFFFC, kBufferSegment);
  for (int s = 0; s < 4; ++s) EXPECT_EQ(At8(s, 40), Texel(s, 1));
  PutBytes(0xFFF0, {0xFF, 0xFF, 0xFF, 0xFF});  // 65536 by 65536 texels
  // Coordinates from one end of the 16-bit range to the other: texel (32767, 32767) would be
  // 2147450879 bytes in, far more than a segment holds.
  library->TextureSpan(41, 0, 639, -32768, 32767, -32768, 32767, 0xFFF0, kBufferSegment);
  library->TextureTriangle(0, 0, 639, 100, 30, 479, 0, 0, 32767, 0, 0, 32767, 0xFFF0,
                           kBufferSegment);
  // No pixel is compared for the oversized header; what counts is that both calls return.
  SUCCEED();
}

}  // namespace
}  // namespace dravik13::video::testing
