#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/drivers/mouse_driver.h"
#include "platform/video_card/video_card.h"
#include "tests/video/card_fixture.h"
#include "video/surface_state.h"

namespace dravik13::video::testing {
namespace {

// 640 by 480 with 8 bits: page n starts at line 480n of video memory.
class DisplayPagesTest : public CardTest {
 protected:
  struct StartAt {
    uint16_t firstPixel, firstLine;
    bool operator==(const StartAt&) const = default;
  };
  // The display starts programmed since the last ClearMade.
  std::vector<StartAt> DisplayStarts() const {
    std::vector<StartAt> starts;
    for (const platform::Cpu& in : Requests(0x10, 0x4F07)) starts.push_back({in.cx(), in.dx()});
    return starts;
  }
  void ClearMade() { made.clear(); }
  uint32_t ShownAt(uint16_t x, uint16_t y) const { return uint32_t(y) * 640 + x; }

  static uint8_t Marker(int x, int y) { return uint8_t((x * 3 + y * 5) % 200 + 20); }
  // Video memory lines 0 to 1439 (pages 0 to 2) painted with their own marks.
  void PaintPages() {
    for (int y = 0; y < 3 * 480; ++y)
      for (int x = 0; x < 640; ++x) At8(x, y) = Marker(x, y);
  }
  std::vector<uint8_t> Page(int page) { return Bytes(size_t(page) * 480 * 640, 480 * 640); }
  // The pointer's arrow at (x, y) of a page: its tip is black, the pixel
  // below the tip white.
  bool ArrowAt(int page, int x, int y) {
    return At8(x, page * 480 + y) == 0 && At8(x + 1, page * 480 + y + 1) == 15;
  }
};

TEST_F(DisplayPagesTest, ScrollPositionsStopAtZero) {
  Start();
  library->SetDisplayStart(50, 7);
  ClearMade();
  library->ScrollDisplayX(-100);
  EXPECT_EQ(library->state().scrollX, 0);
  library->ScrollDisplayY(-8);
  EXPECT_EQ(library->state().scrollY, 0);
  library->ScrollDisplayY(30);
  library->SetDisplayStart(-5, -1);
  EXPECT_EQ(DisplayStarts(), (std::vector<StartAt>{{0, 7}, {0, 0}, {0, 30}, {0, 0}}));
  EXPECT_EQ(machine->video().displayStart(), 0u);
  // No wrap to the other end past the largest position.
  library->SetDisplayStart(32000, 0);
  library->ScrollDisplayX(32000);
  EXPECT_EQ(library->state().scrollX, 32767);
}

TEST_F(DisplayPagesTest, ScrollingIsRelativeToTheShownPage) {
  Start();
  library->ShowPage(1);
  ClearMade();
  library->SetDisplayStart(10, 20);
  EXPECT_EQ(DisplayStarts(), (std::vector<StartAt>{{10, 500}}));
  EXPECT_EQ(machine->video().displayStart(), ShownAt(10, 500));
  library->ScrollDisplayX(5);
  library->ScrollDisplayY(-3);
  EXPECT_EQ(DisplayStarts().back(), (StartAt{15, 497}));
}

TEST_F(DisplayPagesTest, AFixedPageIgnoresTheScrollPosition) {
  Start();
  library->SetDisplayStart(10, 20);
  library->FixPage(1);
  ClearMade();
  library->ShowPage(1);
  EXPECT_EQ(DisplayStarts(), (std::vector<StartAt>{{0, 480}}));
  // While it is shown, scrolling only records the position.
  library->SetDisplayStart(30, 40);
  library->ScrollDisplayX(1);
  library->ScrollDisplayY(1);
  EXPECT_EQ(DisplayStarts().size(), 1u);
  EXPECT_EQ(library->state().scrollX, 31);
  EXPECT_EQ(library->state().scrollY, 41);
  library->UnfixPage(1);
  library->ScrollDisplayX(0);
  EXPECT_EQ(DisplayStarts().back(), (StartAt{31, 521}));
  // Page numbers count modulo 32; another page's bit leaves this one alone.
  library->FixPage(33);
  library->ScrollDisplayX(0);
  EXPECT_EQ(DisplayStarts().size(), 2u);
  library->UnfixPage(1);
  library->FixPage(2);
  library->ScrollDisplayX(0);
  EXPECT_EQ(DisplayStarts().size(), 3u);
  // Back on an unfixed page the scroll position counts again.
  library->ShowPage(0);
  EXPECT_EQ(DisplayStarts().back(), (StartAt{31, 41}));
}

TEST_F(DisplayPagesTest, ShowingTheShownPageOrOneTooFarDoesNothing) {
  Start();
  PaintPages();
  machine->mouse().MoveTo(100, 50);
  library->ShowMouse();
  const std::vector<uint8_t> before = Bytes(0, 3 * 480 * 640);
  ClearMade();
  library->ShowPage(0);
  library->ShowPage(int16_t(library->GetPageCount() + 1));
  EXPECT_TRUE(made.empty());
  EXPECT_EQ(Bytes(0, 3 * 480 * 640), before);
  EXPECT_EQ(library->state().displayPage, 0);
}

// Pages the card cannot show whole, or whose lines pass line 65535 (a 64 MB
// card holds 217 more pages of 640x480, but 16-bit line numbers reach only
// into page 136), are refused with no change at all.
TEST_F(DisplayPagesTest, PagesOutsideTheCardOrPastSixteenBitLinesAreRefused) {
  Start(0x101, 0, 64, 64u << 20);
  ASSERT_EQ(library->GetPageCount(), 217);
  machine->mouse().MoveTo(100, 50);
  library->ShowMouse();
  const std::vector<uint8_t> before = Bytes(0, 480 * 640);
  for (int16_t page : {-1, -480, 136, 137, 217}) {
    ClearMade();
    library->ShowPage(page);
    EXPECT_TRUE(made.empty()) << page;
    EXPECT_EQ(library->state().displayPage, 0) << page;
    EXPECT_EQ(library->state().displayYOrigin, 0) << page;
    EXPECT_EQ(Bytes(0, 480 * 640), before) << page;
  }
  // The last page whose lines all have 16-bit numbers is shown.
  library->ShowPage(135);
  EXPECT_EQ(library->state().displayYOrigin, int16_t(135 * 480));
  EXPECT_EQ(machine->video().displayStart(), ShownAt(0, 135 * 480));
  EXPECT_TRUE(ArrowAt(135, 100, 50));
}

// At 800x600 on a 64 MB card page 108 is the last whose lines have 16-bit
// numbers; drawing on a later one would land on an early page.
TEST_F(DisplayPagesTest, DrawPagesPastSixteenBitLinesAreRefused) {
  Start(0x103, 0, 64, 64u << 20);
  ASSERT_GT(library->GetPageCount(), 120);
  library->SetDrawPage(108);
  EXPECT_EQ(library->state().yOrigin, int16_t(108 * 600));
  library->SetDrawPage(109);
  library->SetDrawPage(127);
  EXPECT_EQ(library->GetDrawPage(), 108);
  EXPECT_EQ(library->state().yOrigin, int16_t(108 * 600));
}

// With an EMS surface current the pointer still lives on the screen: drawn
// there, carried to the new page, and the EMS surface never touched.
TEST_F(DisplayPagesTest, ThePointerStaysOnTheScreenWhileAnEmsSurfaceIsCurrent) {
  Start();
  PaintPages();
  const std::vector<uint8_t> page0 = Page(0), page1 = Page(1);
  platform::Cpu allocate = platform::Cpu::WithAx(0x4300);
  allocate.set_bx(1);
  machine->Interrupt(0x67, allocate);
  ASSERT_EQ(allocate.ah(), 0);
  library->SetEmsSurface(allocate.dx(), 100, 50);
  library->ClearScreen(7);
  machine->mouse().MoveTo(20, 10);
  library->ShowMouse();
  EXPECT_TRUE(ArrowAt(0, 20, 10));
  machine->mouse().MoveTo(30, 20);
  library->UpdateMouse();
  EXPECT_TRUE(ArrowAt(0, 30, 20));
  library->ShowPage(1);
  EXPECT_EQ(library->state().displayYOrigin, 480);  // the screen's height, not the surface's
  EXPECT_TRUE(ArrowAt(1, 30, 20));
  EXPECT_EQ(Page(0), page0);
  library->HideMouse();
  EXPECT_EQ(Page(1), page1);
  // The EMS surface is still current and holds only what was drawn on it.
  EXPECT_EQ(library->GetScreenWidth(), 100);
  EXPECT_EQ(library->GetScreenHeight(), 50);
  for (int16_t y = 0; y < 50; ++y)
    for (int16_t x = 0; x < 100; ++x) ASSERT_EQ(library->GetPixel(x, y), 7) << x << "," << y;
}

TEST_F(DisplayPagesTest, ThePointerMovesToTheNewPageAndLeavesNoTraceOnTheOld) {
  Start();
  PaintPages();
  const std::vector<uint8_t> page0 = Page(0), page1 = Page(1), page2 = Page(2);
  machine->mouse().MoveTo(100, 50);
  library->ShowMouse();
  ASSERT_TRUE(ArrowAt(0, 100, 50));
  library->SetSpriteKey(5);
  library->SetDrawPage(2);
  machine->mouse().MoveTo(300, 200);  // recorded, not yet drawn
  // The old page keeps its pointer until the new page is on display.
  bool oldPageHadPointer = false;
  machine->SetInterruptObserver([&](uint8_t vector, const platform::Cpu& in) {
    if (vector == 0x10 && in.ax() == 0x4F07) oldPageHadPointer = ArrowAt(0, 100, 50);
  });
  library->ShowPage(1);
  EXPECT_TRUE(oldPageHadPointer);
  EXPECT_EQ(Page(0), page0);
  EXPECT_TRUE(ArrowAt(1, 300, 200));
  EXPECT_EQ(Page(2), page2);
  EXPECT_EQ(machine->video().displayStart(), ShownAt(0, 480));
  // The drawing target and key are as they were.
  EXPECT_EQ(library->state().spriteKey, 5);
  EXPECT_EQ(library->state().yOrigin, 960);
  EXPECT_EQ(library->state().pointerVisible, 1);
  library->HideMouse();
  EXPECT_EQ(Page(1), page1);
}

TEST_F(DisplayPagesTest, AHiddenPointerStaysHidden) {
  Start();
  PaintPages();
  const std::vector<uint8_t> before = Bytes(0, 3 * 480 * 640);
  library->ShowPage(2);
  EXPECT_EQ(Bytes(0, 3 * 480 * 640), before);
  EXPECT_EQ(library->state().displayYOrigin, 960);
  EXPECT_EQ(machine->video().displayStart(), ShownAt(0, 960));
}

// The flip waits for the end of the retrace under way and the start of the
// next; a status port that never changes must not hang it.
TEST_F(DisplayPagesTest, TheRetraceWaitEnds) {
  struct PortCase {
    const char* name;
    std::function<uint8_t(int)> status;  // by read number
    int atLeast;
  };
  const PortCase cases[] = {
      {"retrace under way", [](int n) { return n < 3    ? 0x08
                                               : n < 10 ? 0x00
                                                        : 0x08; }, 11},
      {"always in retrace", [](int) { return 0xFF; }, 1},
      {"never in retrace", [](int) { return 0x00; }, 1},
  };
  for (const PortCase& c : cases) {
    Start();
    machine->mouse().MoveTo(10, 10);
    library->ShowMouse();
    int reads = 0;
    bool startedFirst = false;
    machine->InstallPort(
        firmware::kInputStatusPort,
        [&] {
          if (reads == 0) startedFirst = !DisplayStarts().empty();
          return c.status(reads++);
        },
        nullptr);
    library->ShowPage(1);
    EXPECT_GE(reads, c.atLeast) << c.name;
    EXPECT_TRUE(startedFirst) << c.name;
    EXPECT_TRUE(ArrowAt(1, 10, 10)) << c.name;
    EXPECT_FALSE(ArrowAt(0, 10, 10)) << c.name;
  }
  // The card's own status port.
  Start();
  library->ShowMouse();
  library->ShowPage(1);
  EXPECT_TRUE(ArrowAt(1, 0, 0));
}

TEST_F(DisplayPagesTest, TheLogicalHeightStaysWithinTheModeAndTheMemory) {
  Start();
  library->SetLogicalSize(640, 200);
  EXPECT_EQ(library->GetScreenHeight(), 480);
  EXPECT_EQ(Count(0x10, 0x4F06), 1u);  // only asked; the width did not change
  // 16 MB of 640-byte lines hold 26214 of them: 54 pages of 480.
  EXPECT_EQ(library->GetPageCount(), 53);
  library->SetLogicalSize(640, 30000);
  EXPECT_EQ(library->GetScreenHeight(), 26214);
  EXPECT_EQ(library->GetPageCount(), 0);
  library->SetLogicalSize(640, 960);
  EXPECT_EQ(library->GetPageCount(), 26);
  EXPECT_EQ(library->state().savedHeight, 960);
  machine->mouse().MoveTo(5000, 5000);
  EXPECT_EQ(library->MouseY(), 960);
}

TEST_F(DisplayPagesTest, AWiderLogicalScreenChangesTheLinesEverywhere) {
  Start();
  library->SetLogicalSize(1024, 600);
  const SurfaceState& state = library->state();
  EXPECT_EQ(state.width, 1024);
  EXPECT_EQ(state.bytesPerLine, 1024);
  EXPECT_EQ(state.savedBytesPerLine, 1024);
  EXPECT_EQ(state.savedWidth, 1024);
  EXPECT_EQ(state.height, 600);
  EXPECT_EQ(machine->video().bytesPerLine(), 1024);
  EXPECT_EQ(library->GetPageCount(), 16384 / 600 - 1);
  machine->mouse().MoveTo(5000, 5000);
  EXPECT_EQ(library->MouseX(), 1024);
  EXPECT_EQ(library->MouseY(), 600);
  // Drawing follows the new lines.
  library->PutPixel(1000, 2, 9);
  EXPECT_EQ(Vram()[2 * 1024 + 1000], 9);
  // At 16 bits the line length counts pixels of two bytes.
  Start(0x111, 2);
  library->SetLogicalSize(800, 480);
  EXPECT_EQ(library->state().bytesPerLine, 1600);
  EXPECT_EQ(machine->video().bytesPerLine(), 1600);
}

TEST_F(DisplayPagesTest, ALineLengthTheCardRefusesChangesNothing) {
  Start();
  // Lines longer than 16 MB / 480 bytes: the card keeps its 640.
  library->SetLogicalSize(-20000, 480);
  library->SetLogicalSize(-1, 480);
  EXPECT_EQ(library->state().width, 640);
  EXPECT_EQ(library->state().bytesPerLine, 640);
  EXPECT_EQ(machine->video().bytesPerLine(), 640);
}

}  // namespace
}  // namespace dravik13::video::testing
