/*
 * Checks the calls that report a failure in their return value instead of ending the program. The
 * picture and mode tests mark the screen, take a snapshot with Now(), make a call that must be
 * refused, then compare a second snapshot and the message. Where a specified call does the same
 * work, its result or its way of ending the program is checked beside it. The last two tests turn
 * to the expanded and extended memory blocks, which give their memory back when they go out of
 * scope.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ems/ems_block.h"
#include "platform/drivers/dos.h"
#include "platform/drivers/keyboard.h"
#include "platform/video_card/video_card.h"
#include "tests/gfx/picture_fixture.h"
#include "video/xms_block.h"

namespace dravik13::gfx_test {
namespace {

// What a refused Try… form must leave as it found it.
struct Screenful {
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> colours;
  uint16_t mode;
  int16_t pixelSizeCode;
  friend bool operator==(const Screenful&, const Screenful&) = default;
};

class TryFormsTest : public PictureTest {
 protected:
  // Copies the first 614400 bytes of video memory, twice what a 640x480 8-bit screen shows, so
  // writes past the visible part are caught too. The colour table is read through the ports: after
  // the start index goes to 0x3C7, each read of 0x3C9 moves on by itself, 256 entries of three
  // bytes.
  Screenful Now() {
    Screenful now;
    auto vram = machine->video().vram();
    now.pixels.assign(vram.begin(), vram.begin() + 640 * 480 * 2);
    machine->Out(0x3C7, 0);
    for (int i = 0; i < 768; ++i) now.colours.push_back(machine->In(0x3C9));
    now.mode = machine->video().mode();
    now.pixelSizeCode = services->state().PixelSizeCode;
    return now;
  }
  // A 640x480 8-bit screen with every pixel the canary and entry 7 of the
  // colour table changed, so a load that touched either shows.
  void MarkedScreen() {
    Screen(8);
    SetDac(7, 1, 2, 3);
  }
};

struct LoaderCase {
  const char* name;
  std::function<platform::Status(gfx::Services&, const std::string&)> load;
  const char* wrongKind;  // a file the loader refuses
  const char* wrongKindAs;
  const char* wrongKindMessage;
  const char* missingAs;  // the name a missing "NOPE" is looked for under
};

// The two numbers are the top left corner for BMP and PCX, but for GIF the right and bottom limits
// of what is drawn, hence 639 and 479. The expected extension differs in case between the loaders,
// and the messages are compared exactly.
const LoaderCase kLoaders[] = {
    {"TryLoadBmp", [](gfx::Services& s, const std::string& f) { return s.TryLoadBmp(f, 3, 4); },
     "bmp/rle8.bmp", "WRONG.DAT", "Unknown type.", "NOPE.bmp"},
    {"TryLoadPcx", [](gfx::Services& s, const std::string& f) { return s.TryLoadPcx(f, 3, 4); },
     "pcx/bits_1.pcx", "WRONG.DAT", "Not an 8 bit image.", "NOPE.PCX"},
    {"TryLoadGif", [](gfx::Services& s, const std::string& f) { return s.TryLoadGif(f, 639, 479); },
     "bmp/rle8.bmp", "WRONG.GIF", "Not a GIF87a file.(", "NOPE.GIF"},
};

TEST_F(TryFormsTest, ALoaderSaysWhyAndLeavesScreenAndColourTableAsTheyWere) {
  for (const LoaderCase& c : kLoaders) {
    SCOPED_TRACE(c.name);
    // Each loader gets a new PC, so nothing the one before it did can hide or cause a change.
    Build();
    MarkedScreen();
    const Screenful before = Now();

    platform::Status missing = c.load(*services, "NOPE");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.message(), std::string("File not found: ") + c.missingAs);
    EXPECT_EQ(Now(), before);

    const std::string wrong = Install(c.wrongKind, c.wrongKindAs);
    platform::Status refused = c.load(*services, wrong);
    EXPECT_FALSE(refused);
    // rfind from position 0 tests for a prefix, since a message may go on after the part given in
    // the table.
    EXPECT_EQ(refused.message().rfind(c.wrongKindMessage, 0), 0u) << refused.message();
    EXPECT_EQ(Now(), before);
    // A refusal comes after the file was opened, so the loader has to close it on that way out as
    // well.
    EXPECT_EQ(machine->dos().files().OpenFileCount(), 0);
  }
}

TEST_F(TryFormsTest, ALoaderThatSucceedsDrawsAsTheSpecifiedCallDoes) {
  const std::string name = Install("bmp/plasma_13x7_8bit.bmp", "PLASMA.BMP");
  MarkedScreen();
  services->LoadBmp(name, 5, 6);
  const Screenful specified = Now();
  // Marking the screen anew wipes the first picture; otherwise the comparison would hold even if
  // the second load drew nothing.
  MarkedScreen();
  std::string loadedAs;
  // The name goes in without an extension, and `loadedAs` answers the name after the loader has
  // added its own.
  EXPECT_TRUE(services->TryLoadBmp("PLASMA", 5, 6, &loadedAs));
  EXPECT_EQ(loadedAs, "PLASMA.bmp");
  EXPECT_EQ(Now(), specified);
}

TEST_F(TryFormsTest, AModeThatIsNotThereIsRefusedWithTheScreenAsItWas) {
  MarkedScreen();
  const Screenful before = Now();
  platform::Result<int16_t> odd = services->TrySetVesaMode(641, 481, 16);
  ASSERT_FALSE(odd);
  EXPECT_EQ(odd.message(), "VESA Mode not supported");
  EXPECT_EQ(Now(), before);

  platform::Result<std::string> described = services->TryDescribeVesaMode(0);
  ASSERT_TRUE(described);
  EXPECT_EQ(*described, services->DescribeVesaMode(0));
  // After the refusal a mode that exists can still be set; the result then carries its bits per
  // pixel.
  platform::Result<int16_t> set = services->TrySetMode800x600(16);
  ASSERT_TRUE(set);
  EXPECT_EQ(*set, 16);
  EXPECT_EQ(services->state().ScreenWidth, 800);
}

TEST_F(TryFormsTest, WithoutVesaTheModeIsRefusedWithoutWaitingForAKey) {
  // The setting is read when the machine is made, so it must come before Build().
  config.video.vbe = false;
  Build();
  platform::Result<int16_t> set = services->TrySetMode640x480(8);
  ASSERT_FALSE(set);
  EXPECT_EQ(set.message(), "VESA not supported");
  platform::Result<std::string> described = services->TryDescribeVesaMode(0);
  ASSERT_FALSE(described);
  EXPECT_EQ(described.message(), "VESA not supported");
  // Still running, and the specified call still ends the program, after a key.
  machine->keyboard().Push('x', 0x2D);
  EXPECT_EQ(EndStatusOf([&] { services->SetMode640x480(8); }), platform::kExitFatal);
}

TEST_F(TryFormsTest, AFontThatIsNotThereLoadsNothing) {
  MarkedScreen();
  platform::Status font = services->TryLoadFont("NOFONT.FNT");
  EXPECT_FALSE(font);
  EXPECT_EQ(font.message(), "File not found: NOFONT.FNT");
  // This differs from LoadFont, which sets UserFontLoaded to 1 for a missing file and leaves an
  // empty font.
  EXPECT_EQ(services->state().UserFontLoaded, 0);
  EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(TryFormsTest, AScreenDumpThatCannotBeWrittenSaysWhere) {
  MarkedScreen();
  std::string savedAs;
  // There is no folder NOWHERE. `savedAs` is filled in even though the dump fails.
  platform::Status dump = services->TrySaveScreenBmp("NOWHERE\\SHOT", &savedAs);
  EXPECT_FALSE(dump);
  EXPECT_EQ(savedAs, "NOWHERE\\SHOT.bmp");
  EXPECT_EQ(dump.message(), "Path not found: NOWHERE\\SHOT.bmp");
  EXPECT_TRUE(services->TrySaveScreenBmp("SHOT"));
  // The single entry also shows that the failed dump left nothing behind.
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"SHOT.bmp"});
}

TEST_F(TryFormsTest, ARefusedPictureOfTheSpecifiedLoaderEndsWithItsLineOnTheTextScreen) {
  MarkedScreen();
  const std::string name = Install("bmp/rle8.bmp", "RLE.BMP");
  // The specified loader waits for a key before it ends the program, so the key has to be in the
  // buffer beforehand.
  machine->keyboard().Push('x', 0x2D);
  EXPECT_EQ(EndStatusOf([&] { services->LoadBmp(name, 0, 0); }), platform::kExitFatal);
  EXPECT_EQ(TextScreenRows(), std::vector<std::string>{"Unknown type."});
}

TEST_F(TryFormsTest, ExpandedMemoryBlocksFreeThemselvesAndARefusalSaysWhy) {
  config.ems.totalPages = 4;
  Build();
  {
    // Asking for 3 * kPageBytes is expected to use up all four pages, so the later request for a
    // single byte finds none free.
    platform::Result<ems::EmsBlock> block = ems::EmsBlock::Allocate(*ems, 3 * ems::kPageBytes);
    ASSERT_TRUE(block);
    EXPECT_EQ(ems->EmsFreePages(), 0);
    // More pages than the driver has at all.
    platform::Result<ems::EmsBlock> more = ems::EmsBlock::Allocate(*ems, 5 * ems::kPageBytes);
    ASSERT_FALSE(more);
    EXPECT_EQ(more.message(), "Error:Out of expanded memory");
    // Pages the driver has, none of them free.
    platform::Result<ems::EmsBlock> taken = ems::EmsBlock::Allocate(*ems, 1);
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.message(), "EMM:Critical Error");
  }
  // The block went out of scope at the brace above, which returned its pages; the refused requests
  // hold none.
  EXPECT_EQ(ems->EmsFreePages(), 4);
}

TEST_F(TryFormsTest, ExtendedMemoryBlocksFreeThemselvesAndARefusalSaysWhy) {
  config.xms.totalKb = 64;
  Build();
  {
    // 60 KB fits into the 64 KB once but not twice, so the second request is refused while `block`
    // lives.
    platform::Result<video::XmsBlock> block = video::XmsBlock::Allocate(*library, 60 * 1024);
    ASSERT_TRUE(block);
    EXPECT_NE(block->handle(), 0);
    platform::Result<video::XmsBlock> more = video::XmsBlock::Allocate(*library, 60 * 1024);
    ASSERT_FALSE(more);
    EXPECT_EQ(more.message().rfind("Extended memory refused (error A0h)", 0), 0u) << more.message();
  }
  // This succeeds only because the first block was freed at the end of its scope. The new one is a
  // temporary and is freed at the end of this statement.
  EXPECT_TRUE(video::XmsBlock::Allocate(*library, 60 * 1024));

  config.xms.installed = false;
  Build();
  platform::Result<uint16_t> none = library->TryXmsAlloc(1024);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.message(), "No extended-memory driver");
}

}  // namespace
}  // namespace dravik13::gfx_test
