#pragma once

#include <cstdint>

#include "platform/far_ptr.h"

namespace dravik13::platform {
class Machine;
}

// The video library's requests of the mouse driver (interrupt 33h).
namespace dravik13::video::mouse_driver {

constexpr uint8_t kMouseInterrupt = 0x33;

// Event mask bits: 0 movement, 1 left pressed, 2 left released, 3 right
// pressed, 4 right released.
constexpr uint16_t kAllEvents = 0x1F;
constexpr uint16_t kNoEvents = 0x00;

// AX = 000Ch, CX = mask, ES:DX = handler, called far with BX buttons, CX x, DX y.
void SetEventHandler(platform::Machine& machine, uint16_t mask, platform::FarPtr handler);
void SetHorizontalRange(platform::Machine& machine, uint16_t minimum, uint16_t maximum);  // 07h
void SetVerticalRange(platform::Machine& machine, uint16_t minimum, uint16_t maximum);    // 08h

}  // namespace dravik13::video::mouse_driver
