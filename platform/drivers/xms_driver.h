#pragma once

#include <cstdint>

namespace platform {

class Machine;

struct XmsConfig {
  bool installed = true;
  uint32_t totalKb = 16 * 1024;
};

// The extended-memory driver (XMS 3.0): found through interrupt 2Fh, then far calls.
class XmsDriver {
 public:
  explicit XmsDriver(const XmsConfig& config) : config_(config) {}
  void Attach(Machine& machine) { machine_ = &machine; }

 private:
  XmsConfig config_;
  Machine* machine_ = nullptr;
};

}  // namespace platform
