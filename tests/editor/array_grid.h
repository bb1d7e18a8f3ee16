/*
 * Holds cell colours in a map and records what a drawing routine does to them, so tests can check
 * results without a screen. Tests lay out a picture with Set or Fill, which leave the painting
 * record alone, run a routine, then read back colours, painted cells and pointer calls.
 */
#pragma once

#include <map>
#include <set>
#include <utility>

#include "editor/cell_grid.h"

namespace dravik13::editor::testing {

// A grid of cells in memory, shaped like the screen around the drawing grid:
// columns left of the screen read -1, anything never painted reads 0.
class ArrayGrid : public CellGrid {
 public:
  using Cell = std::pair<int, int>;

  int32_t CellColor(int16_t column, int16_t row) override {
    if (column < 0 || row < 0) return -1;
    auto found = colours_.find({column, row});
    return found == colours_.end() ? 0 : found->second;
  }
  void PaintCell(int16_t column, int16_t row, int32_t colour) override {
    // Repeated paints of one cell merge in painted_ but still raise paintCount_.
    painted_.insert({column, row});
    ++paintCount_;
    colours_[{column, row}] = colour;
  }
  void HidePointer() override { ++hides_; }
  void ShowPointer() override { ++shows_; }

  void Set(int column, int row, int32_t colour) { colours_[{column, row}] = colour; }
  void Fill(int width, int height, int32_t colour) {
    for (int c = 0; c < width; ++c)
      for (int r = 0; r < height; ++r) Set(c, r, colour);
  }
  const std::set<Cell>& painted() const { return painted_; }
  int paintCount() const { return paintCount_; }
  int hides() const { return hides_; }
  int shows() const { return shows_; }
  // Colours and the pointer counts survive, so a second check can go on from the picture already
  // there.
  void ForgetPainting() {
    painted_.clear();
    paintCount_ = 0;
  }

 private:
  std::map<Cell, int32_t> colours_;
  std::set<Cell> painted_;
  int paintCount_ = 0;
  int hides_ = 0, shows_ = 0;
};

}  // namespace dravik13::editor::testing
