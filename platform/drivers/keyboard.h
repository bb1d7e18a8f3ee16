#pragma once

#include <cstdint>

namespace platform {

class Machine;

// The BIOS keyboard (interrupt 16h) and its type-ahead buffer.
class Keyboard {
 public:
  void Attach(Machine& machine) { machine_ = &machine; }

  // From the host: one key into the type-ahead buffer. Plain keys carry their
  // character; extended keys (arrows, page keys, F1..F12, Home/End/Ins/Del)
  // carry ascii 0 and their scan code.
  void Push(uint8_t ascii, uint8_t scan) { (void)ascii, (void)scan; }
  bool HasKey() const { return false; }

 private:
  Machine* machine_ = nullptr;
};

}  // namespace platform
