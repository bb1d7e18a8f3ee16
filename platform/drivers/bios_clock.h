#pragma once

#include <chrono>
#include <cstdint>

namespace dravik13::platform {

class Machine;
struct Cpu;

// The BIOS time of day: the tick count at 0040:006Ch (a double word, 18.2
// ticks a second, 1800B0h ticks a day) and the midnight flag at 0040:0070h,
// also read and set through interrupt 1Ah:
//
//   AH = 00h  CX:DX = the tick count, AL = the midnight flag (then cleared)
//   AH = 01h  the tick count = CX:DX, the midnight flag cleared
//
// Time is counted in one of two ways. Counted (the default: headless runs
// and tests): one tick a keyboard poll, so a run is the same every time. On
// the host's clock (a window): 18.2 ticks a second of real time, brought up
// to date whenever the program polls the keyboard or asks interrupt 1Ah.
class BiosClock {
 public:
  static constexpr uint32_t kTicksPerDay = 0x1800B0;

  void Attach(Machine& machine);
  // Counted time: one tick passes.
  void Advance();
  // From now on the host's clock, counting on from the ticks so far.
  void FollowHostClock();
  bool followsHostClock() const { return followsHostClock_; }
  // On the host's clock: the ticks up to now into the BIOS data area.
  void Refresh();
  uint32_t ticks() const { return ticks_; }

 private:
  void Serve(Cpu& cpu);
  void SetTicks(uint64_t ticks);

  Machine* machine_ = nullptr;
  uint32_t ticks_ = 0;
  bool followsHostClock_ = false;
  std::chrono::steady_clock::time_point hostStart_;
  uint64_t ticksAtHostStart_ = 0;
};

}  // namespace dravik13::platform
