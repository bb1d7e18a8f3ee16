/*
 * Keeps one pointer position, button state and pair of ranges, shared by the host and the program.
 * The host changes them through MoveTo and SetButtons, which update the state first and then let
 * CallHandler decide whether the program's handler hears of it. The program's own requests arrive
 * through Serve and raise no events, even when they move the pointer. The screen size is looked up
 * only on a reset, so after a mode change the old ranges stay until the program resets the driver
 * or sets new ones. Attach must come before a reset or a handler call, as both use machine_.
 */
#include "platform/drivers/mouse_driver.h"

#include <algorithm>
#include <utility>

#include "platform/machine.h"
#include "platform/memory_map.h"

namespace dravik13::platform {

namespace {

constexpr uint8_t kVector = 0x33;
constexpr uint16_t kInstalled = 0xFFFF;
constexpr uint16_t kButtonCount = 2;

namespace events {
constexpr uint16_t kMoved = 0x01;
constexpr uint16_t kLeftPressed = 0x02;
constexpr uint16_t kLeftReleased = 0x04;
constexpr uint16_t kRightPressed = 0x08;
constexpr uint16_t kRightReleased = 0x10;
}  // namespace events

struct ScreenSize {
  int width;
  int height;
};

// The driver's own scratch memory: where it lets the firmware describe the mode.
constexpr FarPtr kModeInfoScratch{driver_segments::kMouse, 0x0100};
constexpr uint16_t kXResolutionField = 0x12;
constexpr uint16_t kYResolutionField = 0x14;

// BIOS modes by number. Text modes count 8 positions a character cell, as
// mouse drivers always have.
ScreenSize BiosModeSize(uint8_t mode) {
  switch (mode) {
    case 0x00:
    case 0x01:
    case 0x04:
    case 0x05:
    case 0x0D:
    case 0x13:
      return {320, 200};
    case 0x0F:
    case 0x10:
      return {640, 350};
    case 0x11:
    case 0x12:
      return {640, 480};
    default:
      return {640, 200};  // 80-column text, 06h, 0Eh and anything unknown
  }
}

// Asks the video firmware what the screen is, as a resident driver must.
ScreenSize CurrentScreen(Machine& machine) {
  Cpu cpu;
  cpu.set_ax(0x4F03);
  machine.Interrupt(0x10, cpu);
  // The top two bits are flags beside the mode number: 4101h means mode 0101h. Numbers below 100h
  // are left to the BIOS query further down.
  uint16_t vbeMode = cpu.bx() & 0x3FFF;
  if (cpu.ax() == 0x004F && vbeMode >= 0x100) {
    cpu = Cpu{};
    cpu.set_ax(0x4F01);
    cpu.set_cx(vbeMode);
    cpu.es = kModeInfoScratch.segment;
    cpu.set_di(kModeInfoScratch.offset);
    machine.Interrupt(0x10, cpu);
    int width = machine.memory().Read16(kModeInfoScratch + kXResolutionField);
    int height = machine.memory().Read16(kModeInfoScratch + kYResolutionField);
    // The upper bound keeps width - 1 and height - 1 within int16_t for the ranges. An answer that
    // fails here falls through to the BIOS mode number.
    if (cpu.ax() == 0x004F && width > 0 && height > 0 && width <= 0x7FFF && height <= 0x7FFF)
      return {width, height};
  }
  cpu = Cpu{};
  cpu.set_ah(0x0F);
  machine.Interrupt(0x10, cpu);
  // Bit 7 only records that the screen was not cleared, so 93h is looked up as 13h, 320 by 200.
  return BiosModeSize(cpu.al() & 0x7F);
}

}  // namespace

// Clamps as int before narrowing, so 40000 in a range of 0 to 639 gives 639 and not a wrapped
// negative. Needs min <= max, which SetRange ensures by sorting.
int16_t MouseDriver::Range::Clamp(int value) const {
  return int16_t(std::clamp(value, int(min), int(max)));
}

void MouseDriver::Attach(Machine& machine) {
  machine_ = &machine;
  machine.InstallInterrupt(kVector, FarPtr{driver_segments::kMouse, 0},
                           [this](Cpu& cpu) { Serve(cpu); });
}

void MouseDriver::Serve(Cpu& cpu) {
  switch (cpu.ax()) {
    case 0x0000:
      return Reset(cpu);
    case 0x0003:
      cpu.set_bx(buttons_);
      cpu.set_cx(uint16_t(x_));
      cpu.set_dx(uint16_t(y_));
      return;
    case 0x0004:
      return SetPosition(int16_t(cpu.cx()), int16_t(cpu.dx()));
    case 0x0007:
      return SetRange(xRange_, cpu.cx(), cpu.dx());
    case 0x0008:
      return SetRange(yRange_, cpu.cx(), cpu.dx());
    case 0x000C:
      return SetHandler(cpu);
    case 0x001A:
      return SetSensitivity(cpu);
    case 0x001B:
      return GetSensitivity(cpu);
    default:
      return;
  }
}

// Buttons, motion counters and sensitivity survive a reset.
void MouseDriver::Reset(Cpu& cpu) {
  ResetToScreen();
  eventMask_ = 0;
  handler_ = FarPtr{};
  cpu.set_ax(kInstalled);
  cpu.set_bx(kButtonCount);
}

// A 320 by 200 screen gives ranges 0..319 and 0..199 and the pointer at 160, 100.
void MouseDriver::ResetToScreen() {
  ScreenSize screen = CurrentScreen(*machine_);
  xRange_ = Range{0, int16_t(screen.width - 1)};
  yRange_ = Range{0, int16_t(screen.height - 1)};
  x_ = int16_t(screen.width / 2);
  y_ = int16_t(screen.height / 2);
}

void MouseDriver::SetPosition(int x, int y) {
  x_ = xRange_.Clamp(x);
  y_ = yRange_.Clamp(y);
}

void MouseDriver::SetRange(Range& range, uint16_t first, uint16_t second) {
  // The words are signed: FFF6h is -10, so a range may begin left of or above the screen.
  int16_t a = int16_t(first), b = int16_t(second);
  range = Range{std::min(a, b), std::max(a, b)};
  SetPosition(x_, y_);  // the pointer never stays outside its ranges
}

void MouseDriver::SetHandler(Cpu& cpu) {
  eventMask_ = cpu.cx();
  handler_ = FarPtr{cpu.es, cpu.dx()};
}

void MouseDriver::SetSensitivity(const Cpu& cpu) {
  horizontalSpeed_ = cpu.bx();
  verticalSpeed_ = cpu.cx();
  doubleSpeedThreshold_ = cpu.dx();
}

void MouseDriver::GetSensitivity(Cpu& cpu) const {
  cpu.set_bx(horizontalSpeed_);
  cpu.set_cx(verticalSpeed_);
  cpu.set_dx(doubleSpeedThreshold_);
}

void MouseDriver::MoveTo(int x, int y) {
  int16_t oldX = std::exchange(x_, xRange_.Clamp(x));
  int16_t oldY = std::exchange(y_, yRange_.Clamp(y));
  // Compared after clamping, so pushing against an edge counts no motion and raises no event. With
  // x at 630 and a maximum of 639, a move to 700 adds 9 to the counter.
  if (x_ == oldX && y_ == oldY) return;
  motionX_ = uint16_t(motionX_ + (x_ - oldX));
  motionY_ = uint16_t(motionY_ + (y_ - oldY));
  CallHandler(events::kMoved);
}

void MouseDriver::SetButtons(uint16_t buttons) {
  buttons &= kLeftButton | kRightButton;
  // Going from left held to right held (01h to 02h) gives pressed 02h and released 01h, reported
  // as 0Ch in a single call.
  uint16_t pressed = buttons & ~buttons_;
  uint16_t released = buttons_ & ~buttons;
  buttons_ = buttons;
  uint16_t happened = 0;
  if (pressed & kLeftButton) happened |= events::kLeftPressed;
  if (released & kLeftButton) happened |= events::kLeftReleased;
  if (pressed & kRightButton) happened |= events::kRightPressed;
  if (released & kRightButton) happened |= events::kRightReleased;
  if (happened) CallHandler(happened);
}

void MouseDriver::CallHandler(uint16_t happened) {
  // The mask only decides whether to call: with mask 08h and events 0Ch, the handler still gets
  // 0Ch in AX.
  if (!(happened & eventMask_) || handler_ == FarPtr{}) return;
  Cpu cpu;
  cpu.set_ax(happened);
  cpu.set_bx(buttons_);
  cpu.set_cx(uint16_t(x_));
  cpu.set_dx(uint16_t(y_));
  cpu.set_si(motionX_);
  cpu.set_di(motionY_);
  // DS holds the driver's segment, so a handler has to load its own before using its data.
  cpu.ds = driver_segments::kMouse;
  cpu.es = driver_segments::kMouse;
  machine_->FarCall(handler_, cpu);
}

}  // namespace dravik13::platform
