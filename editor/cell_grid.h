#pragma once

#include <cstdint>

namespace dravik13::editor {

// The drawing grid as the cell routines see it: a cell's colour is read back
// from its sample pixel and a cell is painted by filling its 7 by 7 interior.
// The editor's grid lives on the screen; tests put an array behind it.
class CellGrid {
 public:
  virtual ~CellGrid() = default;
  // The colour of the sample pixel of cell (column, row), -1 off the screen.
  virtual int32_t CellColor(int16_t column, int16_t row) = 0;
  virtual void PaintCell(int16_t column, int16_t row, int32_t colour) = 0;
  // The software pointer is drawn into the screen, so routines that read cells
  // hide it first. The pairs nest: the pointer comes back only at the end of
  // the outermost pair, and only if it was shown when that pair began.
  virtual void HidePointer() {}
  virtual void ShowPointer() {}
};

// Hides the grid's pointer for the life of a block.
class PointerHidden {
 public:
  explicit PointerHidden(CellGrid& grid) : grid_(grid) { grid_.HidePointer(); }
  ~PointerHidden() { grid_.ShowPointer(); }
  PointerHidden(const PointerHidden&) = delete;
  PointerHidden& operator=(const PointerHidden&) = delete;

 private:
  CellGrid& grid_;
};

}  // namespace dravik13::editor
