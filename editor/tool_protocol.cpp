// The tool protocol: previews while the pointer moves, the actions of the
// buttons in the grid, the palette click, the menu and fill-style clicks, and
// the box routine the box and copy tools share.
#include "editor/tool_protocol.h"

#include <algorithm>
#include <array>

#include "editor/drawing_tools.h"
#include "editor/editor.h"
#include "editor/screen_layout.h"
#include "video/library.h"

namespace dravik13::editor::cells {

void DrawCellBox(CellGrid& grid, int16_t fillStyle, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                 int32_t colour) {
  if (x1 == -1 || y1 == -1 || x2 == -1 || y2 == -1) return;
  const int left = std::min(x1, x2), right = std::max(x1, x2);
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  const int sx = x2 >= x1 ? 1 : -1;
  const int sy = y2 >= y1 ? 1 : -1;
  PointerHidden hidden(grid);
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
}

}  // namespace dravik13::editor::cells

// ---------------------------------------------------------------------------
// The mouse side of the tools: previews while the pointer moves, the actions
// of the buttons in the grid, the palette click, the menu and fill-style clicks.

#include <array>

#include "editor/editor.h"
#include "editor/screen_layout.h"
#include "video/library.h"

namespace dravik13::editor {

void Editor::DrawCellBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int32_t colour) {
  cells::DrawCellBox(toolGrid_, state_.FillStyle, x1, y1, x2, y2, colour);
}

namespace {

// The anchor each tool draws from; the paste and lighting tools have none.
CellPoint* AnchorOf(EditorState& state, int16_t tool) {
  switch (tool) {
    case kBoxTool:
    case kCopyTool:
      return &state.BoxAnchor;
    case kLineTool:
      return &state.LineAnchor;
    case kEllipseTool:
      return &state.EllipseAnchor;
    default:
      return nullptr;
  }
}

// The grid a pixel stroke paints: cells beyond the grid are not painted, and
// each cell painted is the real-size preview's at once, as the pixel tool
// keeps PictureCells cell by cell.
class StrokeGrid : public CellGrid {
 public:
  StrokeGrid(CellGrid& grid, EditorState& state) : grid_(grid), state_(state) {}
  int32_t CellColor(int16_t column, int16_t row) override { return grid_.CellColor(column, row); }
  void PaintCell(int16_t column, int16_t row, int32_t colour) override {
    if (column < 0 || row < 0 || !InGrid(state_, CellPoint{column, row})) return;
    grid_.PaintCell(column, row, colour);
    if (column < kCellArraySize && row < kCellArraySize) state_.PictureCells[column][row] = colour;
  }

 private:
  CellGrid& grid_;
  EditorState& state_;
};

}  // namespace

void Editor::RunToolPreview(int16_t tool) {
  // The pointer sits over the cell being previewed: a preview painted under a
  // shown pointer would lose that corner when the pointer moves on.
  PointerHidden hidden(screen_);
  state_.PreviewShown = 1;
  const CellPoint cell = state_.PointerCell();
  const CellPoint* anchor = AnchorOf(state_, tool);
  const int32_t colour = state_.ChosenColor;
  switch (tool) {
    case kBoxTool:
    case kCopyTool:
      DrawCellBox(anchor->column, anchor->row, cell.column, cell.row, colour);
      break;
    case kLineTool:
      DrawCellLine(anchor->column, anchor->row, cell.column, cell.row, colour);
      break;
    case kEllipseTool:
      DrawCellEllipse(anchor->column, anchor->row, cell.column, cell.row, colour);
      break;
    case kPasteTool:
      PasteCells(cell.column, cell.row);
      break;
    case kLightingTool:
      LightCells(cell.column, cell.row);
      break;
  }
}

void Editor::RunRubberBandPreviews() {
  // A preview goes with the pointer that leaves the grid.
  if (state_.PreviewShown && !state_.PointerInGrid()) RestoreGrid();
  // Two tests a tool, x then y, each with the cell of the previous pass: a
  // diagonal move draws the same preview twice.
  for (int16_t tool = kBoxTool; tool <= kLightingTool; ++tool) {
    if (state_.CurrentTool != tool || !state_.PointerInGrid()) continue;
    const CellPoint* anchor = AnchorOf(state_, tool);
    if (state_.PointerX != state_.PrevPointerX && (!anchor || anchor->column != -1)) {
      RestoreGrid();
      RunToolPreview(tool);
    }
    if (state_.PointerY != state_.PrevPointerY && (!anchor || anchor->row != -1)) {
      RestoreGrid();
      RunToolPreview(tool);
    }
  }
}

void Editor::CommitShape(CellPoint& anchor,
                         void (Editor::*draw)(int16_t, int16_t, int16_t, int16_t, int32_t),
                         std::string_view stepName) {
  const CellPoint cell = state_.PointerCell();
  library_.HideMouse();
  (this->*draw)(anchor.column, anchor.row, cell.column, cell.row, state_.ChosenColor);
  CaptureBackup();
  CapturePicture();
  library_.ShowMouse();
  anchor = kNoAnchor;
  RecordStep(stepName);
}

