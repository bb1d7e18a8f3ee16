#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "editor/cell_grid.h"

// The cell work of the whole-picture commands (flip, mirror, rotate, fill,
// speckle, smooth). The editor wraps each in its pointer handling and grid
// captures.
namespace dravik13::editor::cells {

// A temporary table of cell colours, indexed (column, row), that lives only
// while a command runs.
class CellTable {
 public:
  CellTable(int width, int height)
      : width_(width), height_(height), values_(std::size_t(width) * std::size_t(height)) {}
  int32_t& at(int column, int row) {
    return values_[std::size_t(column) * std::size_t(height_) + row];
  }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_, height_;
  std::vector<int32_t> values_;
};

// The pseudo-random numbers of the speckle fill: splitmix64, so a run with the
// same seed paints the same speckle.
class SpeckleRandom {
 public:
  explicit SpeckleRandom(uint64_t seed) : state_(seed) {}
  // Uniform in [0, 1).
  double Next();

 private:
  uint64_t state_;
};

CellTable ReadCells(CellGrid& grid, int width, int height);
void FlipCellsVertical(CellGrid& grid, int width, int height);
void MirrorCellsHorizontal(CellGrid& grid, int width, int height);
// Paints the new grid of width newWidth and height newHeight from the cells of
// the old one, a quarter turn anticlockwise: old (i, j) lands on (j, W - 1 - i).
void PaintRotatedCells(CellGrid& grid, CellTable& old, int newWidth, int newHeight);
void FillCells(CellGrid& grid, int width, int height, int32_t colour);
void SpeckleCells(CellGrid& grid, int width, int height, int32_t colour, SpeckleRandom& random);
// Averages each cell's shade with its left and right neighbours, in place.
void SmoothCellShades(CellGrid& grid, int width, int height);

}  // namespace dravik13::editor::cells
