/*
 * Checks the copying of pixel blocks and rows between the screen and conventional memory, and of
 * images between the screen and EMS pages. A test starts a video mode with Start, lays bytes that
 * follow from their position, makes the library calls and compares what arrived with the same
 * formula. Canary bytes and painted backgrounds around the target show writes that go too far. The
 * cases cover clipping, the key that leaves pixels undrawn, and rows that run over a bank or page
 * end. The EMS tests also look at the recorded interrupt 67h requests.
 */
#include <gtest/gtest.h>

#include "tests/video/video_fixture.h"
#include "video/surface_state.h"

namespace dravik13::video::testing {
namespace {

// The helpers write to the screen and the buffer that Start sets up, so a test calls them after
// it. Tests that loop over cases call Start again and lay their contents anew for each case.
class SpritesTest : public VideoTest {
 protected:
  // A screen where every pixel tells where it is.
  void PaintCoordinates() {
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) Screen8(x, y) = Marker(x, y);
  }
  // One step right adds 3 and one step down adds 5, so a copy shifted by a pixel either way shows.
  // The sum wraps at 256 and can be 0: x = 85, y = 0 gives 256, stored as 0. A nonzero pixel is
  // therefore no proof of painting here.
  static uint8_t Marker(int x, int y) { return uint8_t(x * 3 + y * 5 + 1); }

