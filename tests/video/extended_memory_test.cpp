/*
 * Checks the library's traffic between conventional memory, extended memory blocks and the screen.
 * A test places bytes in the buffer segment, moves them into a block by handle, then reads them
 * back or draws them and compares the result with known values. Other tests record the registers
 * of far calls to the driver, or build a machine with little extended memory or no driver. Image
 * sizes are passed as the last column and row, so 99 and 49 mean 100 by 50 pixels.
 */
#include <gtest/gtest.h>

#include "tests/video/video_fixture.h"
#include "video/surface_state.h"

namespace dravik13::video::testing {
namespace {

class ExtendedMemoryTest : public VideoTest {
 protected:
  // Records calls from here on, so it comes after any setup whose own calls should not be counted.
  void WatchFarCalls() {
    machine.SetFarCallObserver(
        [this](platform::FarPtr, const platform::Cpu& in) { farCalls.push_back(in); });
  }
  // An image of (maxX + 1) by (maxY + 1) 8-bit pixels in a new block.
  uint16_t StoreImage(int width, int height) {
    const uint16_t handle = library->XmsAlloc(uint32_t(width * height));
    std::vector<uint8_t> pixels;
    for (int i = 0; i < width * height; ++i) pixels.push_back(ImageByte(i));
    for (int row = 0; row < height; ++row) {
      // Rows pass one at a time through offset 0 of the buffer segment, each replacing the last,
      // and land end to end in the block: row 5 of a 100-wide image starts at byte 500.
      PutBytes(0, std::vector<uint8_t>(pixels.begin() + row * width,
                                       pixels.begin() + (row + 1) * width));
      library->XmsPut(handle, uint32_t(kBufferSegment) << 16, uint32_t(width),
                      uint32_t(row * width));
    }
    return handle;
  }
  // Values run from 1 to 253 and never give 0, the value of an undrawn pixel, so a missing pixel
  // cannot pass for image data.
  static uint8_t ImageByte(int at) { return uint8_t(at % 253 + 1); }
  static constexpr uint16_t kScratch = 0x8000;

  std::vector<platform::Cpu> farCalls;
};

// To the driver handle 0 is conventional memory, its offset a segment and
// offset: a failed allocation's 0 must move nothing, or the interrupt
// vectors at 0000:0000 would be overwritten.
TEST_F(ExtendedMemoryTest, HandleZeroMovesNothing) {
  Start();
  std::vector<uint8_t> vectors(1024);
  machine.memory().Read(platform::FarPtr{0, 0}, vectors.data(), vectors.size());
  PutBytes(0, std::vector<uint8_t>(4100, 0xEE));
  // A known colour, so that a draw that went ahead would show at the pixel read below.
  library->ClearScreen(3);
  WatchFarCalls();
  EXPECT_EQ(library->XmsPut(0, uint32_t(kBufferSegment) << 16, 4100, 0), 0);
  EXPECT_EQ(library->XmsGet(0, uint32_t(kBufferSegment) << 16, 4100, 0), 0);
  library->ScreenToXms(kBufferSegment, kScratch, 0, 0, 0, 99, 9);
  library->XmsToScreen(kBufferSegment, kScratch, 0, 0, 0, 99, 9);
  EXPECT_TRUE(farCalls.empty());
  std::vector<uint8_t> after(1024);
  machine.memory().Read(platform::FarPtr{0, 0}, after.data(), after.size());
  EXPECT_EQ(after, vectors);
  EXPECT_EQ(GetBytes(0, 4), std::vector<uint8_t>(4, 0xEE));
  EXPECT_EQ(Screen8(0, 0), 3);
}

TEST_F(ExtendedMemoryTest, AllocationAsksForOneKilobyteMore) {
  Start();
  WatchFarCalls();
  // The request is bytes / 1024 + 1, not a rounding up: 1023 gives 1, while the exact 1024 gives 2
  // and 0 still gives 1.
  for (auto [bytes, kilobytes] : {std::pair{65536u, 65u}, {1024u, 2u}, {0u, 1u}, {1023u, 1u}}) {
    // The XmsFree that ends each round is recorded as well and must not count in the next.
    farCalls.clear();
    const uint16_t handle = library->XmsAlloc(bytes);
    ASSERT_EQ(farCalls.size(), 1u);
    EXPECT_EQ(farCalls[0].ah(), 0x89);
    EXPECT_EQ(farCalls[0].edx, kilobytes);
    EXPECT_NE(handle, 0);
    EXPECT_EQ(library->XmsFree(handle), 1);
  }
  EXPECT_EQ(library->DetectXms(), -1);
}

TEST_F(ExtendedMemoryTest, FreeMemoryIsCountedInWholeSixtyFourKilobytes) {
  platform::MachineConfig config;
  config.xms.totalKb = 3000;
  platform::Machine small(config);
  Library onSmall(small);
  // 3000 / 64 is 46.9, so 46 whole units of 65536 bytes are reported.
  EXPECT_EQ(onSmall.XmsFreeMemory(), 3014656u);
}

TEST_F(ExtendedMemoryTest, ARefusedAllocationGivesNoHandle) {
  platform::MachineConfig config;
  config.xms.totalKb = 64;
  platform::Machine small(config);
  Library onSmall(small);
  EXPECT_EQ(onSmall.XmsAlloc(65 * 1024), 0);  // 66 KB asked of 64
  EXPECT_NE(onSmall.XmsAlloc(1024), 0);
}

TEST_F(ExtendedMemoryTest, WithoutADriverNothingHappens) {
  platform::MachineConfig config;
  config.xms.installed = false;
  platform::Machine bare(config);
  Library plain(bare);
  EXPECT_EQ(plain.DetectXms(), 0);
  EXPECT_EQ(plain.XmsFree(0), 0);
  EXPECT_EQ(plain.XmsAlloc(100), 0);
  EXPECT_EQ(plain.XmsFreeMemory(), 0u);
}

TEST_F(ExtendedMemoryTest, PutAndGetRoundTripOddLengths) {
  Start();
  const uint16_t handle = library->XmsAlloc(4096);
  PutBytes(0, {1, 2, 3, 4, 5, 6, 7});
  EXPECT_EQ(library->XmsPut(handle, uint32_t(kBufferSegment) << 16, 7, 1001), 1);
  EXPECT_EQ(library->XmsGet(handle, uint32_t(kBufferSegment) << 16 | 0x200, 7, 1001), 1);
  EXPECT_EQ(GetBytes(0x200, 7), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7}));
  // The record describes the latest move, the get: the block is the source, and handle 0 marks
  // conventional memory, whose offset holds the segment in its high half.
  const XmsMoveRecord& move = library->state().xmsMove;
  EXPECT_EQ(move.length, 7u);
  EXPECT_EQ(move.sourceHandle, handle);
  EXPECT_EQ(move.sourceOffset, 1001u);
  EXPECT_EQ(move.destinationHandle, 0);
  EXPECT_EQ(move.destinationOffset, uint32_t(kBufferSegment) << 16 | 0x200);
}

