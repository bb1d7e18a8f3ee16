#pragma once

#include <cstdint>

#include "editor/cell_grid.h"
#include "editor/editor_state.h"

// The drawing routines behind the line, ellipse, copy, paste and lighting
// tools. They work in cell units, read cell colours from the grid and paint
// straight onto it; the tool protocol restores and captures around them.
namespace dravik13::editor::cells {

// Bresenham's line from cell (x1, y1) to cell (x2, y2), both ends painted,
// with no guard: the cells the grid paints are all there is to clipping.
void PaintLineCells(CellGrid& grid, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int32_t colour);
// The line tool's line: PaintLineCells, but nothing for an unset end or an end
// cell beyond column GridWidth or row GridHeight.
void DrawCellLine(CellGrid& grid, const EditorState& state, int16_t x1, int16_t y1, int16_t x2,
                  int16_t y2, int32_t colour);
// 361 samples of the ellipse inscribed in the rectangle of the two corners.
void DrawCellEllipse(CellGrid& grid, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                     int32_t colour);
void CopyCells(CellGrid& grid, EditorState& state, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void PasteCells(CellGrid& grid, const EditorState& state, int16_t column, int16_t row);
// A point light at (column, row) that darkens every cell within its colour ramp.
void LightCells(CellGrid& grid, const EditorState& state, int16_t column, int16_t row);

}  // namespace dravik13::editor::cells
