#include "editor/tool_protocol.h"

#include <algorithm>

namespace editor::cells {

void DrawCellBox(CellGrid& grid, int16_t fillStyle, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                 int32_t colour) {
  if (x1 == -1 || y1 == -1 || x2 == -1 || y2 == -1) return;
  const int left = std::min(x1, x2), right = std::max(x1, x2);
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  const int sx = x2 >= x1 ? 1 : -1;
  const int sy = y2 >= y1 ? 1 : -1;
  grid.HidePointer();
  if (fillStyle == 1) {
    // The rows and columns run from the anchor towards the other corner;
    // the corner cells are painted twice.
    for (int c = x1; c != x2 + sx; c += sx) grid.PaintCell(int16_t(c), int16_t(top), colour);
    for (int c = x1; c != x2 + sx; c += sx) grid.PaintCell(int16_t(c), int16_t(bottom), colour);
    for (int r = y1; r != y2 + sy; r += sy) grid.PaintCell(int16_t(left), int16_t(r), colour);
    for (int r = y1; r != y2 + sy; r += sy) grid.PaintCell(int16_t(right), int16_t(r), colour);
  } else {
    for (int c = left; c <= right; ++c)
      for (int r = top; r <= bottom; ++r) grid.PaintCell(int16_t(c), int16_t(r), colour);
  }
  grid.ShowPointer();
}

}  // namespace editor::cells
