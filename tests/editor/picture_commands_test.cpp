// The cell work of the whole-picture commands on a grid in memory.
#include "editor/picture_commands.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <vector>

#include "tests/editor/array_grid.h"

namespace dravik13::editor {
namespace {

using testing::ArrayGrid;

// Runs smoothing, flipping, mirroring, turning, speckling and filling on an ArrayGrid and compares
// the colours read back cell by cell. Cells are addressed column first, then row, and the grid's
// size is passed to each command. Turning takes two steps: ReadCells copies the picture into a
// table, then PaintRotatedCells paints from that table, so the target may be the same grid. Most
// tests start from Number, whose colours tell where each cell came from.
struct SmoothCase {
  std::vector<int32_t> row, expected;
};

std::ostream& operator<<(std::ostream& out, const SmoothCase& c) {
  for (int32_t colour : c.row) out << colour << " ";
  return out;
}

class SmoothTest : public ::testing::TestWithParam<SmoothCase> {};

TEST_P(SmoothTest, AveragesWithTheAlreadySmoothedLeftNeighbour) {
  const SmoothCase& test = GetParam();
  const int width = int(test.row.size());
  ArrayGrid grid;
  for (int row = 0; row < 3; ++row)
    for (int c = 0; c < width; ++c) grid.Set(c, row, test.row[c]);
  cells::SmoothCellShades(grid, width, 3);
  for (int row = 0; row < 3; ++row)
    for (int c = 0; c < width; ++c)
      EXPECT_EQ(grid.CellColor(int16_t(c), int16_t(row)), test.expected[c]) << c << "," << row;
}

// The expected rows fit a truncated average of three shades, the shade being the colour modulo 16
// and a missing neighbour counting as 0. For the first row: (0 + 5 + 5) / 3 = 3 gives 35, then (3
// + 5 + 5) / 3 = 4 gives 36, and at the end (4 + 5 + 0) / 3 = 3 gives 35. Colours below 16 stay as
// they are, but still count as neighbours.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, SmoothTest,
                         ::testing::Values(SmoothCase{{37, 37, 37, 37, 37}, {35, 36, 36, 36, 35}},
                                           SmoothCase{{5, 37, 37}, {5, 37, 35}},
                                           SmoothCase{{40, 47, 32, 47}, {39, 39, 39, 39}},
                                           SmoothCase{{0, 7, 15, 3}, {0, 7, 15, 3}}));

// A picture whose every cell differs, so a misplaced cell shows.
void Number(ArrayGrid& grid, int width, int height) {
  // The thousands are the column and the rest is the row: 3011 comes from column 3, row 11.
  for (int c = 0; c < width; ++c)
    for (int r = 0; r < height; ++r) grid.Set(c, r, 1000 * c + r);
}

TEST(FlipTest, TopRowBecomesBottomRowAndTwiceRestores) {
  ArrayGrid grid;
  Number(grid, 10, 12);
  cells::FlipCellsVertical(grid, 10, 12);
  EXPECT_EQ(grid.CellColor(3, 0), 3011);
  EXPECT_EQ(grid.CellColor(3, 11), 3000);
  cells::FlipCellsVertical(grid, 10, 12);
  for (int c = 0; c < 10; ++c)
    for (int r = 0; r < 12; ++r) EXPECT_EQ(grid.CellColor(int16_t(c), int16_t(r)), 1000 * c + r);
  EXPECT_EQ(grid.CellColor(10, 0), 0);  // nothing beyond the grid is touched
}

TEST(MirrorTest, LeftColumnBecomesRightColumnAndTwiceRestores) {
  ArrayGrid grid;
  Number(grid, 10, 12);
  cells::MirrorCellsHorizontal(grid, 10, 12);
  EXPECT_EQ(grid.CellColor(0, 5), 9005);
  EXPECT_EQ(grid.CellColor(9, 5), 5);
  cells::MirrorCellsHorizontal(grid, 10, 12);
  for (int c = 0; c < 10; ++c)
    for (int r = 0; r < 12; ++r) EXPECT_EQ(grid.CellColor(int16_t(c), int16_t(r)), 1000 * c + r);
}

TEST(RotateTest, QuarterTurnAnticlockwise) {
  ArrayGrid grid;
  Number(grid, 10, 40);
  cells::CellTable old = cells::ReadCells(grid, 10, 40);
  ArrayGrid rotated;
  // The size passed is the new one, 40 wide and 10 high. New cell (c, r) takes old cell (9 - r,
  // c), so (5, 2) takes (7, 5).
  cells::PaintRotatedCells(rotated, old, 40, 10);
  EXPECT_EQ(rotated.painted().size(), 400u);
  EXPECT_EQ(rotated.CellColor(0, 0), 9000);  // old (9, 0), the top-right cell
  EXPECT_EQ(rotated.CellColor(0, 9), 0);     // old (0, 0)
  EXPECT_EQ(rotated.CellColor(39, 9), 39);   // old (0, 39), bottom-left
  EXPECT_EQ(rotated.CellColor(5, 2), 7005);  // old (7, 5)
}

TEST(RotateTest, FourTurnsGiveThePictureBack) {
  ArrayGrid grid;
  Number(grid, 13, 21);
  int width = 13, height = 21;
  for (int turn = 0; turn < 4; ++turn) {
    cells::CellTable old = cells::ReadCells(grid, width, height);
    // Swapped between the two calls, because ReadCells needs the size before the turn and
    // PaintRotatedCells the size after it.
    std::swap(width, height);
    cells::PaintRotatedCells(grid, old, width, height);
  }
  for (int c = 0; c < 13; ++c)
    for (int r = 0; r < 21; ++r) EXPECT_EQ(grid.CellColor(int16_t(c), int16_t(r)), 1000 * c + r);
}

TEST(SpeckleTest, OnlyTheColourAndItsTwoNeighboursAllAppearing) {
  ArrayGrid grid;
  cells::SpeckleRandom random(1);
  cells::SpeckleCells(grid, 40, 40, 100, random);
  std::set<int32_t> seen;
  for (int c = 0; c < 40; ++c)
    for (int r = 0; r < 40; ++r) seen.insert(grid.CellColor(int16_t(c), int16_t(r)));
  // Comparing whole sets fails both on a fourth colour and on one of the three that does not
  // appear.
  EXPECT_EQ(seen, (std::set<int32_t>{99, 100, 101}));
}

TEST(SpeckleTest, SameSeedSameSpeckleOtherSeedAnother) {
  ArrayGrid a, b, c;
  cells::SpeckleRandom first(7), second(7), third(8);
  cells::SpeckleCells(a, 16, 16, 50, first);
  cells::SpeckleCells(b, 16, 16, 50, second);
  cells::SpeckleCells(c, 16, 16, 50, third);
  int same = 0, differ = 0;
  for (int x = 0; x < 16; ++x)
    for (int y = 0; y < 16; ++y) {
      same += a.CellColor(int16_t(x), int16_t(y)) == b.CellColor(int16_t(x), int16_t(y));
      differ += a.CellColor(int16_t(x), int16_t(y)) != c.CellColor(int16_t(x), int16_t(y));
    }
  EXPECT_EQ(same, 256);
  // A loose bound, since two different speckles still agree in some of the 256 cells by chance.
  EXPECT_GT(differ, 100);
}

TEST(SpeckleTest, RandomNumbersStayBelowOne) {
  cells::SpeckleRandom random(0);
  for (int i = 0; i < 100000; ++i) {
    const double u = random.Next();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
  }
}

TEST(FillTest, EveryGridCellAndNothingElse) {
  ArrayGrid grid;
  cells::FillCells(grid, 12, 10, 25);
  EXPECT_EQ(grid.painted().size(), 120u);
  EXPECT_EQ(grid.CellColor(11, 9), 25);
  // Column 12 is the first one outside a grid 12 wide.
  EXPECT_EQ(grid.CellColor(12, 9), 0);
}

}  // namespace
}  // namespace dravik13::editor
