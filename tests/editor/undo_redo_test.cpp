// Undo and redo on the editor's screen: what they restore, what they keep,
// what makes no step, and the tip line that says what happened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/drivers/keyboard.h"
#include "tests/editor/editor_fixture.h"
#include "video/surface_state.h"

namespace dravik13::editor {
namespace {

constexpr uint8_t kCtrl = platform::shift_flags::kCtrl;
constexpr uint8_t kShift = platform::shift_flags::kLeftShift;

class UndoRedo : public testing::EditorFixture {
 protected:
  void CtrlZ(uint8_t alsoHeld = 0) { HeldKeyPass(0x1A, 0x2C, kCtrl | alsoHeld); }
  void CtrlY() { HeldKeyPass(0x19, 0x15, kCtrl); }
  void HeldKeyPass(uint8_t ascii, uint8_t scan, uint8_t held) {
    machine.keyboard().Push(ascii, scan, held);
    Pass();
  }
  // A command and the keys its prompt reads, all waiting before the pass.
  void TypePass(const std::string& keys) {
    for (char c : keys) Key(c);
    Pass();
  }
  void Box(int c1, int r1, int c2, int r2) {
    KeyPass('2');
    RightClickCell(c1, r1);
    LeftClickCell(c2, r2);
    Park();
  }
  // The picture as the cells on the screen, BackupCells and PictureCells
  // show it, with its size.
  struct Picture {
    int width, height;
    std::vector<int32_t> screen, backup, preview;
    bool operator==(const Picture&) const = default;
  };
  Picture Now() {
    Picture p{state().GridWidth, state().GridHeight, {}, {}, {}};
    for (int c = 0; c < p.width; ++c)
      for (int r = 0; r < p.height; ++r) {
        p.screen.push_back(Cell(c, r));
        p.backup.push_back(state().BackupCells[c][r]);
        p.preview.push_back(state().PictureCells[c][r]);
      }
    return p;
  }
  // Whether the status line shows `text` in its colour 9 on 0: printing it
  // there again changes no pixel.
  bool TipLineShows(const std::string& text) {
    std::vector<int32_t> before = StatusPixels();
    std::string copy = text;
    int16_t x = 0, y = 464;
    int32_t foreground = 9, background = 0;
    services.PrintText(x, y, copy, foreground, background);
    return StatusPixels() == before;
  }
  std::vector<int32_t> StatusPixels() {
    std::vector<int32_t> pixels;
    for (int y = 464; y < 480; ++y)
      for (int x = 0; x < 352; ++x) pixels.push_back(Pixel(x, y));
    return pixels;
  }
};

TEST_F(UndoRedo, ScreenBackupAndPreviewComeBackTogether) {
  LeftClickCell(3, 3);
  Park();
  const Picture before = Now();
  Box(1, 1, 6, 4);
  const Picture after = Now();
  ASSERT_NE(before, after);
  CtrlZ();
  EXPECT_EQ(Now(), before);
  CtrlY();
  EXPECT_EQ(Now(), after);
  CtrlZ();
  CtrlZ(kShift);  // Ctrl+Shift+Z redoes as well
  EXPECT_EQ(Now(), after);
}

TEST_F(UndoRedo, ThePictureAfterALoadComesBackWithItsPreview) {
  // A load leaves the preview on the picture before it; the picture an undo
  // or redo brings back is shown in the preview as well.
  LeftClickCell(2, 2);
  Park();
  TypePass("sPIC\r");
  KeyPass('n');
  TypePass("lPIC\r");
  EXPECT_EQ(state().PictureCells[2][2], 0);  // the load did not capture it
  CtrlZ();
  CtrlY();
  EXPECT_EQ(Cell(2, 2), 25);
  EXPECT_EQ(state().PictureCells[2][2], 25);
  EXPECT_EQ(state().BackupCells[2][2], 25);
}

TEST_F(UndoRedo, ColourToolFillStyleAnchorsAndClipboardStay) {
  LeftClickCell(0, 0);
  KeyPass('5');  // copy cell (0, 0)
  RightClickCell(0, 0);
  LeftClickCell(0, 0);
  ChooseColor(99);
  KeyPass('3');
  RightClickCell(4, 4);  // a line anchor
  KeyPass('a');
  const EditorState kept = state();
  CtrlZ();
  EXPECT_EQ(Cell(0, 0), 0);  // the pixel is undone
  EXPECT_EQ(state().ChosenColor, 99);
  EXPECT_EQ(state().CurrentTool, kLineTool);
  EXPECT_EQ(state().FillStyle, kept.FillStyle);
  EXPECT_EQ(state().LineAnchor, (CellPoint{4, 4}));
  EXPECT_EQ(state().ClipCells, kept.ClipCells);
  EXPECT_EQ(state().ClipLastX, 0);
}

TEST_F(UndoRedo, CellsUnderThePointerArePaintedWithThePointerHidden) {
  Box(0, 0, 3, 3);
  MoveToCell(0, 0);  // the pointer over a cell the undo paints
  CtrlZ();
  EXPECT_EQ(library.state().pointerVisible, 1);
  Park();  // the pointer moves on and puts back what it covered
  EXPECT_EQ(Cell(0, 0), 0);
  CtrlY();
  EXPECT_EQ(Cell(0, 0), 25);
}

TEST_F(UndoRedo, PreviewsLightsHelpSavesPalettesAndToolChangesMakeNoStep) {
  Box(1, 1, 2, 2);
  const Picture boxed = Now();
  KeyPass('4');
  RightClickCell(0, 0);
  MoveToCell(5, 5);  // an ellipse preview
  KeyPass('5');
  RightClickCell(0, 0);
  LeftClickCell(2, 2);  // a copy
  KeyPass('1');
  KeyPass('u');
  KeyPass('o');
  KeyPass('o');
  TypePass("h\x1B");  // the help viewer and back
  TypePass("p\r");    // the palette prompt left blank
  Park();
  KeyPass(' ');  // a light on the screen only
  KeyPass('1');  // which the tool change wipes
  ASSERT_EQ(Now(), boxed);
  CtrlZ();
  EXPECT_EQ(state().ConfirmationText.substr(0, 9), "Undo: box");
  CtrlZ();
  EXPECT_EQ(state().ConfirmationText.substr(0, 15), "Nothing to undo");
}

TEST_F(UndoRedo, ACommitThatChangesNoCellIsNoStep) {
  KeyPass('f');
  KeyPass('f');  // the same colour again
  KeyPass('2');
  LeftClickCell(3, 3);  // a box commit with no anchor draws nothing
  Park();
  KeyPass('y');  // a uniform picture flipped is the same picture
  CtrlZ();
  EXPECT_EQ(state().ConfirmationText, "Undo: fill");
  EXPECT_EQ(Cell(3, 3), 0);
  CtrlZ();
  EXPECT_EQ(state().ConfirmationText, "Nothing to undo");
}

TEST_F(UndoRedo, AStrokeThatLeavesTheGridAndComesBackIsStillOneStep) {
  MoveToCell(0, 0);
  Press(1);
  MoveToCell(1, 0);
  MoveTo(600, 300);  // out of the grid with the button held
  MoveToCell(2, 0);
  Press(0);
  LeftClickCell(5, 5);  // a stroke of its own
  Park();
  ASSERT_EQ(Cell(2, 0), 25);
  CtrlZ();
  EXPECT_EQ(Cell(5, 5), 0);
  EXPECT_EQ(Cell(2, 0), 25);
  CtrlZ();
  EXPECT_EQ(Cell(0, 0), 0);
  EXPECT_EQ(Cell(1, 0), 0);
  EXPECT_EQ(Cell(2, 0), 0);
  EXPECT_EQ(state().ConfirmationText, "Undo: pixel");
}

TEST_F(UndoRedo, TheTipLineSaysWhatWasUndoneAndRedone) {
  Park();
  CtrlZ();
  EXPECT_TRUE(TipLineShows("Nothing to undo"));
  KeyPass('f');
  ChooseColor(40);
  LeftClickCell(0, 0);
  Park();
  KeyPass('r');
  CtrlZ();
  EXPECT_TRUE(TipLineShows("Undo: rotate"));
  CtrlZ();
  CtrlZ();
  EXPECT_TRUE(TipLineShows("Undo: fill" + std::string(34, ' ')));
  CtrlY();
  EXPECT_TRUE(TipLineShows("Redo: fill"));
  CtrlY();
  CtrlY();
  CtrlY();
  EXPECT_TRUE(TipLineShows("Nothing to redo"));
  // It stays while nothing happens, also with the pointer over the grid.
  MoveToCell(2, 2);
  CtrlZ();
  Pass(3);
  EXPECT_TRUE(TipLineShows("Undo: rotate"));
  // A move brings the tool-tips back, on a cleared line.
  MoveToCell(3, 2);
  EXPECT_EQ(state().ConfirmationText, "");
  EXPECT_TRUE(TipLineShows("The drawing grid" + std::string(28, ' ')));
}

TEST_F(UndoRedo, TheKeysMeanNothingElseAndPlainZAndYStillFlipAndNothing) {
  LeftClickCell(0, 0);
  Park();
  KeyPass('y');  // the flip still runs from "y"
  EXPECT_EQ(Cell(0, 15), 25);
  KeyPass('z');  // and "z" does nothing
  EXPECT_EQ(Cell(0, 15), 25);
  EXPECT_EQ(state().ConfirmationText, "");
  CtrlZ();
  EXPECT_EQ(Cell(0, 0), 25);
  EXPECT_EQ(Cell(0, 15), 0);
}

}  // namespace
}  // namespace dravik13::editor
