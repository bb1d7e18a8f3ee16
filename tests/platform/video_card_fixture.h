#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/machine.h"

namespace dravik13::platform::testing {

// A machine with a configurable video card, and the requests the tests make
// of it through interrupt 10h and the ports.
class VideoCardTest : public ::testing::Test {
 protected:
  static constexpr FarPtr kBuffer{0x2000, 0x0100};  // a program's buffer, canaries around it

  void Rebuild(VideoCardConfig config) {
    MachineConfig machineConfig;
    machineConfig.video = std::move(config);
    machine_ = std::make_unique<Machine>(machineConfig);
  }
  Machine& machine() {
    if (!machine_) Rebuild({});
    return *machine_;
  }
  VideoCard& card() { return machine().video(); }
  Memory& memory() { return machine().memory(); }

  Cpu Video(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0, FarPtr esdi = kBuffer) {
    Cpu cpu;
    cpu.set_ax(ax);
    cpu.set_bx(bx);
    cpu.set_cx(cx);
    cpu.set_dx(dx);
    cpu.es = esdi.segment;
    cpu.set_di(esdi.offset);
    machine().Interrupt(0x10, cpu);
    return cpu;
  }
  Cpu SetVbeMode(uint16_t mode) { return Video(0x4F02, mode); }
  Cpu SetWindow(uint8_t window, uint16_t position) { return Video(0x4F05, window, 0, position); }

  // Fills [at, at + length) and the 16 bytes either side with a marker byte.
  void Paint(FarPtr at, uint16_t length, uint8_t value) {
    for (int i = -16; i < int(length) + 16; ++i)
      memory().Write8(FarPtr{at.segment, uint16_t(at.offset + i)}, value);
  }
  uint8_t At(FarPtr at, int delta) {
    return memory().Read8(FarPtr{at.segment, uint16_t(at.offset + delta)});
  }

 private:
  std::unique_ptr<Machine> machine_;
};

}  // namespace dravik13::platform::testing