  // A 16 by 16 8-bit block whose pixel (x, y) is (16y + x) mod 255 + 1, never 0.
  static constexpr uint16_t kBlock = 0x0100;
  void PutCountingBlock() {
    // A block starts with two little-endian words, its width less one and its height less one, so
    // 15 and 15 stand for 16 by 16. The pixels follow row by row.
    std::vector<uint8_t> block = {15, 0, 15, 0};
    for (int i = 0; i < 256; ++i) block.push_back(uint8_t(i % 255 + 1));
    PutBytes(kBlock, block);
  }
};

// Fills a buffer before a read from the screen, so that bytes the library must leave alone can be
// told from those it writes.
constexpr uint8_t kCanary = 0xCC;

TEST_F(SpritesTest, GetSpriteOrdersCornersAndWritesTheHeader) {
  Start();
  PaintCoordinates();
  PutBytes(0, std::vector<uint8_t>(64, kCanary));
  // The corners come in reversed on both axes. Columns 2 to 5 and rows 3 to 5 make 4 by 3 pixels,
  // so the header holds 3 and 2, the pixels take bytes 4 to 15, and byte 16 must still be the
  // canary.
  library->GetSprite(5, 5, 2, 3, 0, kBufferSegment);
  std::vector<uint8_t> got = GetBytes(0, 4 + 12 + 1);
  EXPECT_EQ(got[0], 3);
  EXPECT_EQ(got[1], 0);
  EXPECT_EQ(got[2], 2);
  EXPECT_EQ(got[3], 0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(got[4 + y * 4 + x], Marker(2 + x, 3 + y));
  EXPECT_EQ(got[16], kCanary);
}

// The edges are not alike. A block wholly left of or above the screen writes nothing at all, while
// one wholly right of or below it still gets its header, with no pixels. The range 0 to -1 stands
// for no visible columns or rows.
TEST_F(SpritesTest, GetSpriteClipsAtEveryEdge) {
  struct {
    int16_t x1, y1, x2, y2;
    std::vector<int> header;  // empty: nothing written
    // Block pixels (column, row) that come from the screen, the rest untouched.
    int firstColumn, lastColumn, firstRow, lastRow;
  } cases[] = {
      {-20, 0, -1, 10, {}, 0, -1, 0, -1}, {640, 0, 643, 3, {3, 3}, 0, -1, 0, -1},
      {-2, -2, 1, 1, {3, 3}, 2, 3, 2, 3}, {637, 477, 640, 480, {3, 3}, 0, 2, 0, 2},
      {0, -5, 1, -1, {}, 0, -1, 0, -1},   {0, 480, 1, 482, {1, 2}, 0, -1, 0, -1},
  };
  for (const auto& c : cases) {
    Start();
    PaintCoordinates();
    PutBytes(0, std::vector<uint8_t>(64, kCanary));
    library->GetSprite(c.x1, c.y1, c.x2, c.y2, 0, kBufferSegment);
    std::vector<uint8_t> got = GetBytes(0, 64);
    SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    if (c.header.empty()) {
      EXPECT_EQ(got, std::vector<uint8_t>(64, kCanary));
      continue;
    }
    EXPECT_EQ(got[0], c.header[0]);
    EXPECT_EQ(got[2], c.header[1]);
    const int columns = c.header[0] + 1;
    for (int row = 0; row <= c.header[1]; ++row)
      for (int column = 0; column < columns; ++column) {
        // The stride is the full width from the header, not the visible part: clipped pixels keep
        // their room in the block. For the corner at (-2, -2) the first pixel written is column 2
        // of row 2, at byte 4 + 2 * 4 + 2 = 14.
        uint8_t value = got[size_t(4 + row * columns + column)];
        bool visible = column >= c.firstColumn && column <= c.lastColumn && row >= c.firstRow &&
                       row <= c.lastRow;
        EXPECT_EQ(value, visible ? Marker(c.x1 + column, c.y1 + row) : kCanary)
            << column << "," << row;
      }
  }
}

TEST_F(SpritesTest, PutSpriteClipsAtEveryEdge) {
  struct {
    int16_t x, y;
    int firstColumn, lastColumn, firstRow, lastRow;  // of the block that shows
  } cases[] = {
      {-8, -8, 8, 15, 8, 15},   {639, 0, 0, 0, 0, 15},      {0, 470, 0, 15, 0, 9},
      {630, 470, 0, 9, 0, 9},   {-15, -15, 15, 15, 15, 15}, {-16, 0, 0, -1, 0, -1},
      {640, 0, 0, -1, 0, -1},   {0, 480, 0, -1, 0, -1},     {0, -16, 0, -1, 0, -1},
      {100, 100, 0, 15, 0, 15},
  };
  for (const auto& c : cases) {
    Start();
    PutCountingBlock();
    library->PutSprite(c.x, c.y, kBlock, kBufferSegment);
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    size_t shown = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        // Skipping zeros finds the sprite only because Start leaves the screen zero and the
        // counting block holds no 0.
        if (!Screen8(x, y)) continue;
        ++shown;
        int column = x - c.x, row = y - c.y;
        ASSERT_GE(column, c.firstColumn);
        ASSERT_LE(column, c.lastColumn);
        ASSERT_GE(row, c.firstRow);
        ASSERT_LE(row, c.lastRow);
        ASSERT_EQ(Screen8(x, y), (row * 16 + column) % 255 + 1);
      }
    // The loop above catches pixels that are wrong or out of place, but a missing one is only seen
    // in this count. At (-8, -8) it must be 8 * 8 = 64; an empty range gives -1 - 0 + 1 = 0.
    EXPECT_EQ(shown, size_t(std::max(0, c.lastColumn - c.firstColumn + 1) *
                            std::max(0, c.lastRow - c.firstRow + 1)));
  }
}

TEST_F(SpritesTest, TheKeyLeavesItsPixelsAlone) {
  Start();
  PaintCoordinates();
  // Four pixels by two: 0 9 0 9 over 9 0 0 9, so the key 0 falls at different columns in the two
  // rows.
  std::vector<uint8_t> block = {3, 0, 1, 0, 0, 9, 0, 9, 9, 0, 0, 9};
  PutBytes(0, block);
  library->SetSpriteKey(0);
  library->PutSprite(10, 10, 0, kBufferSegment);
  EXPECT_EQ(Screen8(10, 10), Marker(10, 10));
  EXPECT_EQ(Screen8(11, 10), 9);
  EXPECT_EQ(Screen8(12, 10), Marker(12, 10));
  EXPECT_EQ(Screen8(13, 10), 9);
  EXPECT_EQ(Screen8(10, 11), 9);
  EXPECT_EQ(Screen8(11, 11), Marker(11, 11));
  // With -1 no pixel is left out, so the same block drawn on the same place now stores its zeros
  // too.
  library->SetSpriteKey(-1);
  library->PutSprite(10, 10, 0, kBufferSegment);
  EXPECT_EQ(Screen8(10, 10), 0);
  EXPECT_EQ(Screen8(12, 11), 0);
}

// Key pixels in every position of long rows, beside values one bit away from
// the key and beside the key's neighbours, wherever the row starts.
TEST_F(SpritesTest, TheKeyIsFoundAtEveryPositionOfALongRow) {
  const uint8_t key = 0x80;
  std::vector<uint8_t> pixels;
  // A third of the pixels are the key, a third differ from it in one bit, with each of the eight
  // bits taken in turn (i = 1 flips bit 1, i = 7 flips bit 7 and gives 0), and the rest are small
  // values.
  for (int i = 0; i < 37; ++i)
    pixels.push_back(i % 3 == 0 ? key : i % 3 == 1 ? uint8_t(key ^ (1 << (i % 8))) : uint8_t(i));
  std::vector<uint8_t> block = {36, 0, 0, 0};
  block.insert(block.end(), pixels.begin(), pixels.end());
  // Odd and even starts change how the row lies in memory. From x = 250 it also passes the 64 KB
  // boundary, since 102 * 640 + 256 = 65536: its seventh pixel is the first beyond it.
  for (int16_t x : {0, 1, 5, 7, 250}) {
    Start();
    PaintCoordinates();
    PutBytes(0, block);
    library->SetSpriteKey(key);
    library->PutSprite(x, 102, 0, kBufferSegment);
    for (int i = 0; i < 37; ++i)
      ASSERT_EQ(Screen8(x + i, 102),
                pixels[size_t(i)] == key ? Marker(x + i, 102) : pixels[size_t(i)])
          << x << " + " << i;
    EXPECT_EQ(Screen8(x + 37, 102), Marker(x + 37, 102));
  }
}

// Wide pixels are keyed whole: values one bit away from the key, which share
// all but one of its bytes, are drawn, at every position of a long row.
TEST_F(SpritesTest, WideKeysMatchWholePixelsAtEveryPosition) {
  struct {
    uint16_t mode;
    // Both keys are positive as int32_t, so neither can be mistaken for the -1 that turns keying
    // off.
    uint32_t key;
  } cases[] = {{0x111, 0x8001}, {0x112, 0x40A0B001}};
  for (auto c : cases) {
    Start(c.mode);
    const size_t size = bytesPerLine() / 640;
    const int bits = int(size) * 8;
    std::vector<uint32_t> pixels;
    for (int i = 0; i < 37; ++i)
      pixels.push_back(i % 3 == 0 ? c.key : i % 3 == 1 ? c.key ^ (1u << (i % bits)) : uint32_t(i));
    std::vector<uint8_t> block = {36, 0, 0, 0};
    for (uint32_t pixel : pixels)
      for (size_t b = 0; b < size; ++b) block.push_back(uint8_t(pixel >> (8 * b)));
    PutBytes(0, block);
    const uint32_t background = size == 2 ? 0x5A5A : 0x5A5A5A5A;
    uint8_t* row = card->videoMemory() + 7 * bytesPerLine();
    // Writes the background straight into video memory, 60 pixels from x = 0. The sprite covers x
    // = 3 to 39, which leaves x = 40 to show an overrun.
    for (size_t i = 0; i < 60 * size; ++i) row[i] = 0x5A;
    library->SetSpriteKey(int32_t(c.key));
    library->PutSprite(3, 7, 0, kBufferSegment);
    for (int i = 0; i < 37; ++i) {
      const uint32_t shown = size == 2 ? Screen16(3 + i, 7) : Screen32(3 + i, 7);
      ASSERT_EQ(shown, pixels[size_t(i)] == c.key ? background : pixels[size_t(i)])
          << c.mode << " pixel " << i;
    }
    EXPECT_EQ(size == 2 ? Screen16(40, 7) : Screen32(40, 7), background);
  }
}

TEST_F(SpritesTest, KeysCompareRawStoredValuesInWidePixels) {
  Start(0x111);
  // Two 16-bit pixels: 00FFh (the key) and 1234h.
  PutBytes(0, {1, 0, 0, 0, 0xFF, 0x00, 0x34, 0x12});
  // Stores FFFFh, all bits set, under both pixels. The key FFh must match the stored word 00FFh as
  // it is, without a conversion from a colour, so the first pixel keeps FFFFh.
  library->FillBox(0, 0, 5, 0, 0x001F3F1F);
  library->SetSpriteKey(0xFF);
  library->PutSprite(0, 0, 0, kBufferSegment);
  EXPECT_EQ(Screen16(0, 0), 0xFFFF);
  EXPECT_EQ(Screen16(1, 0), 0x1234);
}

// Row 102 of a 640-wide 8-bit screen crosses from bank 0 into bank 1 at x = 256.
TEST_F(SpritesTest, BlocksAcrossABankEndRoundTripIdentically) {
  for (uint16_t mode : {0x101, 0x111, 0x112}) {
    for (int32_t key : {-1, 0}) {
      Start(mode, 4);
      const int size = int(bytesPerLine()) / 640;
      // For lines of 640, 1280 and 2560 bytes the boundary falls in row 102, 51 and 25, at column
      // 256, 128 and 384.
      const int crossingRow = 65536 / int(bytesPerLine());
      const int crossingColumn = (65536 % int(bytesPerLine())) / size;
      std::vector<uint8_t> block = {31, 0, 7, 0};
      // The step of 7 reaches 0 once in 256 bytes: i = 219 gives 1536, whose low byte is 0. With
      // key 0 that is one left-out pixel in the 8-bit block, and none in wider ones, as
      // neighbouring bytes are never both 0.
      for (int i = 0; i < 32 * 8 * size; ++i) block.push_back(uint8_t(i * 7 + 3));
      PutBytes(0, block);
      library->SetSpriteKey(key);
      // Puts the boundary inside the block, at its column 13 of row 3, so one row is split and
      // whole rows lie on either side.
      const int16_t x = int16_t(crossingColumn - 13), y = int16_t(crossingRow - 3);
      library->PutSprite(x, y, 0, kBufferSegment);
      library->GetSprite(x, y, int16_t(x + 31), int16_t(y + 7), 0x4000, kBufferSegment);
      std::vector<uint8_t> back = GetBytes(0x4000, block.size());
      SCOPED_TRACE(::testing::Message() << mode << " key " << key);
      if (key < 0) {
        EXPECT_EQ(back, block);
      } else {
        for (size_t i = 4; i < block.size(); i += size_t(size)) {
          bool keyed = true;
          for (int b = 0; b < size; ++b) keyed = keyed && block[i + size_t(b)] == 0;
          if (!keyed) {
            for (int b = 0; b < size; ++b) EXPECT_EQ(back[i + size_t(b)], block[i + size_t(b)]);
          }
        }
      }
      // Compare with a drawing in one bank.
      Start(mode, 4);
      PutBytes(0, block);
      library->SetSpriteKey(key);
      library->PutSprite(0, 0, 0, kBufferSegment);
      library->GetSprite(0, 0, 31, 7, 0x6000, kBufferSegment);
      // Also covers the pixel left out by key 0, which the loop above skips: in both drawings it
      // must read back as the same background.
      EXPECT_EQ(GetBytes(0x6000, block.size()), back);
    }
  }
}

TEST_F(SpritesTest, RowsClipAndKeepTheirOrder) {
  Start();
  PaintCoordinates();
  PutBytes(0, {1, 2, 3, 4, 5, 6, 7, 8});
  library->PutRow(0, -3, 4, 0, kBufferSegment);  // source from its 4th pixel at x = 0
  EXPECT_EQ(Screen8(0, 0), 4);
  EXPECT_EQ(Screen8(4, 0), 8);
  EXPECT_EQ(Screen8(5, 0), Marker(5, 0));
  library->PutRow(1, 7, 0, 0, kBufferSegment);  // swapped ends, read from the start
  EXPECT_EQ(Screen8(0, 1), 1);
  EXPECT_EQ(Screen8(7, 1), 8);
  library->PutRow(2, 636, 643, 0, kBufferSegment);
  EXPECT_EQ(Screen8(636, 2), 1);
  EXPECT_EQ(Screen8(639, 2), 4);
  library->PutRow(-1, 0, 7, 0, kBufferSegment);
  library->PutRow(480, 0, 7, 0, kBufferSegment);
  EXPECT_EQ(Screen8(0, 479), Marker(0, 479));

  PutBytes(0x100, std::vector<uint8_t>(16, kCanary));
  // A row has no header, and a clipped start keeps its room as in a block: x = 0 lands at byte 3,
  // x = 4 at byte 7, and the bytes before and after stay canaries.
  library->GetRow(5, -3, 4, 0x100, kBufferSegment);
  std::vector<uint8_t> got = GetBytes(0x100, 9);
  EXPECT_EQ(got[0], kCanary);
  EXPECT_EQ(got[2], kCanary);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(got[size_t(3 + i)], Marker(i, 5));
  EXPECT_EQ(got[8], kCanary);
}

class EmsImageTest : public SpritesTest {
 protected:
  // Maps each page of the handle in turn and fills it whole, so the last page is written past
  // `bytes` and the handle must have room for it: 20000 bytes take two pages of 16384.
  void FillImage(uint16_t handle, uint32_t bytes) {
    for (uint32_t page = 0; page * 0x4000 < bytes; ++page) {
      platform::Cpu cpu;
      // AL = 3 picks physical page 3, seen at offset C000h of the frame. The transfers map page 0
      // (4400h), so filling neither disturbs the page they remember nor adds to the requests the
      // tests count.
      cpu.set_ax(0x4403);
      cpu.set_bx(uint16_t(page));
      cpu.set_dx(handle);
      machine.Interrupt(0x67, cpu);
      for (uint32_t i = 0; i < 0x4000; ++i)
        machine.memory().Write8(platform::FarPtr{0xD000, uint16_t(0xC000 + i)},
                                ImageByte(page * 0x4000 + i));
    }
  }
  // Runs from 1 to 251, so 0 on the screen means not drawn. As 251 does not divide the page size,
  // pages differ at equal offsets: page 0 starts with 1 and page 1 with 70, which shows a wrong
  // mapping.
  static uint8_t ImageByte(uint32_t at) { return uint8_t(at % 251 + 1); }
};

// An image 1000 pixels wide: row 16 starts at 16000 (3E80h) of page 0; 384
// pixels lie there and 616 in page 1.
TEST_F(EmsImageTest, RowsSplitAcrossTwoPages) {
  Start(0x105);  // 1024 by 768
  const uint16_t handle = AllocateEmsPages(64);
  FillImage(handle, 1000 * 20);
  ClearRequests();
  library->EmsToScreen(0, 0, handle, 0, 16, 999, 16, 999, 19);
  for (int x = 0; x < 1000; ++x) ASSERT_EQ(Screen8(x, 0), ImageByte(16000 + uint32_t(x))) << x;
  EXPECT_EQ(Screen8(1000, 0), 0);
  EXPECT_EQ(Screen8(0, 1), 0);
  std::vector<uint16_t> mapped;
  for (const Request& request : requests)
    if (request.vector == 0x67 && request.in.ax() == 0x4400) mapped.push_back(request.in.bx());
  // One mapping for each page, in order: the row is moved in two pieces, not with a request for
  // each pixel.
  EXPECT_EQ(mapped, (std::vector<uint16_t>{0, 1}));

  // The whole image back into a second block, and out again.
  const uint16_t copy = AllocateEmsPages(64);
  library->EmsToScreen(0, 0, handle, 0, 0, 999, 19, 999, 19);
  library->ScreenToEms(0, 0, copy, 0, 0, 999, 19, 999, 19);
  EXPECT_EQ(library->state().emsBank, 0xFFFF);
  // Wipes the pixels the copy was taken from, so what is compared below can only have come through
  // the second handle.
  library->ClearScreen(0);
  library->EmsToScreen(0, 0, copy, 0, 0, 999, 19, 999, 19);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 1000; ++x)
      ASSERT_EQ(Screen8(x, y), ImageByte(uint32_t(y * 1000 + x))) << x << "," << y;
}

