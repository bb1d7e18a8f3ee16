// The services as a program written from the header calls them: literals,
// temporaries and const strings; and the faults such calls used to meet.
#include <array>

#include "platform/video_card/video_card.h"
#include "tests/gfx/services_fixture.h"

namespace dravik13::gfx_test {
namespace {

class ProgrammerCallsTest : public ServicesTest {
 protected:
  std::vector<uint8_t> InterruptVectors() const {
    std::vector<uint8_t> vectors(1024);
    machine->memory().Read(platform::FarPtr{0, 0}, vectors.data(), vectors.size());
    return vectors;
  }
  // A 32-bit little-endian field of a file, signed.
  static int32_t Signed32(const std::vector<uint8_t>& bytes, size_t at) {
    return int32_t(Le32(bytes, at));
  }
};

TEST_F(ProgrammerCallsTest, EveryKindOfArgumentIsTakenAsItComes) {
  Build();
  EXPECT_EQ(services->SetMode640x480(8), 8);
  EXPECT_EQ(services->SetVesaMode(320, 200, 24), 8);  // unsupported depths come back as 8
  EXPECT_EQ(services->SetMode320x200(15), 15);
  EXPECT_EQ(services->DescribeVesaMode(0), "640x400 8 Bits (100h)");
  services->SetMode640x480(8);
  library->ClearScreen(0);
  services->PrintText(10, 20, "hello", 15, 0);
  const std::string constName = "hello";
  services->PrintText(10, 40, constName, 15, 0);
  for (int16_t y = 20; y < 36; ++y)
    for (int16_t x = 10; x < 50; ++x)
      ASSERT_EQ(library->GetPixel(x, y), library->GetPixel(x, int16_t(y + 20))) << x << "," << y;
  EXPECT_GT(services->state().ScreenWidth, 0);

  const std::vector<uint8_t> sprite = {1, 0, 1, 0, 9, 9, 9, 9};  // 2 by 2 of colour 9
  services->PutSpriteFrom(100, 100, sprite);
  EXPECT_EQ(library->GetPixel(101, 101), 9);
  services->DrawTexturedTriangle(200, 200, 260, 200, 200, 260, 0, 0, 2, 0, 0, 2, sprite);
  EXPECT_EQ(library->GetPixel(205, 205), 9);
  services->DrawRotatedSprite(300, 300, 45, 4.0f, sprite);
  EXPECT_EQ(library->GetPixel(300, 300), 9);
  services->SetMousePosition(30, 40);
  EXPECT_EQ(library->MouseX(), 30);
  services->SetMouseWindow(0, 0, 639, 479);
  services->SetMouseSpeed(8, 16);
  services->SetMousePointer(std::string(256, '\x0C'));

  std::string savedAs;
  EXPECT_TRUE(services->SaveScreenBmp("dump", &savedAs));
  EXPECT_EQ(savedAs, "dump.bmp");
  EXPECT_TRUE(services->SaveScreenBmp(std::string_view("second.bmp")));
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"dump.bmp", "second.bmp"}));
}

TEST_F(ProgrammerCallsTest, ImagesAreKeptAndDrawnByLiteralHandles) {
  SetMode(320, 200, 8);
  library->ClearScreen(0);
  library->FillBox(0, 0, 9, 9, 4);
  const uint16_t emsHandle = ems->EmsAllocate(16384);
  EXPECT_TRUE(services->CaptureEmsImage(0, 0, 9, 9, emsHandle));
  const uint16_t xmsHandle = library->XmsAlloc(100);
  EXPECT_TRUE(services->StoreXmsImage(0, 0, 9, 9, xmsHandle));
  library->ClearScreen(0);
  EXPECT_TRUE(services->DrawEmsImage(50, 50, emsHandle));
  EXPECT_TRUE(services->DrawXmsImage(100, 50, xmsHandle));
  EXPECT_EQ(library->GetPixel(59, 59), 4);
  EXPECT_EQ(library->GetPixel(109, 59), 4);
  EXPECT_EQ(library->GetPixel(110, 60), 0);
  ems->EmsRelease(emsHandle);
}

