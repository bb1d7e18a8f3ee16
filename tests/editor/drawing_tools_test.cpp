// The drawing routines on a grid in memory, against the worked examples.
#include "editor/drawing_tools.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <vector>

#include "editor/tool_protocol.h"
#include "tests/editor/array_grid.h"

namespace dravik13::editor {
namespace {

using testing::ArrayGrid;
using Cells = std::set<ArrayGrid::Cell>;
using CellList = std::vector<ArrayGrid::Cell>;

// Records the order in which cells are painted.
class OrderGrid : public ArrayGrid {
 public:
  // The cell is noted before the base class stores it, so `order` keeps repeats and sequence, both
  // of which painted() loses.
  void PaintCell(int16_t column, int16_t row, int32_t colour) override {
    order.push_back({column, row});
    ArrayGrid::PaintCell(column, row, colour);
  }
  CellList order;
};

// The cells are listed in painting order, and an empty list means that the line is refused whole,
// not clipped.
struct LineCase {
  int x1, y1, x2, y2;
  CellList cells;
};

// Lets a failing case print its end points instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const LineCase& c) {
  return out << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
}

class LineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineTest, PaintsTheBresenhamCellsFromFirstToLastEnd) {
  const LineCase& line = GetParam();
  // The line is checked against the grid size in the state, which stays at its default here.
  EditorState state;
  OrderGrid grid;
  cells::DrawCellLine(grid, state, int16_t(line.x1), int16_t(line.y1), int16_t(line.x2),
                      int16_t(line.y2), 9);
  // Comparing lists rather than sets also catches a line drawn from the wrong end or a cell
  // painted twice.
  EXPECT_EQ(grid.order, line.cells);
}

// In the first case the exact row is 1/3 at column 1 and 2/3 at column 2, which round to 0 and 1.
// Its reverse, (3,1)-(0,0), gives the same cells in the opposite order. In (0,0)-(1,4) the exact
// column at row 2 is one half, and the cell taken is column 1.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, LineTest,
    ::testing::Values(LineCase{0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
                      LineCase{5, 5, 5, 5, {{5, 5}}},
                      LineCase{0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
                      LineCase{3, 1, 0, 0, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}},
                      LineCase{0, 0, 1, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}}},
                      // x2 equal to the grid width is still drawn.
                      LineCase{14, 2, 16, 2, {{14, 2}, {15, 2}, {16, 2}}},
                      // Beyond it, or with an end unset, nothing is.
                      LineCase{14, 2, 17, 2, {}}, LineCase{0, 0, 3, 17, {}},
                      LineCase{-1, 0, 3, 3, {}}, LineCase{0, 0, 3, -1, {}}));

// The cells are a set, because the samples hit many cells more than once and only the covered
// shape is compared.
struct EllipseCase {
  int x1, y1, x2, y2;
  Cells cells;
};

std::ostream& operator<<(std::ostream& out, const EllipseCase& c) {
  return out << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
}

class EllipseTest : public ::testing::TestWithParam<EllipseCase> {};

TEST_P(EllipseTest, PaintsExactlyTheSampledCells) {
  const EllipseCase& ellipse = GetParam();
  ArrayGrid grid;
  cells::DrawCellEllipse(grid, int16_t(ellipse.x1), int16_t(ellipse.y1), int16_t(ellipse.x2),
                         int16_t(ellipse.y2), 4);
  EXPECT_EQ(grid.painted(), ellipse.cells);
  if (!ellipse.cells.empty()) {
    // The number of paints does not depend on the size: the one-cell ellipse at (4,4) paints that
    // cell 361 times.
    EXPECT_EQ(grid.paintCount(), 361);
  }
}