TEST_F(EmsImageTest, TheTransferPageIsRemembered) {
  Start();
  const uint16_t handle = AllocateEmsPages(4);
  FillImage(handle, 0x10000);
  library->EmsToScreen(0, 0, handle, 0, 0, 99, 9, 99, 99);  // all in page 0
  // The image part ends at byte 9 * 100 + 99 = 999, well inside page 0, so one mapping serves all
  // ten rows, and the next transfer from the same page needs none.
  EXPECT_EQ(CountRequests(0x67, 0x4400), 1u);
  ClearRequests();
  library->EmsToScreen(0, 20, handle, 0, 0, 99, 9, 99, 99);
  EXPECT_EQ(CountRequests(0x67, 0x4400), 0u);
}

TEST_F(EmsImageTest, ClippingOfTheImageAndTheScreen) {
  Start();
  const uint16_t handle = AllocateEmsPages(4);
  FillImage(handle, 100 * 50);
  // x = -10: image column 10 at screen column 0.
  library->EmsToScreen(-10, 0, handle, 0, 0, 99, 0, 99, 49);
  EXPECT_EQ(Screen8(0, 0), ImageByte(10));
  EXPECT_EQ(Screen8(89, 0), ImageByte(99));
  EXPECT_EQ(Screen8(90, 0), 0);
  // y = -3: the first three image rows are not drawn.
  library->EmsToScreen(200, -3, handle, 0, 0, 9, 5, 99, 49);
  // Image row 3 comes first, at byte 3 * 100 = 300. Row 5 is the last asked for and lands on
  // screen row 2, so row 3 stays empty.
  EXPECT_EQ(Screen8(200, 0), ImageByte(300));
  EXPECT_EQ(Screen8(200, 2), ImageByte(500));
  EXPECT_EQ(Screen8(200, 3), 0);
  // Negative image corners move the destination; corners past maxX/maxY clip.
  library->EmsToScreen(300, 100, handle, -2, -1, 120, 60, 99, 49);
  // Image pixel (0, 0) goes to (300 + 2, 100 + 1). The image ends at column 99 and row 49, so the
  // last ones drawn are x = 302 + 99 = 401 and y = 101 + 49 = 150, although 120 and 60 were asked
  // for.
  EXPECT_EQ(Screen8(300, 100), 0);
  EXPECT_EQ(Screen8(302, 101), ImageByte(0));
  EXPECT_EQ(Screen8(401, 101), ImageByte(99));
  EXPECT_EQ(Screen8(402, 101), 0);
  EXPECT_EQ(Screen8(302, 150), ImageByte(49 * 100));
  EXPECT_EQ(Screen8(302, 151), 0);
}

}  // namespace
}  // namespace dravik13::video::testing
