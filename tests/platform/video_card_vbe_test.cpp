/*
 * Drives the video card's VESA BIOS Extensions calls, interrupt 10h with AX = 4Fxxh, and checks
 * the registers, the caller's buffer and video memory afterwards. A request goes through the
 * fixture's Video(); blocks come back through kBuffer, where marker bytes painted beforehand show
 * how far the card wrote. Tests that need another card call Rebuild first, which replaces the
 * whole machine, so modes, windows and spans of video memory must be set up again after it. Tables
 * of cases hold the figures for modes, windows, refused requests and line lengths, and one loop
 * runs each table.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/video_card/vbe_blocks.h"
#include "platform/video_card/video_card.h"
#include "tests/platform/video_card_fixture.h"

namespace dravik13::platform::testing {
namespace {

// VBE returns 4Fh in AL for a function it supports and the outcome in AH: 0 done, 1 failed, 3
// invalid in the current mode.
constexpr uint16_t kSuccess = 0x004F;
constexpr uint16_t kFailed = 0x014F;
constexpr uint16_t kInvalidInMode = 0x034F;

class VbeTest : public VideoCardTest {
 protected:
  // Asks function 4F01h for a mode and copies the block out of kBuffer. A refused mode leaves the
  // buffer as it was, so the returned fields then hold whatever was there before; pass status, or
  // clear the buffer first, where the mode may not exist.
  ModeInfoBlock ModeInfo(uint16_t mode, uint16_t* status = nullptr) {
    ModeInfoBlock block{};
    uint16_t ax = Video(0x4F01, 0, mode).ax();
    if (status) *status = ax;
    memory().Read(kBuffer, &block, sizeof block);
    return block;
  }
  // The first mode from 100h to 400h with this size and depth, as the
  // graphics services search for it; 0 when none.
  uint16_t FindMode(uint16_t width, uint16_t height, uint8_t bits) {
    for (uint16_t mode = 0x100; mode <= 0x400; ++mode) {
      // Zeroed before each call because a refused number writes nothing: a block left by an
      // earlier request could otherwise be taken for this number's answer.
      Paint(kBuffer, 256, 0);
      ModeInfoBlock info = ModeInfo(mode);
      if (info.xResolution == width && info.yResolution == height && info.bitsPerPixel == bits)
        return mode;
    }
    return 0;
  }
  // Follows a real-mode far pointer stored as a doubleword, segment in the high word and offset in
  // the low one: C0001234h is C000:1234. The limit of 200 characters ends the loop when the
  // terminator is missing.
  std::string StringAt(uint32_t farPointer) {
    std::string text;
    FarPtr at{uint16_t(farPointer >> 16), uint16_t(farPointer)};
    for (char c; (c = char(memory().Read8(at))) != 0 && text.size() < 200; at = at + 1) text += c;
    return text;
  }
};

TEST_F(VbeTest, ControllerInfoFillsTheShortBlockOnly) {
  // The markers also overwrite the signature field, so the card sees a caller that did not ask for
  // the VBE 2.0 block.
  Paint(kBuffer, 512, 0xCC);
  EXPECT_EQ(Video(0x4F00).ax(), kSuccess);
  VbeInfoBlock info;
  memory().Read(kBuffer, &info, sizeof info);
  EXPECT_EQ(std::string(info.signature, 4), "VESA");
  EXPECT_EQ(info.version, 0x0200);
  EXPECT_EQ(info.totalMemory, 256);  // 16 MB in 64 KB units
  EXPECT_FALSE(StringAt(info.oemString).empty());
  EXPECT_EQ(At(kBuffer, -1), 0xCC);
  EXPECT_EQ(At(kBuffer, 256), 0xCC);            // no more than 256 bytes written
  // Had the card skipped this field it would read CCCCCCCCh from the markers, so zero means it was
  // cleared.
  EXPECT_EQ(uint32_t{info.oemVendorName}, 0u);  // the VBE 2.0 fields are only for a "VBE2" caller

  // The mode list: every number in it has mode information, and it ends in FFFFh.
  FarPtr list{uint16_t(info.videoModes >> 16), uint16_t(info.videoModes)};
  int count = 0;
  bool has101 = false;
  // ModeInfo writes to kBuffer on each round, so the walk relies on the list lying outside that
  // buffer. The pointer itself comes from the copy in info and survives.
  for (uint16_t mode; (mode = memory().Read16(list)) != 0xFFFF; list = list + 2, ++count) {
    // Stops the walk if the FFFFh end mark is missing.
    ASSERT_LT(count, 1000);
    has101 |= mode == 0x101;
    uint16_t status;
    ModeInfo(mode, &status);
    EXPECT_EQ(status, kSuccess) << std::hex << mode;
  }
  EXPECT_TRUE(has101);
  // At least the fourteen sizes at five depths, 70 modes, that the graphics services test looks
  // for one by one.
  EXPECT_GE(count, 14 * 5);
}

TEST_F(VbeTest, ControllerInfoForAVbe2CallerFills512Bytes) {
  Paint(kBuffer, 512, 0xCC);
  // Must follow Paint, which would overwrite it: the signature found in the buffer on entry is
  // what asks for the longer block.
  memory().Write(kBuffer, "VBE2", 4);
  EXPECT_EQ(Video(0x4F00).ax(), kSuccess);
  VbeInfoBlock info;
  memory().Read(kBuffer, &info, sizeof info);
  EXPECT_EQ(std::string(info.signature, 4), "VESA");
  EXPECT_FALSE(StringAt(info.oemVendorName).empty());
  EXPECT_FALSE(StringAt(info.oemProductName).empty());
  // The last byte of the 512 went from CCh to zero, and the one after it still holds its marker,
  // which pins the length from both sides.
  EXPECT_EQ(At(kBuffer, 511), 0x00);
  EXPECT_EQ(At(kBuffer, 512), 0xCC);
}

TEST_F(VbeTest, TotalMemoryFollowsTheConfiguration) {
  Rebuild({.memoryBytes = 4u << 20});
  Video(0x4F00);
  // Offset 12h of the block is the total memory in 64 KB units: 4 MB / 64 KB = 64. Reading it by
  // offset checks the layout without the struct.
  EXPECT_EQ(memory().Read16(kBuffer + 0x12), 64);
}

TEST_F(VbeTest, ACardWithoutVbeAnswersNothing) {
  Rebuild({.vbe = false});
  Paint(kBuffer, 256, 0xCC);
  // BX and CX hold 0101h, a mode the default card has, so these are requests that a card with VBE
  // would act on. Here AX must come back as sent, without 4Fh in AL.
  for (uint16_t function = 0x4F00; function <= 0x4F07; ++function) {
    Cpu out = Video(function, 0x0101, 0x0101);
    EXPECT_EQ(out.ax(), function);
    EXPECT_EQ(out.bx(), 0x0101);
  }
  // The buffer is painted once before the loop, so this one check covers all eight calls and the
  // margins too.
  for (int i = -16; i < 256 + 16; ++i) ASSERT_EQ(At(kBuffer, i), 0xCC) << i;
}

TEST_F(VbeTest, FunctionsBeyond07hAreNotSupported) {
  EXPECT_EQ(Video(0x4F08).ax(), 0x4F08);
  EXPECT_EQ(Video(0x4F15).ax(), 0x4F15);
}

// One expected mode. A 15-bit pixel takes two bytes, so 320 pixels give a line of 640. For
// 640x480x8 a page is 307200 bytes, which fits 54 times in 16 MB, hence 53 image pages. Memory
// model 4 is packed pixel and 6 is direct colour; only the direct colour modes have mask sizes and
// positions.
struct ModeCase {
  uint16_t width, height;
  uint8_t bits;
  uint16_t standardNumber;  // 0: the card's own number
  uint16_t bytesPerLine;
  uint8_t imagePages;  // 16 MB / bytes of a page, minus one
  uint8_t memoryModel;
  uint8_t red[2], green[2], blue[2];  // size, position
};

// Figures from the VBE standard's mode numbers and pixel layouts.
constexpr ModeCase kModeCases[] = {
    {640, 480, 8, 0x101, 640, 53, 4, {0, 0}, {0, 0}, {0, 0}},
    {640, 400, 8, 0x100, 640, 64, 4, {0, 0}, {0, 0}, {0, 0}},
    {800, 600, 8, 0x103, 800, 33, 4, {0, 0}, {0, 0}, {0, 0}},
    {1024, 768, 8, 0x105, 1024, 20, 4, {0, 0}, {0, 0}, {0, 0}},
    {1280, 1024, 8, 0x107, 1280, 11, 4, {0, 0}, {0, 0}, {0, 0}},
    {320, 200, 15, 0x10D, 640, 130, 6, {5, 10}, {5, 5}, {5, 0}},
    {640, 480, 15, 0x110, 1280, 26, 6, {5, 10}, {5, 5}, {5, 0}},
    {640, 480, 16, 0x111, 1280, 26, 6, {5, 11}, {6, 5}, {5, 0}},
    {640, 480, 24, 0x112, 1920, 17, 6, {8, 16}, {8, 8}, {8, 0}},
    {1280, 1024, 16, 0x11A, 2560, 5, 6, {5, 11}, {6, 5}, {5, 0}},
    {640, 480, 32, 0, 2560, 12, 6, {8, 16}, {8, 8}, {8, 0}},
    {1600, 1200, 32, 0, 6400, 1, 6, {8, 16}, {8, 8}, {8, 0}},
    {320, 200, 8, 0, 320, 255, 4, {0, 0}, {0, 0}, {0, 0}},  // 261 pages, capped at 255
    {1152, 864, 16, 0, 2304, 7, 6, {5, 11}, {6, 5}, {5, 0}},
};

TEST_F(VbeTest, ModeInformationAsTheStandardLaysItOut) {
  for (const ModeCase& c : kModeCases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" +
                 std::to_string(c.bits));
    uint16_t mode = FindMode(c.width, c.height, c.bits);
    ASSERT_NE(mode, 0);
    // Modes outside the standard's list must be numbered from 120h on, clear of the standard
    // numbers in the table.
    if (c.standardNumber)
      EXPECT_EQ(mode, c.standardNumber);
    else
      EXPECT_GE(mode, 0x120);
    // The search leaves this mode's block in the buffer. Painting over it makes sure the fields
    // checked below come from the next call, and puts the marker at offset 256 back.
    Paint(kBuffer, 256, 0xCC);
    uint16_t status;
    ModeInfoBlock info = ModeInfo(mode, &status);
    EXPECT_EQ(status, kSuccess);
    // The mask takes bits 0, 1, 3 and 4. The other bits, such as bit 2 for the BIOS output
    // functions, may have either value.
    EXPECT_EQ(info.modeAttributes & 0x1B, 0x1B);  // supported, extended info, colour, graphics
    EXPECT_EQ(info.winAAttributes, 0x07);         // relocatable, readable, writable
    EXPECT_EQ(info.winGranularity, 64);
    EXPECT_EQ(info.winSize, 64);
    EXPECT_EQ(info.winASegment, 0xA000);
    EXPECT_EQ(info.bytesPerScanLine, c.bytesPerLine);
    EXPECT_EQ(info.numberOfPlanes, 1);
    EXPECT_EQ(info.numberOfImagePages, c.imagePages);
    EXPECT_EQ(info.memoryModel, c.memoryModel);
    EXPECT_EQ(info.reserved1, 1);
    EXPECT_EQ(info.redMaskSize, c.red[0]);
    EXPECT_EQ(info.redFieldPosition, c.red[1]);
    EXPECT_EQ(info.greenMaskSize, c.green[0]);
    EXPECT_EQ(info.greenFieldPosition, c.green[1]);
    EXPECT_EQ(info.blueMaskSize, c.blue[0]);
    EXPECT_EQ(info.blueFieldPosition, c.blue[1]);
    EXPECT_EQ(At(kBuffer, 256), 0xCC);
  }
}

TEST_F(VbeTest, EverySizeTheGraphicsServicesAskForIsThereAtEachDepth) {
  const uint16_t sizes[][2] = {{320, 200},  {320, 240},  {320, 400},   {320, 480},  {400, 300},
                               {512, 384},  {640, 350},  {640, 400},   {640, 480},  {800, 600},
                               {1024, 768}, {1152, 864}, {1280, 1024}, {1600, 1200}};
  // FindMode clears the buffer before each number, so a missing combination ends in 0 and not in a
  // neighbour's block. The largest, 1600x1200 at 32 bits, needs 7680000 bytes and fits the default
  // 16 MB.
  for (auto [width, height] : sizes)
    for (uint8_t bits : {8, 15, 16, 24, 32})
      EXPECT_NE(FindMode(width, height, bits), 0) << width << "x" << height << "x" << int(bits);
}

TEST_F(VbeTest, AnUnknownModeFailsAndLeavesTheBufferAlone) {
  // 013h can be set through VBE but has no mode information; 102h is a standard number this card
  // does not offer; FFFFh is the end mark of the mode list.
  for (uint16_t mode : {0x000, 0x013, 0x0FF, 0x102, 0x1FF, 0x400, 0xFFFF}) {
    Paint(kBuffer, 256, 0xCC);
    EXPECT_EQ(Video(0x4F01, 0, mode).ax(), kFailed) << std::hex << mode;
    for (int i = -16; i < 256 + 16; ++i) ASSERT_EQ(At(kBuffer, i), 0xCC) << i;
  }
}

TEST_F(VbeTest, TestsConfigureTheirOwnModeTable) {
  // A 16-bit mode that reports 5:5:5 masks, a mode too big for 1 MB, and a padded line.
  Rebuild({.memoryBytes = 1u << 20,
           .granularityKb = 4,
           .modes = {{0x150, 640, 480, 16, ColorMasks{5, 10, 5, 5, 5, 0, 1, 15}, 0},
                     {0x151, 1024, 768, 16, {}, 0},
                     {0x152, 640, 480, 8, {}, 1024}}});
  ModeInfoBlock info = ModeInfo(0x150);
  // The depth and the masks come from the table separately: 16 bits per pixel is reported although
  // the masks add up to 15.
  EXPECT_EQ(info.bitsPerPixel, 16);
  EXPECT_EQ(info.greenMaskSize, 5);
  EXPECT_EQ(info.winGranularity, 4);
  EXPECT_EQ(info.numberOfImagePages, 0);  // 614400 bytes fit once in 1 MB
  uint16_t status;
  ModeInfo(0x151, &status);
  // 1024 * 768 * 2 = 1572864 bytes exceed the 1048576 of the card, so a listed mode is refused
  // like an unknown one.
  EXPECT_EQ(status, kFailed);
  EXPECT_EQ(ModeInfo(0x152).bytesPerScanLine, 1024);
  EXPECT_EQ(ModeInfo(0x152).numberOfImagePages, 1);  // 1 MB / (1024 * 480) = 2.1
  // A configured table replaces the built-in one. 640x480x8 would fit in 1 MB, so memory is not
  // the reason for the refusal.
  EXPECT_EQ(Video(0x4F01, 0, 0x101).ax(), kFailed);
}

// A number listed more than once stands for the first of its modes that fits,
// wherever the numbers stand in the table.
TEST_F(VbeTest, ARepeatedModeNumberIsItsFirstModeThatFits) {
  Rebuild({.memoryBytes = 1u << 20,
           .modes = {{0x160, 320, 200, 8, {}, 0},
                     {0x150, 1024, 768, 16, {}, 0},
                     {0x150, 640, 480, 8, {}, 0},
                     {0x150, 640, 480, 16, {}, 0},
                     {0x140, 800, 600, 8, {}, 0}}});
  // The first 150h needs 1.5 MB and is passed over. The second needs 307200 bytes and is taken;
  // the third would fit too but comes later.
  EXPECT_EQ(ModeInfo(0x150).bitsPerPixel, 8);
  EXPECT_EQ(ModeInfo(0x150).xResolution, 640);
  EXPECT_EQ(ModeInfo(0x160).xResolution, 320);
  EXPECT_EQ(ModeInfo(0x140).xResolution, 800);
  uint16_t status;
  // 145h lies between listed numbers, so a lookup that settles for a neighbour would be caught.
  ModeInfo(0x145, &status);
  EXPECT_EQ(status, kFailed);
  // The mode set has to choose the same entry as the mode information call, or a program would
  // draw with the wrong layout.
  EXPECT_EQ(SetVbeMode(0x150).ax(), kSuccess);
  EXPECT_EQ(card().bitsPerPixel(), 8);
}

TEST_F(VbeTest, ModeSetClearsUnlessBit15AndCurrentModeReportsIt) {
  EXPECT_EQ(SetVbeMode(0x101).ax(), kSuccess);
  EXPECT_EQ(Video(0x4F03).bx(), 0x101);
  EXPECT_TRUE(card().isVbeMode());
  EXPECT_EQ(card().width(), 640);
  memory().Write8(FarPtr{0xA000, 0x1234}, 0x5A);
  EXPECT_EQ(card().vram()[0x1234], 0x5A);

  // 8101h is mode 101h with bit 15 set, which keeps video memory. The byte written above has to
  // survive this set and disappear with the next one, which lacks the bit.
  EXPECT_EQ(SetVbeMode(0x8101).ax(), kSuccess);
  EXPECT_EQ(memory().Read8(FarPtr{0xA000, 0x1234}), 0x5A);
  EXPECT_EQ(Video(0x4F03).bx(), 0x8101);

  EXPECT_EQ(SetVbeMode(0x101).ax(), kSuccess);
  EXPECT_EQ(memory().Read8(FarPtr{0xA000, 0x1234}), 0x00);
  EXPECT_EQ(Video(0x4F03).bx(), 0x101);
}

TEST_F(VbeTest, ModeSetPutsTheWindowsAtZero) {
  SetVbeMode(0x101);
  SetWindow(0, 3);
  SetWindow(1, 5);
  SetVbeMode(0x103);
  // BH = 1 reads a window's position and BL names the window; SetWindow leaves BH at 0, which sets
  // it.
  EXPECT_EQ(Video(0x4F05, 0x0100).dx(), 0);
  EXPECT_EQ(Video(0x4F05, 0x0101).dx(), 0);
  memory().Write8(FarPtr{0xA000, 0}, 0x77);
  EXPECT_EQ(card().vram()[0], 0x77);
}

TEST_F(VbeTest, ModeSetRefusesWhatTheCardCannotDo) {
  EXPECT_EQ(SetVbeMode(0x1FF).ax(), kFailed);
  // Bit 14 asks for a linear frame buffer. The refusal must leave the current mode alone, which
  // the next call confirms.
  EXPECT_EQ(SetVbeMode(0x4101).ax(), kFailed);   // no linear frame buffer
  EXPECT_EQ(Video(0x4F03).bx(), 0x0003);         // still the text mode
  EXPECT_EQ(SetVbeMode(0x0013).ax(), kSuccess);  // BIOS modes through VBE
  EXPECT_EQ(Video(0x4F03).bx(), 0x0013);
}

// A granularity and a position to try with it. The highest position for each granularity starts at
// 16320 KB, such as 255 * 64 or 4080 * 4, the last place where a full 64 KB window fits in 16 MB.
struct WindowCase {
  uint16_t granularityKb;
  uint16_t position;
};

// What A000h shows is video memory from position times granularity on.
constexpr WindowCase kWindowCases[] = {
    {64, 0}, {64, 1},   {64, 37}, {64, 255}, {16, 4},    {16, 1020},
    {4, 16}, {4, 4080}, {1, 1},   {1, 65},   {1, 16320},
};

TEST_F(VbeTest, WindowPositionSelectsWhatA000hShows) {
  for (const WindowCase& c : kWindowCases) {
    SCOPED_TRACE("granularity " + std::to_string(c.granularityKb) + " KB, position " +
                 std::to_string(c.position));
    Rebuild({.granularityKb = c.granularityKb});
    SetVbeMode(0x101);
    std::span<uint8_t> vram = card().vram();
    // Mixes the three low bytes of the address, so the same offset holds a different value in each
    // 64 KB bank and a wrong bank shows. The fill must follow the mode set, which clears video
    // memory.
    for (size_t i = 0; i < vram.size(); ++i) vram[i] = uint8_t(i ^ i >> 8 ^ i >> 16);
    ASSERT_EQ(SetWindow(0, c.position).ax(), kSuccess);
    EXPECT_EQ(Video(0x4F05, 0x0100).dx(), c.position);
    // Position 37 at 64 KB gives 37 * 65536 = 250000h. The offsets tried from there include both
    // sides of a 16 KB boundary and the window's last byte.
    uint32_t base = uint32_t(c.position) * c.granularityKb * 1024;
    for (uint16_t offset : {0x0000, 0x0001, 0x3FFF, 0x4000, 0x8123, 0xFFFF}) {
      EXPECT_EQ(memory().Read8(FarPtr{0xA000, offset}), vram[base + offset]) << offset;
      memory().Write8(FarPtr{0xA000, offset}, 0xE7);
      EXPECT_EQ(vram[base + offset], 0xE7) << offset;
    }
  }
}

TEST_F(VbeTest, TheLibrarysExamplePixelLandsInBankOne) {
  // 640x480x8: pixel (384, 102) is byte 65664, bank 1 offset 80h; with a 4 KB
  // granularity the window goes to position 16.
  Rebuild({.granularityKb = 4});
  SetVbeMode(0x101);
  SetWindow(0, 16);
  memory().Write8(FarPtr{0xA000, 0x0080}, 0x42);
  EXPECT_EQ(card().vram()[102 * 640 + 384], 0x42);
}

TEST_F(VbeTest, AWindowOverTheEndOfVideoMemoryShowsOnlyWhatIsThere) {
  Rebuild({.memoryBytes = 1u << 20, .granularityKb = 1});
  SetVbeMode(0x101);
  std::span<uint8_t> vram = card().vram();
  vram[vram.size() - 1] = 0x99;
  // Position 1023 starts 1024 bytes before the end, so offsets 0 to 3FFh are backed by memory.
  // Beyond them reads give FFh and writes are dropped; they must not wrap round to the start.
  ASSERT_EQ(SetWindow(0, 1023).ax(), kSuccess);  // the last KB
  EXPECT_EQ(memory().Read8(FarPtr{0xA000, 0x03FF}), 0x99);
  EXPECT_EQ(memory().Read8(FarPtr{0xA000, 0x4000}), 0xFF);  // past the end: nothing decoded
  memory().Write8(FarPtr{0xA000, 0x4000}, 0x11);
  memory().Write8(FarPtr{0xA000, 0xFFFF}, 0x11);
  EXPECT_EQ(memory().Read8(FarPtr{0xA000, 0xFFFF}), 0xFF);
}

struct BadRequest {
  const char* what;
  uint16_t ax, bx, cx, dx;
  uint16_t status;
};

// 640x480x8 on a 1 MB card with 4 KB granularity: 256 window positions, 1638 lines.
constexpr BadRequest kBadRequests[] = {
    {"window A past the end", 0x4F05, 0x0000, 0, 256, kFailed},
    {"window B past the end", 0x4F05, 0x0001, 0, 0xFFFF, kFailed},
    {"window C", 0x4F05, 0x0002, 0, 0, kFailed},
    {"window subfunction 02h", 0x4F05, 0x0200, 0, 0, kFailed},
    {"display start past the end", 0x4F07, 0x0000, 0, 1639, kFailed},
    {"display start a pixel past the end", 0x4F07, 0x0000, 256, 1638, kFailed},
    {"display start far right", 0x4F07, 0x0000, 0xFFFF, 0xFFFF, kFailed},
    {"display start subfunction 05h", 0x4F07, 0x0005, 0, 0, kFailed},
    {"scan line longer than memory allows", 0x4F06, 0x0000, 2200, 0, kFailed},
    {"scan line subfunction 04h", 0x4F06, 0x0004, 0, 0, kFailed},
};

TEST_F(VbeTest, BadRequestsAreRefusedWithTheStandardsStatus) {
  for (const BadRequest& r : kBadRequests) {
    SCOPED_TRACE(r.what);
    Rebuild({.memoryBytes = 1u << 20, .granularityKb = 4});
    SetVbeMode(0x101);
    SetWindow(0, 7);
    Video(0x4F07, 0, 0, 3);
    EXPECT_EQ(Video(r.ax, r.bx, r.cx, r.dx).ax(), r.status);
    EXPECT_EQ(Video(0x4F05, 0x0100).dx(), 7);  // nothing moved
    Cpu start = Video(0x4F07, 0x0001);
    EXPECT_EQ(start.cx(), 0);
    EXPECT_EQ(start.dx(), 3);
    EXPECT_EQ(Video(0x4F06, 0x0001).bx(), 640);
  }
}

TEST_F(VbeTest, TheLastPositionsInsideVideoMemoryAreAccepted) {
  Rebuild({.memoryBytes = 1u << 20, .granularityKb = 4});
  SetVbeMode(0x101);
  EXPECT_EQ(SetWindow(0, 255).ax(), kSuccess);
  EXPECT_EQ(Video(0x4F07, 0, 0, 1638).ax(), kSuccess);
  // Byte 1638 * 640 + 255 = 1048575 is the last one of the card. The limit applies to the first
  // pixel shown, not to a whole screen after it.
  EXPECT_EQ(Video(0x4F07, 0, 255, 1638).ax(), kSuccess);
}

TEST_F(VbeTest, WindowAndDisplayCallsAreInvalidOutsideVbeModes) {
  for (uint16_t ax : {0x4F05, 0x4F06, 0x4F07}) {
    // With BX = 1 these set window B to 0, get the line length and get the display start, all
    // valid in a VBE mode, so the status can come only from the mode. Text mode and mode 13h are
    // both tried.
    EXPECT_EQ(Video(ax, 0x0001).ax(), kInvalidInMode);
    Video(0x0013);
    EXPECT_EQ(Video(ax, 0x0001).ax(), kInvalidInMode);
    Video(0x0003);
  }
}

TEST_F(VbeTest, SeparateReadAndWriteWindows) {
  Rebuild({.separateReadWriteWindows = true});
  ModeInfoBlock info = ModeInfo(0x101);
  EXPECT_EQ(info.winAAttributes, 0x05);  // relocatable, writable
  EXPECT_EQ(info.winBAttributes, 0x03);  // relocatable, readable
  EXPECT_EQ(info.winBSegment, 0xA000);
  SetVbeMode(0x101);
  std::span<uint8_t> vram = card().vram();
  // Placed after the mode set, which would clear it. With one shared window the read below would
  // return 81h, the byte just written.
  vram[0x20000 + 5] = 0x3C;
  SetWindow(0, 1);  // writes go to bank 1
  SetWindow(1, 2);  // reads come from bank 2
  memory().Write8(FarPtr{0xA000, 5}, 0x81);
  EXPECT_EQ(vram[0x10000 + 5], 0x81);
  EXPECT_EQ(memory().Read8(FarPtr{0xA000, 5}), 0x3C);
}

TEST_F(VbeTest, WindowBIsTrackedButShowsNothingOnASingleWindowCard) {
  EXPECT_EQ(ModeInfo(0x101).winBAttributes, 0);
  SetVbeMode(0x101);
  EXPECT_EQ(SetWindow(1, 9).ax(), kSuccess);
  EXPECT_EQ(Video(0x4F05, 0x0101).dx(), 9);
  memory().Write8(FarPtr{0xA000, 0}, 0x66);
  EXPECT_EQ(card().vram()[0], 0x66);  // window A still at 0
}

// One call of function 4F06h. Subfunction 00h sets the length in pixels, 01h gets it, 02h sets it
// in bytes and 03h gets the maximum. At 8 bits the maximum is 16777216 / 480 = 34952; for 320x240
// at 32 bits memory would allow 69905 bytes, but BX holds 16 bits, so it is 16383 whole pixels,
// 65532 bytes.
struct ScanLineCase {
  const char* what;
  uint16_t mode;
  uint8_t subfunction;
  uint16_t cx;
  uint16_t bytes, pixels, lines;
};

// 16 MB card: lines = 16777216 / bytes per line.
constexpr ScanLineCase kScanLineCases[] = {
    {"get at the mode's width", 0x101, 0x01, 0, 640, 640, 26214},
    {"1024 pixels", 0x101, 0x00, 1024, 1024, 1024, 16384},
    {"narrower than the screen is raised", 0x101, 0x00, 100, 640, 640, 26214},
    {"bytes round up to whole pixels", 0x111, 0x02, 2001, 2002, 1001, 8380},
    {"pixels at 16 bits", 0x111, 0x00, 800, 1600, 800, 10485},
    {"maximum at 8 bits", 0x101, 0x03, 0, 34952, 34952, 480},
    {"maximum at 32 bits is 16-bit bounded", 0x12A, 0x03, 0, 65532, 16383, 256},
};

TEST_F(VbeTest, ScanLineLengthSetAndGet) {
  for (const ScanLineCase& c : kScanLineCases) {
    SCOPED_TRACE(c.what);
    Rebuild({});
    uint16_t mode = c.mode;
    // The standard fixes no number for 320x240x32, so this row finds its mode by size and depth.
    // The buffer needs no clearing between numbers: a block left by an earlier one has already
    // failed the match.
    if (mode == 0x12A)
      mode = [&] {
        for (uint16_t m = 0x100; m < 0x200; ++m) {
          ModeInfoBlock info = ModeInfo(m);
          if (info.xResolution == 320 && info.yResolution == 240 && info.bitsPerPixel == 32)
            return m;
        }
        return uint16_t(0);
      }();
    ASSERT_EQ(SetVbeMode(mode).ax(), kSuccess);
    Cpu out = Video(0x4F06, c.subfunction, c.cx);
    EXPECT_EQ(out.ax(), kSuccess);
    EXPECT_EQ(out.bx(), c.bytes);
    EXPECT_EQ(out.cx(), c.pixels);
    EXPECT_EQ(out.dx(), c.lines);
  }
}

TEST_F(VbeTest, ARefusedScanLineLengthReportsTheOneInForce) {
  SetVbeMode(0x111);
  Video(0x4F06, 0x0000, 700);
  // 40000 pixels are 80000 bytes at 16 bits, far over the 34952 that leave room for 480 lines. The
  // registers then report the earlier 700 pixels, not the request.
  Cpu out = Video(0x4F06, 0x0000, 40000);
  EXPECT_EQ(out.ax(), kFailed);
  EXPECT_EQ(out.cx(), 700);
  EXPECT_EQ(out.bx(), 1400);
  EXPECT_EQ(out.dx(), 11983);  // 16 MB / 1400
}

TEST_F(VbeTest, DisplayStartSetAndGet) {
  SetVbeMode(0x101);
  EXPECT_EQ(Video(0x4F07, 0x0000, 8, 480).ax(), kSuccess);
  Cpu out = Video(0x4F07, 0x0001);
  EXPECT_EQ(out.ax(), kSuccess);
  EXPECT_EQ(out.cx(), 8);
  EXPECT_EQ(out.dx(), 480);
  // The card keeps the start as a byte address: 480 * 640 + 8 = 307208, one byte to a pixel in
  // this mode.
  EXPECT_EQ(card().displayStart(), 480u * 640 + 8);
  EXPECT_EQ(Video(0x4F07, 0x0080, 0, 960).ax(), kSuccess);  // set during the retrace
  EXPECT_EQ(Video(0x4F07, 0x0001).dx(), 960);
}

}  // namespace
}  // namespace dravik13::platform::testing
