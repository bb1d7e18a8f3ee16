/*
 * Checks how the library turns a pixel position into a byte of video memory or of an EMS block,
 * and which BIOS, mouse and EMS calls it makes on the way. A test usually starts a mode, draws,
 * and compares raw memory and the recorded calls with hand-worked numbers. The library remembers
 * the bank it mapped last, so the counts depend on the pixels drawn before and on where the
 * requests were cleared.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/video/video_fixture.h"
#include "video/surface_state.h"

namespace dravik13::video::testing {
namespace {

using SurfaceTest = VideoTest;

// The expected position is the 64 KB bank number times 64 / granularityKb: for bank 1 and 16 KB
// steps that is 1 * 4 = 4.
struct BankCase {
  uint16_t granularityKb;
  uint16_t windowPosition;  // where pixel (384, 102) puts window A
};

class BankTest : public VideoTest, public ::testing::WithParamInterface<BankCase> {};

// (384, 102) at 640 bytes per line is linear 65664: bank 1, offset 80h.
TEST_P(BankTest, PixelAddressSelectsTheBankInGranularityUnits) {
  Start(0x101, GetParam().granularityKb);
  library->PutPixel(384, 102, 0x5A);
  EXPECT_EQ(card->windowA(), GetParam().windowPosition);
  EXPECT_EQ(card->videoMemory()[65664], 0x5A);
  EXPECT_EQ(machine.memory().Read8(platform::FarPtr{0xA000, 0x80}), 0x5A);
  EXPECT_EQ(CountWindowCalls(), 2u);  // window A, then window B
  ClearRequests();
  library->PutPixel(385, 102, 0x5B);  // same bank: the cache saves the calls
  EXPECT_EQ(library->GetPixel(384, 102), 0x5A);
  EXPECT_EQ(CountWindowCalls(), 0u);
  library->PutPixel(0, 0, 1);  // back to bank 0
  EXPECT_EQ(CountWindowCalls(), 2u);
  EXPECT_EQ(card->windowA(), 0);
}

INSTANTIATE_TEST_SUITE_P(Granularities, BankTest,
                         ::testing::Values(BankCase{64, 1}, BankCase{32, 2}, BankCase{16, 4},
                                           BankCase{8, 8}, BankCase{4, 16}, BankCase{2, 32},
                                           BankCase{1, 64}));

TEST_F(SurfaceTest, WindowShiftFollowsTheGranularity) {
  for (auto [granularity, shift] :
       {std::pair{64, 0}, {32, 1}, {16, 2}, {8, 3}, {4, 4}, {2, 5}, {1, 6}}) {
    // A new machine, card and library for each row make InitMode read the granularity afresh. The
    // shift is the base-2 logarithm of 64 / granularity: 4 KB gives 16 steps a bank, so 4. The
    // machine is declared first because the card keeps a reference to it.
    platform::Machine fresh;
    TestVesaCard freshCard(fresh, uint16_t(granularity));
    Library fresher(fresh);
    fresher.InitMode(0x101);
    EXPECT_EQ(fresher.state().windowShift, shift) << granularity;
  }
}

TEST_F(SurfaceTest, BothWindowsGoToTheSamePosition) {
  Start(0x101, 16);
  library->PutPixel(0, 200, 1);  // linear 128000: bank 1
  ASSERT_EQ(requests.size(), 2u);
  for (int window = 0; window < 2; ++window) {
    EXPECT_EQ(requests[window].in.ax(), 0x4F05);
    EXPECT_EQ(requests[window].in.bh(), 0x00);
    EXPECT_EQ(requests[window].in.bl(), window);
    // Bank 1 starts 64 KB in, which is 4 steps of 16 KB.
    EXPECT_EQ(requests[window].in.dx(), 4);
  }
}

TEST_F(SurfaceTest, PixelsOutsideTheSurfaceAreNeitherDrawnNorRead) {
  Start();
  // One row more than the screen has is copied, so a pixel stored for (0, 480) would show as a
  // change at linear 307200. Likewise (640, 0) would land on the first pixel of row 1.
  std::vector<uint8_t> before(card->videoMemory(), card->videoMemory() + 640 * 481);
  for (auto [x, y] : {std::pair{640, 0}, {0, 480}, {-1, 0}, {0, -1}, {-32768, -32768}}) {
    library->PutPixel(int16_t(x), int16_t(y), 7);
    EXPECT_EQ(library->GetPixel(int16_t(x), int16_t(y)), -1) << x << "," << y;
  }
  EXPECT_TRUE(std::equal(before.begin(), before.end(), card->videoMemory()));
  library->PutPixel(639, 479, 7);
  EXPECT_EQ(Screen8(639, 479), 7);
}

// A column of pixels in one call: the same pixels, and the same window moves
// or EMS mappings in the same order, as the pixels one by one.
TEST_F(SurfaceTest, PixelColumnsAreStoredAsPixelByPixel) {
  struct ColumnCase {
    uint16_t mode, granularityKb;
    bool ems;
    int16_t x, y;
    uint16_t count;
  };
  // At x = 300 row 101 lies at linear 64940 and row 102 at 65580, so the first two columns change
  // bank midway. In mode 0x112 the pixel in row 25 starts at exactly 65536. On EMS, at 400 bytes
  // per line, the change falls between rows 163 and 164. The others run past the top, the bottom
  // or a side, or stay within one bank.
  const ColumnCase cases[] = {
      {0x101, 64, false, 300, 95, 16}, {0x101, 4, false, 300, 95, 16},
      {0x101, 64, false, 5, -3, 8},    {0x101, 64, false, 7, 476, 8},
      {0x101, 64, false, -1, 0, 4},    {0x101, 64, false, 640, 0, 4},
      {0x112, 16, false, 384, 20, 12}, {0x101, 64, true, 10, 150, 60},
      {0x101, 4, false, 100, 10, 20},  {0x111, 64, false, 639, 460, 20},
      {0x101, 64, true, 10, 20, 30},
  };
  auto trace = [](const std::vector<Request>& made) {
    std::vector<std::array<uint32_t, 4>> calls;
    for (const Request& r : made) calls.push_back({r.vector, r.in.eax, r.in.ebx, r.in.edx});
    return calls;
  };
  for (const ColumnCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " at " + std::to_string(c.x) + "," + std::to_string(c.y) +
                 (c.ems ? " on EMS" : ""));
    std::vector<Color> colours;
    // Neighbouring rows differ in colour, so a pixel stored one row off shows.
    for (uint16_t i = 0; i < c.count; ++i) colours.push_back(Color(0x00102030 + 7 * i));
    std::vector<std::array<uint32_t, 4>> traces[2];
    std::vector<int32_t> shown[2];
    const uint16_t handle = c.ems ? AllocateEmsPages(8) : 0;
    for (int way = 0; way < 2; ++way) {
      Start(c.mode, c.granularityKb);
      if (c.ems) library->SetEmsSurface(handle, 400, 300);
      library->PutPixel(0, 0, 1);  // the window or the frame starts at bank 0
      ClearRequests();
      if (way == 0) {
        for (uint16_t i = 0; i < c.count; ++i) library->PutPixel(c.x, int16_t(c.y + i), colours[i]);
      } else {
        library->PutPixelColumn(c.x, c.y, colours.data(), c.count);
      }
      // Taken before the reading loop, because GetPixel moves the window too and would add its
      // calls to requests.
      traces[way] = trace(requests);
      for (int16_t y = -4; y < 484; ++y) shown[way].push_back(library->GetPixel(c.x, y));
    }
    EXPECT_EQ(traces[1], traces[0]);
    EXPECT_EQ(shown[1], shown[0]);
  }
}

// Red, green and blue start at bits 16, 8 and 0 of the colour. Mode 0x110 packs them from bits 10,
// 5 and 0, mode 0x111 from 11, 5 and 0. In mode 0x110 the colour 0x00123456 keeps the low five
// bits of green, 0x34 to 0x14, and of blue, 0x56 to 0x16: 0x4800 + 0x0280 + 0x16 = 0x4A96.
struct ColourCase {
  uint16_t mode;
  int32_t colour;
  uint16_t stored;
  int32_t readBack;
};

class ColourTest : public VideoTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourTest, ColoursArePackedAndUnpacked) {
  Start(GetParam().mode);
  library->PutPixel(10, 3, GetParam().colour);
  EXPECT_EQ(Screen16(10, 3), GetParam().stored);
  EXPECT_EQ(library->GetPixel(10, 3), GetParam().readBack);
}

// The last two colours have a nonzero top byte, which is dropped. Red 0x3F at bit 10 also fills
// bit 15 of the mode 0x110 word, and reads back as 0x3F.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, ColourTest,
    ::testing::Values(ColourCase{0x110, 0x001F1F1F, 0x7FFF, 0x001F1F1F},
                      ColourCase{0x111, 0x001F1F1F, 0xFBFF, 0x001F1F1F},
                      ColourCase{0x110, 0x00123456, 0x4A96, 0x00121416},
                      ColourCase{0x111, 0x00123456, 0x9696, 0x00123416},
                      ColourCase{0x110, int32_t(0xFF3F1F1F), 0xFFFF, 0x003F1F1F},
                      ColourCase{0x111, int32_t(0xFF1F3F1F), 0xFFFF, 0x001F3F1F}));

TEST_F(SurfaceTest, EightAndThirtyTwoBitPixelsStoreTheColourArgument) {
  Start(0x101);
  library->PutPixel(5, 5, 0x12345678);
  EXPECT_EQ(Screen8(5, 5), 0x78);
  EXPECT_EQ(Screen8(6, 5), 0x00);
  EXPECT_EQ(library->GetPixel(5, 5), 0x78);

  Start(0x112);
  library->PutPixel(5, 5, 0x12345678);
  EXPECT_EQ(Screen32(5, 5), 0x12345678u);
  library->PutPixel(6, 5, -1);
  EXPECT_EQ(Screen32(6, 5), 0xFFFFFFFFu);
  EXPECT_EQ(library->GetPixel(6, 5), -1);  // the same as outside
}

TEST_F(SurfaceTest, DetectVesaReadsTheSignatureAndTheMemorySize) {
  card = std::make_unique<TestVesaCard>(machine, 64, 4u << 20);
  library = std::make_unique<Library>(machine);
  EXPECT_EQ(library->DetectVesa(), -1);
  // The card reports its size in 64 KB blocks: 4 MB is 64 of them, and 64 * 65536 is the value
  // expected back.
  EXPECT_EQ(library->GetVideoMemory(), 4u << 20);
}

TEST_F(SurfaceTest, DetectVesaWithoutAnyVideoBiosAnswersZero) {
  platform::MachineConfig config;
  config.video.vbe = false;
  platform::Machine bare(config);
  // This handler returns with registers and memory as they were, so it puts no VBE signature in
  // the buffer.
  bare.InstallInterrupt(0x10, platform::FarPtr{0xF000, 0x0100}, [](platform::Cpu&) {});
  Library plain(bare);
  EXPECT_EQ(plain.DetectVesa(), 0);
  EXPECT_EQ(plain.GetVideoMemory(), 0u);
}

TEST_F(SurfaceTest, InitModeAsksForTheModeThenSetsIt) {
  card = std::make_unique<TestVesaCard>(machine, 64);
  library = std::make_unique<Library>(machine);
  machine.SetInterruptObserver([this](uint8_t vector, const platform::Cpu& in) {
    requests.push_back({vector, in});
  });
  library->InitMode(0x101);
  std::vector<std::pair<uint8_t, uint16_t>> made;
  for (const Request& request : requests) made.push_back({request.vector, request.in.ax()});
  std::vector<std::pair<uint8_t, uint16_t>> expected = {
      {0x10, 0x4F01}, {0x10, 0x4F03}, {0x10, 0x0012}, {0x10, 0x4F02},
      {0x33, 0x000C}, {0x33, 0x0007}, {0x33, 0x0008}, {0x67, 0x4100}};
  EXPECT_EQ(made, expected);
  EXPECT_EQ(requests[3].in.bx(), 0x101);  // no flag bits: the firmware clears
  EXPECT_EQ(requests[4].in.cx(), 0x1F);
  EXPECT_EQ(requests[4].in.es, library->MouseHandlerEntry().segment);
  EXPECT_EQ(requests[4].in.dx(), library->MouseHandlerEntry().offset);
  EXPECT_EQ(requests[5].in.dx(), 640);
  EXPECT_EQ(requests[6].in.dx(), 480);
  const SurfaceState& state = library->state();
  EXPECT_EQ(state.width, 640);
  EXPECT_EQ(state.height, 480);
  EXPECT_EQ(state.bytesPerLine, 640);
  EXPECT_EQ(state.bitsPerPixel, 8);
  EXPECT_EQ(state.pageCount, 10);
  EXPECT_EQ(state.modeHeight, 480);
  EXPECT_EQ(state.emsFrame, 0xD000);

  // The card answers 4F03h with the mode set above, which matches the one asked for next.
  ClearRequests();
  library->InitMode(0x101);  // already current: no mode set
  EXPECT_EQ(CountRequests(0x10, 0x4F02), 0u);
  EXPECT_EQ(CountRequests(0x10, 0x0012), 0u);
}

TEST_F(SurfaceTest, Mode13hNeedsNoModeInformation) {
  // A granularity of 4 KB leaves a nonzero shift behind, so the test can tell that mode 13h keeps
  // the old value.
  Start(0x101, 4);
  ASSERT_EQ(library->state().windowShift, 4);
  ClearRequests();
  library->InitMode(0x13);
  EXPECT_EQ(CountRequests(0x10, 0x4F01), 0u);
  EXPECT_EQ(CountRequests(0x10, 0x0013), 1u);
  const SurfaceState& state = library->state();
  EXPECT_EQ(state.bytesPerLine, 320);
  EXPECT_EQ(state.width, 320);
  EXPECT_EQ(state.height, 200);
  EXPECT_EQ(state.bitsPerPixel, 8);
  EXPECT_EQ(state.pageCount, 0);
  EXPECT_EQ(state.windowShift, 4);
  ClearRequests();
  library->InitMode(0x13);
  EXPECT_EQ(CountRequests(0x10, 0x0013), 0u);
}

// The shift is the base-2 logarithm of the bytes per pixel. The codes 0, 4 and -1 fall back to one
// byte.
TEST_F(SurfaceTest, PixelSizeCodes) {
  Start();
  struct {
    int16_t code;
    uint8_t shift;
    uint16_t bytes;
  } cases[] = {{3, 2, 4}, {1, 1, 2}, {2, 1, 2}, {0, 0, 1}, {4, 0, 1}, {-1, 0, 1}};
  for (auto c : cases) {
    library->SetPixelSize(c.code);
    EXPECT_EQ(library->state().pixelShift, c.shift) << c.code;
    EXPECT_EQ(library->state().bytesPerPixel, c.bytes) << c.code;
  }
}

TEST_F(SurfaceTest, DrawPageTakesTheLowByteAsSignedAndClamps) {
  Start(0x120);  // 320 by 200 with 200 extra pages
  // 300 is 0x12C, whose low byte 0x2C is 44. 200 is 0xC8, as a signed byte -56, and is raised to
  // 0. A signed byte ends at 127, so the mode's 200 pages set no limit here.
  struct {
    int16_t asked, chosen;
  } cases[] = {{300, 44}, {200, 0}, {-1, 0}, {44, 44}, {127, 127}, {0, 0}};
  for (auto c : cases) {
    library->SetDrawPage(c.asked);
    EXPECT_EQ(library->GetDrawPage(), c.chosen) << c.asked;
    EXPECT_EQ(library->state().yOrigin, int16_t(c.chosen * 200)) << c.asked;
  }
  Start(0x101);  // 10 extra pages
  library->SetDrawPage(99);
  EXPECT_EQ(library->GetDrawPage(), 10);
}

TEST_F(SurfaceTest, DrawPageMovesPixelsDownByPagesOfTheScreen) {
  Start(0x101);
  library->SetDrawPage(1);
  library->PutPixel(3, 2, 9);
  // Page 1 begins at row 480, so its row 2 is row 482 of video memory.
  EXPECT_EQ(card->videoMemory()[640 * 482 + 3], 9);
  EXPECT_EQ(library->GetPixel(3, 2), 9);
  library->SetDrawPage(0);
  EXPECT_EQ(library->GetPixel(3, 2), 0);
}

class EmsSurfaceTest : public VideoTest {
 protected:
  // Reads a byte of logical page `page` through physical page 3.
  uint8_t EmsByte(uint16_t handle, uint32_t linear) {
    // This maps physical page 3 without going through the library, so call it after the library's
    // own reads of the block. Linear 80010 is in logical page 4 at offset 14474, seen at
    // D000:F88A.
    platform::Cpu cpu;
    cpu.set_ax(0x4403);
    cpu.set_bx(uint16_t(linear / 0x4000));
    cpu.set_dx(handle);
    machine.Interrupt(0x67, cpu);
    return machine.memory().Read8(platform::FarPtr{0xD000, uint16_t(0xC000 + linear % 0x4000)});
  }
};

TEST_F(EmsSurfaceTest, DrawsIntoTheBlockBankByBank) {
  Start(0x101);
  const uint16_t handle = AllocateEmsPages(8);  // 128 KB: 400 by 300 pixels
  ClearRequests();
  library->SetEmsSurface(handle, 400, 300);
  EXPECT_EQ(library->GetBytesPerLine(), 400);
  EXPECT_EQ(library->GetScreenHeight(), 300);
  EXPECT_EQ(CountRequests(0x67, 0x4100), 1u);
  library->PutPixel(10, 200, 0x33);  // linear 80010: bank 1
  size_t maps = 0;
  for (const Request& request : requests)
    if (request.vector == 0x67 && request.in.ah() == 0x44) {
      EXPECT_EQ(request.in.al(), maps);
      // A 64 KB bank is four EMS pages of 16 KB, so bank 1 takes logical pages 4 to 7 into
      // physical pages 0 to 3.
      EXPECT_EQ(request.in.bx(), 4 + maps);
      EXPECT_EQ(request.in.dx(), handle);
      ++maps;
    }
  EXPECT_EQ(maps, 4u);
  EXPECT_EQ(CountWindowCalls(), 0u);
  ClearRequests();
  EXPECT_EQ(library->GetPixel(10, 200), 0x33);
  EXPECT_EQ(requests.size(), 0u);  // the bank is mapped already
  EXPECT_EQ(EmsByte(handle, 80010), 0x33);

  library->SetDrawPage(0);  // the screen again
  EXPECT_EQ(library->GetBytesPerLine(), 640);
  EXPECT_EQ(library->GetScreenHeight(), 480);
  // The pixel went into the block alone; the same place on the screen was not drawn.
  EXPECT_EQ(library->GetPixel(10, 200), 0);
}

TEST_F(EmsSurfaceTest, WithoutAnEmsDriverTheScreenStaysCurrent) {
  platform::MachineConfig config;
  config.ems.installed = false;
  platform::Machine bare(config);
  TestVesaCard bareCard(bare, 64);
  Library plain(bare);
  plain.InitMode(0x101);
  plain.SetEmsSurface(1, 100, 100);
  EXPECT_EQ(plain.state().surfaceSegment, 0xA000);
  EXPECT_EQ(plain.GetBytesPerLine(), 640);
  EXPECT_EQ(plain.state().emsFrame, 0);
}

}  // namespace
}  // namespace dravik13::video::testing
