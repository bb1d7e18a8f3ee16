/*
 * Paints a pattern on the emulated screen, copies rectangles of it into expanded or extended
 * memory, clears the screen, draws them back elsewhere and compares the whole screen, so pixels
 * outside the picture count as well. An image's size is not kept with its pixels: it lies in
 * tables in the services' own extended-memory block, which a capture, a store or a definition
 * fills and a draw looks up, so one of those calls has to come first. Other tests read the tables
 * directly, turn an image into the drawing surface, or watch memory for stray writes.
 */
#include "tests/gfx/services_fixture.h"
#include "tests/gfx/stray_writes.h"
#include "video/surface_state.h"

namespace dravik13::gfx_test {
namespace {

// A colour for every pixel that differs from its neighbours in both
// directions, never 0 or 255.
int32_t Pattern(int x, int y) { return 1 + (x * 7 + y * 31) % 253; }

class ImageServicesTest : public ServicesTest {
 protected:
  // Both corners belong to the rectangle, as they do in the capture and draw calls, so the same
  // four numbers can be handed to either.
  void PaintPattern(int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) library->PutPixel(int16_t(x), int16_t(y), Pattern(x, y));
  }

  // Every pixel of the screen: `expected` (x, y) inside the rectangle, else
  // `background`. Reports the first few that differ.
  void ExpectScreen(int x1, int y1, int x2, int y2,
                    const std::function<int32_t(int, int)>& expected, int32_t background) {
    const int width = library->state().width, height = library->state().height;
    // Mismatches are counted to the end but only the first five are spelled out; the check after
    // the loops gives the total, so a wholly wrong screen does not flood the log.
    int wrong = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // A rectangle whose second corner lies before its first, such as (0, 0) to (-1, -1), holds
        // no pixel. `expected` is then not called and may be null.
        const bool inside = x >= x1 && x <= x2 && y >= y1 && y <= y2;
        const int32_t want = inside ? expected(x, y) : background;
        const int32_t got = library->GetPixel(int16_t(x), int16_t(y));
        if (got != want && ++wrong <= 5)
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << got << ", not " << want;
      }
    EXPECT_EQ(wrong, 0);
  }

  uint16_t AllocateEms(uint32_t bytes) { return ems->EmsAllocate(bytes); }
  uint16_t AllocateXms(uint32_t bytes) { return library->XmsAlloc(bytes); }

  // Words of the services' extended-memory block, read through a DOS block.
  std::vector<uint16_t> BlockWords(uint32_t offset, uint32_t count) {
    // The XMS copy needs a destination in conventional memory, so DOS function 48h supplies one.
    // It counts in 16-byte paragraphs, hence the rounding up: 2 words are 4 bytes, (4 + 15) / 16 =
    // 1 paragraph. The segment comes back in AX.
    platform::Cpu cpu;
    cpu.set_ax(0x4800);
    cpu.set_bx(uint16_t((count * 2 + 15) / 16));
    machine->Interrupt(0x21, cpu);
    const platform::FarPtr at{cpu.ax(), 0};
    library->XmsGet(services->state().XmsHandle, uint32_t(at.segment) << 16, count * 2, offset);
    std::vector<uint16_t> words;
    for (uint32_t i = 0; i < count; ++i)
      words.push_back(machine->memory().Read16(at + uint16_t(2 * i)));
    // Function 49h frees the block whose segment is in ES. The words have been copied out by now,
    // and repeated calls do not use up DOS memory.
    cpu.set_ax(0x4900);
    cpu.es = at.segment;
    machine->Interrupt(0x21, cpu);
    return words;
  }

  void DefineEms(uint16_t handle, int16_t width, int16_t height, int16_t slot) {
    services->DefineEmsImage(handle, width, height, slot);
  }
  void CaptureEms(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t handle) {
    services->CaptureEmsImage(x1, y1, x2, y2, handle);
  }
  void DrawEms(int16_t x, int16_t y, uint16_t handle) { services->DrawEmsImage(x, y, handle); }
  void DrawEmsPart(int16_t x, int16_t y, uint16_t handle, int16_t x1, int16_t y1, int16_t x2,
                   int16_t y2) {
    services->DrawEmsImagePart(x, y, handle, x1, y1, x2, y2);
  }
  void StoreXms(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t handle) {
    services->StoreXmsImage(x1, y1, x2, y2, handle);
  }
  void DrawXms(int16_t x, int16_t y, uint16_t handle) { services->DrawXmsImage(x, y, handle); }
};

