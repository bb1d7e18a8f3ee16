/*
 * Checks the mouse services from several sides: the position that interrupt 33h reports, the
 * position the library records, and the pixels on the screen. The window and position tests move
 * the pointer through the services or the emulated mouse, then read the result back. The image
 * tests hand over a pointer picture and look for it with GetPixel. Each test begins in the 320x200
 * 8-bit mode from SetUp, and the 32-bit test switches mode before it draws.
 */
#include "platform/drivers/mouse_driver.h"
#include "tests/gfx/services_fixture.h"
#include "video/surface_state.h"

namespace dravik13::gfx_test {
namespace {

class MouseServicesTest : public ServicesTest {
 protected:
  void SetUp() override { SetMode(320, 200, 8); }

  // Function 3: the driver's own position and buttons.
  std::pair<int, int> DriverPosition() {
    platform::Cpu cpu;
    cpu.set_ax(0x0003);
    machine->Interrupt(0x33, cpu);
    // The registers are cast to signed 16 bits, so a coordinate left of or above 0 would read as
    // negative instead of as a number near 65535.
    return {int16_t(cpu.cx()), int16_t(cpu.dx())};
  }
  std::pair<int, int> RecordedPosition() { return {library->MouseX(), library->MouseY()}; }

  void SetWindow(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    services->SetMouseWindow(x1, y1, x2, y2);
  }
  void SetPosition(int16_t x, int16_t y) { services->SetMousePosition(x, y); }
};

TEST_F(MouseServicesTest, TheWindowIsPutInOrder) {
  services->SetMouseWindow(100, 50, 10, 5);
  // The corners arrive reversed, so the ranges must become 10 to 100 and 5 to 50; a move to (0, 0)
  // then stops at (10, 5).
  machine->mouse().MoveTo(0, 0);
  EXPECT_EQ(DriverPosition(), std::make_pair(10, 5));
  EXPECT_EQ(RecordedPosition(), std::make_pair(10, 5));
  machine->mouse().MoveTo(500, 400);
  EXPECT_EQ(DriverPosition(), std::make_pair(100, 50));
  EXPECT_EQ(RecordedPosition(), std::make_pair(100, 50));
}

TEST_F(MouseServicesTest, ThePositionSetIsTheDriversAndTheLibrarysAtOnce) {
  SetPosition(30, 40);
  EXPECT_EQ(DriverPosition(), std::make_pair(30, 40));
  EXPECT_EQ(RecordedPosition(), std::make_pair(30, 40));
  // Outside the ranges the driver keeps it at their ends.
  SetWindow(10, 20, 200, 150);
  SetPosition(-5, 999);
  EXPECT_EQ(DriverPosition(), std::make_pair(10, 150));
  EXPECT_EQ(RecordedPosition(), std::make_pair(10, 150));
}

TEST_F(MouseServicesTest, ANarrowerWindowBringsThePointerIn) {
  SetPosition(300, 190);
  library->ClearScreen(3);
  library->ShowMouse();
  SetWindow(0, 0, 100, 80);
  EXPECT_EQ(RecordedPosition(), std::make_pair(100, 80));
  // The recorded position follows the window at once; the pixels are read after this call has
  // redrawn the pointer.
  library->UpdateMouse();
  EXPECT_EQ(library->GetPixel(300, 190), 3) << "the old place is restored";
  EXPECT_EQ(library->GetPixel(100, 80), 0) << "the arrow's tip is black";
}

TEST_F(MouseServicesTest, TheSpeedGoesToTheDriverWithTheDoubleSpeedThreshold) {
  int16_t horizontal = 20, vertical = 35;
  services->SetMouseSpeed(horizontal, vertical);
  platform::Cpu cpu;
  // Function 1Bh returns the horizontal speed in BX, the vertical in CX and the double-speed
  // threshold in DX.
  cpu.set_ax(0x001B);
  machine->Interrupt(0x33, cpu);
  EXPECT_EQ(cpu.bx(), 20);
  EXPECT_EQ(cpu.cx(), 35);
  EXPECT_EQ(cpu.dx(), 64);
}

// A pointer image whose pixel (c, r) is 16 r + c, with index 255 where the
// pointer's key makes it transparent.
std::string NumberedPointer(size_t bytesPerPixel) {
  std::string image(256 * bytesPerPixel, '\0');
  for (size_t i = 0; i < 256; ++i) image[i * bytesPerPixel] = char(i);
  return image;
}

TEST_F(MouseServicesTest, ANewPointerImageIsDrawnAtOnceWithItsTransparency) {
  library->ClearScreen(7);
  SetPosition(50, 60);
  std::string image = NumberedPointer(1);
  services->SetMousePointer(image);
  EXPECT_EQ(library->state().pointerVisible, 1);
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) {
      const int index = 16 * r + c;
      // Index 255 is reached at c = 15, r = 15 alone, where the background colour 7 must show
      // through.
      ASSERT_EQ(library->GetPixel(int16_t(50 + c), int16_t(60 + r)), index == 255 ? 7 : index)
          << "pointer pixel (" << c << ", " << r << ")";
    }
  library->HideMouse();
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) ASSERT_EQ(library->GetPixel(int16_t(50 + c), int16_t(60 + r)), 7);
}

TEST_F(MouseServicesTest, AThirtyTwoBitPointerTakesFourBytesAPixel) {
  SetMode(320, 200, 32);
  library->ClearScreen(0x00ABCDEF);
  SetPosition(0, 0);
  std::string image(1024, '\0');
  for (size_t i = 0; i < 256; ++i) {
    image[4 * i] = char(i);
    image[4 * i + 1] = char(0x40);
    image[4 * i + 2] = char(0x80);
  }
  services->SetMousePointer(image);
  // Pixel 1 holds the bytes 01h, 40h, 80h, 0, lowest first, which read as 0x00804001.
  EXPECT_EQ(library->GetPixel(1, 0), 0x00804001);
  EXPECT_EQ(library->GetPixel(15, 15), 0x008040FF);
}

TEST_F(MouseServicesTest, AnImageTooShortForThePointerChangesNothing) {
  library->ClearScreen(7);
  SetPosition(50, 60);
  const video::PointerBlock before = library->state().pointerImage;
  std::string image = NumberedPointer(1);
  // 255 bytes remain, one fewer than the 16 by 16 pixels need.
  image.pop_back();
  services->SetMousePointer(image);
  EXPECT_EQ(library->state().pointerImage.bytes, before.bytes);
  EXPECT_EQ(library->state().pointerVisible, 0);
  EXPECT_EQ(library->GetPixel(50, 60), 7);
}

}  // namespace
}  // namespace dravik13::gfx_test
