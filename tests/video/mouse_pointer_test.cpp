/*
 * Moves a simulated mouse and checks what the library's pointer does to the screen. Showing the
 * pointer saves the pixels beneath it and draws the image, updating it moves it to the driver's
 * latest position, and hiding it puts the saved pixels back. The tests therefore compare the page
 * before and after, mostly over a pattern that gives away a misplaced restore. The later ones
 * cover the transparent key, other pixel sizes, page switching and a replaced image.
 */
#include <gtest/gtest.h>

#include "platform/drivers/mouse_driver.h"
#include "tests/video/video_fixture.h"
#include "video/surface_state.h"

namespace dravik13::video::testing {
namespace {

// The arrow as drawn: B black, W white, dot transparent.
constexpr const char* kArrow[16] = {
    "BB..............", "BWB.............", "BWWB............", "BWWWB...........",
    "BWWWWB..........", "BWWWWWB.........", "BWWWWWWB........", "BWWWWWWWB.......",
    "BWWWWWWWWB......", "BWWWWBBBBB......", "BWWBWWB.........", "BWB.BWWB........",
    "BB..BWWB........", ".....BWWB.......", ".....BWWB.......", "......BBB.......",
};

class MousePointerTest : public VideoTest {
 protected:
  // Neighbouring pixels differ, by 3 across and 5 down before the remainder, so pixels put back
  // one place off would show.
  void PaintCoordinates() {
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) Screen8(x, y) = Marker(x, y);
  }
  // Values run from 20 to 219 and so never equal the arrow's black 0 and white 15 or the
  // transparent 255.
  static uint8_t Marker(int x, int y) { return uint8_t((x * 3 + y * 5) % 200 + 20); }
  void MoveMouse(int x, int y) { machine.mouse().MoveTo(x, y); }
  std::vector<uint8_t> Page() {
    return std::vector<uint8_t>(card->videoMemory(), card->videoMemory() + 640 * 480);
  }
  // Checks the arrow at (px, py) over the coordinate screen, clipped.
  void ExpectArrowAt(int px, int py) {
    // Every pixel is checked, not just the arrow's square, so stray writes are found too. The
    // ASSERT leaves only this helper at the first mismatch; the calling test goes on.
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        int column = x - px, row = y - py;
        // The range tests come first and keep kArrow from being indexed outside its 16 by 16;
        // everything beyond counts as transparent.
        char shape = column >= 0 && column < 16 && row >= 0 && row < 16 ? kArrow[row][column] : '.';
        uint8_t expected = shape == 'B' ? 0 : shape == 'W' ? 15 : Marker(x, y);
        ASSERT_EQ(Screen8(x, y), expected) << x << "," << y;
      }
  }
};

TEST_F(MousePointerTest, TheDriverCallsTheHandlerWithPositionAndButtons) {
  Start();
  MoveMouse(100, 50);
  machine.mouse().SetButtons(2);
  EXPECT_EQ(library->MouseX(), 100);
  EXPECT_EQ(library->MouseY(), 50);
  EXPECT_EQ(library->MouseButtons(), 2);
  // The limit is one past the last pixel (639, 479), so the pointer can end up entirely off the
  // screen.
  MoveMouse(700, 500);  // the ranges end at the width and height themselves
  EXPECT_EQ(library->MouseX(), 640);
  EXPECT_EQ(library->MouseY(), 480);
}

TEST_F(MousePointerTest, ShowDrawsTheArrowAndHideLeavesNoTrace) {
  Start();
  PaintCoordinates();
  const std::vector<uint8_t> before = Page();
  MoveMouse(100, 50);
  library->ShowMouse();
  ExpectArrowAt(100, 50);
  // Saving again here would store the arrow itself as background, and the single HideMouse below
  // would then leave it behind.
  library->ShowMouse();  // no nesting
  library->HideMouse();
  EXPECT_EQ(Page(), before);
  library->HideMouse();  // hidden already
  EXPECT_EQ(Page(), before);
}

TEST_F(MousePointerTest, AtTheEdgesOnlyTheVisiblePartIsSavedDrawnAndPutBack) {
  // In order: 4 columns visible, 10 rows visible, 10 columns by 5 rows, nothing at all, and a
  // single column.
  const std::pair<int, int> positions[] = {{636, 10}, {0, 470}, {630, 475}, {640, 480}, {639, 0}};
  for (auto [x, y] : positions) {
    Start();
    PaintCoordinates();
    const std::vector<uint8_t> before = Page();
    MoveMouse(x, y);
    library->ShowMouse();
    ExpectArrowAt(x, y);
    library->HideMouse();
    EXPECT_EQ(Page(), before) << x << "," << y;
  }
}

TEST_F(MousePointerTest, MovingLeavesNoTrace) {
  Start();
  PaintCoordinates();
  const std::vector<uint8_t> before = Page();
  library->ShowMouse();
  // The step from (5, 5) to (12, 9) and the last one, by a single pixel, overlap the old square.
  // The old pixels must be put back before the new ones are saved, or parts of the arrow would be
  // saved as background.
  for (auto [x, y] : {std::pair{5, 5}, {12, 9}, {630, 470}, {300, 200}, {301, 200}}) {
    MoveMouse(x, y);
    library->UpdateMouse();
    ExpectArrowAt(x, y);
  }
  ClearRequests();
  library->UpdateMouse();  // still: nothing happens
  EXPECT_EQ(requests.size(), 0u);
  library->HideMouse();
  EXPECT_EQ(Page(), before);
}

