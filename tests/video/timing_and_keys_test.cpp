// Frame pacing, the tick count and held keys as a game uses them, on the
// headless host, where time is counted in keyboard polls.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "platform/hosts/headless/headless_host.h"
#include "platform/machine.h"
#include "video/keys.h"
#include "video/library.h"

namespace dravik13::video {
namespace {

namespace keys = dravik13::keys;

class TimingAndKeysTest : public testing::Test {
 protected:
  void Start(std::string_view script) {
    platform::ParsedScript parsed = platform::ParseScript(script, "game.script");
    ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front().message;
    host_.emplace(std::move(parsed.script), diagnostics_);
    machine_.SetHost(&*host_);
    library_.emplace(machine_);
  }
  bool InRetrace() { return (machine_.In(0x3DA) & 0x08) != 0; }

  std::ostringstream diagnostics_;
  std::optional<platform::HeadlessHost> host_;
  platform::Machine machine_;
  std::optional<Library> library_;
};

TEST_F(TimingAndKeysTest, EachFrameIsOnePollOneTickAndEndsAtTheStartOfARetrace) {
  Start("wait 100\n");
  const uint32_t start = library_->Ticks();
  for (uint32_t frame = 1; frame <= 5; ++frame) {
    library_->WaitRetrace();
    EXPECT_TRUE(InRetrace()) << frame;
    EXPECT_EQ(library_->Ticks(), start + frame);
    // The BIOS data area says the same.
    EXPECT_EQ(machine_.memory().Read32(platform::FarPtr{0x0040, 0x006C}), start + frame);
  }
}

TEST_F(TimingAndKeysTest, TwoKeysHeldAtOnceStayDownUntilLetGo) {
  // One script line a poll: each WaitRetrace takes the next.
  Start("down left\ndown space\nwait 1\nup left\nwait 1\nup space\nwait 5\n");
  struct Frame {
    bool left, space;
  };
  const Frame expected[] = {{false, false}, {true, false}, {true, true},  {true, true},
                            {false, true},  {false, true}, {false, false}};
  // The first call hooks interrupt 9; keys that go down after it count.
  EXPECT_FALSE(library_->KeyDown(keys::Left));
  for (size_t frame = 1; frame < std::size(expected); ++frame) {
    library_->WaitRetrace();
    EXPECT_EQ(library_->KeyDown(keys::Left), expected[frame].left) << frame;
    EXPECT_EQ(library_->KeyDown(keys::Space), expected[frame].space) << frame;
    EXPECT_FALSE(library_->KeyDown(keys::Right)) << frame;
  }
  // `down` typed each key once, as a key going down does.
  platform::Cpu cpu = platform::Cpu::WithAx(0x1000);
  machine_.Interrupt(0x16, cpu);
  EXPECT_EQ(cpu.ax() >> 8, keys::Left);
  machine_.Interrupt(0x16, cpu = platform::Cpu::WithAx(0x1000));
  EXPECT_EQ(cpu.ax(), 0x3920);
}

// A grey key's codes come after E0h, with an interrupt of its own, as a
// real keyboard sends them.
TEST_F(TimingAndKeysTest, AProgramsOwnKeyboardHandlerSeesMakeAndBreakCodesAtPort60h) {
  Start("down a\nup a\ndown shift\nup shift\ndown left\nup left\n");
  std::vector<uint8_t> codes;
  const platform::FarPtr chained = machine_.InterruptVector(0x09);
  const platform::FarPtr handler = machine_.AddCallback([&](platform::Cpu& cpu) {
    codes.push_back(machine_.In(0x60));
    machine_.FarCall(chained, cpu);
  });
  machine_.memory().Write16(platform::FarPtr{0, 0x24}, handler.offset);
  machine_.memory().Write16(platform::FarPtr{0, 0x26}, handler.segment);
  // The library's hook goes in front of the program's and passes each code on.
  EXPECT_FALSE(library_->KeyDown(keys::A));
  for (int poll = 0; poll < 6; ++poll) library_->WaitRetrace();
  EXPECT_EQ(codes, (std::vector<uint8_t>{0x1E, 0x9E, 0x2A, 0xAA, 0xE0, 0x4B, 0xE0, 0xCB}));
  // The prefix stands for no key of its own.
  EXPECT_FALSE(library_->KeyDown(keys::Left));
  EXPECT_FALSE(library_->KeyDown(0x60));
}

TEST_F(TimingAndKeysTest, TheLibraryGivesInterrupt9BackWhenItGoes) {
  Start("wait 10\n");
  const platform::FarPtr bios = machine_.InterruptVector(0x09);
  library_->KeyDown(keys::Esc);
  EXPECT_FALSE(machine_.InterruptVector(0x09) == bios);
  library_.reset();
  EXPECT_TRUE(machine_.InterruptVector(0x09) == bios);
}

}  // namespace
}  // namespace dravik13::video
