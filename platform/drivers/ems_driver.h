#pragma once

#include <cstdint>

namespace platform {

class Machine;

struct EmsConfig {
  bool installed = true;
  uint16_t totalPages = 512;  // 16 KB each: 8 MB
};

// The expanded-memory manager (LIM EMS 4.0, interrupt 67h).
class EmsDriver {
 public:
  explicit EmsDriver(const EmsConfig& config) : config_(config) {}
  void Attach(Machine& machine) { machine_ = &machine; }

 private:
  EmsConfig config_;
  Machine* machine_ = nullptr;
};

}  // namespace platform
