// Start-up, the main loop and exit.
#include "editor/editor.h"

#include <cassert>

#include "editor/screen_layout.h"
#include "gfx/services.h"
#include "platform/keyboard_read.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "platform/registers.h"
#include "video/library.h"
#include "video/surface_state.h"

namespace dravik13::editor {

// Samples one pixel in from the cell's corner, inside the area PaintCell fills: column 3 is read
// at x = 25.
int32_t ScreenGrid::CellColor(int16_t column, int16_t row) {
  return library_.GetPixel(int16_t(kCellSize * column + 1), int16_t(kCellSize * row + 1));
}

void ScreenGrid::PaintCell(int16_t column, int16_t row, int32_t colour) {
  const int16_t x = int16_t(kCellSize * column), y = int16_t(kCellSize * row);
  // Fills offsets 1 to 7 only, which leaves the cell's first pixel column and row to the grid
  // lines.
  library_.FillBox(int16_t(x + 1), int16_t(y + 1), int16_t(x + 7), int16_t(y + 7), colour);
}

void ScreenGrid::HidePointer() {
  // Calls may nest. Only the outermost hide reaches the library, and only its matching show can
  // bring the pointer back.
  if (hideDepth_++ > 0) return;
  // Remembered so that the matching ShowPointer does not reveal a pointer that was already hidden
  // before.
  shownBeforeHiding_ = library_.state().pointerVisible != 0;
  library_.HideMouse();
}

void ScreenGrid::ShowPointer() {
  assert(hideDepth_ > 0);
  if (--hideDepth_ > 0 || !shownBeforeHiding_) return;
  library_.ShowMouse();
}

int32_t ToolGrid::CellColor(int16_t column, int16_t row) { return screen_.CellColor(column, row); }

void ToolGrid::PaintCell(int16_t column, int16_t row, int32_t colour) {
  // InGrid tests the upper bounds alone, so negative cells are turned away here.
  if (column < 0 || row < 0 || !InGrid(state_, CellPoint{column, row})) return;
  screen_.PaintCell(column, row, colour);
}

Editor::Editor(platform::Machine& machine, video::Library& library, gfx::Services& services,
               uint64_t speckleSeed)
    : machine_(machine),
      library_(library),
      services_(services),
      screen_(library),
      speckleRandom_(speckleSeed) {
  // Until start-up sets it, the history starts from the empty first grid.
  history_.Reset(SnapshotOf(state_.BackupCells, state_.GridWidth, state_.GridHeight));
}

void Editor::StartEditor() {
  StartUp();
  MainLoop();
}

void Editor::StartUp() {
  state_.PictureCells = CellArray{};
  state_.BackupCells = CellArray{};
  state_.ClipCells = CellArray{};
  int16_t bitsPerPixel = 8;
  services_.SetMode640x480(bitsPerPixel);
  KeepStartUpColours();
  state_.GridWidth = 16;
  state_.GridHeight = 16;
  library_.ClearScreen(0);
  NewPicture();
  library_.HideMouse();
  state_.ChosenColor = 25;
  state_.PreviewOn = 1;
  state_.BoxAnchor = state_.LineAnchor = state_.EllipseAnchor = kNoAnchor;
  state_.CurrentTool = kPixelTool;
  state_.FillStyle = 1;
  LoadStartFile();
  CapturePicture();
  library_.ShowMouse();
  state_.StatusText.clear();
  // The picture the run starts with is where undoing stops.
  history_.Reset(SnapshotOf(state_.BackupCells, state_.GridWidth, state_.GridHeight));
  // A picture imported at start is in no picture file yet.
  if (pictureName_.empty() || nameHoldsPicture_) MarkSaved();
  UpdateTitle();
}

// The loop has no condition of its own; it ends when ExitEditor throws ProgramEnd through it.
void Editor::MainLoop() {
  for (;;) RunPass();
}

void Editor::RunPass() {
  // A request from outside (the window closed, a signal) leaves the way the
  // exit command does, so the picture is saved.
  if (machine_.QuitRequested()) ExitEditor();
  {
    // The pointer stays on top: what is redrawn every pass is drawn under it.
    PointerHidden hidden(screen_);
    DrawGridLines();
    state_.FillStyleText = FillStyleTextFor(state_.FillStyle);
    if (state_.PreviewOn == 1) DrawRealSizePreview();
    RunRubberBandPreviews();
    state_.PrevPointerX = state_.PointerX;
    state_.PrevPointerY = state_.PointerY;
    DrawSidePanel();
  }
  state_.KeyText = ReadKeyWithoutWaiting();
  for (char& c : state_.KeyText)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  ReadMouse();
  TrackInput();
  RunToolActions();
  RunPaletteClick();
  RunKeyCommand();
  UpdateMenuHighlight();
  RunMenuClick();
  UpdateFillStyleHighlight();
  RunFillStyleClick();
  UpdateToolTips();
  PointerHidden hidden(screen_);
  DrawStatusLine();
  UpdateTitle();
}

void Editor::ReadMouse() {
  library_.UpdateMouse();
  state_.PointerX = library_.MouseX();
  state_.PointerY = library_.MouseY();
  // The old state is kept to find the moment of the press: a button held for three passes gives
  // LeftPressNew 1, 0, 0.
  const int16_t leftWasDown = state_.LeftDown;
  state_.LeftDown = int16_t(library_.MouseButtons() & 1);
  // The mask leaves 0 or 2; halving it makes the flag 0 or 1.
  state_.RightDown = int16_t((library_.MouseButtons() & 2) / 2);
  state_.LeftPressNew = int16_t(state_.LeftDown && !leftWasDown);
  if (!state_.LeftDown) state_.LeftPressSpent = 0;
  // Integer division rounds down to the cell's corner: a pointer at 77 snaps to 72, which is
  // column 9.
  state_.SnapX = int16_t((state_.PointerX / kCellSize) * kCellSize);
  state_.SnapY = int16_t((state_.PointerY / kCellSize) * kCellSize);
}

// Returns only when the picture could not be kept; otherwise it leaves by exception. Callers must
// be ready to carry on after it.
void Editor::ExitEditor() {
  library_.HideMouse();
  if (!KeepPictureForExit()) {
    library_.ShowMouse();
    // A request from outside that led here has been answered.
    machine_.ClearQuitRequest();
    return;
  }
  library_.ClearScreen(0);
  // Graphics are shut down before ShowGoodbye switches to the text screen and writes there.
  services_.ShutdownGraphics();
  ShowGoodbye();
  throw platform::ProgramEnd(platform::kExitNormal);
}

void Editor::Print(int16_t x, int16_t y, const std::string& text, int32_t foreground,
                   int32_t background, int16_t lastX) {
  std::string copy = text;
  services_.PrintText(x, y, copy, foreground, background, lastX);
}

void Editor::PrintOnClearedLine(int16_t x, int16_t y, int16_t width, const std::string& text,
                                int32_t foreground, int32_t background) {
  const int16_t lastX = int16_t(x + width - 1);
  library_.FillBox(x, y, lastX, int16_t(y + 15), 0);
  Print(x, y, text, foreground, background, lastX);
}

void Editor::PrintPromptLine(int16_t y, const std::string& text) {
  PrintOnClearedLine(layout::kPromptAreaX1, y, layout::kPromptLineWidth, text,
                     layout::kOutlineColor, 0);
}

void Editor::ClearPromptArea() {
  library_.FillBox(layout::kPromptAreaX1, layout::kPromptAreaY1, layout::kPromptAreaX2,
                   layout::kPromptAreaY2, 0);
}

// --- Platform services: the keyboard, the command tail, the text screen.

namespace {
constexpr uint8_t kDosInterrupt = 0x21;
constexpr uint8_t kVideoInterrupt = 0x10;
}  // namespace

std::string Editor::ReadKeyWithoutWaiting() { return platform::ReadKeyWithoutWaiting(machine_); }

// Gives the command tail in capitals without leading blanks, or "" when there is no PSP segment or
// nothing but blanks. Trailing blanks stay.
std::string Editor::ReadCommandLine() {
  platform::RegisterRecord in, out;
  in.ax = 0x6200;  // the program's PSP segment in BX
  machine_.Interrupt(kDosInterrupt, in, out);
  if (out.bx == 0) return "";
  // The command tail at PSP:80h: a count byte, the text, a carriage return.
  platform::Memory& memory = machine_.memory();
  const uint8_t count = memory.Read8(platform::FarPtr{out.bx, 0x80});
  std::string text;
  // The 127 bytes from 81h to FFh are all the PSP has room for, so a larger count is cut there.
  for (uint16_t i = 0; i < count && i < 127; ++i) {
    const char c = char(memory.Read8(platform::FarPtr{out.bx, uint16_t(0x81 + i)}));
    if (c == '\r') break;
    text += c;
  }
  const size_t first = text.find_first_not_of(' ');
  // A text of blanks alone has no first character, and substr would throw on npos.
  text = first == std::string::npos ? "" : text.substr(first);
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

void Editor::ShowGoodbye() {
  static constexpr std::string_view kGoodbye = "Thank you for using Dravik 13 v2.5";
  platform::RegisterRecord in, out;
  in.ax = 0x0003;  // the 80-column text screen
  machine_.Interrupt(kVideoInterrupt, in, out);
  in = {};
  in.ax = 0x0200;  // cursor to row 12, centred (rows and columns counted from 1)
  // DH takes the row and DL the column, both from 0. The 34 characters give (80 - 34) / 2 - 1 =
  // 22, on row 11.
  in.dx = platform::Word(12 - 1, uint8_t((80 - kGoodbye.size()) / 2 - 1));
  machine_.Interrupt(kVideoInterrupt, in, out);
  for (char c : kGoodbye) {
    in = {};
    // Teletype output moves the cursor on by itself, so it is placed only once.
    in.ax = platform::Word(0x0E, uint8_t(c));  // teletype output
    machine_.Interrupt(kVideoInterrupt, in, out);
  }
}

}  // namespace dravik13::editor