// Swapping the corners of the (0,0)-(4,3) case moves (1,1) and (3,1) to (1,2) and (3,2) and leaves
// the other ten cells as they were, so the routine must not sort its corners first. A negative
// coordinate in either corner paints nothing.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, EllipseTest,
    ::testing::Values(EllipseCase{4, 4, 4, 4, {{4, 4}}},
                      EllipseCase{0, 0, 0, 5, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}},
                      EllipseCase{0, 0, 6, 6, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 0},
                                               {1, 1}, {1, 5}, {1, 6}, {2, 0}, {2, 6}, {3, 0},
                                               {3, 6}, {4, 0}, {4, 6}, {5, 0}, {5, 1}, {5, 5},
                                               {5, 6}, {6, 1}, {6, 2}, {6, 3}, {6, 4}, {6, 5}}},
                      EllipseCase{0,
                                  0,
                                  4,
                                  2,
                                  {{0, 0},
                                   {0, 1},
                                   {0, 2},
                                   {1, 0},
                                   {1, 2},
                                   {2, 0},
                                   {2, 2},
                                   {3, 0},
                                   {3, 2},
                                   {4, 0},
                                   {4, 1},
                                   {4, 2}}},
                      // Not symmetric in its corners: the radii keep their sign.
                      EllipseCase{0,
                                  0,
                                  4,
                                  3,
                                  {{1, 1},
                                   {3, 1},
                                   {0, 1},
                                   {0, 2},
                                   {1, 0},
                                   {1, 3},
                                   {2, 0},
                                   {2, 3},
                                   {3, 0},
                                   {3, 3},
                                   {4, 1},
                                   {4, 2}}},
                      EllipseCase{4,
                                  3,
                                  0,
                                  0,
                                  {{1, 2},
                                   {3, 2},
                                   {0, 1},
                                   {0, 2},
                                   {1, 0},
                                   {1, 3},
                                   {2, 0},
                                   {2, 3},
                                   {3, 0},
                                   {3, 3},
                                   {4, 1},
                                   {4, 2}}},
                      EllipseCase{-1, 0, 4, 3, {}}, EllipseCase{0, 0, 4, -1, {}}));

// Rows 0 to 5 have their centre at 2.5, exactly between two cells. Rounding to even gives row 2,
// where rounding halves up would give 3. Only the first paint shows this, as the finished shape
// covers both rows.
TEST(EllipseTest, HalfAtTheFirstSampleRoundsToTheEvenCell) {
  OrderGrid grid;
  cells::DrawCellEllipse(grid, 0, 0, 0, 5, 4);
  // Stops the test before front() is called on an empty list, which is undefined.
  ASSERT_FALSE(grid.order.empty());
  EXPECT_EQ(grid.order.front(), (ArrayGrid::Cell{0, 2}));
}

TEST(CopyCellsTest, ReversedCornersCopyTheSameRectangleFromItsTopLeft) {
  ArrayGrid grid;
  // Each colour encodes its own position, so a shifted or transposed copy cannot pass: cell (3,2)
  // holds 32 and cell (2,3) holds 23.
  for (int c = 0; c < 10; ++c)
    for (int r = 0; r < 10; ++r) grid.Set(c, r, 10 * c + r);
  for (auto corners : {std::vector<int>{6, 2, 3, 5}, std::vector<int>{3, 2, 6, 5}}) {
    // A new state for each corner order keeps the second copy from passing on what the first left
    // behind.
    EditorState state;
    state.ClipCells[10][10] = 77;  // a copy replaces the whole clipboard
    cells::CopyCells(grid, state, int16_t(corners[0]), int16_t(corners[1]), int16_t(corners[2]),
                     int16_t(corners[3]));
    // ClipLastX and ClipLastY are last indexes, not sizes: columns 3 to 6 give 6 - 3 = 3, for four
    // columns.
    EXPECT_EQ(state.ClipLastX, 3);
    EXPECT_EQ(state.ClipLastY, 3);
    for (int i = 0; i <= 3; ++i)
      for (int j = 0; j <= 3; ++j) EXPECT_EQ(state.ClipCells[i][j], 10 * (3 + i) + (2 + j));
    EXPECT_EQ(state.ClipCells[10][10], 0);
    // This is the first column past the copy; a copy one column too wide would put 72 here, from
    // cell (7,2).
    EXPECT_EQ(state.ClipCells[4][0], 0);
  }
}

