#pragma once

#include <cstdint>

namespace platform {

class Machine;

// The mouse driver (interrupt 33h).
class MouseDriver {
 public:
  void Attach(Machine& machine) { machine_ = &machine; }

  // From the host, in mode pixels: the driver clamps to the ranges the program
  // set and calls the program's event handler for the events in its mask.
  void MoveTo(int x, int y) { (void)x, (void)y; }
  // Bit 0 left, bit 1 right.
  void SetButtons(uint16_t buttons) { (void)buttons; }

 private:
  Machine* machine_ = nullptr;
};

}  // namespace platform
