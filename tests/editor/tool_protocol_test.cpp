// The tools, the palette, the keys and the menu words, used as a user uses
// them: keys, pointer moves and button presses, then the screen read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/drivers/keyboard.h"
#include "platform/drivers/mouse_driver.h"
#include "platform/memory.h"
#include "tests/editor/editor_fixture.h"
#include "video/surface_state.h"

namespace dravik13::editor {
namespace {

using Cells = std::set<std::pair<int, int>>;

// Helpers here act through keys and clicks, so they leave traces: Paint and FillWith change the
// chosen colour, and Paint also leaves tool 1 selected and the pointer on the painted cell.
class Tools : public testing::EditorFixture {
 protected:
  // The grid cells that hold colour, over the whole 16 by 16 grid.
  Cells CellsOf(int32_t colour) {
    // Reads the screen, not the cell arrays, so an uncommitted preview counts too. Tests park the
    // pointer first, because a pointer drawn over a cell would be read as its colour.
    Cells found;
    for (int c = 0; c < 16; ++c)
      for (int r = 0; r < 16; ++r)
        if (Cell(c, r) == colour) found.insert({c, r});
    return found;
  }
  void Paint(int c, int r, int colour) {
    // The colour must be chosen before the click, which paints with whatever is chosen then. Key 1
    // also restores the grid from the backup, which wipes an open preview.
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
  // The argument is a button mask: 1 is left, 0 is none, and 3 further down is both.
  Press(1);
  MoveToCell(2, 1);
  MoveToCell(3, 2);
  Press(0);
  MoveToCell(5, 5);
  Park();
  // No test step chose a colour, so 25 is the one the editor starts with. Cell (5, 5) is absent
  // because the button was up by then.
  EXPECT_EQ(CellsOf(25), (Cells{{1, 1}, {2, 1}, {3, 2}}));
  // A pixel needs no separate commit: the stroke is already in both the picture and the backup
  // array.
  EXPECT_EQ(state().PictureCells[2][1], 25);
  EXPECT_EQ(state().BackupCells[3][2], 25);
}

TEST_F(Tools, EyedropperPicksTheCellsColourAndMovesTheMarker) {
  Paint(3, 3, 7);
  ChooseColor(30);
  RightClickCell(3, 3);
  Park();
  EXPECT_EQ(state().ChosenColor, 7);
  // Palette entry k has its corner at x = 350 + 8 * (k / 16), y = 1 + 8 * (k % 16). Entry 7 gives
  // (350, 57) and entry 30 gives (358, 113). The marker is drawn in colour 15.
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
  // The key flips FillStyle between 1, transparent, and -1, opaque.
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
  // Both buttons arrive in one pass, so the right one has to be handled first: a commit before the
  // anchor exists would draw nothing and leave the anchor set.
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
  // The light stands right of the grid, which makes (15, 0) a near cell and (0, 15) a far one.
  MoveTo(400, 50);
  KeyPass(' ');
  Park();
  EXPECT_LT(Cell(15, 0), 31);
  EXPECT_GE(Cell(15, 0), 16);
  EXPECT_LT(Cell(0, 15), Cell(15, 0));  // further from the light
  EXPECT_EQ(state().BackupCells[15][0], 31);
  KeyPass('1');
  Park();
  // All 16 * 16 cells are back at 31, since the light never reached the backup.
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

// The first three hit squares: (360, 10) lies in column 1, row 1, so 1 * 16 + 1 = 17. The next
// three hit black pixels around the squares and take colour 0. The last three lie just outside the
// area that picks, so the starting colour 25 stays.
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
  // From 15 to 16 the marker jumps from the foot of the first column to the top of the second. Its
  // frame is then at (358, 1), and the entry's own colour starts one pixel further in.
  ChooseColor(15);
  KeyPass(']');
  Park();
  EXPECT_EQ(state().ChosenColor, 16);
  EXPECT_EQ(Pixel(358, 1), 15);
  EXPECT_EQ(Pixel(359, 2), 16);
  // Goes 24, 25, 26 and back to 25, so the marker has left both neighbours and each must be
  // redrawn whole.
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
  // Taken as letters, these scan codes would be H, P, K, M, a semicolon and I. Some are commands,
  // such as H for help, so an extended key must not be read as a character.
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
  // EndStatus gives -1 when the program is still running after the action, and the exit status
  // otherwise.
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
  // Text memory holds two bytes a cell with the character first, 80 cells a row. Row 12, column 23
  // is cell 11 * 80 + 22 = 902, at offset 1804.
  for (size_t i = 0; i < goodbye.size(); ++i)
    shown +=
        char(machine.memory().Read8(platform::FarPtr{0xB800, uint16_t((11 * 80 + 22 + i) * 2)}));
  EXPECT_EQ(shown, goodbye);
  // The cell just before is blank, so the text starts exactly at column 23.
  EXPECT_EQ(machine.memory().Read8(platform::FarPtr{0xB800, uint16_t((11 * 80 + 21) * 2)}), ' ');
}

}  // namespace
}  // namespace dravik13::editor

namespace dravik13::editor {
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
  // Each operation runs once with the pointer shown and once hidden; the ShowMouse at the end
  // restores the shown state the next round starts from.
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
}  // namespace dravik13::editor

namespace dravik13::editor {
namespace {

class Strokes : public Tools {
 protected:
  // The pointer jumps to cell (c, r) between two passes, as a fast hand
  // moves it, and one pass sees it.
  void JumpToCell(int c, int r) {
    machine.mouse().MoveTo(8 * c + 4, 8 * r + 4);
    Pass();
  }
  void CtrlZ() {
    machine.keyboard().Push(0x1A, 0x2C, platform::shift_flags::kCtrl);
    Pass();
  }
};

TEST_F(Strokes, AFastStrokePaintsEveryCellOnTheLinesBetweenItsPositions) {
  MoveToCell(1, 1);
  Press(1);
  JumpToCell(9, 4);   // eight across, three down
  JumpToCell(3, 12);  // six back, eight down
  Press(0);
  JumpToCell(14, 14);  // moves after the release paint nothing
  const Cells painted = CellsOf(25);
  const Cells first{{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 3}, {7, 3}, {8, 4}, {9, 4}};
  const Cells second{{9, 4}, {8, 5}, {7, 6}, {7, 7}, {6, 8}, {5, 9}, {4, 10}, {4, 11}, {3, 12}};
  Cells path = first;
  path.insert(second.begin(), second.end());
  EXPECT_EQ(painted, path);
  // No gap: every painted cell but the ends touches two others on the path.
  for (const auto& [c, r] : path) {
    int neighbours = 0;
    for (const auto& [c2, r2] : path)
      if (std::max(std::abs(c - c2), std::abs(r - r2)) == 1) ++neighbours;
    const bool end = std::pair{c, r} == std::pair{1, 1} || std::pair{c, r} == std::pair{3, 12};
    EXPECT_GE(neighbours, end ? 1 : 2) << c << "," << r;
  }
  EXPECT_EQ(state().PictureCells[5][3], 25);  // the preview follows cell by cell
  EXPECT_EQ(state().BackupCells[7][7], 25);
  CtrlZ();  // the stroke is one step
  EXPECT_EQ(CellsOf(25), Cells{});
}

TEST_F(Strokes, AStrokeLeavingTheGridPaintsUpToItsEdgeAndGoesOnWhenItComesBack) {
  MoveToCell(12, 2);
  Press(1);
  machine.mouse().MoveTo(300, 20);  // cell (37, 2), beyond the 16 by 16 grid
  Pass();
  JumpToCell(10, 2);  // and back in
  Press(0);
  EXPECT_EQ(CellsOf(25), (Cells{{10, 2}, {11, 2}, {12, 2}, {13, 2}, {14, 2}, {15, 2}}));
  // Nothing beyond the grid was painted.
  EXPECT_EQ(UnderPointer([&] { return Pixel(8 * 16 + 4, 8 * 2 + 4); }), 0);
}

TEST_F(Strokes, APressThatStartsOutsideTheGridPaintsFromWhereItEnters) {
  MoveTo(600, 30);
  Press(1);
  JumpToCell(8, 3);
  JumpToCell(10, 3);
  Press(0);
  EXPECT_EQ(CellsOf(25), (Cells{{8, 3}, {9, 3}, {10, 3}}));
}

TEST_F(Strokes, PaletteDragsAndTheEyedropperKeepTheirWays) {
  // Held on the palette and dragged down its first column: each pass takes
  // the square under the pointer, and nothing is painted.
  MoveTo(353, 4);
  Press(1);
  machine.mouse().MoveTo(353, 60);
  Pass();
  EXPECT_EQ(state().ChosenColor, 7);
  Press(0);
  EXPECT_EQ(CellsOf(7), Cells{});
  Paint(4, 4, 40);
  Paint(8, 4, 41);
  // The eyedropper held across two cells takes the colour under it each pass.
  MoveToCell(4, 4);
  Press(2);
  EXPECT_EQ(state().ChosenColor, 40);
  JumpToCell(8, 4);
  EXPECT_EQ(state().ChosenColor, 41);
  Press(0);
  EXPECT_EQ(CellsOf(41), (Cells{{8, 4}}));  // and paints nothing between
}

class LeavingPreviews : public Tools {
 protected:
  // The grid under the pointer shows what BackupCells holds.
  bool GridAsCommitted() {
    for (int c = 0; c < 16; ++c)
      for (int r = 0; r < 16; ++r)
        if (Cell(c, r) != state().BackupCells[c][r]) return false;
    return true;
  }
};

// Each tool with a preview, its anchor (if any) at cell (2, 2), the pointer
// on cell (6, 5), then out of the grid: the grid is as committed again.
TEST_F(LeavingPreviews, APreviewGoesWhenThePointerLeavesTheGrid) {
  Paint(0, 15, 33);  // something for paste and lighting to show
  KeyPass('5');
  RightClickCell(0, 15);
  LeftClickCell(0, 15);
  for (char tool : {'2', '3', '4', '5', '6', '7'}) {
    SCOPED_TRACE(std::string("tool ") + tool);
    FillWith(31);
    ChooseColor(25);
    KeyPass(tool);
    if (tool <= '5') RightClickCell(2, 2);
    MoveToCell(6, 5);
    for (auto [x, y] : {std::pair{200, 40}, std::pair{60, 200}}) {  // right of, below the grid
      MoveToCell(6, 5);
      ASSERT_FALSE(GridAsCommitted()) << "a preview is drawn";
      MoveTo(x, y);
      EXPECT_TRUE(GridAsCommitted()) << "left for " << x << "," << y;
      MoveToCell(6, 5);  // and it comes back with the pointer
      EXPECT_FALSE(GridAsCommitted());
    }
    KeyPass('\x1B');  // Esc: no anchor left
    KeyPass('1');
  }
}

TEST_F(LeavingPreviews, EscDropsTheStartedShapesAnchorAndItsPreview) {
  for (char tool : {'2', '3', '4', '5'}) {
    SCOPED_TRACE(std::string("tool ") + tool);
    KeyPass(tool);
    RightClickCell(2, 2);
    MoveToCell(7, 6);
    ASSERT_FALSE(CellsOf(25).empty());
    KeyPass('\x1B');
    EXPECT_EQ(CellsOf(25), Cells{});  // the preview goes
    EXPECT_EQ(state().CurrentTool, tool - '0');
    MoveToCell(8, 8);  // and no other comes back
    EXPECT_EQ(CellsOf(25), Cells{});
    LeftClickCell(8, 8);  // a commit without an anchor draws nothing
    EXPECT_EQ(CellsOf(25), Cells{});
  }
  EXPECT_EQ(state().BoxAnchor, kNoAnchor);
  EXPECT_EQ(state().LineAnchor, kNoAnchor);
  EXPECT_EQ(state().EllipseAnchor, kNoAnchor);
}

TEST_F(LeavingPreviews, EscKeepsTheAnchorsOfOtherTools) {
  KeyPass('3');
  RightClickCell(1, 1);
  KeyPass('2');
  RightClickCell(4, 4);
  KeyPass('\x1B');
  EXPECT_EQ(state().BoxAnchor, kNoAnchor);
  EXPECT_EQ(state().LineAnchor, (CellPoint{1, 1}));
}

class PanelPixels : public testing::EditorFixture {
 protected:
  // Every pixel of the tool list, from the heading "Tools" to below
  // "7. Lighting", as wide as its longest name.
  std::vector<int32_t> ToolList() {
    std::vector<int32_t> pixels;
    for (int y = 300; y <= 435; ++y)
      for (int x = 400; x < 400 + 8 * 11; ++x) pixels.push_back(Pixel(x, y));
    return pixels;
  }
  void ChooseByKeys(int colour) {
    while (state().ChosenColor < colour) KeyPass(']');
    while (state().ChosenColor > colour) KeyPass('[');
    Pass();
  }
};

TEST_F(PanelPixels, TheChosenColoursNumberNeverTouchesTheToolList) {
  Park();
  ChooseByKeys(0);
  const std::vector<int32_t> withZero = ToolList();
  ChooseByKeys(45);
  EXPECT_EQ(ToolList(), withZero);
  ChooseByKeys(255);
  EXPECT_EQ(ToolList(), withZero);
  // "5." and "6." are whole: drawn again in their place they change nothing.
  const std::vector<int32_t> before = ToolList();
  std::string copy = "5. Copy";
  services.PrintText(400, 385, copy, 2, 0);
  copy = "6. Paste";
  services.PrintText(400, 402, copy, 2, 0);
  EXPECT_EQ(ToolList(), before);
  // The number stays at (371, 391), in 255 on 127, up to the tool names.
  std::set<int32_t> number;
  for (int x = 371; x <= 399; ++x)
    for (int y = 391; y <= 406; ++y) number.insert(Pixel(x, y));
  EXPECT_EQ(number, (std::set<int32_t>{255, 127}));
}

// The pointer's arrow, one word a row, the most significant bit leftmost: a
// pixel is left alone where the first has a 1, else white (15) where the
// second has a 1, else black (0).
constexpr std::array<uint16_t, 16> kArrowClear = {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF,
                                                  0x00FF, 0x007F, 0x003F, 0x003F, 0x01FF, 0x10FF,
                                                  0x30FF, 0xF87F, 0xF87F, 0xFC7F};
constexpr std::array<uint16_t, 16> kArrowWhite = {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00,
                                                  0x7E00, 0x7F00, 0x7F80, 0x7800, 0x6C00, 0x4600,
                                                  0x0600, 0x0300, 0x0300, 0x0000};

struct OnTopCase {
  const char* name;
  int x, y;
};

void PrintTo(const OnTopCase& place, std::ostream* out) { *out << place.name; }

class PointerOnTop : public testing::EditorFixture,
                     public ::testing::WithParamInterface<OnTopCase> {};

TEST_P(PointerOnTop, TheWholeArrowShowsOverWhatEachPassRedraws) {
  const OnTopCase& place = GetParam();
  MoveTo(place.x, place.y);
  Pass(3);
  for (int row = 0; row < 16; ++row)
    for (int column = 0; column < 16; ++column) {
      const uint16_t bit = uint16_t(0x8000 >> column);
      if (kArrowClear[row] & bit) continue;
      EXPECT_EQ(Pixel(place.x + column, place.y + row), (kArrowWhite[row] & bit) ? 15 : 0)
          << "arrow pixel " << column << "," << row;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, PointerOnTop,
    ::testing::Values(OnTopCase{"MenuWordSave", 372, 149}, OnTopCase{"ToolBox", 402, 336},
                      OnTopCase{"GridLines", 14, 14}, OnTopCase{"FillStyleLabel", 20, 342},
                      OnTopCase{"ChosenColourNumber", 372, 392}, OnTopCase{"StatusLine", 30, 462},
                      OnTopCase{"RealSizePreview", 492, 2}),
    [](const auto& each) { return std::string(each.param.name); });

}  // namespace
}  // namespace dravik13::editor