// --- Expanded memory.

TEST_F(ImageServicesTest, AnEmsImageCapturedIsDrawnBackWhole) {
  // 640 pixels a row: image row 25 starts at byte 16000 and runs into the
  // block's second page.
  SetMode(640, 480, 8);
  library->ClearScreen(0);
  PaintPattern(0, 100, 639, 139);
  const uint16_t handle = AllocateEms(640 * 40);
  CaptureEms(0, 100, 639, 139, handle);
  library->ClearScreen(0);
  DrawEms(0, 300, handle);
  // Screen row 300 shows what was painted on row 100, hence y - 200. Clearing the screen before
  // the draw means that the pattern can only have come from the EMS block.
  ExpectScreen(
      0, 300, 639, 339, [](int x, int y) { return Pattern(x, y - 200); }, 0);
}

TEST_F(ImageServicesTest, CornersGivenEitherWayRoundCaptureTheRectangleBetweenThem) {
  SetMode(320, 200, 8);
  library->ClearScreen(0);
  PaintPattern(0, 0, 319, 199);
  const uint16_t handle = AllocateEms(100 * 100);
  // The corners are given bottom right first. The rectangle between them is columns 20 to 60 and
  // rows 10 to 50, 41 by 41 pixels, and its top left pixel (20, 10) must land on (100, 120).
  CaptureEms(60, 50, 20, 10, handle);
  library->ClearScreen(0);
  DrawEms(100, 120, handle);
  ExpectScreen(
      100, 120, 140, 160, [](int x, int y) { return Pattern(x - 80, y - 110); }, 0);
}

TEST_F(ImageServicesTest, ARectangleCapturedAtAPlaceInTheImageKeepsTheRestOfIt) {
  SetMode(320, 200, 8);
  // A 6 by 4 image at one byte a pixel. It is first captured full of colour 5, which also sets its
  // size; the second capture must leave that size alone.
  uint16_t handle = AllocateEms(6 * 4);
  library->ClearScreen(5);
  CaptureEms(0, 0, 5, 3, handle);
  PaintPattern(0, 0, 319, 199);
  // Corners the wrong way round again: columns 10 to 13 and rows 20 to 22, a 4 by 3 piece. Placed
  // at (2, 1) it ends exactly at the image's last pixel (5, 3).
  int16_t imageX = 2, imageY = 1, x1 = 13, y1 = 22, x2 = 10, y2 = 20;
  services->CaptureEmsImage(imageX, imageY, handle, x1, y1, x2, y2);
  library->ClearScreen(0);
  DrawEms(100, 100, handle);
  ExpectScreen(
      100, 100, 105, 103,
      [](int x, int y) {
        // Screen pixel (102, 101) is image pixel (2, 1) and so shows Pattern(10, 20). Image row 0
        // and columns 0 and 1 still hold the 5 of the first capture.
        const int column = x - 100, row = y - 100;
        return column >= 2 && row >= 1 ? Pattern(10 + column - 2, 20 + row - 1) : 5;
      },
      0);
}

TEST_F(ImageServicesTest, AnEmsImageIsClippedAtEveryEdge) {
  SetMode(320, 200, 8);
  library->ClearScreen(0);
  PaintPattern(0, 0, 29, 19);
  const uint16_t handle = AllocateEms(30 * 20);
  CaptureEms(0, 0, 29, 19, handle);
  // The image is 30 by 20. At (-10, -3) its left and top are cut, at (315, 190) its right and
  // bottom. The last two leave a single pixel: image pixel (29, 0) at (0, 199), and image pixel
  // (0, 19) at (319, 0).
  struct Case {
    int16_t x, y;
  } cases[] = {{-10, -3}, {315, 190}, {-29, 199}, {319, -19}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at (" << c.x << ", " << c.y << ")");
    library->ClearScreen(0);
    DrawEms(c.x, c.y, handle);
    ExpectScreen(
        std::max<int>(c.x, 0), std::max<int>(c.y, 0), std::min(c.x + 29, 319),
        std::min(c.y + 19, 199), [&](int x, int y) { return Pattern(x - c.x, y - c.y); }, 0);
  }
}