// An unset corner must be noticed before the clipboard is cleared, or the earlier copy would be
// lost.
TEST(CopyCellsTest, UnsetCornerKeepsTheClipboard) {
  ArrayGrid grid;
  EditorState state;
  state.ClipCells[1][1] = 5;
  state.ClipLastX = 2;
  cells::CopyCells(grid, state, -1, -1, 3, 3);
  EXPECT_EQ(state.ClipCells[1][1], 5);
  EXPECT_EQ(state.ClipLastX, 2);
}

class PasteTest : public ::testing::Test {
 protected:
  // The clipboard is a four by four checkerboard: eight cells hold 0 and eight hold 40 to 43 by
  // column. The grid is filled with 7, which is neither, so a cell left alone can be told from a
  // pasted one.
  void SetUp() override {
    state.ClipLastX = 3;
    state.ClipLastY = 3;
    for (int i = 0; i <= 3; ++i)
      for (int j = 0; j <= 3; ++j) state.ClipCells[i][j] = (i + j) % 2 ? 40 + i : 0;
    grid.Fill(16, 16, 7);
  }
  EditorState state;
  ArrayGrid grid;
};

TEST_F(PasteTest, ClippedAtTheRightAndBottomEdges) {
  // With -1 the paste is opaque and zeros are painted too, so the painted set shows the clipping
  // alone.
  state.FillStyle = -1;
  cells::PasteCells(grid, state, 15, 15);
  EXPECT_EQ(grid.painted(), (Cells{{15, 15}}));
  // Without this, (15,15) from the first paste would make the next count nine.
  grid.ForgetPainting();
  cells::PasteCells(grid, state, 14, 0);
  EXPECT_EQ(grid.painted().size(), 8u);  // two columns of four
}

// The first paste relies on the default FillStyle being transparent; only the second sets -1.
TEST_F(PasteTest, TransparentSkipsColourZeroAndOpaqueCopiesIt) {
  cells::PasteCells(grid, state, 2, 2);
  EXPECT_EQ(grid.painted().size(), 8u);
  EXPECT_EQ(grid.CellColor(2, 2), 7);   // clipboard 0: left alone
  EXPECT_EQ(grid.CellColor(3, 2), 41);  // clipboard (1, 0)
  state.FillStyle = -1;
  cells::PasteCells(grid, state, 2, 2);
  EXPECT_EQ(grid.CellColor(2, 2), 0);
  // The record was not cleared, but the eight cells painted earlier lie inside the same square, so
  // the union is still 16.
  EXPECT_EQ(grid.painted().size(), 16u);
}

// In a default state the last indexes cover just cell (0,0), which holds colour 0. A transparent
// paste therefore leaves the 9 alone, and an opaque one overwrites it with 0.
TEST(PasteCellsTest, EmptyClipboardCoversOneCell) {
  EditorState state;
  ArrayGrid grid;
  grid.Set(4, 4, 9);
  cells::PasteCells(grid, state, 4, 4);
  EXPECT_EQ(grid.CellColor(4, 4), 9);
  state.FillStyle = -1;
  cells::PasteCells(grid, state, 4, 4);
  EXPECT_EQ(grid.painted(), (Cells{{4, 4}}));
  EXPECT_EQ(grid.CellColor(4, 4), 0);
}

// The distance is rounded first and then divided by four, dropping the remainder. Cell (3,2) lies
// 3.61 away, which rounds to 4 and loses one step; dividing the unrounded distance would lose
// none.
TEST(LightCellsTest, DarkensByOneStepPerFourCellsOfRoundedDistance) {
  EditorState state;
  state.GridWidth = state.GridHeight = 40;
  ArrayGrid grid;
  grid.Fill(40, 40, 31);
  cells::LightCells(grid, state, 0, 0);
  struct {
    int c, r, colour;
  } const expected[] = {
      {0, 0, 31},   {3, 0, 31},  {2, 2, 31},                // distance 3 (2.83)
      {3, 2, 30},                                           // 3.61 rounds to 4
      {4, 0, 30},   {7, 0, 30},  {5, 5, 30},                // 7.07 rounds to 7
      {8, 0, 29},   {11, 0, 29}, {12, 0, 28}, {39, 0, 22},  // 39 / 4 = 9 steps
      {39, 39, 18},                                         // 55.2 -> 55 -> 13 steps, 31 - 13
  };
  for (const auto& cell : expected)
    EXPECT_EQ(grid.CellColor(int16_t(cell.c), int16_t(cell.r)), cell.colour)
        << cell.c << "," << cell.r;
  // The pointer is hidden once around the whole pass, not once for each cell.
  EXPECT_EQ(grid.hides(), 1);
  EXPECT_EQ(grid.shows(), 1);
}

