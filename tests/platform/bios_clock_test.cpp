#include "platform/drivers/bios_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/machine.h"
#include "platform/video_card/video_card.h"

namespace dravik13::platform {
namespace {

struct ClockAnswer {
  uint32_t ticks;
  uint8_t midnight;
};

ClockAnswer ReadClock(Machine& machine) {
  Cpu cpu = Cpu::WithAx(0x0000);
  machine.Interrupt(0x1A, cpu);
  return {uint32_t(cpu.cx()) << 16 | cpu.dx(), cpu.al()};
}

void Poll(Machine& machine) {
  Cpu cpu = Cpu::WithAx(0x0100);
  machine.Interrupt(0x16, cpu);
}

TEST(BiosClockTest, CountedTimeIsOneTickAKeyboardPoll) {
  Machine machine;
  EXPECT_EQ(ReadClock(machine).ticks, 0u);
  for (int i = 0; i < 3; ++i) Poll(machine);
  EXPECT_EQ(ReadClock(machine).ticks, 3u);
  EXPECT_EQ(machine.memory().Read32(FarPtr{0x40, 0x6C}), 3u);
}

TEST(BiosClockTest, ADayRollsOverToZeroAndRaisesTheMidnightFlagOnce) {
  Machine machine;
  Cpu set = Cpu::WithAx(0x0100);
  set.set_cx(0x0018);
  set.set_dx(0x00AF);  // 1800AFh: the day's last tick
  machine.Interrupt(0x1A, set);
  EXPECT_EQ(ReadClock(machine).ticks, BiosClock::kTicksPerDay - 1);
  Poll(machine);
  ClockAnswer next = ReadClock(machine);
  EXPECT_EQ(next.ticks, 0u);
  EXPECT_EQ(next.midnight, 1);
  EXPECT_EQ(ReadClock(machine).midnight, 0);  // reading it cleared it
}

TEST(BiosClockTest, OnTheHostsClockTicksFollowRealTimeWithoutPolls) {
  Machine machine;
  machine.clock().FollowHostClock();
  std::this_thread::sleep_for(std::chrono::milliseconds(170));
  // 18.2 a second: at least three ticks have passed, and no poll was made.
  EXPECT_GE(ReadClock(machine).ticks, 3u);
}

TEST(BiosClockTest, CountedFramesBeginAtEachPollJustBeforeTheirRetrace) {
  Machine machine;
  auto inRetrace = [&] { return (machine.In(0x3DA) & 0x08) != 0; };
  for (int frame = 0; frame < 3; ++frame) {
    Poll(machine);
    int reads = 0;
    while (!inRetrace()) ++reads;
    EXPECT_EQ(reads, 6) << frame;  // the same every frame, whatever was read before
    inRetrace();
  }
}

TEST(BiosClockTest, OnTheHostsClockTheRetraceComesWithoutPollsAndTheWaitSleeps) {
  Machine machine;
  machine.video().FollowHostRefresh(200);  // a frame of 5 ms
  auto inRetrace = [&] { return (machine.In(0x3DA) & 0x08) != 0; };
  const auto start = std::chrono::steady_clock::now();
  int retraces = 0, reads = 0;
  while (retraces < 4) {
    while (inRetrace()) {
    }
    while (!inRetrace()) ++reads;
    ++retraces;
  }
  // Four retraces take three frames or more; the reads between them are
  // few, since a reader outside the retrace sleeps until it comes.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(14));
  EXPECT_LT(reads, 4 * 1000);
}

}  // namespace
}  // namespace dravik13::platform
