#pragma once

#include <cstdint>

namespace platform {

class Machine;

// The mouse driver (interrupt 33h).
class MouseDriver {
 public:
  void Attach(Machine& machine) { machine_ = &machine; }

 private:
  Machine* machine_ = nullptr;
};

}  // namespace platform
