// The helpers a program reaches for around the far-address operations, the
// colour table and true colours, called with literals as a program would.
#include <gtest/gtest.h>

#include "tests/video/card_fixture.h"
#include "video/far_block.h"

namespace dravik13::video::testing {
namespace {

class HelpersTest : public CardTest {};

TEST_F(HelpersTest, AStringBlockFeedsDrawTextAndIsFreedAfterwards) {
  Start();
  library->SelectBiosFont(1);
  library->ClearScreen(0);
  uint16_t firstSegment = 0;
  {
    const FarBlock text = FarBlock::String(*machine, "Hi");
    ASSERT_TRUE(text.valid());
    EXPECT_EQ(text.Read(0, 8), (std::vector<uint8_t>{'H', 'i', 0}));
    firstSegment = text.segment();
    library->DrawText(10, 10, text.offset(), text.segment(), 15, -1);
  }
  int lit = 0;
  for (int y = 10; y < 26; ++y)
    for (int x = 10; x < 26; ++x) lit += At8(x, y) == 15;
  EXPECT_GT(lit, 20);
  // The block went back to DOS: the next one of its size lands in its place.
  const FarBlock again = FarBlock::String(*machine, "Hi");
  EXPECT_EQ(again.segment(), firstSegment);
}

TEST_F(HelpersTest, ASpriteBlockIsDrawnAndReadBackThroughFarMemory) {
  Start();
  library->ClearScreen(0);
  const std::vector<uint8_t> sprite = SpriteBlock(3, 2, 1, std::vector<uint8_t>{1, 2, 3, 4, 5, 6});
  EXPECT_EQ(sprite, (std::vector<uint8_t>{2, 0, 1, 0, 1, 2, 3, 4, 5, 6}));
  FarBlock block = FarBlock::Bytes(*machine, sprite);
  library->PutSprite(100, 50, block.offset(), block.segment());
  EXPECT_EQ(At8(100, 50), 1);
  EXPECT_EQ(At8(102, 51), 6);
  FarBlock copy(*machine, 10);
  library->GetSprite(100, 50, 102, 51, copy.offset(), copy.segment());
  EXPECT_EQ(copy.Read(0, 10), sprite);
  // Writes and reads stay inside the block.
  copy.Write(8, std::vector<uint8_t>{9, 9, 9, 9});
  EXPECT_EQ(copy.Read(8, 100), (std::vector<uint8_t>{9, 9}));
  EXPECT_FALSE(FarBlock(*machine, FarBlock::kLargest + 1).valid());
}

TEST_F(HelpersTest, ColourTableEntriesAreReadAndSet) {
  Start();
  library->SetColorEntry(17, {63, 32, 1});
  EXPECT_EQ(library->GetColorEntry(17), (Library::DacColor{63, 32, 1}));
  library->SetColorEntry(18, {0x7F, 0x40, 0xC5});  // only the low six bits count
  EXPECT_EQ(library->GetColorEntry(18), (Library::DacColor{63, 0, 5}));
  // The standard table's colour 4 is red (42, 0, 0) and 15 white.
  EXPECT_EQ(library->GetColorEntry(4), (Library::DacColor{42, 0, 0}));
  EXPECT_EQ(library->GetColorEntry(15), (Library::DacColor{63, 63, 63}));
}

TEST_F(HelpersTest, RgbIsPackedForThePixelFormat) {
  Start();  // 8 bits: the nearest entry of the table
  EXPECT_EQ(library->PackRgb(255, 255, 255), 15);
  EXPECT_EQ(library->PackRgb(0, 0, 0), 0);
  library->SetColorEntry(200, {10, 20, 30});
  EXPECT_EQ(library->PackRgb(41, 81, 122), 200);
  // 32 bits: as it is; what PutPixel stores, GetPixel gives back.
  Start(0, 3);
  EXPECT_EQ(library->PackRgb(0x12, 0x34, 0x56), 0x123456);
  library->PutPixel(1, 1, library->PackRgb(0x12, 0x34, 0x56));
  EXPECT_EQ(At(1, 1), 0x123456u);
  EXPECT_EQ(library->GetScreenWidth(), 640);
  EXPECT_EQ(library->GetScreenHeight(), 480);
}

TEST_F(HelpersTest, SixteenBitPackingFillsEachField) {
  Start(0x111, 2);  // 640x480, 5:6:5
  library->PutPixel(0, 0, library->PackRgb(255, 255, 255));
  EXPECT_EQ(At(0, 0), 0xFFFFu);
  library->PutPixel(1, 0, library->PackRgb(255, 0, 0));
  EXPECT_EQ(At(1, 0), 0xF800u);
  library->PutPixel(2, 0, library->PackRgb(0, 255, 0));
  EXPECT_EQ(At(2, 0), 0x07E0u);
  Start(0x110, 1);  // 5:5:5
  library->PutPixel(0, 0, library->PackRgb(0, 0, 255));
  EXPECT_EQ(At(0, 0), 0x001Fu);
}

}  // namespace
}  // namespace dravik13::video::testing
