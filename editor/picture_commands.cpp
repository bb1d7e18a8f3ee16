/*
 * Changes the whole picture at once: the cell functions work out colours and paint them on the
 * grid, and the Editor commands call them with the pointer hidden, then capture the result. Flip,
 * mirror and rotate first copy the old colours into a table, because painting overwrites cells
 * they would still have to read. Smoothing reads and paints in the same pass.
 */
#include "editor/picture_commands.h"

#include <cmath>

#include "editor/editor.h"
#include "video/library.h"

namespace dravik13::editor::cells {

double SpeckleRandom::Next() {
  state_ += 0x9E3779B97F4A7C15ull;
  uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // z >> 11 is at most 2^53 - 1, so the result never reaches 1; SpeckleCells relies on that to
  // keep its offset below 3.
  return double(z >> 11) * 0x1.0p-53;  // the top 53 bits, exactly representable
}

CellTable ReadCells(CellGrid& grid, int width, int height) {
  PointerHidden hidden(grid);
  CellTable table(width, height);
  for (int c = 0; c < width; ++c)
    for (int r = 0; r < height; ++r) table.at(c, r) = grid.CellColor(int16_t(c), int16_t(r));
  return table;
}

// Without the copy, at height 4 row 0 would take old row 3, and row 3 would then read back its own
// colour from row 0.
void FlipCellsVertical(CellGrid& grid, int width, int height) {
  CellTable tmp = ReadCells(grid, width, height);
  for (int c = 0; c < width; ++c)
    for (int r = 0; r < height; ++r)
      grid.PaintCell(int16_t(c), int16_t(r), tmp.at(c, height - 1 - r));
}

void MirrorCellsHorizontal(CellGrid& grid, int width, int height) {
  CellTable tmp = ReadCells(grid, width, height);
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c)
      grid.PaintCell(int16_t(c), int16_t(r), tmp.at(width - 1 - c, r));
}

// Works backwards from each new cell: with an old grid 3 wide and 2 high, new (0, 0) takes old (2,
// 0) and new (0, 2) takes old (0, 0). The bounds on the old sizes keep every lookup inside the
// table.
void PaintRotatedCells(CellGrid& grid, CellTable& old, int newWidth, int newHeight) {
  const int oldWidth = old.width();
  for (int x = 0; x < newWidth && x < old.height(); ++x)
    for (int y = 0; y < newHeight && y < oldWidth; ++y)
      grid.PaintCell(int16_t(x), int16_t(y), old.at(oldWidth - 1 - y, x));
}

void FillCells(CellGrid& grid, int width, int height, int32_t colour) {
  for (int c = 0; c < width; ++c)
    for (int r = 0; r < height; ++r) grid.PaintCell(int16_t(c), int16_t(r), colour);
}

void SpeckleCells(CellGrid& grid, int width, int height, int32_t colour, SpeckleRandom& random) {
  for (int c = 0; c < width; ++c)
    for (int r = 0; r < height; ++r) {
      // The offset is 0, 1 or 2, so colour 20 gives 19, 20 or 21: 0.1 leads to 19, 0.5 to 20 and
      // 0.9 to 21.
      const int32_t offset = int32_t(std::floor(3 * random.Next()));
      grid.PaintCell(int16_t(c), int16_t(r), colour - 1 + offset);
    }
}

// Goes column by column in place, so the left neighbour is already smoothed while the right one
// still has its old shade.
void SmoothCellShades(CellGrid& grid, int width, int height) {
  // A cell's shade is its place in its 16-entry ramp; off the screen the
  // colour reads -1, and so does the shade (the remainder keeps the sign).
  auto shade = [&grid](int c, int r) { return grid.CellColor(int16_t(c), int16_t(r)) % 16; };
  PointerHidden hidden(grid);
  for (int i = 0; i < width; ++i) {
    for (int j = 0; j < height; ++j) {
      const int32_t k = grid.CellColor(int16_t(i), int16_t(j));
      const int32_t base = (k / 16) * 16;
      // Colour 37 has base 32 and shade 5; with neighbour shades 3 and 10 the average is 6 and the
      // cell becomes 38. Division cuts towards zero, so even shades -1, 0, -1 average to 0 and the
      // cell stays in its ramp.
      const int32_t average = (shade(i - 1, j) + shade(i, j) + shade(i + 1, j)) / 3;
      // Colours 0 to 15 have base 0 and stay as they are, though their shades still count for
      // their neighbours.
      if (base != 0) grid.PaintCell(int16_t(i), int16_t(j), base + average);
    }
  }
}

}  // namespace dravik13::editor::cells

// ---------------------------------------------------------------------------
// The commands on the editor's screen grid: each commits its result, so the
// grid, PictureCells and BackupCells agree afterwards (smoothing leaves the
// backup to its key).

namespace dravik13::editor {

void Editor::FlipVertical() {
  library_.HideMouse();
  cells::FlipCellsVertical(screen_, state_.GridWidth, state_.GridHeight);
  CapturePicture();
  library_.ShowMouse();
  CaptureBackup();
  RecordStep("flip");
  ShowConfirmation("Flipped");
}

void Editor::MirrorHorizontal() {
  library_.HideMouse();
  cells::MirrorCellsHorizontal(screen_, state_.GridWidth, state_.GridHeight);
  CapturePicture();
  library_.ShowMouse();
  CaptureBackup();
  RecordStep("mirror");
  ShowConfirmation("Mirrored");
}

void Editor::RotateGrid() {
  library_.HideMouse();
  // Has to come before the swap and NewPicture, as it needs the old sizes and the old cells.
  cells::CellTable old = cells::ReadCells(screen_, state_.GridWidth, state_.GridHeight);
  std::swap(state_.GridWidth, state_.GridHeight);
  NewPicture();
  library_.HideMouse();
  library_.FillBox(490, 0, 530, 40, 0);  // the old preview may be the other shape
  cells::PaintRotatedCells(screen_, old, state_.GridWidth, state_.GridHeight);
  CapturePicture();
  CaptureBackup();
  library_.ShowMouse();
  RecordStep("rotate");
  ShowConfirmation("Rotated");
}

void Editor::FillGrid(int32_t colour) {
  library_.HideMouse();
  cells::FillCells(screen_, state_.GridWidth, state_.GridHeight, colour);
  CapturePicture();
  CaptureBackup();
  library_.ShowMouse();
  RecordStep("fill");
  ShowConfirmation("Filled");
}

void Editor::SpeckleFill(int32_t colour) {
  library_.HideMouse();
  // The generator is passed by reference and moves on, so a second speckle continues the sequence
  // instead of repeating the first.
  cells::SpeckleCells(screen_, state_.GridWidth, state_.GridHeight, colour, speckleRandom_);
  CapturePicture();
  CaptureBackup();
  library_.ShowMouse();
  RecordStep("speckle");
  ShowConfirmation("Speckled");
}

void Editor::SmoothShades() {
  library_.HideMouse();
  cells::SmoothCellShades(screen_, state_.GridWidth, state_.GridHeight);
  CapturePicture();
  library_.ShowMouse();
}

}  // namespace dravik13::editor