TEST_F(ImageServicesTest, APartOfAnEmsImageIsDrawnAtThePlaceGiven) {
  SetMode(320, 200, 8);
  library->ClearScreen(0);
  PaintPattern(0, 0, 19, 9);
  const uint16_t handle = AllocateEms(20 * 10);
  CaptureEms(0, 0, 19, 9, handle);
  library->ClearScreen(0);
  // The part's corners may be given either way round too: image columns 2 to 5 and rows 1 to 3.
  // The place is where the part's own corner goes, not the whole image's, so image pixel (2, 1)
  // lands on (50, 60).
  DrawEmsPart(50, 60, handle, 5, 3, 2, 1);
  ExpectScreen(
      50, 60, 53, 62, [](int x, int y) { return Pattern(x - 48, y - 59); }, 0);
}

TEST_F(ImageServicesTest, TheTablesHoldTheSizesAtTheirPlacesInTheBlock) {
  SetMode(320, 200, 8);
  DefineEms(7, 20, 10, 3);
  // Four bytes a handle, the height before the width and each less one: 20 by 10 is kept as 9, 19.
  // Room for 256 handles takes 1024 bytes, which is where the slot table at 5124 begins.
  EXPECT_EQ(BlockWords(4100 + 4 * 7, 2), (std::vector<uint16_t>{9, 19}));
  EXPECT_EQ(BlockWords(5124 + 2 * 3, 1), (std::vector<uint16_t>{7}));
  // XMS sizes lie in two tables of one word a handle, 512 bytes apart. Handle 0102h uses entry 2,
  // its low byte, and the 5 by 5 rectangle is kept as 4 and 4.
  StoreXms(5, 6, 1, 2, 0x0102);
  EXPECT_EQ(BlockWords(5636 + 2 * 2, 1), (std::vector<uint16_t>{4}));
  EXPECT_EQ(BlockWords(6148 + 2 * 2, 1), (std::vector<uint16_t>{4}));
  // The low byte of FF00h is 0, so this one-pixel capture writes the very first entry, and a size
  // of 1 by 1 is stored as 0, 0.
  CaptureEms(0, 0, 0, 0, 0xFF00);
  EXPECT_EQ(BlockWords(4100, 2), (std::vector<uint16_t>{0, 0}));
}

TEST_F(ImageServicesTest, HandlesAlikeInTheirLowByteShareOneSizeEntry) {
  SetMode(320, 200, 8);
  const uint16_t handle = AllocateEms(16384);
  ASSERT_LT(handle, 256);
  library->ClearScreen(0);
  PaintPattern(0, 0, 19, 7);
  CaptureEms(0, 0, 19, 7, handle);
  // Changes only the size entry that both handles share. The pixels in the EMS block stay as they
  // were captured, in rows of 20.
  DefineEms(uint16_t(handle + 256), 6, 4, 0);
  library->ClearScreen(0);
  DrawEms(100, 100, handle);
  // The image's rows are 6 pixels long now.
  ExpectScreen(
      100, 100, 105, 103,
      [](int x, int y) {
        // The draw now cuts the block into rows of 6 bytes. Pixel (102, 103) is byte 3 * 6 + 2 =
        // 20, which was captured as the first pixel of the image's second row.
        const int index = (y - 100) * 6 + (x - 100);
        return Pattern(index % 20, index / 20);
      },
      0);
}

TEST_F(ImageServicesTest, ASelectedImageIsTheDrawingSurfaceUntilTheScreenIsChosenAgain) {
  SetMode(320, 200, 8);
  uint16_t handle = 0;
  // Handles come from the driver in turn; the seventh is the one wanted.
  for (int i = 0; i < 16 && handle != 7; ++i) handle = AllocateEms(16384);
  ASSERT_EQ(handle, 7);
  DefineEms(7, 20, 10, 3);
  int16_t slot = 3;
  // Selecting goes by slot, not by handle: slot 3 leads to handle 7, and that handle's entry gives
  // the 20 by 10 size checked below.
  services->SelectEmsImage(slot);
  const video::SurfaceState& surface = library->state();
  EXPECT_EQ(surface.surfaceSegment, ems->EmsPageFrame());
  EXPECT_EQ(surface.emsSurfaceHandle, 7);
  EXPECT_EQ(surface.width, 20);
  EXPECT_EQ(surface.height, 10);
  library->ClearScreen(0);
  PaintPattern(0, 0, 19, 9);
  library->PutPixel(20, 0, 200);  // outside the image: clipped
  // Back to the screen before clearing. Were the image still the surface, the next line would wipe
  // it and the draw would show nothing of the pattern.
  library->SetDrawPage(0);
  library->ClearScreen(0);
  DrawEms(40, 50, handle);
  ExpectScreen(
      40, 50, 59, 59, [](int x, int y) { return Pattern(x - 40, y - 50); }, 0);
}

