/*
 * Turns the snapped pointer position into a grid cell, tests cells against the current grid size
 * and words the fill-style label.
 */
#include "editor/editor_state.h"

namespace dravik13::editor {

CellPoint EditorState::PointerCell() const {
  // Division drops the remainder: SnapX 23 gives column 2.
  return CellPoint{int16_t(SnapX / kCellSize), int16_t(SnapY / kCellSize)};
}

bool EditorState::PointerInGrid() const { return InGrid(*this, PointerCell()); }

bool InGrid(const EditorState& state, CellPoint cell) {
  // Sizes are exclusive bounds: at GridWidth 16, column 15 passes and 16 fails.
  return cell.column < state.GridWidth && cell.row < state.GridHeight;
}

const char* FillStyleTextFor(int16_t fillStyle) {
  return fillStyle == -1 ? "Opaque     " : "transparent";
}

}  // namespace dravik13::editor