// Without an extended-memory block LoadFont used to move the font with handle
// 0, over the interrupt vectors, and the next mode set failed. Now it and the
// image services do nothing and say so.
TEST_F(ProgrammerCallsTest, WithoutExtendedMemoryTheBlockUsersDoNothingAndSaySo) {
  config.xms.installed = false;
  SetMode(320, 200, 8);
  library->ClearScreen(2);
  WriteFile("font.fnt", std::vector<uint8_t>(4100, 0xFF));
  const std::vector<uint8_t> vectors = InterruptVectors();
  EXPECT_FALSE(services->LoadFont("font.fnt"));
  EXPECT_EQ(services->state().UserFontLoaded, 0);
  EXPECT_FALSE(services->DefineEmsImage(1, 10, 10, 0));
  EXPECT_FALSE(services->CaptureEmsImage(0, 0, 9, 9, 1));
  EXPECT_FALSE(services->SelectEmsImage(0));
  EXPECT_FALSE(services->StoreXmsImage(0, 0, 9, 9, 0));
  EXPECT_FALSE(services->DrawXmsImage(0, 0, 0));
  EXPECT_EQ(InterruptVectors(), vectors);
  // Text comes in the firmware font, and the next mode set works.
  services->PrintText(0, 0, "A", 15, 1);
  EXPECT_EQ(library->GetPixel(0, 0), 1);
  EXPECT_EQ(services->SetMode640x480(8), 8);
  EXPECT_EQ(machine->video().width(), 640);
}

TEST_F(ProgrammerCallsTest, AFailedXmsAllocationsHandleMovesNothing) {
  SetMode(320, 200, 8);
  library->ClearScreen(6);
  const std::vector<uint8_t> vectors = InterruptVectors();
  EXPECT_FALSE(services->StoreXmsImage(0, 0, 99, 99, 0));
  EXPECT_FALSE(services->DrawXmsImage(0, 0, 0));
  EXPECT_EQ(InterruptVectors(), vectors);
  EXPECT_EQ(library->GetPixel(0, 0), 6);
}

// The dump's header once gave the display's size while its rows followed the
// current surface (a longer logical line, an EMS surface). Both now give the
// current surface, as wide and as high as it is.
TEST_F(ProgrammerCallsTest, TheDumpsHeaderAndRowsAgreeOnTheCurrentSurface) {
  struct Case {
    const char* name;
    bool logicalLine, emsSurface;
    int32_t width, height;
  };
  for (Case c : {Case{"logical screen of 1024 x 600", true, false, 1024, 600},
                 Case{"EMS surface", false, true, 32, 24}, Case{"both", true, true, 32, 24}}) {
    SCOPED_TRACE(c.name);
    Build();
    SetMode(640, 480, 8);
    if (c.logicalLine) library->SetLogicalSize(1024, 600);
    library->ClearScreen(9);
    if (c.emsSurface) {
      services->DefineEmsImage(ems->EmsAllocate(32 * 24), 32, 24, 1);
      ASSERT_TRUE(services->SelectEmsImage(1));
    }
    const int16_t right = int16_t(c.width - 1), bottom = int16_t(c.height - 1);
    library->ClearScreen(1);
    library->PutPixel(0, 0, 2);
    library->PutPixel(right, bottom, 3);
    library->PutPixel(right, 0, 4);
    ASSERT_TRUE(services->SaveScreenBmp("screen.bmp"));
    const std::vector<uint8_t> file = FileBytes("screen.bmp");
    const size_t pixels = size_t(c.width) * size_t(c.height);
    ASSERT_EQ(file.size(), 1078u + pixels);
    EXPECT_EQ(Signed32(file, 18), c.width);
    EXPECT_EQ(Signed32(file, 22), c.height);
    EXPECT_EQ(Le32(file, 34), pixels);
    const size_t top = 1078 + size_t(bottom) * size_t(c.width);  // bottom row first
    EXPECT_EQ(file[1078], 1);
    EXPECT_EQ(file[1078 + size_t(right)], 3);
    EXPECT_EQ(file[top], 2);
    EXPECT_EQ(file[top + 1], 1);
    EXPECT_EQ(file[top + size_t(right)], 4);
  }
}

}  // namespace
}  // namespace dravik13::gfx_test