TEST_F(MousePointerTest, IndexTwoFiftyFiveUnderThePointerStaysAndTheKeyCanBeDropped) {
  Start();
  library->FillBox(0, 0, 639, 479, 255);
  library->ShowMouse();
  EXPECT_EQ(Screen8(15, 0), 255);  // transparent part of the arrow
  EXPECT_EQ(Screen8(1, 1), 15);
  EXPECT_EQ(Screen8(0, 0), 0);
  library->HideMouse();
  library->FillBox(0, 0, 639, 479, 40);
  // Without a key the 255s in the image are drawn like any other pixel, so the whole 16 by 16
  // square becomes opaque and column 16 is the first to keep 40.
  library->SetPointerKey(-1);
  library->ShowMouse();
  EXPECT_EQ(Screen8(15, 0), 255);  // the image's transparent value, drawn
  EXPECT_EQ(Screen8(15, 15), 255);
  EXPECT_EQ(Screen8(16, 0), 40);
}

TEST_F(MousePointerTest, DrawingUnderAVisiblePointerLeavesAHoleWhenItMoves) {
  Start();
  library->ShowMouse();
  // The pixels saved by ShowMouse predate this box, so moving the pointer writes the old zeros
  // over the full 16 by 16 square, transparent parts included. Hiding the pointer, drawing, then
  // showing it again, as done further down, avoids that.
  library->FillBox(0, 0, 99, 99, 7);
  MoveMouse(50, 50);
  library->UpdateMouse();
  EXPECT_EQ(Screen8(15, 15), 0);  // old pixels put back over the box
  EXPECT_EQ(Screen8(20, 20), 7);
  library->HideMouse();
  library->FillBox(0, 0, 99, 99, 7);
  library->ShowMouse();
  library->HideMouse();
  EXPECT_EQ(Screen8(55, 55), 7);
}

TEST_F(MousePointerTest, ThePointerIsBuiltInEveryPixelSize) {
  struct {
    uint16_t mode;
    uint32_t white, transparent;
  } cases[] = {{0x110, 0xFFFF, 0x00FF}, {0x111, 0xFFFF, 0x00FF}, {0x112, 0x00FFFFFF, 0xFF}};
  for (auto c : cases) {
    Start(c.mode);
    const PointerBlock& image = library->state().pointerImage;
    const int size = c.mode == 0x112 ? 4 : 2;
    // Copying into a zeroed 32-bit value lets 2-byte and 4-byte pixels be compared alike; the
    // image is 16 pixels a row.
    auto pixel = [&](int x, int y) {
      uint32_t value = 0;
      std::memcpy(&value, image.pixels() + (y * 16 + x) * size, size_t(size));
      return value;
    };
    EXPECT_EQ(pixel(1, 1), c.white);
    EXPECT_EQ(pixel(0, 0), 0u);
    EXPECT_EQ(pixel(15, 0), c.transparent);
    library->FillBox(0, 0, 20, 20, 0x00010203);
    // Read back instead of written out, since the packed form of 0x010203 depends on the mode.
    const uint32_t under = c.mode == 0x112 ? Screen32(15, 0) : Screen16(15, 0);
    library->ShowMouse();
    EXPECT_EQ(c.mode == 0x112 ? Screen32(1, 1) : Screen16(1, 1), c.white);
    EXPECT_EQ(c.mode == 0x112 ? Screen32(15, 0) : Screen16(15, 0), under);
    library->HideMouse();
    EXPECT_EQ(c.mode == 0x112 ? Screen32(1, 1) : Screen16(1, 1), under);
  }
}

TEST_F(MousePointerTest, ThePointerLandsOnTheDisplayedPageWhateverPageIsDrawn) {
  Start();
  library->SetDrawPage(1);
  library->ShowMouse();
  EXPECT_EQ(Screen8(1, 1), 15);                      // page 0
  // Page 1 begins at row 480, so its pixel (1, 1) is at 640 * 481 + 1, where the arrow would be
  // white.
  EXPECT_EQ(card->videoMemory()[640 * 481 + 1], 0);  // page 1 untouched
  EXPECT_EQ(library->state().yOrigin, 480);          // drawing origin kept
}

TEST_F(MousePointerTest, SetPointerShapeReplacesTheImage) {
  Start();
  // 16 by 16 bytes, row by row, with 0xFF as the transparent value: index 17 is column 1 of row 1,
  // and (2, 2) lets the box show through.
  std::vector<uint8_t> shape(256, 0xFF);
  shape[0] = 0x33;
  shape[17] = 0x44;
  PutBytes(0, shape);
  library->SetPointerShape(0, kBufferSegment);
  library->FillBox(0, 0, 30, 30, 9);
  library->ShowMouse();
  EXPECT_EQ(Screen8(0, 0), 0x33);
  EXPECT_EQ(Screen8(1, 1), 0x44);
  EXPECT_EQ(Screen8(2, 2), 9);
}

}  // namespace
}  // namespace dravik13::video::testing
