#pragma once

#include <cstdint>

namespace platform {

class Machine;

// The BIOS keyboard (interrupt 16h) and its type-ahead buffer.
class Keyboard {
 public:
  void Attach(Machine& machine) { machine_ = &machine; }

 private:
  Machine* machine_ = nullptr;
};

}  // namespace platform
