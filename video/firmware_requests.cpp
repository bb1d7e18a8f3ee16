/*
 * Turns each video BIOS and VBE request into register values, raises the video interrupt and picks
 * the answer out of the registers that come back. Nothing is kept between calls. VBE status words
 * go to the caller unjudged, except in GetVbeMode, which hands back only the mode. The input
 * status is the exception to the pattern: it is read straight from a port.
 */
#include "video/firmware_requests.h"

#include "platform/machine.h"

namespace dravik13::video::firmware {

namespace {

// Takes the registers by value and returns them as the interrupt left them, so a caller's own set
// stays unchanged unless it assigns the result.
platform::Cpu Call(platform::Machine& machine, platform::Cpu cpu) {
  machine.Interrupt(kVideoInterrupt, cpu);
  return cpu;
}

// Setting and querying the line length answer in the same registers, so both share this order:
// status, BX, CX, then DX.
ScanLineLength ScanLineFrom(const platform::Cpu& cpu) {
  return ScanLineLength{cpu.ax(), cpu.bx(), cpu.cx(), cpu.dx()};
}

}  // namespace

void SetVideoMode(platform::Machine& machine, uint8_t mode) {
  Call(machine, platform::Cpu::WithAx(platform::Word(0x00, mode)));
}

// The answer comes in ES:BP, so BP has to survive the call like any other result.
platform::FarPtr GetFontPointer(platform::Machine& machine, uint8_t selector) {
  platform::Cpu cpu = platform::Cpu::WithAx(0x1130);
  cpu.set_bh(selector);
  cpu = Call(machine, cpu);
  return platform::FarPtr{cpu.es, cpu.bp()};
}

uint16_t GetVbeControllerInfo(platform::Machine& machine, platform::FarPtr buffer) {
  platform::Cpu cpu = platform::Cpu::WithAx(0x4F00);
  cpu.es = buffer.segment;
  cpu.set_di(buffer.offset);
  return Call(machine, cpu).ax();
}

uint16_t GetVbeModeInfo(platform::Machine& machine, uint16_t mode, platform::FarPtr buffer) {
  platform::Cpu cpu = platform::Cpu::WithAx(0x4F01);
  cpu.set_cx(mode);
  cpu.es = buffer.segment;
  cpu.set_di(buffer.offset);
  return Call(machine, cpu).ax();
}

uint16_t SetVbeMode(platform::Machine& machine, uint16_t mode) {
  platform::Cpu cpu = platform::Cpu::WithAx(0x4F02);
  cpu.set_bx(mode);
  return Call(machine, cpu).ax();
}

uint16_t GetVbeMode(platform::Machine& machine) {
  return Call(machine, platform::Cpu::WithAx(0x4F03)).bx();
}

// The position counts in the window's granularity units, not in bytes.
uint16_t SetVbeWindow(platform::Machine& machine, uint8_t window, uint16_t position) {
  platform::Cpu cpu = platform::Cpu::WithAx(0x4F05);
  cpu.set_bh(0x00);
  cpu.set_bl(window);
  cpu.set_dx(position);
  // Asked twice at every bank switch: answered in place, with no copies.
  machine.Interrupt(kVideoInterrupt, cpu);
  return cpu.ax();
}

// The card may settle on a longer line than asked for, so callers should take the length from the
// answer, as SetLogicalSize does.
ScanLineLength SetScanLineLength(platform::Machine& machine, uint16_t pixels) {
  platform::Cpu cpu = platform::Cpu::WithAx(0x4F06);
  cpu.set_bl(0x00);
  cpu.set_cx(pixels);
  return ScanLineFrom(Call(machine, cpu));
}

ScanLineLength GetScanLineLength(platform::Machine& machine) {
  platform::Cpu cpu = platform::Cpu::WithAx(0x4F06);
  cpu.set_bl(0x01);
  return ScanLineFrom(Call(machine, cpu));
}

uint16_t SetDisplayStart(platform::Machine& machine, uint16_t firstPixel, uint16_t firstLine) {
  platform::Cpu cpu = platform::Cpu::WithAx(0x4F07);
  cpu.set_bx(0x0000);
  cpu.set_cx(firstPixel);
  cpu.set_dx(firstLine);
  return Call(machine, cpu).ax();
}

uint8_t ReadInputStatus(platform::Machine& machine) { return machine.In(kInputStatusPort); }

}  // namespace dravik13::video::firmware
