// The tools, the palette, the keys and the menu words, used as a user uses
// them: keys, pointer moves and button presses, then the screen read back.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/memory.h"
#include "tests/editor/editor_fixture.h"

namespace editor {
namespace {

using Cells = std::set<std::pair<int, int>>;

class Tools : public testing::EditorFixture {
 protected:
  // The grid cells that hold colour, over the whole 16 by 16 grid.
  Cells CellsOf(int32_t colour) {
    Cells found;
    for (int c = 0; c < 16; ++c)
      for (int r = 0; r < 16; ++r)
        if (Cell(c, r) == colour) found.insert({c, r});
    return found;
  }
  void Paint(int c, int r, int colour) {
    ChooseColor(colour);
    KeyPass('1');
    LeftClickCell(c, r);
  }
  void FillWith(int colour) {
    ChooseColor(colour);
    KeyPass('f');
  }
};

TEST_F(Tools, PixelToolPaintsWhileTheButtonIsHeld) {
  MoveToCell(1, 1);
  Press(1);
  MoveToCell(2, 1);
  MoveToCell(3, 2);
  Press(0);
  MoveToCell(5, 5);
  Park();
  EXPECT_EQ(CellsOf(25), (Cells{{1, 1}, {2, 1}, {3, 2}}));
  EXPECT_EQ(state().PictureCells[2][1], 25);
  EXPECT_EQ(state().BackupCells[3][2], 25);
}

TEST_F(Tools, EyedropperPicksTheCellsColourAndMovesTheMarker) {
  Paint(3, 3, 7);
  ChooseColor(30);
  RightClickCell(3, 3);
  Park();
  EXPECT_EQ(state().ChosenColor, 7);
  EXPECT_EQ(Pixel(350, 57), 15);   // the marker on entry 7
  EXPECT_EQ(Pixel(358, 113), 30);  // entry 30's square has its own colour back
}

TEST_F(Tools, BoxPreviewFollowsThePointerAndTheLeftButtonCommits) {
  KeyPass('2');
  RightClickCell(2, 3);
  EXPECT_EQ(state().BoxAnchor, (CellPoint{2, 3}));
  MoveToCell(5, 1);
  const Cells outline{{2, 1}, {3, 1}, {4, 1}, {5, 1}, {2, 2},
                      {5, 2}, {2, 3}, {3, 3}, {4, 3}, {5, 3}};
  EXPECT_EQ(CellsOf(25), outline);
  EXPECT_EQ(state().BackupCells[2][1], 0);  // a preview is not committed
  MoveToCell(3, 4);                         // the old preview goes
  EXPECT_EQ(CellsOf(25), (Cells{{2, 3}, {3, 3}, {2, 4}, {3, 4}}));
  LeftClickCell(5, 1);
  Park();
  EXPECT_EQ(CellsOf(25), outline);
  EXPECT_EQ(state().BackupCells[2][1], 25);
  EXPECT_EQ(state().PictureCells[5][3], 25);
  EXPECT_EQ(state().BoxAnchor, kNoAnchor);
  KeyPass('1');  // restores from the backup: the box stays
  Park();
  EXPECT_EQ(CellsOf(25), outline);
}

TEST_F(Tools, OpaqueBoxIsFilled) {
  KeyPass('a');
  KeyPass('2');
  RightClickCell(2, 3);
  LeftClickCell(5, 1);
  Park();
  Cells filled;
  for (int c = 2; c <= 5; ++c)
    for (int r = 1; r <= 3; ++r) filled.insert({c, r});
  EXPECT_EQ(CellsOf(25), filled);
}

TEST_F(Tools, BoxCommitWithoutAnchorDrawsNothing) {
  KeyPass('2');
  LeftClickCell(4, 4);
  Park();
  EXPECT_TRUE(CellsOf(25).empty());
  EXPECT_EQ(state().BoxAnchor, kNoAnchor);
}

TEST_F(Tools, BoxCornerIsTheCopySelectionsFirstCornerAfterATooLChange) {
  KeyPass('a');  // opaque; the copy tool makes it transparent again
  KeyPass('2');
  RightClickCell(2, 2);
  KeyPass('5');
  EXPECT_EQ(state().FillStyle, 1);
  MoveToCell(5, 4);
  EXPECT_EQ(
      CellsOf(25),
      (Cells{{2, 2}, {3, 2}, {4, 2}, {5, 2}, {2, 3}, {5, 3}, {2, 4}, {3, 4}, {4, 4}, {5, 4}}));
  EXPECT_EQ(state().ToolHighlight[4], 1);
}

TEST_F(Tools, LineAnchorSurvivesToolChangesAndTheLineCommits) {
  KeyPass('3');
  RightClickCell(0, 0);
  KeyPass('1');
  KeyPass('n');
  KeyPass('3');
  MoveToCell(3, 1);
  const Cells line{{0, 0}, {1, 0}, {2, 1}, {3, 1}};
  EXPECT_EQ(CellsOf(25), line);
  LeftClickCell(3, 1);
  Park();
  EXPECT_EQ(CellsOf(25), line);
  EXPECT_EQ(state().LineAnchor, kNoAnchor);
  EXPECT_EQ(state().BackupCells[2][1], 25);
}

TEST_F(Tools, EllipsePreviewsThenCommitsTheTwentyFourCells) {
  KeyPass('4');
  RightClickCell(0, 0);
  MoveToCell(4, 2);
  EXPECT_EQ(CellsOf(25), (Cells{{0, 0},
                                {0, 1},
                                {0, 2},
                                {1, 0},
                                {1, 2},
                                {2, 0},
                                {2, 2},
                                {3, 0},
                                {3, 2},
                                {4, 0},
                                {4, 1},
                                {4, 2}}));
  EXPECT_EQ(state().BackupCells[0][0], 0);
  LeftClickCell(6, 6);
  Park();
  EXPECT_EQ(CellsOf(25), (Cells{{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 0}, {1, 1}, {1, 5},
                                {1, 6}, {2, 0}, {2, 6}, {3, 0}, {3, 6}, {4, 0}, {4, 6}, {5, 0},
                                {5, 1}, {5, 5}, {5, 6}, {6, 1}, {6, 2}, {6, 3}, {6, 4}, {6, 5}}));
  EXPECT_EQ(state().EllipseAnchor, kNoAnchor);
}

TEST_F(Tools, BothButtonsSetTheAnchorAndCommitAOneCellShape) {
  KeyPass('4');
  MoveToCell(5, 5);
  Press(3);
  Press(0);
  Park();
  EXPECT_EQ(CellsOf(25), (Cells{{5, 5}}));
  EXPECT_EQ(state().EllipseAnchor, kNoAnchor);
}

TEST_F(Tools, CopyThenPastePreviewAndCommitTransparently) {
  Paint(3, 2, 40);
  Paint(6, 5, 41);
  Paint(11, 11, 42);  // under a clipboard cell of colour 0
  KeyPass('5');
  RightClickCell(6, 2);
  LeftClickCell(3, 5);
  EXPECT_EQ(state().ClipLastX, 3);
  EXPECT_EQ(state().ClipLastY, 3);
  EXPECT_EQ(state().BoxAnchor, kNoAnchor);
  KeyPass('6');
  MoveToCell(10, 10);
  EXPECT_EQ(Cell(10, 10), 40);
  EXPECT_EQ(Cell(13, 13), 41);
  EXPECT_EQ(Cell(11, 11), 42);
  EXPECT_EQ(state().BackupCells[10][10], 0);
  LeftClickCell(10, 10);
  KeyPass('1');
  Park();
  EXPECT_EQ(Cell(10, 10), 40);
  EXPECT_EQ(Cell(13, 13), 41);
  EXPECT_EQ(Cell(3, 2), 40);  // the copy left the picture alone
  EXPECT_EQ(state().PictureCells[13][13], 41);
}

TEST_F(Tools, LightingPreviewsThenCommitsAndFallsBackToThePixelTool) {
  FillWith(31);
  KeyPass('7');
  MoveToCell(0, 0);
  EXPECT_EQ(Cell(3, 0), 31);
  EXPECT_EQ(Cell(4, 0), 30);
  EXPECT_EQ(Cell(8, 0), 29);
  EXPECT_EQ(state().BackupCells[8][0], 31);
  MoveToCell(0, 0);
  Click(1);
  EXPECT_EQ(state().CurrentTool, 1);
  EXPECT_EQ(state().ToolHighlight[0], 1);
  EXPECT_EQ(state().ToolHighlight[6], 0);
  KeyPass('1');
  Park();
  EXPECT_EQ(Cell(8, 0), 29);
  EXPECT_EQ(state().PictureCells[12][0], 28);
}

TEST_F(Tools, SpaceBarOverThePaletteLightsTheGridUntilTheNextRestore) {
  FillWith(31);
  MoveTo(400, 50);
  KeyPass(' ');
  Park();
  EXPECT_LT(Cell(15, 0), 31);
  EXPECT_GE(Cell(15, 0), 16);
  EXPECT_LT(Cell(0, 15), Cell(15, 0));  // further from the light
  EXPECT_EQ(state().BackupCells[15][0], 31);
  KeyPass('1');
  Park();
  EXPECT_EQ(CellsOf(31).size(), 256u);
}

struct PaletteClick {
  int x, y;
  int32_t colour;
};

class PaletteClickTest : public Tools, public ::testing::WithParamInterface<PaletteClick> {};

TEST_P(PaletteClickTest, TakesThePixelUnderThePointer) {
  MoveTo(GetParam().x, GetParam().y);
  Click(1);
  EXPECT_EQ(state().ChosenColor, GetParam().colour);
}

INSTANTIATE_TEST_SUITE_P(OnAndOffTheSquares, PaletteClickTest,
                         ::testing::Values(PaletteClick{351, 1, 0}, PaletteClick{360, 10, 17},
                                           PaletteClick{477, 128, 255}, PaletteClick{400, 0, 0},
                                           PaletteClick{440, 131, 0}, PaletteClick{440, 135, 0},
                                           PaletteClick{440, 136, 25}, PaletteClick{350, 50, 25},
                                           PaletteClick{478, 50, 25}));

TEST_F(Tools, ColourKeysStopAtTheEndsAndMoveTheMarker) {
  ChooseColor(255);
  KeyPass(']');
  EXPECT_EQ(state().ChosenColor, 255);
  ChooseColor(0);
  KeyPass('[');
  EXPECT_EQ(state().ChosenColor, 0);
  ChooseColor(15);
  KeyPass(']');
  Park();
  EXPECT_EQ(state().ChosenColor, 16);
  EXPECT_EQ(Pixel(358, 1), 15);
  EXPECT_EQ(Pixel(359, 2), 16);
  ChooseColor(24);
  KeyPass(']');
  KeyPass(']');
  KeyPass('[');
  Park();
  EXPECT_EQ(state().ChosenColor, 25);
  EXPECT_EQ(Pixel(358, 65), 24);  // entry 24's square is whole again
  EXPECT_EQ(Pixel(358, 81), 26);
  EXPECT_EQ(Pixel(358, 73), 15);
}

TEST_F(Tools, UpperCaseKeysActLikeLowerCaseAndExtendedKeysDoNothing) {
  KeyPass('A');
  EXPECT_EQ(state().FillStyle, -1);
  KeyPass('3');
  for (uint8_t scan : {0x48, 0x50, 0x4B, 0x4D, 0x3B, 0x49}) ExtendedKeyPass(scan);
  EXPECT_EQ(state().CurrentTool, 3);
  EXPECT_EQ(state().FillStyle, -1);
  EXPECT_EQ(state().ChosenColor, 25);
  EXPECT_EQ(state().PreviewOn, 1);
}

TEST_F(Tools, MenuWordNewClearsThePicture) {
  Paint(4, 4, 40);
  MoveTo(400, 146);
  Click(1);
  Park();
  EXPECT_EQ(Cell(4, 4), 0);
  EXPECT_EQ(state().PictureCells[4][4], 0);
}

TEST_F(Tools, ClickBelowTheMenuDoesNothing) {
  Paint(4, 4, 40);
  MoveTo(400, 232);
  EXPECT_EQ(EndStatus([&] { Click(1); }), -1);
  Park();
  EXPECT_EQ(Cell(4, 4), 40);
}

TEST_F(Tools, MenuWordExitEndsTheProgramNormally) {
  MoveTo(400, 181);
  EXPECT_EQ(EndStatus([&] { Press(1); }), 0);
}

TEST_F(Tools, QuitRequestIsTakenAsExitAtTheNextPass) {
  Pass();
  machine.RequestQuit();
  EXPECT_EQ(EndStatus([&] { Pass(); }), 0);
}

TEST_F(Tools, QSaysGoodbyeOnRow12FromColumn23) {
  EXPECT_EQ(EndStatus([&] { KeyPass('Q'); }), 0);
  const std::string goodbye = "Thank you for using Dravik 13 v2.5";
  std::string shown;
  for (size_t i = 0; i < goodbye.size(); ++i)
    shown +=
        char(machine.memory().Read8(platform::FarPtr{0xB800, uint16_t((11 * 80 + 22 + i) * 2)}));
  EXPECT_EQ(shown, goodbye);
  EXPECT_EQ(machine.memory().Read8(platform::FarPtr{0xB800, uint16_t((11 * 80 + 21) * 2)}), ' ');
}

}  // namespace
}  // namespace editor

namespace editor {
namespace {

class Pointer : public testing::EditorFixture {
 protected:
  bool Shown() { return library.state().pointerVisible != 0; }
};

// A commit hides the pointer once and shows it at its end; the grid
// operations inside keep it hidden, so none reads it as picture.
TEST_F(Pointer, GridOperationsLeaveThePointerAsTheyFoundIt) {
  ASSERT_TRUE(Shown());
  using Operation = void (Editor::*)();
  for (Operation operation :
       {&Editor::RestoreGrid, &Editor::CaptureBackup, &Editor::CapturePicture}) {
    (editor.*operation)();
    EXPECT_TRUE(Shown());
    library.HideMouse();
    (editor.*operation)();
    EXPECT_FALSE(Shown());
    library.ShowMouse();
  }
  library.HideMouse();
  editor.LightCells(3, 3);
  editor.DrawCellBox(1, 1, 4, 4, 9);
  EXPECT_FALSE(Shown());
  library.ShowMouse();
  // Smoothing shows it again when it is done, as before.
  KeyPass('j');
  EXPECT_TRUE(Shown());
}

}  // namespace
}  // namespace editor
