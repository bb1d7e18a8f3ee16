// The editor screen after start-up and in the passes of the main loop, read
// back pixel by pixel.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/editor/editor_fixture.h"

namespace dravik13::editor {
namespace {

using ScreenTest = testing::EditorFixture;

// Reads the screen back after passes of the main loop. Texts are checked by the colours in their
// area and not by their letters.
class Screen : public ScreenTest {
 protected:
  // Under the pointer.
  std::set<int32_t> Colours(int x1, int y1, int x2, int y2) {
    return UnderPointer([&] {
      std::set<int32_t> found;
      for (int x = x1; x <= x2; ++x)
        for (int y = y1; y <= y2; ++y) found.insert(Pixel(x, y));
      return found;
    });
  }
  // A text of n characters at (x, y): its cells hold only these two colours,
  // and both appear.
  void ExpectText(int x, int y, int characters, int32_t foreground, int32_t background) {
    // A character cell is 8 by 16 pixels. Comparing the sets for equality fails on a stray third
    // colour and also when no text was drawn, since then the foreground is missing.
    EXPECT_EQ(Colours(x, y, x + 8 * characters - 1, y + 15),
              (std::set<int32_t>{foreground, background}))
        << "text at " << x << "," << y;
  }
};

TEST_F(Screen, StartsWithThePixelToolColour25TransparentPreviewOnAndNoAnchor) {
  Pass();
  EXPECT_EQ(state().CurrentTool, 1);
  EXPECT_EQ(state().ChosenColor, 25);
  EXPECT_EQ(state().FillStyle, 1);
  EXPECT_EQ(state().FillStyleText, "transparent");
  EXPECT_EQ(state().PreviewOn, 1);
  EXPECT_EQ(state().BoxAnchor, kNoAnchor);
  EXPECT_EQ(state().LineAnchor, kNoAnchor);
  EXPECT_EQ(state().EllipseAnchor, kNoAnchor);
  EXPECT_EQ(state().GridWidth, 16);
  EXPECT_EQ(state().GridHeight, 16);
}

TEST_F(Screen, EmptyGridOutlinesInColour1OverX0To128) {
  Park();
  for (int x = 0; x <= 140; ++x)
    for (int y = 0; y <= 140; ++y) {
      // Sixteen cells of 8 pixels take x 0 to 127, and the closing line is at 128. Reading on to
      // 140 shows that nothing is drawn past it.
      const bool inGrid = x <= 128 && y <= 128;
      const bool outline = inGrid && (x % 8 == 0 || y % 8 == 0);
      ASSERT_EQ(Pixel(x, y), outline ? 1 : 0) << x << "," << y;
    }
}

TEST_F(Screen, PaletteSquaresRunDownTheColumnsWithTheMarkerOn25) {
  Park();
  for (int k = 0; k < 256; ++k) {
    // The entries run down columns of 16. Entry 25 is in column 1, row 9, so its square starts at
    // (358, 73).
    const int x = 350 + 8 * (k / 16), y = 1 + 8 * (k % 16);
    const bool marked = k == 25;
    for (int dx = 0; dx < 8; ++dx)
      for (int dy = 0; dy < 8; ++dy) {
        const bool border = dx == 0 || dy == 0 || dx == 7 || dy == 7;
        // The marker covers only the rim of the square, and the inner 6 by 6 pixels keep the
        // entry's own colour.
        ASSERT_EQ(Pixel(x + dx, y + dy), marked && border ? 15 : k) << "entry " << k;
      }
  }
  // The squares cover y 1 to 128, so the rows just above and just below them must stay black.
  EXPECT_EQ(Pixel(350, 0), 0);
  EXPECT_EQ(Pixel(400, 129), 0);
}

TEST_F(Screen, MenuWordsHeadingsAndToolNamesAtTheirPlaces) {
  Park();
  const int menuY[] = {130, 147, 164, 181, 198, 215};
  // The length has to be exact: one character too many would still pass on blanks, but one that
  // reaches into another text's colours would not.
  for (int y : menuY) ExpectText(370, y, y == 130 ? 6 : 7, 2, 0);  // New"n" is 6 long
  ExpectText(370, 232, 32, 2, 0);
  ExpectText(400, 300, 5, 2, 0);
  const int toolY[] = {317, 334, 351, 368, 385, 402, 419};
  const int toolLength[] = {8, 6, 7, 10, 7, 8, 11};
  ExpectText(400, toolY[0], toolLength[0], 2, 1);  // the current tool is highlighted
  for (int i = 1; i < 7; ++i) ExpectText(400, toolY[i], toolLength[i], 2, 0);
  ExpectText(0, 340, 11, 2, 0);  // "transparent"
}

TEST_F(Screen, ChosenColourFrameSwatchAndNumber) {
  Park();
  for (int x = 350; x <= 370; ++x)
    for (int y = 390; y <= 410; ++y) {
      const bool frame = x == 350 || x == 370 || y == 390 || y == 410;
      // The frame is 21 pixels on a side and filled with the chosen colour, 25 at the start.
      ASSERT_EQ(Pixel(x, y), frame ? 15 : 25) << x << "," << y;
    }
  ExpectText(371, 391, 3, 25, 153);  // " 25", in 25 on 153
}

struct MarkerCase {
  int colour, x, y;
};

// Moves the marker away from its start on 25, so each case checks both the new square and the
// repair of the old one.
class MarkerTest : public Screen, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(MarkerTest, OutlinesTheChosenEntrysOwnSquare) {
  const MarkerCase& marker = GetParam();
  ChooseColor(marker.colour);
  Park();
  ASSERT_EQ(state().ChosenColor, marker.colour);
  for (int dx = 0; dx < 8; ++dx)
    for (int dy = 0; dy < 8; ++dy) {
      const bool border = dx == 0 || dy == 0 || dx == 7 || dy == 7;
      EXPECT_EQ(Pixel(marker.x + dx, marker.y + dy), border ? 15 : marker.colour);
    }
  // The square of 25 has its own colour back.
  EXPECT_EQ(Pixel(358, 73), 25);
}

// The squares follow from the entry number: 255 is column 15, row 15, so x = 350 + 120 and y = 1 +
// 120. Entry 16 is the top of the second column, and 7 is row 7 of the first.
INSTANTIATE_TEST_SUITE_P(Corners, MarkerTest,
                         ::testing::Values(MarkerCase{0, 350, 1}, MarkerCase{255, 470, 121},
                                           MarkerCase{16, 358, 1}, MarkerCase{7, 350, 57}));

// A pointer position and the single menu row it should highlight, with -1 for none.
struct HoverCase {
  int x, y;
  int highlighted;  // menu row, or -1
};

class MenuHoverTest : public Screen, public ::testing::WithParamInterface<HoverCase> {};

TEST_P(MenuHoverTest, HighlightsTheBandsWordAndShowsItsTip) {
  const HoverCase& hover = GetParam();
  static const char* const kTips[] = {"Creates a new picture                       ",
                                      "Saves the current picture                   ",
                                      "Loads a new picture                         ",
                                      "Exits Dravik 13                             ",
                                      "Opens the help file                         ",
                                      "Redesignates grid and clears current picture"};
  MoveTo(hover.x, hover.y);
  // All six rows are checked, so a second row left highlighted fails too.
  for (int row = 0; row < 6; ++row)
    EXPECT_EQ(state().MenuHighlight[row], row == hover.highlighted ? 1 : 0) << row;
  EXPECT_EQ(state().StatusText, hover.highlighted < 0 ? "" : kTips[hover.highlighted]);
  // The tips are padded to 44 characters, the length of the longest, so a shorter one covers all
  // of the one before it.
  if (hover.highlighted >= 0) {
    ExpectText(0, 464, 44, 9, 0);
  } else {
    EXPECT_EQ(Colours(0, 464, 639, 479), (std::set<int32_t>{0}));
  }
}

// The cases sit on the edges of the bands, which don't quite follow the words. Row 3 begins at y =
// 180 though its word is drawn from 181, and row 5 at 212 or above though its word starts at 215.
// Across, x 371 to 401 counts, and 370 and 402 do not.
INSTANTIATE_TEST_SUITE_P(Bands, MenuHoverTest,
                         ::testing::Values(HoverCase{380, 130, 0}, HoverCase{380, 146, 0},
                                           HoverCase{380, 163, 1}, HoverCase{380, 164, 2},
                                           HoverCase{380, 179, 2}, HoverCase{380, 180, 3},
                                           HoverCase{380, 195, 3}, HoverCase{380, 196, 4},
                                           HoverCase{380, 212, 5}, HoverCase{380, 227, 5},
                                           HoverCase{380, 228, -1}, HoverCase{380, 129, -1},
                                           HoverCase{371, 140, 0}, HoverCase{401, 140, 0},
                                           HoverCase{370, 140, -1}, HoverCase{402, 140, -1}));

TEST_F(Screen, HoveredMenuWordIsDrawnOnColour1) {
  MoveTo(380, 150);  // Save
  // The move sets the highlight, and this further pass makes sure the word has been redrawn with
  // it.
  Pass();
  // The text is redrawn under the shown pointer; read beside the pointer's square.
  ExpectText(370, 147, 1, 2, 1);
  // x = 402 is 370 + 4 * 8, the fifth character, which is clear of the pointer at 380. The first
  // character, x 370 to 377, ends left of it.
  ExpectText(402, 147, 3, 2, 1);
  ExpectText(370, 130, 6, 2, 0);
}

struct TipCase {
  int x, y;
  const char* tip;
};

class ToolTipTest : public Screen, public ::testing::WithParamInterface<TipCase> {};

TEST_P(ToolTipTest, ShowsTheTipOfWhatIsUnderThePointer) {
  MoveTo(GetParam().x, GetParam().y);
  EXPECT_EQ(state().StatusText, GetParam().tip);
}

// The areas are tried just inside and just outside their edges. The palette's tip begins at x =
// 351 although its squares begin at 350, and the fill style's covers y 341 to 347 only.
INSTANTIATE_TEST_SUITE_P(
    Areas, ToolTipTest,
    ::testing::Values(TipCase{0, 0, "The drawing grid"}, TipCase{127, 127, "The drawing grid"},
                      TipCase{128, 20, ""}, TipCase{20, 128, ""},
                      TipCase{401, 318, "The selected tool. Press 1 to 7 to select"},
                      TipCase{455, 426, "The selected tool. Press 1 to 7 to select"},
                      TipCase{400, 318, ""}, TipCase{351, 2, "The palette"},
                      TipCase{477, 127, "The palette"}, TipCase{350, 2, ""},
                      TipCase{362, 392, "The chosen color"}, TipCase{378, 408, "The chosen color"},
                      TipCase{361, 400, ""}, TipCase{0, 341, "Fill style"},
                      TipCase{175, 347, "Fill style"}, TipCase{176, 344, ""}, TipCase{100, 340, ""},
                      TipCase{100, 348, ""}));

TEST_F(Screen, StatusLineClearedWhenTheTipGoes) {
  MoveTo(20, 20);
  ExpectText(0, 464, 16, 9, 0);  // "The drawing grid"
  // Park takes the pointer to a place without a tip, and the whole line must then be black, not
  // just the 16 characters written before.
  Park();
  EXPECT_EQ(Colours(0, 464, 639, 479), (std::set<int32_t>{0}));
}

TEST_F(Screen, FillStyleLabelHighlightsAndTogglesOncePerPress) {
  MoveTo(50, 344);
  EXPECT_EQ(state().FillStyleHighlight, 1);
  Pass();
  ExpectText(0, 340, 11, 2, 1);
  Press(1);
  EXPECT_EQ(state().FillStyle, -1);
  // The button stays down for three more passes. The style flips when the button goes down, not on
  // each pass that finds it held.
  Pass(3);
  EXPECT_EQ(state().FillStyle, -1);  // held: not flipped again
  Press(0);
  Pass();
  EXPECT_EQ(state().FillStyle, -1);
  // Two more full clicks flip the style to 1 and back to -1, so the label ends on Opaque.
  Press(1);
  Press(0);
  Press(1);
  Press(0);
  Park();
  EXPECT_EQ(state().FillStyle, -1);
  // Padded to the 11 characters of "transparent", so that drawing it wipes the longer word.
  EXPECT_EQ(state().FillStyleText, "Opaque     ");
  ExpectText(0, 340, 6, 2, 0);                                   // "Opaque"
  EXPECT_EQ(Colours(48, 340, 87, 355), (std::set<int32_t>{0}));  // and five blanks
}

TEST_F(Screen, PreviewShowsPictureCellsAndStopsWhenSwitchedOff) {
  LeftClickCell(2, 3);
  Park();
  // The preview shows one pixel per cell from (490, 0), so cell (2, 3) is at (492, 3).
  EXPECT_EQ(Pixel(492, 3), 25);
  EXPECT_EQ(Pixel(491, 3), 0);
  EXPECT_EQ(Pixel(506, 0), 0);  // 16 columns: x 490..505
  // The o key switches the preview off here and on again below. The cell painted in between shows
  // only after the second o.
  KeyPass('o');
  ChooseColor(40);
  LeftClickCell(4, 4);
  Park();
  EXPECT_EQ(Pixel(494, 4), 0);  // not redrawn while off
  KeyPass('o');
  Pass();
  EXPECT_EQ(Pixel(494, 4), 40);
}

TEST_F(Screen, NewPictureOfTenByTenClearsEverythingBeyondIt) {
  // Cell (14, 14) lies outside the coming 10 by 10 grid, so its paint must be wiped along with the
  // old outline.
  LeftClickCell(14, 14);
  state().GridWidth = state().GridHeight = 10;
  KeyPass('n');
  Park();
  // 320 is 40 cells of 8 pixels, the largest grid the size prompt allows, so the whole drawing
  // area is read. The new outline ends at 10 * 8 = 80.
  for (int x = 0; x <= 320; ++x)
    for (int y = 0; y <= 320; ++y) {
      int32_t expected = 0;
      if (x <= 80 && y <= 80 && (x % 8 == 0 || y % 8 == 0)) expected = 1;
      ASSERT_EQ(Pixel(x, y), expected) << x << "," << y;
    }
  EXPECT_EQ(state().PictureCells[2][3], 0);
  EXPECT_EQ(state().ChosenColor, 25);
}

}  // namespace
}  // namespace dravik13::editor
