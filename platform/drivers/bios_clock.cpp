#include "platform/drivers/bios_clock.h"

#include "platform/machine.h"
#include "platform/memory_map.h"

namespace dravik13::platform {

namespace {

constexpr uint8_t kVector = 0x1A;
constexpr FarPtr kTickCount{0x0040, 0x006C};
constexpr FarPtr kMidnightFlag{0x0040, 0x0070};
// The timer chip's input clock over the 65536 counts of one tick: 18.2065 Hz.
constexpr uint64_t kTimerHz = 1193182;
constexpr uint64_t kCountsPerTick = 65536;

}  // namespace

void BiosClock::Attach(Machine& machine) {
  machine_ = &machine;
  machine.InstallInterrupt(kVector, FarPtr{segments::kBios, uint16_t(kVector * 16)},
                           [this](Cpu& cpu) { Serve(cpu); });
  SetTicks(0);
}

void BiosClock::Advance() { SetTicks(uint64_t(ticks_) + 1); }

void BiosClock::FollowHostClock() {
  followsHostClock_ = true;
  hostStart_ = std::chrono::steady_clock::now();
  ticksAtHostStart_ = ticks_;
}

void BiosClock::Refresh() {
  if (!followsHostClock_) return;
  const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - hostStart_);
  const uint64_t passed = uint64_t(elapsed.count()) * kTimerHz / (kCountsPerTick * 1000000);
  const uint64_t now = ticksAtHostStart_ + passed;
  if (now != ticks_) SetTicks(now);
}

// A count past a day starts the next one and raises the midnight flag.
void BiosClock::SetTicks(uint64_t ticks) {
  Memory& memory = machine_->memory();
  if (ticks >= kTicksPerDay) {
    memory.Write8(kMidnightFlag, 1);
    ticks %= kTicksPerDay;
    if (followsHostClock_) {
      hostStart_ = std::chrono::steady_clock::now();
      ticksAtHostStart_ = ticks;
    }
  }
  ticks_ = uint32_t(ticks);
  memory.Write32(kTickCount, ticks_);
}

void BiosClock::Serve(Cpu& cpu) {
  Memory& memory = machine_->memory();
  switch (cpu.ah()) {
    case 0x00:
      Refresh();
      // A program may have written the count itself, as it may on a PC.
      ticks_ = memory.Read32(kTickCount);
      cpu.set_cx(uint16_t(ticks_ >> 16));
      cpu.set_dx(uint16_t(ticks_));
      cpu.set_al(memory.Read8(kMidnightFlag));
      memory.Write8(kMidnightFlag, 0);
      return;
    case 0x01: {
      const uint64_t ticks = uint64_t(cpu.cx()) << 16 | cpu.dx();
      memory.Write8(kMidnightFlag, 0);
      SetTicks(ticks % kTicksPerDay);
      if (followsHostClock_) FollowHostClock();
      return;
    }
    default:
      return;
  }
}

}  // namespace dravik13::platform
