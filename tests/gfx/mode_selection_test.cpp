/*
 * Follows a requested width, height and depth to the mode the video card ends up in, and checks
 * what the services set along with it: pixel size code, font height and the window for expanded
 * memory. Requests that cannot be met must end the program with a fatal status and one message on
 * a text screen. Each test describes its hardware in `config` before the machine is built; a later
 * change takes effect after TearDownPc, because the helpers build a machine only when there is
 * none. Shutdown and the list of mode descriptions are tested at the end.
 */
#include "platform/drivers/keyboard.h"
#include "platform/drivers/mouse_driver.h"
#include "platform/memory_map.h"
#include "platform/video_card/video_card.h"
#include "tests/gfx/services_fixture.h"
#include "video/surface_state.h"

namespace dravik13::gfx_test {
namespace {

using platform::ColorMasks;
using platform::VbeModeSpec;

// Pairs of a field's size and its lowest bit: three colours of 5 bits at 10, 5 and 0, and one
// spare bit at 15.
constexpr ColorMasks kMasks555{5, 10, 5, 5, 5, 0, 1, 15};

class ModeSelectionTest : public ServicesTest {
 protected:
  // The depth the mode was set at.
  int16_t Select(int16_t width, int16_t height, int16_t bits) {
    // A machine that a test has built and prepared itself, with a key waiting for instance, is
    // kept.
    if (!machine) Build();
    return services->SetVesaMode(width, height, bits);
  }
  int FatalStatusOf(int16_t width, int16_t height, int16_t bits) {
    if (!machine) Build();
    // The call is expected to end the program, so it runs inside EndStatusOf, which hands back the
    // exit status for the test to compare.
    return EndStatusOf([&] { services->SetVesaMode(width, height, bits); });
  }
  void ExpectTextModeShowing(const std::string& line) {
    EXPECT_TRUE(machine->video().isText());
    EXPECT_EQ(machine->video().columns(), 80);
    EXPECT_EQ(machine->video().rows(), 25);
    // The whole text screen is compared with a list of one row, so anything left on it besides the
    // message fails the test.
    EXPECT_EQ(TextScreenRows(), (std::vector<std::string>{line}));
  }
  uint16_t CardMode() const { return machine->video().mode(); }
};

TEST_F(ModeSelectionTest, FindsTheModeOfEachDepthInTheStandardTable) {
  struct Case {
    int16_t bits;
    uint16_t mode;
    int16_t pixelSizeCode;
  };
  for (Case c : {Case{8, 0x101, 0}, Case{15, 0x110, 1}, Case{16, 0x111, 2}}) {
    // Each depth starts on a fresh machine, so no mode or state of the previous one can pass for a
    // result.
    TearDownPc();
    EXPECT_EQ(Select(640, 480, c.bits), c.bits);
    EXPECT_EQ(CardMode(), c.mode) << c.bits << " bits";
    EXPECT_EQ(services->state().PixelSizeCode, c.pixelSizeCode);
    EXPECT_EQ(services->state().ScreenWidth, 640);
    EXPECT_EQ(services->state().ScreenHeight, 480);
    // 15 and 16 bits both take two bytes a pixel, 1280 a line; what tells them apart is the size
    // code.
    EXPECT_EQ(library->GetBytesPerLine(), 640 * (c.bits == 8 ? 1 : 2));
  }
}

TEST_F(ModeSelectionTest, TwentyFourBitsAreTreatedAsEight) {
  EXPECT_EQ(Select(640, 480, 24), 8);
  EXPECT_EQ(services->state().PixelSizeCode, 0);
  EXPECT_EQ(CardMode(), 0x101);
}

TEST_F(ModeSelectionTest, SixteenBitsWithFiveBitGreenMatchNeitherFifteenNorSixteen) {
  // The mode claims 16 bits a pixel but its masks give green 5 bits. It is turned down for a
  // request of 16 and for one of 15, although the size fits both times.
  config.video.modes = {VbeModeSpec{0x101, 640, 480, 16, kMasks555, 0}};
  EXPECT_EQ(FatalStatusOf(640, 480, 16), platform::kExitFatal);
  ExpectTextModeShowing("VESA Mode not supported");
  TearDownPc();
  EXPECT_EQ(FatalStatusOf(640, 480, 15), platform::kExitFatal);

  // The same size with the default masks. The search has to pass over 101h, which still does not
  // match, and go on to 102h.
  config.video.modes.push_back(VbeModeSpec{0x102, 640, 480, 16, {}, 0});
  TearDownPc();
  Select(640, 480, 16);
  EXPECT_EQ(CardMode(), 0x102);
}

TEST_F(ModeSelectionTest, TheLowerOfTwoEqualModesIsChosen) {
  // Listed out of order on purpose: 140h is neither the first nor the last entry, so it can win
  // only by its number.
  config.video.modes = {VbeModeSpec{0x180, 800, 600, 32, {}, 0},
                        VbeModeSpec{0x140, 800, 600, 32, {}, 0},
                        VbeModeSpec{0x160, 800, 600, 32, {}, 0}};
  Select(800, 600, 32);
  EXPECT_EQ(CardMode(), 0x140);
  EXPECT_EQ(services->state().PixelSizeCode, 3);
}

TEST_F(ModeSelectionTest, AQueryThatFillsNothingIsNotTheModeBeforeIt) {
  // After 100h the record holds height 200 and 8 bits with the width cleared;
  // the absent modes after it leave it so, and must not match a width of 0.
  config.video.modes = {VbeModeSpec{0x100, 320, 200, 8, {}, 0}};
  EXPECT_EQ(FatalStatusOf(0, 200, 8), platform::kExitFatal);
  ExpectTextModeShowing("VESA Mode not supported");
}

TEST_F(ModeSelectionTest, ThreeTwentyByTwoHundredFallsBackToModeThirteen) {
  // No 320 by 200 mode is on offer, so the 8-bit request ends in the standard mode 13h. The 15-bit
  // request further down has no such way out and is fatal.
  config.video.modes = {VbeModeSpec{0x101, 640, 480, 8, {}, 0}};
  Build();
  int16_t bits = 8;
  services->SetMode320x200(bits);
  EXPECT_EQ(CardMode(), 0x13);
  EXPECT_EQ(services->state().ScreenWidth, 320);
  EXPECT_EQ(services->state().ScreenHeight, 200);
  EXPECT_EQ(library->GetBytesPerLine(), 320);
  EXPECT_EQ(library->GetScreenHeight(), 200);
  EXPECT_EQ(library->state().glyphHeight, 8) << "the 8 by 8 font";

  TearDownPc();
  EXPECT_EQ(FatalStatusOf(320, 200, 15), platform::kExitFatal);
  ExpectTextModeShowing("VESA Mode not supported");
}

TEST_F(ModeSelectionTest, EachSetterAsksForItsSizeAndTheSmallOnesTakeTheSmallFont) {
  using Setter = int16_t (gfx::Services::*)(int16_t);
  struct Case {
    Setter setter;
    int16_t width, height, glyphHeight;
  };
  // Neither side alone decides the font: 320x400 takes the 8-line one, while 320x480 and the less
  // tall 640x350 take the 16-line one.
  const Case cases[] = {
      {&gfx::Services::SetMode320x200, 320, 200, 8},
      {&gfx::Services::SetMode320x240, 320, 240, 8},
      {&gfx::Services::SetMode320x400, 320, 400, 8},
      {&gfx::Services::SetMode320x480, 320, 480, 16},
      {&gfx::Services::SetMode400x300, 400, 300, 16},
      {&gfx::Services::SetMode512x384, 512, 384, 16},
      {&gfx::Services::SetMode640x350, 640, 350, 16},
      {&gfx::Services::SetMode640x400, 640, 400, 16},
      {&gfx::Services::SetMode640x480, 640, 480, 16},
      {&gfx::Services::SetMode800x600, 800, 600, 16},
      {&gfx::Services::SetMode1024x768, 1024, 768, 16},
      {&gfx::Services::SetMode1152x864, 1152, 864, 16},
      {&gfx::Services::SetMode1280x1024, 1280, 1024, 16},
      {&gfx::Services::SetMode1600x1200, 1600, 1200, 16},
  };
  // One machine serves the whole list, so each setter must replace what the one before it left,
  // the font height included: it goes from 8 to 16 between 320x400 and 320x480.
  Build();
  for (const Case& c : cases) {
    // An unsupported depth comes back as the 8 it was set at.
    EXPECT_EQ((services.get()->*c.setter)(24), 8);
    EXPECT_EQ(services->state().ScreenWidth, c.width);
    EXPECT_EQ(services->state().ScreenHeight, c.height);
    EXPECT_EQ(machine->video().width(), c.width);
    EXPECT_EQ(machine->video().height(), c.height);
    EXPECT_EQ(library->state().glyphHeight, c.glyphHeight) << c.width << "x" << c.height;
  }
}

TEST_F(ModeSelectionTest, TheSpareEmsWindowIsAMappablePageOutsideTheFrame) {
  // Two spare 16 KB pages, 400h paragraphs apart. The page frame holds physical pages 0 to 3, so
  // the first spare one is page 4, and that is the one taken.
  config.ems.extraMappableSegments = {platform::segments::kExtraEmsPages,
                                      uint16_t(platform::segments::kExtraEmsPages + 0x400)};
  Select(640, 480, 8);
  EXPECT_EQ(services->state().EmsWindowSegment, platform::segments::kExtraEmsPages);
  EXPECT_EQ(services->state().EmsWindowPage, 4);
}

TEST_F(ModeSelectionTest, WithoutASparePageTheWindowIsTheFrame) {
  // With nothing mappable outside the frame the window falls back to the frame's first page, so
  // the segment is still usable.
  Select(640, 480, 8);
  EXPECT_EQ(services->state().EmsWindowSegment, platform::segments::kEmsFrame);
  EXPECT_EQ(services->state().EmsWindowPage, 0);
}

TEST_F(ModeSelectionTest, WithoutExpandedMemoryTheWindowStaysUnset) {
  config.ems.installed = false;
  // Expanded memory is optional: the mode is set all the same, and a segment of 0 marks the
  // missing window.
  Select(640, 480, 8);
  EXPECT_EQ(services->state().EmsWindowSegment, 0);
  EXPECT_EQ(services->state().EmsWindowPage, 0);
}

TEST_F(ModeSelectionTest, AnEmsDriverWithoutTheMappableArrayEndsWithTheCriticalError) {
  Build();
  // Keeps the driver's header, so the driver is present, but knows no 58h.
  platform::FarPtr entry = machine->InterruptVector(0x67);
  // Status 84h in AH is the EMS answer for an unknown function. Other calls get 0, success, so it
  // is the refused 58h that ends the program.
  machine->InstallInterrupt(0x67, entry,
                            [](platform::Cpu& cpu) { cpu.set_ax(cpu.ah() == 0x58 ? 0x8400 : 0); });
  EXPECT_EQ(FatalStatusOf(640, 480, 8), platform::kExitFatal);
  ExpectTextModeShowing("EMM:Critical Error");
}

TEST_F(ModeSelectionTest, WithoutVesaTheMessageWaitsForAKey) {
  config.video.vbe = false;
  // Built here and not by the helper, because the key has to be in the keyboard buffer before the
  // call that waits for it.
  Build();
  machine->keyboard().Push('x', 0x2D);
  EXPECT_EQ(FatalStatusOf(640, 480, 8), platform::kExitFatal);
  ExpectTextModeShowing("VESA not supported");
  EXPECT_FALSE(machine->keyboard().HasKey()) << "the key was taken";

  // With no key to come, the wait is where the program stays: the test host
  // ends it for want of input.
  TearDownPc();
  EXPECT_EQ(FatalStatusOf(640, 480, 8), platform::kExitHost);
}

TEST_F(ModeSelectionTest, ShutdownLeavesEightyColumnTextAndNoMouseHandler) {
  Select(640, 480, 8);
  // Shows that the handler works while graphics are on: the library's position follows the mouse.
  // Without this the unchanged 100 after shutdown would prove nothing.
  machine->mouse().MoveTo(100, 50);
  EXPECT_EQ(library->MouseX(), 100);
  services->ShutdownGraphics();
  EXPECT_TRUE(machine->video().isText());
  EXPECT_EQ(machine->video().columns(), 80);
  EXPECT_EQ(machine->video().rows(), 25);
  machine->mouse().MoveTo(200, 60);
  EXPECT_EQ(library->MouseX(), 100) << "the handler is no longer called";
}

TEST_F(ModeSelectionTest, ShutdownBeforeAnyModeIsHarmless) {
  Build();
  services->ShutdownGraphics();
  EXPECT_TRUE(machine->video().isText());
  EXPECT_EQ(machine->video().columns(), 80);
}

TEST_F(ModeSelectionTest, DescribesThePresentModesInOrder) {
  // 110h is listed before 101h, yet index 0 describes 101h: the index counts the present modes by
  // rising number. Indexes off either end, 3 and -1 here, give an empty text.
  config.video.modes = {VbeModeSpec{0x110, 640, 480, 15, {}, 0},
                        VbeModeSpec{0x101, 640, 480, 8, {}, 0},
                        VbeModeSpec{0x3FF, 1600, 1200, 32, {}, 0}};
  Build();
  struct Case {
    int16_t index;
    const char* text;
  };
  for (Case c : {Case{0, "640x480 8 Bits (101h)"}, Case{1, "640x480 15 Bits (110h)"},
                 Case{2, "1600x1200 32 Bits (3FFh)"}, Case{3, ""}, Case{-1, ""}}) {
    int16_t index = c.index;
    EXPECT_EQ(services->DescribeVesaMode(index), c.text) << c.index;
  }
}

TEST_F(ModeSelectionTest, DescribingWithoutVesaIsFatalToo) {
  config.video.vbe = false;
  Build();
  // The failure waits for a key before it ends the program, so one is supplied; otherwise the run
  // would end with the host's status and not the fatal one.
  machine->keyboard().Push(' ', 0x39);
  int16_t index = 0;
  EXPECT_EQ(EndStatusOf([&] { services->DescribeVesaMode(index); }), platform::kExitFatal);
  ExpectTextModeShowing("VESA not supported");
}

}  // namespace
}  // namespace dravik13::gfx_test