TEST_F(ImageServicesTest, WithoutABlockTheDrawsDoNothing) {
  SetMode(320, 200, 8);
  library->ClearScreen(9);
  // Setting a mode does not reserve the block, so no image size exists yet for the draws to look
  // up.
  ASSERT_EQ(services->state().XmsHandle, 0);
  int requests = 0;
  // An XMS driver is entered by a far call, not by an interrupt, so counting far calls shows
  // whether the draws asked it for anything.
  machine->SetFarCallObserver([&](platform::FarPtr, const platform::Cpu&) { ++requests; });
  DrawEms(0, 0, 1);
  DrawEmsPart(0, 0, 1, 0, 0, 5, 5);
  DrawXms(0, 0, 1);
  machine->SetFarCallObserver(nullptr);
  EXPECT_EQ(requests, 0);
  EXPECT_EQ(services->state().XmsHandle, 0);
  ExpectScreen(0, 0, -1, -1, nullptr, 9);
}

TEST_F(ImageServicesTest, WithoutTheBlockNothingIsWrittenToConventionalMemory) {
  // No driver at all, and a driver with too little memory for the block.
  for (uint32_t totalKb : {0u, 32u}) {
    SCOPED_TRACE(testing::Message() << totalKb << " KB of extended memory");
    // The configuration is read when the machine is built, so each round sets it first and then
    // calls Build.
    config.xms.installed = totalKb > 0;
    config.xms.totalKb = totalKb;
    Build();
    SetMode(320, 200, 8);
    library->ClearScreen(0);
    const uint16_t handle = AllocateEms(16384);
    std::vector<uint32_t> stray = StrayWrites(*machine, [&] {
      DefineEms(handle, 20, 10, 3);
      CaptureEms(0, 0, 9, 9, handle);
      StoreXms(0, 0, 9, 9, 1);
      int16_t slot = 3;
      services->SelectEmsImage(slot);
      DrawEms(0, 0, handle);
      DrawXms(0, 0, 1);
    });
    // The text after the check is put together only when the check fails, so stray[0] is not
    // reached while the list is empty.
    EXPECT_TRUE(stray.empty()) << stray.size() << " bytes, the first at " << std::hex << stray[0];
  }
}

// --- Extended memory.

TEST_F(ImageServicesTest, AnXmsImageStoredIsDrawnBackAcrossBankEnds) {
  // Rows 102 and 204 of a 640-pixel screen cross the end of a 64 KB bank.
  SetMode(640, 480, 8);
  library->ClearScreen(0);
  PaintPattern(0, 95, 639, 110);
  const uint16_t handle = AllocateXms(640 * 16);
  // Row 102 starts at byte 102 * 640 = 65280 and meets the bank end at column 256; on the way back
  // row 204 starts at 130560 and meets the next one at column 512. Both copies have to change
  // banks in mid-row.
  StoreXms(639, 110, 0, 95, handle);
  library->ClearScreen(0);
  DrawXms(0, 200, handle);
  ExpectScreen(
      0, 200, 639, 215, [](int x, int y) { return Pattern(x, y - 105); }, 0);
}

