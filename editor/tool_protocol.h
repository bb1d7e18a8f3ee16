#pragma once

#include <cstdint>

#include "editor/cell_grid.h"

namespace dravik13::editor::cells {

// A rectangle of cells from the anchor (x1, y1) to the opposite corner
// (x2, y2): its outline when fillStyle is 1 (transparent), every cell when it
// is -1. Not clipped to the grid: an anchor left from a larger grid paints
// beyond it.
void DrawCellBox(CellGrid& grid, int16_t fillStyle, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                 int32_t colour);

}  // namespace dravik13::editor::cells
