// The demo's scenes on a fresh machine: what each leaves on the card, and
// the card's state that a screenshot cannot show.
#include "apps/gfxdemo/demo_scenes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "apps/gfxdemo/demo_palette.h"
#include "ems/manager.h"
#include "gfx/services.h"
#include "platform/machine.h"
#include "platform/video_card/video_card.h"
#include "video/library.h"
#include "video/surface_state.h"

namespace dravik13::gfxdemo {
namespace {

using namespace layout;

const std::string kRight{'\0', 0x4D}, kDown{'\0', 0x50}, kLeft{'\0', 0x4B}, kHome{'\0', 0x47};

class DemoScenesTest : public testing::Test {
 protected:
  DemoScenesTest()
      : library(machine),
        ems(machine),
        services(library, ems, machine),
        demo(machine, library, ems, services) {}

  void Steps(int count) {
    for (int i = 0; i < count; ++i) demo.Step();
  }
  uint32_t DisplayStartLine() const {
    return machine.video().displayStart() / library.state().savedBytesPerLine;
  }

  platform::Machine machine;
  video::Library library;
  ems::Manager ems;
  gfx::Services services;
  Demo demo;
};

TEST_F(DemoScenesTest, TheArrowsScrollTheLogicalScreenThroughTheDisplayStart) {
  demo.Start(Scene::kScrolling);
  EXPECT_EQ(library.GetScreenWidth(), kLogicalWidth);
  EXPECT_EQ(library.GetScreenHeight(), kLogicalHeight);
  for (const std::string& key : {kRight, kRight, kRight, kDown, kDown}) demo.HandleKey(key);
  EXPECT_EQ(demo.scrollX(), 48);
  EXPECT_EQ(demo.scrollY(), 32);
  // Line 32 of a line of 1280 bytes, pixel 48.
  EXPECT_EQ(machine.video().displayStart(), 32u * 1280 + 48);
  // Never before the start nor past the far edges.
  for (int i = 0; i < 10; ++i) demo.HandleKey(kLeft);
  EXPECT_EQ(machine.video().displayStart(), 32u * 1280);
  for (int i = 0; i < 100; ++i) demo.HandleKey(kRight);
  for (int i = 0; i < 100; ++i) demo.HandleKey(kDown);
  EXPECT_EQ(machine.video().displayStart(), 480u * 1280 + 640);
  demo.HandleKey(kHome);
  EXPECT_EQ(machine.video().displayStart(), 0u);
  // The next scene has the plain screen back.
  demo.HandleKey(kRight);
  demo.HandleKey("1");
  EXPECT_EQ(library.GetScreenWidth(), 640);
  EXPECT_EQ(library.GetBytesPerLine(), 640);
  EXPECT_EQ(machine.video().displayStart(), 0u);
  // The cells, as they lie in video memory.
  demo.HandleKey("5");
  for (auto [x, y] : {std::pair{0, 0}, {700, 40}, {1279, 959}, {33, 65}}) {
    const size_t cell = size_t(x / kScrollCell + 3 * (y / kScrollCell)) % kScrollCells.size();
    EXPECT_EQ(library.GetPixel(int16_t(x), int16_t(y + 0)), kScrollCells[cell].index)
        << x << "," << y;
  }
}

// Over the light cells of the scrolling scene the captions stand on the dark
// background: every pixel of their lines is a letter's or the background's.
TEST_F(DemoScenesTest, TheScrollingScenesCaptionsStandOutFromTheCells) {
  demo.Start(Scene::kScrolling);
  for (auto [top, characters] : {std::pair{8, 60}, {464, 20}}) {
    int lit = 0;
    for (int y = top; y < top + 16; ++y)
      for (int x = 8; x < 8 + 8 * characters; ++x) {
        const uint8_t pixel = library.GetPixel(int16_t(x), int16_t(y));
        ASSERT_TRUE(pixel == kTitle.index || pixel == kBackground.index) << x << "," << y;
        lit += pixel == kTitle.index;
      }
    EXPECT_GT(lit, 100) << "the line at " << top;
  }
}

TEST_F(DemoScenesTest, PagesTakeTurnsOnDisplayWithThePointerOnTheOneShown) {
  demo.Start(Scene::kPages);
  ASSERT_GE(library.GetPageCount(), 1);
  services.SetMousePosition(100, 100);
  Steps(kPageFlipFrames - 1);
  EXPECT_EQ(DisplayStartLine(), 0u);
  Steps(1);
  EXPECT_EQ(DisplayStartLine(), 480u);
  EXPECT_EQ(library.state().pointerVisible, 1);
  // Page 0 got its pixels back; the pointer (black tip) is on page 1.
  library.SetDrawPage(0);
  EXPECT_EQ(library.GetPixel(100, 100), kPageZero.index);
  library.SetDrawPage(1);
  EXPECT_EQ(library.GetPixel(100, 100), 0);
  Steps(kPageFlipFrames);
  EXPECT_EQ(DisplayStartLine(), 0u);
  // Leaving puts page 0 on display without the pointer.
  demo.HandleKey("2");
  EXPECT_EQ(library.state().pointerVisible, 0);
  EXPECT_EQ(DisplayStartLine(), 0u);
}

TEST_F(DemoScenesTest, QuittingKeysEndTheDemoAndOthersDoNot) {
  demo.Start(Scene::kText);
  EXPECT_TRUE(demo.HandleKey(""));
  EXPECT_TRUE(demo.HandleKey("x"));
  EXPECT_TRUE(demo.HandleKey(kRight));
  EXPECT_TRUE(demo.HandleKey("8"));
  EXPECT_EQ(demo.scene(), Scene::kText);
  EXPECT_TRUE(demo.HandleKey("3"));
  EXPECT_EQ(demo.scene(), Scene::kShapes);
  for (const char* key : {"q", "Q", "\x1B"}) EXPECT_FALSE(demo.HandleKey(key)) << key;
  demo.End();
  EXPECT_TRUE(machine.video().isText());
}

TEST_F(DemoScenesTest, TheStoredPicturesComeBackWholeFromBothMemories) {
  demo.Start(Scene::kStoredImages);
  for (int16_t y = 0; y < kPictureHeight; ++y)
    for (int16_t x = 0; x < kPictureWidth; ++x) {
      const int32_t fromEms = library.GetPixel(int16_t(kEmsCopyX + x), int16_t(kCopiesY + y));
      ASSERT_EQ(library.GetPixel(int16_t(kXmsCopyX + x), int16_t(kCopiesY + y)), fromEms)
          << x << "," << y;
      ASSERT_NE(fromEms, kBackground.index) << x << "," << y;
    }
  EXPECT_EQ(library.GetPixel(kEmsCopyX + 5, kCopiesY + 5), kPicture.index);
  EXPECT_EQ(library.GetPixel(kEmsCopyX + kPictureWidth / 2, kCopiesY + kPictureHeight / 2),
            kPictureMark.index);
  // The place it was drawn is wiped.
  EXPECT_EQ(library.GetPixel(kPictureX + 5, kPictureY + 5), kBackground.index);
  // Shown again, the blocks are used again rather than allocated anew.
  const uint16_t freePages = ems.EmsFreePages();
  demo.HandleKey("6");
  EXPECT_EQ(ems.EmsFreePages(), freePages);
}

}  // namespace
}  // namespace dravik13::gfxdemo