TEST_F(ImageServicesTest, AThirtyTwoBitXmsImageKeepsEveryChannel) {
  SetMode(640, 480, 32);
  library->ClearScreen(0);
  // The factor runs from 1 to 80, so the largest channel is 3 * 80 = 240. No channel carries into
  // its neighbour, and the three differ in each pixel.
  auto colour = [](int x, int y) { return int32_t(0x00010203 * (1 + (x + 3 * y) % 80)); };
  for (int y = 100; y <= 110; ++y)
    for (int x = 300; x <= 339; ++x) library->PutPixel(int16_t(x), int16_t(y), colour(x, y));
  const uint16_t handle = AllocateXms(40 * 11 * 4);
  StoreXms(300, 100, 339, 110, handle);
  library->ClearScreen(0);
  // Twenty of the 40 columns fall off the left edge, so screen column 0 shows what was at x = 320.
  // The eleven rows end exactly on the last line, 479.
  DrawXms(-20, 469, handle);
  ExpectScreen(
      0, 469, 19, 479, [&](int x, int y) { return colour(x + 320, y - 369); }, 0);
}

TEST_F(ImageServicesTest, XmsImagesAreClippedAndKeyedWithinTheirRowBuffer) {
  // With a key every row goes through the row buffer, and the columns left of
  // the screen push the row further into it than one scan line is long.
  SetMode(640, 480, 8);
  library->ClearScreen(0);
  PaintPattern(0, 0, 599, 9);
  // Row 0 of the image becomes the key colour from end to end. Drawn at y = 100 it must leave the
  // background 77 showing, which is why the expected rectangle starts at row 101.
  library->FillBox(0, 0, 599, 0, 0);
  const uint16_t handle = AllocateXms(600 * 10);
  StoreXms(0, 0, 599, 9, handle);
  SetMode(320, 200, 8);
  library->ClearScreen(77);
  library->SetSpriteKey(0);
  std::vector<uint32_t> stray = StrayWrites(*machine, [&] { DrawXms(-500, 100, handle); });
  EXPECT_TRUE(stray.empty()) << stray.size() << " bytes, the first at " << std::hex << stray[0];
  library->SetSpriteKey(-1);
  ExpectScreen(
      0, 101, 99, 109, [](int x, int y) { return Pattern(x + 500, y - 100); }, 77);
}

TEST_F(ImageServicesTest, StoringFromLeftOfTheScreenStaysWithinTheRowBuffer) {
  // Row 102 of a 320-pixel screen at 16 bits crosses a bank end at column
  // 128: it is read through the row buffer.
  SetMode(320, 200, 16);
  library->ClearScreen(0);
  PaintPattern(0, 102, 319, 102);
  std::vector<int32_t> row;
  // The expected colours are read back from the 16-bit screen before the store, so the comparison
  // uses what the surface really holds.
  for (int x = 0; x <= 150; ++x) row.push_back(library->GetPixel(int16_t(x), 102));
  const uint16_t handle = AllocateXms(451 * 2);
  std::vector<uint32_t> stray =
      StrayWrites(*machine, [&] { StoreXms(-300, 102, 150, 102, handle); });
  EXPECT_TRUE(stray.empty()) << stray.size() << " bytes, the first at " << std::hex << stray[0];
  library->ClearScreen(0);
  // Image column 300 was screen column 0, so drawing at -300 puts each visible pixel back in its
  // own column.
  DrawXms(-300, 50, handle);
  ExpectScreen(
      0, 50, 150, 50, [&](int x, int) { return row[size_t(x)]; }, 0);
}

TEST_F(ImageServicesTest, FarLeftOfTheScreenTheRowBufferStillHoldsTheRow) {
  // 20000 columns of 4 bytes left of the screen: the push into the row buffer
  // wraps at the end of its segment.
  SetMode(320, 200, 32);
  library->ClearScreen(0);
  library->FillBox(0, 0, 10, 3, 0x00123456);
  const uint16_t handle = AllocateXms(20011 * 4 * 4);
  // The columns left of the screen come to 20000 * 4 = 80000 bytes, more than a 64 KB segment
  // holds; the offset wraps to 80000 - 65536 = 14464.
  StoreXms(-20000, 0, 10, 3, handle);
  library->ClearScreen(0x00010101);
  library->SetSpriteKey(0);
  std::vector<uint32_t> stray = StrayWrites(*machine, [&] { DrawXms(-20000, 100, handle); });
  EXPECT_TRUE(stray.empty()) << stray.size() << " bytes, the first at " << std::hex << stray[0];
  library->SetSpriteKey(-1);
  ExpectScreen(
      0, 100, 10, 103, [](int, int) { return 0x00123456; }, 0x00010101);
}

}  // namespace
}  // namespace dravik13::gfx_test