// Darkening stops at the bottom of the ramp a colour belongs to. Colour 3 less 5 steps would be -2
// and stops at 0; colour 17 less 13 steps would be 4 and stops at 16, instead of running into the
// ramp below.
TEST(LightCellsTest, NeverLeavesTheRamp) {
  EditorState state;
  state.GridWidth = state.GridHeight = 40;
  ArrayGrid grid;
  grid.Fill(40, 40, 16);
  grid.Set(20, 0, 3);  // distance 20 from the light: 5 steps
  grid.Set(39, 39, 17);
  cells::LightCells(grid, state, 0, 0);
  EXPECT_EQ(grid.CellColor(20, 0), 0);
  EXPECT_EQ(grid.CellColor(39, 39), 16);
  // About 42 cells away means 10 steps, yet a colour already at the bottom of its ramp stays
  // there.
  EXPECT_EQ(grid.CellColor(30, 30), 16);
}

// The light's position is not checked against the grid. From column 50, column 15 is 35 away and
// loses 35 / 4 = 8 steps, and column 0 loses 50 / 4 = 12. All 16 x 16 cells are painted.
TEST(LightCellsTest, LightOutsideTheGridStillDarkensIt) {
  EditorState state;
  ArrayGrid grid;
  grid.Fill(16, 16, 47);
  cells::LightCells(grid, state, 50, 0);     // a pointer over the palette
  EXPECT_EQ(grid.CellColor(15, 0), 47 - 8);  // distance 35
  EXPECT_EQ(grid.CellColor(0, 0), 47 - 12);  // distance 50
  EXPECT_EQ(grid.painted().size(), 256u);
}

// A fillStyle of -1 expects the whole rectangle, and 1 only its outline.
struct BoxCase {
  int fillStyle, x1, y1, x2, y2;
  Cells cells;
};

std::ostream& operator<<(std::ostream& out, const BoxCase& c) {
  return out << "style " << c.fillStyle << " (" << c.x1 << "," << c.y1 << ")-(" << c.x2 << ","
             << c.y2 << ")";
}

class BoxTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxTest, PaintsOutlineOrWholeRectangle) {
  const BoxCase& box = GetParam();
  ArrayGrid grid;
  cells::DrawCellBox(grid, int16_t(box.fillStyle), int16_t(box.x1), int16_t(box.y1),
                     int16_t(box.x2), int16_t(box.y2), 3);
  EXPECT_EQ(grid.painted(), box.cells);
  // A box with an unset corner must return before it touches the pointer; a drawn one hides it
  // once.
  EXPECT_EQ(grid.hides(), box.cells.empty() ? 0 : 1);
}

// Corners (2,3) and (5,1) are given bottom first and still span columns 2 to 5 and rows 1 to 3:
// twelve cells filled, or ten as an outline without (3,2) and (4,2). A box one row high or one
// cell in size has no inside, so its outline is the whole box.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, BoxTest,
    ::testing::Values(
        BoxCase{-1,
                2,
                3,
                5,
                1,
                {{2, 1},
                 {3, 1},
                 {4, 1},
                 {5, 1},
                 {2, 2},
                 {3, 2},
                 {4, 2},
                 {5, 2},
                 {2, 3},
                 {3, 3},
                 {4, 3},
                 {5, 3}}},
        BoxCase{1,
                2,
                3,
                5,
                1,
                {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {2, 2}, {5, 2}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}},
        BoxCase{1, 6, 6, 6, 6, {{6, 6}}}, BoxCase{-1, 6, 6, 6, 6, {{6, 6}}},
        BoxCase{1, 1, 4, 5, 4, {{1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}}},
        BoxCase{1, -1, -1, 5, 4, {}}, BoxCase{-1, 3, 3, 5, -1, {}}));

}  // namespace
}  // namespace dravik13::editor
