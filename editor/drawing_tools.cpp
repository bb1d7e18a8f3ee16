/*
 * Works out which cells a line, ellipse, paste or light touches and paints them one by one through
 * a CellGrid. The free functions do the work; the Editor methods at the end hand them toolGrid_
 * and state_, so cells outside the current grid are dropped there. CopyCells fills the clipboard
 * in EditorState that PasteCells reads later, and ClipLastX and ClipLastY are last indexes, not
 * counts.
 */
#include "editor/drawing_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/editor.h"

namespace dravik13::editor::cells {
namespace {

// A coordinate of -1 marks a corner that has not been set.
bool AnyUnset(int16_t a, int16_t b, int16_t c, int16_t d) {
  return a == -1 || b == -1 || c == -1 || d == -1;
}

// The first index of the 16-entry ramp that holds colour k.
int32_t RampBase(int32_t k) { return (k / 16) * 16; }

}  // namespace

void DrawCellLine(CellGrid& grid, const EditorState& state, int16_t x1, int16_t y1, int16_t x2,
                  int16_t y2, int32_t colour) {
  if (AnyUnset(x1, y1, x2, y2)) return;
  if (x2 > state.GridWidth || y2 > state.GridHeight) return;
  PaintLineCells(grid, x1, y1, x2, y2, colour);
}

void PaintLineCells(CellGrid& grid, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                    int32_t colour) {
  // The decision value d is kept doubled so that integers suffice. From (0, 0) to (4, 2) it starts
  // at 0 with increments 4 and -4, and the cells are (0, 0), (1, 1), (2, 1), (3, 2) and (4, 2).
  const int dx = std::abs(x2 - x1);
  const int dy = std::abs(y2 - y1);
  int count, d, straightIncrement, diagonalIncrement;
  int xStraight, yStraight, xDiagonal = 1, yDiagonal = 1;
  if (dy <= dx) {  // x-major, 45 degrees included
    // One more than the longer distance, so both ends are painted and a line with equal ends
    // paints its single cell.
    count = dx + 1;
    d = 2 * dy - dx;
    straightIncrement = 2 * dy;
    diagonalIncrement = 2 * (dy - dx);
    xStraight = 1;
    yStraight = 0;
  } else {
    count = dy + 1;
    d = 2 * dx - dy;
    straightIncrement = 2 * dx;
    diagonalIncrement = 2 * (dx - dy);
    xStraight = 0;
    yStraight = 1;
  }
  // The diagonal step turns on both axes, the straight one only on the major axis; its other part
  // is 0 and stays 0.
  if (x1 > x2) xStraight = -xStraight, xDiagonal = -xDiagonal;
  if (y1 > y2) yStraight = -yStraight, yDiagonal = -yDiagonal;
  int x = x1, y = y1;
  for (int i = 0; i < count; ++i) {
    grid.PaintCell(int16_t(x), int16_t(y), colour);
    if (d < 0) {
      d += straightIncrement;
      x += xStraight;
      y += yStraight;
    } else {
      d += diagonalIncrement;
      x += xDiagonal;
      y += yDiagonal;
    }
  }
}

void DrawCellEllipse(CellGrid& grid, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                     int32_t colour) {
  if (AnyUnset(x1, y1, x2, y2)) return;
  // The radii keep their sign, so the samples depend on which corner came first.
  const double rx = (x2 - x1) / 2.0;
  const double ry = (y2 - y1) / 2.0;
  const double cx = x1 + rx;
  const double cy = y1 + ry;
  // The angle is the sample number in radians: the samples scatter over the
  // outline. nearbyint rounds halves to even under the default rounding mode.
  for (int i = 0; i <= 360; ++i) {
    // For corners (2, 2) and (8, 6) the radii are 3 and 2 around (5, 4): sample 0 paints (8, 4)
    // and sample 1 paints (7, 6). With the corners swapped, sample 0 paints (2, 4).
    const double x = std::nearbyint(std::cos(double(i)) * rx + cx);
    const double y = std::nearbyint(std::sin(double(i)) * ry + cy);
    grid.PaintCell(int16_t(x), int16_t(y), colour);
  }
}

void CopyCells(CellGrid& grid, EditorState& state, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (AnyUnset(x1, y1, x2, y2)) return;
  // Emptied first so that a small copy keeps no cells of a larger one before it.
  state.ClipCells = CellArray{};
  // Columns 3 to 5 give 2, and the loops run up to and including it. The absolute value lets the
  // corners come in either order.
  state.ClipLastX = int16_t(std::abs(x2 - x1));
  state.ClipLastY = int16_t(std::abs(y2 - y1));
  const int left = std::min(x1, x2);
  const int top = std::min(y1, y2);
  // Corners outside 0..40 (an anchor left over from a larger grid) cannot be
  // held: the clipboard keeps only what fits in its table.
  state.ClipLastX = std::min<int16_t>(state.ClipLastX, kCellArraySize - 1);
  state.ClipLastY = std::min<int16_t>(state.ClipLastY, kCellArraySize - 1);
  PointerHidden hidden(grid);
  for (int i = 0; i <= state.ClipLastX; ++i)
    for (int j = 0; j <= state.ClipLastY; ++j)
      state.ClipCells[i][j] = grid.CellColor(int16_t(left + i), int16_t(top + j));
}

void PasteCells(CellGrid& grid, const EditorState& state, int16_t column, int16_t row) {
  for (int i = 0; i <= state.ClipLastX; ++i) {
    for (int j = 0; j <= state.ClipLastY; ++j) {
      const int c = column + i, r = row + j;
      // What reaches past the right or bottom edge is cut off, not wrapped round.
      if (c >= state.GridWidth || r >= state.GridHeight) continue;
      const int32_t colour = state.ClipCells[i][j];
      // In fill style 1 colour 0 is transparent and leaves the cell beneath as it was; in any
      // other style it is painted too.
      if (state.FillStyle == 1 && colour == 0) continue;
      grid.PaintCell(int16_t(c), int16_t(r), colour);
    }
  }
}

void LightCells(CellGrid& grid, const EditorState& state, int16_t column, int16_t row) {
  PointerHidden hidden(grid);
  for (int i = 0; i < state.GridWidth; ++i) {
    for (int j = 0; j < state.GridHeight; ++j) {
      const double di = i - column, dj = j - row;
      const int distance = int(std::lround(std::sqrt(di * di + dj * dj)));
      // The colour drops one step for every four cells of rounded distance, so cells at distance 0
      // to 3 keep theirs.
      const int steps = distance / 4;
      const int32_t k = grid.CellColor(int16_t(i), int16_t(j));
      const int32_t base = RampBase(k);
      // Stops at the ramp's first entry so a cell never slips into the neighbouring ramp: colour
      // 25 at distance 10 becomes 23, and at distance 40 it becomes 16, not 15. The result depends
      // only on the cell's own colour, so reading and painting can share one pass.
      const int32_t v = std::max(k - steps, base);
      grid.PaintCell(int16_t(i), int16_t(j), v);
    }
  }
}

}  // namespace dravik13::editor::cells

// ---------------------------------------------------------------------------
// The tools' routines on the editor's screen grid.

namespace dravik13::editor {

// CommitShape takes its drawing routine as a member pointer of this signature, so this method and
// DrawCellEllipse have to keep the same parameters.
void Editor::DrawCellLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int32_t colour) {
  cells::DrawCellLine(toolGrid_, state_, x1, y1, x2, y2, colour);
}

void Editor::DrawCellEllipse(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int32_t colour) {
  cells::DrawCellEllipse(toolGrid_, x1, y1, x2, y2, colour);
}

void Editor::CopyCells(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  cells::CopyCells(toolGrid_, state_, x1, y1, x2, y2);
}

// PasteCells checks only the right and bottom edges; a negative column or row is stopped by
// toolGrid_.
void Editor::PasteCells(int16_t column, int16_t row) {
  cells::PasteCells(toolGrid_, state_, column, row);
}

void Editor::LightCells(int16_t column, int16_t row) {
  cells::LightCells(toolGrid_, state_, column, row);
}

}  // namespace dravik13::editor