// A 100 by 50 image at (-10, -5): image columns 10 to 99 of rows 5 to 49 at
// screen (0, 0) to (89, 44).
TEST_F(ExtendedMemoryTest, ImagesClipAtTheTopLeft) {
  Start();
  const uint16_t handle = StoreImage(100, 50);
  library->XmsToScreen(kBufferSegment, kScratch, -10, -5, handle, 99, 49);
  // One column and one row past the image are read too and must still be 0. Screen (0, 0) shows
  // image byte 5 * 100 + 10 = 510, which is 510 % 253 + 1 = 5.
  for (int y = 0; y < 46; ++y)
    for (int x = 0; x < 91; ++x) {
      const uint8_t expected = x < 90 && y < 45 ? ImageByte((y + 5) * 100 + x + 10) : 0;
      ASSERT_EQ(Screen8(x, y), expected) << x << "," << y;
    }
}

TEST_F(ExtendedMemoryTest, TheKeyLeavesTheScreenWhereTheImageHoldsIt) {
  Start();
  const uint16_t handle = library->XmsAlloc(16);
  PutBytes(0, {0, 5, 0, 6});
  library->XmsPut(handle, uint32_t(kBufferSegment) << 16, 4, 0);
  library->FillBox(0, 0, 10, 10, 9);
  library->SetSpriteKey(0);
  library->XmsToScreen(kBufferSegment, kScratch, 0, 0, handle, 3, 0);
  EXPECT_EQ(Screen8(0, 0), 9);
  EXPECT_EQ(Screen8(1, 0), 5);
  EXPECT_EQ(Screen8(2, 0), 9);
  EXPECT_EQ(Screen8(3, 0), 6);
}

TEST_F(ExtendedMemoryTest, ScreenToXmsAndBackRestoresTheRectangleAtEveryEdge) {
  // (240, 95) spans a 64 KB boundary at either line length: byte 65536 is pixel 256 of row 102 at
  // 640 bytes per line, byte 131072 the same pixel at 1280.
  const std::pair<int16_t, int16_t> places[] = {{-7, -3},  {600, -5}, {-20, 460}, {620, 470},
                                                {240, 95}, {0, 0},    {639, 479}};
  for (uint16_t mode : {0x101, 0x111}) {
    for (auto [x, y] : places) {
      Start(mode, 4);
      const int size = mode == 0x101 ? 1 : 2;
      for (int row = 0; row < 480; ++row)
        for (int column = 0; column < 640 * size; ++column)
          card->videoMemory()[size_t(row) * bytesPerLine() + size_t(column)] =
              uint8_t(row * 7 + column * 3 + 1);
      const std::vector<uint8_t> before(card->videoMemory(),
                                        card->videoMemory() + 480 * bytesPerLine());
      const uint16_t handle = library->XmsAlloc(uint32_t(40 * 20 * size));
      // Neither key may hide a pixel. The 8-bit pattern holds 0xFF, so a key cut down to its low
      // byte would leave holes.
      for (int32_t key : {-1, 0x7FFFFFFF}) {
        library->ScreenToXms(kBufferSegment, kScratch, x, y, handle, 39, 19);
        library->FillBox(-100, -100, 1000, 1000, 0);
        library->SetSpriteKey(key);
        library->XmsToScreen(kBufferSegment, kScratch, x, y, handle, 39, 19);
        library->SetSpriteKey(-1);
        // The whole screen is compared, since a badly clipped column could turn up in a
        // neighbouring row.
        for (int row = 0; row < 480; ++row)
          for (int column = 0; column < 640 * size; ++column) {
            const int pixel = column / size;
            const bool inside = pixel >= x && pixel < x + 40 && row >= y && row < y + 20;
            const size_t at = size_t(row) * bytesPerLine() + size_t(column);
            ASSERT_EQ(card->videoMemory()[at], inside ? before[at] : 0)
                << mode << " at " << x << "," << y << " pixel " << pixel << "," << row;
          }
        std::copy(before.begin(), before.end(), card->videoMemory());
      }
    }
  }
}

}  // namespace
}  // namespace dravik13::video::testing
