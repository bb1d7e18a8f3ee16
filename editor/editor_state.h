#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace dravik13::editor {

// A picture pixel is a cell of 8 by 8 screen pixels on the drawing grid.
constexpr int kCellSize = 8;
// The cell arrays hold columns and rows 0..40: the largest grid and its extra
// column and row.
constexpr int kCellArraySize = 41;

// Indexed (column, row), like the grid.
using CellArray = std::array<std::array<int32_t, kCellArraySize>, kCellArraySize>;

// A (column, row) pair; (-1, -1) means no anchor is set.
struct CellPoint {
  int16_t column = -1;
  int16_t row = -1;
  bool operator==(const CellPoint&) const = default;
};
constexpr CellPoint kNoAnchor{-1, -1};

enum Tool : int16_t {
  kPixelTool = 1,
  kBoxTool = 2,
  kLineTool = 3,
  kEllipseTool = 4,
  kCopyTool = 5,
  kPasteTool = 6,
  kLightingTool = 7,
};
constexpr int kToolCount = 7;
constexpr int kMenuWordCount = 6;

// The editor's one record of program-wide state. Two-valued switches hold 1 or
// -1 and are flipped by negation.
struct EditorState {
  int16_t GridWidth = 16;
  int16_t GridHeight = 16;
  int32_t ChosenColor = 25;
  int16_t CurrentTool = kPixelTool;
  int16_t FillStyle = 1;  // 1 transparent, -1 opaque
  std::string FillStyleText;
  int16_t PreviewOn = 1;
  CellPoint BoxAnchor = kNoAnchor;  // shared by the box and the copy tool
  CellPoint LineAnchor = kNoAnchor;
  CellPoint EllipseAnchor = kNoAnchor;
  CellArray PictureCells{};
  CellArray BackupCells{};
  CellArray ClipCells{};
  int16_t ClipLastX = 0;
  int16_t ClipLastY = 0;
  std::string StatusText;
  std::array<int32_t, kMenuWordCount> MenuHighlight{};
  int32_t FillStyleHighlight = 0;
  std::array<int32_t, kToolCount> ToolHighlight{};
  int16_t PointerX = 0, PointerY = 0;
  int16_t PrevPointerX = 0, PrevPointerY = 0;
  int16_t SnapX = 0, SnapY = 0;
  int16_t LeftDown = 0;
  int16_t RightDown = 0;
  // A press of the left button lasts many passes. LeftPressNew is 1 in the
  // first pass that sees it, so clicks that act once (the menu words, the
  // fill-style label) act once per press; LeftPressSpent is 1 once such a
  // click or a lighting commit has taken the press, so the pixel tool paints
  // only with a press of its own. Both go back to 0 when the button is up.
  int16_t LeftPressNew = 0;
  int16_t LeftPressSpent = 0;
  std::string KeyText;
  // The cell under the pointer in the last pass of a pixel stroke, where the
  // next pass's stretch of the stroke starts; (-1, -1) when no stroke is
  // under way.
  CellPoint StrokeCell = kNoAnchor;
  // 1 while a tool's rubber-band preview is on the grid and not yet restored
  // away or committed.
  int16_t PreviewShown = 0;
  // What the last command did ("Undo: box", "Saved CAT.GFX", "Flipped"),
  // shown on the status line in place of the tool-tips until the pointer
  // moves, a button goes down or another key comes; "" = none.
  std::string ConfirmationText;

  // The cell under the pointer, from the snapped position of this pass.
  CellPoint PointerCell() const;
  bool PointerInGrid() const;
};

// Whether (column, row) lies on a grid of the given size.
bool InGrid(const EditorState& state, CellPoint cell);

// The label text of a fill style: both are 11 characters, so one overwrites the other.
const char* FillStyleTextFor(int16_t fillStyle);

}  // namespace dravik13::editor