// A held left button paints the straight line of cells from where the
// pointer was in the pass before to where it is now, so a fast hand leaves no
// gaps. A stroke starts in the grid; once started, it follows the pointer out
// of the grid and back, painting the stretches that cross the grid.
void Editor::RunPixelStroke() {
  // A press that a click elsewhere or a lighting commit took paints nothing.
  if (state_.CurrentTool != kPixelTool || !state_.LeftDown || state_.LeftPressSpent) {
    state_.StrokeCell = kNoAnchor;
    return;
  }
  const CellPoint cell = state_.PointerCell();
  const bool started = state_.StrokeCell != kNoAnchor;
  if (!started && !state_.PointerInGrid()) return;
  const CellPoint from = started ? state_.StrokeCell : cell;
  library_.HideMouse();
  StrokeGrid stroke(screen_, state_);
  cells::PaintLineCells(stroke, from.column, from.row, cell.column, cell.row, state_.ChosenColor);
  CaptureBackup();
  library_.ShowMouse();
  state_.StrokeCell = cell;
  RecordStep("pixel", true);  // a held stroke is one step
}

void Editor::DropAnchor() {
  CellPoint* anchor = AnchorOf(state_, state_.CurrentTool);
  if (!anchor || *anchor == kNoAnchor) return;
  RestoreGrid();  // the preview drawn from it goes with it
  *anchor = kNoAnchor;
}

void Editor::RunToolActions() {
  RunPixelStroke();
  if (!state_.PointerInGrid()) return;
  const CellPoint cell = state_.PointerCell();
  const bool left = state_.LeftDown, right = state_.RightDown;
  const int16_t tool = state_.CurrentTool;
  // Each tool's right-button line comes before its left-button line, so with
  // both buttons down the shape is committed at its own anchor.
  if (tool == kPixelTool && right) {  // the eyedropper
    library_.HideMouse();
    RestorePaletteMarker();
    state_.ChosenColor = screen_.CellColor(cell.column, cell.row);
    library_.ShowMouse();
  }
  if (tool == kBoxTool && right) state_.BoxAnchor = cell;
  if (tool == kBoxTool && left) CommitShape(state_.BoxAnchor, &Editor::DrawCellBox, "box");
  if (tool == kLineTool && right) state_.LineAnchor = cell;
  if (tool == kLineTool && left) CommitShape(state_.LineAnchor, &Editor::DrawCellLine, "line");
  if (tool == kEllipseTool && right) state_.EllipseAnchor = cell;
  if (tool == kEllipseTool && left)
    CommitShape(state_.EllipseAnchor, &Editor::DrawCellEllipse, "ellipse");
  if (tool == kCopyTool && right) state_.BoxAnchor = cell;
  if (tool == kCopyTool && left) {
    library_.HideMouse();
    RestoreGrid();  // the selection outline goes before the cells are read
    CopyCells(state_.BoxAnchor.column, state_.BoxAnchor.row, cell.column, cell.row);
    RestoreGrid();
    CapturePicture();
    library_.ShowMouse();
    state_.BoxAnchor = kNoAnchor;
  }
  if (tool == kPasteTool && left) {
    library_.HideMouse();
    PasteCells(cell.column, cell.row);
    CaptureBackup();
    CapturePicture();
    library_.ShowMouse();
    RecordStep("paste");
  }
  if (tool == kLightingTool && left) {
    RestoreGrid();
    library_.HideMouse();
    LightCells(cell.column, cell.row);
    CaptureBackup();
    CapturePicture();
    library_.ShowMouse();
    state_.CurrentTool = kPixelTool;  // back to the pixel tool after each lighting
    state_.LeftPressSpent = 1;
    RecordStep("lighting");
  }
}

void Editor::RunPaletteClick() {
  const int16_t x = state_.PointerX, y = state_.PointerY;
  if (!(350 < x && x < 478 && y < 136 && state_.LeftDown)) return;
  // The top rows of the menu word New lie in this band: a point on a menu
  // word is a click on that word only.
  if (MenuCommandAt(x, y)) return;
  // The very pixel under the pointer: between and beside the squares it is
  // the black background, and colour 0 is chosen.
  library_.HideMouse();
  RestorePaletteMarker();
  state_.ChosenColor = library_.GetPixel(x, y);
  library_.ShowMouse();
}

namespace {

// Each click band covers one menu word and the pixel row below it.
constexpr std::array<Editor::MenuCommand, kMenuWordCount> kMenuCommands{{
    {130, 146, &Editor::NewPictureCommand},
    {147, 163, &Editor::SavePicture},
    {164, 180, &Editor::LoadPicture},
    {181, 197, &Editor::ExitEditor},
    {198, 214, &Editor::ShowHelpFile},
    {215, 231, &Editor::AskGridSize},
}};

}  // namespace

const Editor::MenuCommand* Editor::MenuCommandAt(int16_t x, int16_t y) {
  if (!(370 < x && x < 426)) return nullptr;
  for (const MenuCommand& menu : kMenuCommands)
    if (menu.firstY <= y && y <= menu.lastY) return &menu;
  return nullptr;
}

// A menu word and the fill-style label act once per press, however many
// passes the button is held.
void Editor::RunMenuClick() {
  const MenuCommand* menu = MenuCommandAt(state_.PointerX, state_.PointerY);
  if (!menu || !state_.LeftPressNew) return;
  state_.LeftPressSpent = 1;
  (this->*menu->command)();
}

void Editor::RunFillStyleClick() {
  const int16_t x = state_.PointerX, y = state_.PointerY;
  if (!(x < 176 && 340 < y && y < 348 && state_.LeftPressNew)) return;
  state_.LeftPressSpent = 1;
  state_.FillStyle = int16_t(-state_.FillStyle);
}

}  // namespace dravik13::editor
