// The drawing grid, the palette and the side panel, and the moves of the
// picture between the screen and the cell arrays.
#include "editor/screen_layout.h"

#include <algorithm>
#include <string>

#include "editor/editor.h"
#include "video/library.h"

namespace dravik13::editor {

using namespace layout;

// Clears the area of the largest grid first, so a smaller new grid leaves nothing of the old one
// beside it. The blank grid is then read back into both cell arrays. No undo step is recorded
// here: AskGridSize does that itself after the call.
void Editor::NewPicture() {
  library_.FillBox(0, 0, kLargestGridEnd, kLargestGridEnd, 0);
  library_.FillBox(0, 0, int16_t(kCellSize * state_.GridWidth),
                   int16_t(kCellSize * state_.GridHeight), kOutlineColor);
  // The extra column and row beyond the grid are cleared as well.
  for (int c = 0; c <= state_.GridWidth; ++c)
    for (int r = 0; r <= state_.GridHeight; ++r) screen_.PaintCell(int16_t(c), int16_t(r), 0);
  // k runs down each column of 16 and then to the next column, the order MarkerX and MarkerY rely
  // on: entry 17 lands at (358, 9). Another order would put the marker on the wrong square.
  int32_t k = 0;
  for (int16_t x = kPaletteX; x <= 470; x += 8)
    for (int16_t y = kPaletteY; y <= 121; y += 8) library_.FillBox(x, y, x + 7, y + 7, k++);
  for (const MenuWord& menu : kMenuWords)
    Print(kMenuX, menu.y, std::string(menu.word) + '"' + std::string(menu.letter) + '"', kTextColor,
          0);
  Print(kHeadingX, kHeadingY, std::string(kHeading), kTextColor, 0);
  Print(kToolsHeadingX, kToolsHeadingY, std::string(kToolsHeading), kTextColor, 0);
  library_.ShowMouse();
  CaptureBackup();
  CapturePicture();
}

// The old area must be cleared before the state takes the new size, or going from 40 x 40 to 16 x
// 16 would leave old cells beyond pixel 128. The cells themselves are left to the caller to paint,
// as ShowPicture does.
void Editor::ReplaceGridArea(int16_t width, int16_t height) {
  library_.FillBox(0, 0, int16_t(kCellSize * state_.GridWidth),
                   int16_t(kCellSize * state_.GridHeight), 0);
  state_.GridWidth = width;
  state_.GridHeight = height;
  library_.FillBox(0, 0, int16_t(kCellSize * width), int16_t(kCellSize * height),
                   layout::kOutlineColor);
}

// The grid size cut to the array size, so the loops below never index past a cell array.
int Editor::CapturedWidth() const { return std::min<int>(state_.GridWidth, kCellArraySize); }
int Editor::CapturedHeight() const { return std::min<int>(state_.GridHeight, kCellArraySize); }

// The grid moves between the screen and the arrays with the pointer hidden,
// and the pointer is left as it was found: a commit that hid it keeps it
// hidden through every read that follows, so no read takes it for picture.
void Editor::CapturePicture() {
  PointerHidden hidden(screen_);
  for (int c = 0; c < CapturedWidth(); ++c)
    for (int r = 0; r < CapturedHeight(); ++r)
      state_.PictureCells[c][r] = screen_.CellColor(int16_t(c), int16_t(r));
}

// BackupCells holds the committed picture: RestoreGrid repaints from it and RecordStep snapshots
// it. Call this only when the grid shows a finished change, since a preview still on the screen
// would become part of the picture.
void Editor::CaptureBackup() {
  PointerHidden hidden(screen_);
  state_.PreviewShown = 0;  // what the grid shows is now the picture
  for (int c = 0; c < CapturedWidth(); ++c)
    for (int r = 0; r < CapturedHeight(); ++r)
      state_.BackupCells[c][r] = screen_.CellColor(int16_t(c), int16_t(r));
}

// Takes a preview off the grid by repainting the cells from BackupCells; PictureCells is not
// touched.
void Editor::RestoreGrid() {
  PointerHidden hidden(screen_);
  state_.PreviewShown = 0;
  for (int c = 0; c < CapturedWidth(); ++c)
    for (int r = 0; r < CapturedHeight(); ++r)
      screen_.PaintCell(int16_t(c), int16_t(r), state_.BackupCells[c][r]);
}

// Each column of PictureCells goes out in one call, so cell (3, 5) becomes pixel (493, 5). The
// height is held at 0 or more because a negative one would turn into a huge uint16_t.
void Editor::DrawRealSizePreview() {
  for (int c = 0; c < CapturedWidth(); ++c)
    library_.PutPixelColumn(int16_t(kPreviewX + c), 0, state_.PictureCells[c].data(),
                            uint16_t(std::max(CapturedHeight(), 0)));
}

void Editor::DrawGridLines() {
  for (int c = 0; c < state_.GridWidth; ++c)
    for (int r = 0; r < state_.GridHeight; ++r) {
      const int16_t x = int16_t(kCellSize * c), y = int16_t(kCellSize * r);
      // Neighbouring boxes share an edge: the first cell ends at x 8, where the second begins.
      library_.DrawBox(x, y, int16_t(x + kCellSize), int16_t(y + kCellSize), kOutlineColor);
    }
}

void Editor::DrawMenuWords() {
  for (int i = 0; i < kMenuWordCount; ++i) {
    const MenuWord& menu = kMenuWords[i];
    Print(kMenuX, menu.y, std::string(menu.word) + '"' + std::string(menu.letter) + '"', kTextColor,
          state_.MenuHighlight[i]);
  }
}

void Editor::DrawToolNames() {
  for (int i = 0; i < kToolCount; ++i)
    Print(kToolX, kToolY[i], std::string(kToolNames[i]), kTextColor, state_.ToolHighlight[i]);
}

void Editor::DrawChosenColorMarker(int32_t colour) {
  const int16_t x = MarkerX(state_.ChosenColor), y = MarkerY(state_.ChosenColor);
  library_.DrawBox(x, y, int16_t(x + 7), int16_t(y + 7), colour);
}

// Draws the outline in the entry's own colour, which makes the marker vanish. It finds the square
// through ChosenColor, so it must run before a new colour is chosen, as in RunPaletteClick.
void Editor::RestorePaletteMarker() { DrawChosenColorMarker(state_.ChosenColor); }

void Editor::DrawChosenColor() {
  library_.DrawBox(kFrameX1, kFrameY1, kFrameX2, kFrameY2, kMarkerColor);
  library_.FillBox(kFrameX1 + 1, kFrameY1 + 1, kFrameX2 - 1, kFrameY2 - 1, state_.ChosenColor);
  // The two colours are half the palette apart and so never the same entry: 200 pairs with 328 %
  // 256 = 72.
  PrintOnClearedLine(kNumberX, kNumberY, kNumberWidth, " " + std::to_string(state_.ChosenColor),
                     state_.ChosenColor, (state_.ChosenColor + 128) % 256);
}

// Tools are numbered from 1 and the highlights from 0, so tool 5 lights index 4; a number outside
// the range lights none. Drawing the panel also changes state, as the copy tool forces the fill
// style here.
void Editor::DrawSidePanel() {
  DrawMenuWords();
  Print(kFillStyleX, kFillStyleY, state_.FillStyleText, kTextColor, state_.FillStyleHighlight);
  state_.ToolHighlight.fill(0);
  if (state_.CurrentTool >= 1 && state_.CurrentTool <= kToolCount)
    state_.ToolHighlight[state_.CurrentTool - 1] = kHighlightColor;
  // The copy selection is always previewed as an outline.
  if (state_.CurrentTool == kCopyTool) state_.FillStyle = 1;
  DrawToolNames();
  DrawChosenColorMarker(kMarkerColor);
  DrawChosenColor();
}

// Empties the status text before looking for a menu word, so it has to run before the other hover
// updates, which only set the text; run later, it would wipe their tips. Row 163 is in the bands
// of both Save and Load, and the first match gives Save.
void Editor::UpdateMenuHighlight() {
  const int16_t x = state_.PointerX, y = state_.PointerY;
  state_.MenuHighlight.fill(0);
  state_.StatusText.clear();
  if (!(370 < x && x < 402)) return;
  for (int i = 0; i < kMenuWordCount; ++i) {
    if (kMenuHoverBands[i].first <= y && y <= kMenuHoverBands[i].last) {
      state_.MenuHighlight[i] = kHighlightColor;
      state_.StatusText = kMenuWords[i].tip;
      return;
    }
  }
}

void Editor::UpdateFillStyleHighlight() {
  const int16_t x = state_.PointerX, y = state_.PointerY;
  if (x < 176 && 340 < y && y < 348) {
    state_.FillStyleHighlight = kHighlightColor;
    state_.StatusText = kFillStyleTip;
  } else {
    state_.FillStyleHighlight = 0;
  }
}

void Editor::UpdateToolTips() {
  const int16_t x = state_.PointerX, y = state_.PointerY;
  if (x < kCellSize * state_.GridWidth && y < kCellSize * state_.GridHeight)
    state_.StatusText = kGridTip;
  if (400 < x && x < 456 && 317 < y && y < 427) state_.StatusText = kToolTip;
  if (350 < x && x < 478 && 1 < y && y < 128) state_.StatusText = kPaletteTip;
  if (361 < x && x < 379 && 391 < y && y < 409) state_.StatusText = kChosenColorTip;
}

void Editor::DrawStatusLine() {
  // Cleared first, so a short tip keeps no tail of a longer one.
  library_.FillBox(kStatusX, kStatusY, kStatusClearX2, kStatusClearY2, 0);
  // A confirmation hides the hover tip until TrackInput clears it.
  const std::string& tip =
      state_.ConfirmationText.empty() ? state_.StatusText : state_.ConfirmationText;
  if (!tip.empty()) Print(kStatusX, kStatusY, tip, kStatusColor, 0);
}

}  // namespace dravik13::editor
