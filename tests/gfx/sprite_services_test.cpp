/*
 * Takes rectangles off the screen into sprite blocks and draws them back, checking the blocks byte
 * by byte and the screen pixel by pixel. A block starts with two little-endian words, the width
 * and the height each less one, followed by the pixels row by row, one byte each in the 8-bit mode
 * SetUp() chooses. Each test starts on a screen cleared to 0.
 */
#include "tests/gfx/services_fixture.h"
#include "tests/gfx/stray_writes.h"

namespace dravik13::gfx_test {
namespace {

class SpriteServicesTest : public ServicesTest {
 protected:
  void SetUp() override {
    SetMode(320, 200, 8);
    library->ClearScreen(0);
  }

  // The block is passed by value and handed back, so the caller's own copy stays as it was for
  // comparison.
  std::vector<uint8_t> Get(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                           std::vector<uint8_t> sprite = {}) {
    services->GetSpriteInto(x1, y1, x2, y2, sprite);
    return sprite;
  }
  void Put(int16_t x, int16_t y, std::vector<uint8_t> sprite) {
    services->PutSpriteFrom(x, y, sprite);
  }
  std::vector<int32_t> Pixels(int x1, int y1, int x2, int y2) {
    std::vector<int32_t> pixels;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) pixels.push_back(library->GetPixel(int16_t(x), int16_t(y)));
    return pixels;
  }
};

TEST_F(SpriteServicesTest, ARectangleTakenGrowsTheBlockAndIsDrawnBack) {
  for (int y = 3; y <= 5; ++y)
    for (int x = 2; x <= 5; ++x) library->PutPixel(int16_t(x), int16_t(y), 10 * y + x);
  // The corners are given bottom right first, and the block still starts with the top left pixel,
  // 32. Its header 3, 0, 2, 0 means 4 by 3 pixels, 16 bytes in all.
  const std::vector<uint8_t> sprite = Get(5, 5, 2, 3);
  EXPECT_EQ(sprite,
            (std::vector<uint8_t>{3, 0, 2, 0, 32, 33, 34, 35, 42, 43, 44, 45, 52, 53, 54, 55}));
  Put(100, 50, sprite);
  EXPECT_EQ(Pixels(99, 49, 104, 53),
            (std::vector<int32_t>{0,  0,  0, 0, 0,  0,  0,  32, 33, 34, 35, 0, 0, 42, 43,
                                  44, 45, 0, 0, 52, 53, 54, 55, 0,  0,  0,  0, 0, 0,  0}));
}

TEST_F(SpriteServicesTest, PixelsOffTheScreenKeepWhatTheCallersBlockHeld) {
  // Of the 4 by 4 rectangle from (-2, -2), only its columns and rows 2 and 3 lie on the screen,
  // exactly the box filled here.
  library->FillBox(0, 0, 1, 1, 9);
  // A larger block keeps its length; what lies off the screen stays 0xEE.
  std::vector<uint8_t> sprite = Get(-2, -2, 1, 1, std::vector<uint8_t>(30, 0xEE));
  ASSERT_EQ(sprite.size(), 30u);
  EXPECT_EQ(sprite[0], 3);
  EXPECT_EQ(sprite[2], 3);
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      EXPECT_EQ(sprite[4 + 4 * row + column], row >= 2 && column >= 2 ? 9 : 0xEE);
  // Header and pixels take 4 + 16 bytes, so byte 20 is the first past the sprite.
  EXPECT_EQ(sprite[20], 0xEE);
  // Wholly above or left of the screen: nothing at all.
  EXPECT_EQ(Get(-20, 0, -1, 10, {1, 2, 3}), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(SpriteServicesTest, BlocksLargerThanASegmentAreNotTaken) {
  // 320 by 205 pixels: 65604 bytes.
  EXPECT_TRUE(Get(0, 0, 319, 204).empty());
  // One row fewer makes 65284 bytes, below 65536. Rows 200 to 203 are off the screen and still
  // count towards the size.
  EXPECT_EQ(Get(0, 0, 319, 203).size(), 4u + 320 * 204);
}

TEST_F(SpriteServicesTest, ABlockShorterThanItsHeaderSaysIsNotDrawn) {
  // 4 by 4 pixels are 20 bytes.
  std::vector<uint8_t> sprite = {3, 0, 3, 0};
  sprite.resize(20, 6);
  std::vector<uint8_t> shortened(sprite.begin(), sprite.end() - 1);
  // The three blocks are one byte short, a header of the largest sizes with a single pixel byte,
  // and half a header.
  std::vector<uint32_t> stray = StrayWrites(*machine, [&] {
    Put(10, 10, shortened);
    Put(10, 10, {0xFF, 0xFF, 0xFF, 0xFF, 1});
    Put(10, 10, {3, 0});
  });
  EXPECT_TRUE(stray.empty());
  EXPECT_EQ(Pixels(10, 10, 13, 13), std::vector<int32_t>(16, 0));
  // The complete block does draw, so it was the length that kept the others off the screen.
  Put(10, 10, sprite);
  EXPECT_EQ(Pixels(10, 10, 13, 13), std::vector<int32_t>(16, 6));
}

TEST_F(SpriteServicesTest, TheKeyLeavesItsPixelsOut) {
  library->ClearScreen(4);
  library->SetSpriteKey(0);
  Put(0, 0, {1, 0, 0, 0, 0, 8});
  EXPECT_EQ(Pixels(0, 0, 1, 0), (std::vector<int32_t>{4, 8}));
}

}  // namespace
}  // namespace dravik13::gfx_test
