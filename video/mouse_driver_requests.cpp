/*
 * Sends the mouse driver its settings through one helper, which loads AX, CX, DX and ES and raises
 * the interrupt. The registers that come back are dropped, so a caller gets no sign of whether the
 * request succeeded.
 */
#include "video/mouse_driver_requests.h"

#include "platform/machine.h"

namespace dravik13::video::mouse_driver {

namespace {

// es matters to the handler's far address; the range requests leave it 0.
void Call(platform::Machine& machine, uint16_t function, uint16_t cx, uint16_t dx,
          uint16_t es = 0) {
  platform::Cpu cpu = platform::Cpu::WithAx(function);
  cpu.set_cx(cx);
  cpu.set_dx(dx);
  cpu.es = es;
  machine.Interrupt(kMouseInterrupt, cpu);
}

}  // namespace

void SetEventHandler(platform::Machine& machine, uint16_t mask, platform::FarPtr handler) {
  Call(machine, 0x000C, mask, handler.offset, handler.segment);
}

void SetHorizontalRange(platform::Machine& machine, uint16_t minimum, uint16_t maximum) {
  Call(machine, 0x0007, minimum, maximum);
}

void SetVerticalRange(platform::Machine& machine, uint16_t minimum, uint16_t maximum) {
  Call(machine, 0x0008, minimum, maximum);
}

}  // namespace dravik13::video::mouse_driver
