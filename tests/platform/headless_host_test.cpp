#include "platform/hosts/headless/headless_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <sstream>

#include "platform/drivers/keyboard.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "tests/scratch_tag.h"

namespace dravik13::platform {
namespace {

namespace fs = std::filesystem;

class HeadlessHostTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(testing::TempDir()) /
              ("headless_host_" + testing_support::ScratchTag() + "_" +
               std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A host for `text`, with every {} in it replaced by the test's folder.
  HeadlessHost& Start(std::string text) {
    for (size_t at; (at = text.find("{}")) != std::string::npos;)
      text.replace(at, 2, folder_.string());
    ParsedScript parsed = ParseScript(text, "t.script");
    EXPECT_TRUE(parsed.errors.empty());
    host_.emplace(std::move(parsed.script), diagnostics_);
    machine_.SetHost(&*host_);
    return *host_;
  }
  void Polls(int count) {
    for (int i = 0; i < count; ++i) host_->OnKeyboardPoll(machine_);
  }
  // The number of the poll that ends the run with the host's failure status.
  int PollsUntilTheRunEnds(int limit) {
    for (int poll = 1; poll <= limit; ++poll) {
      try {
        host_->OnKeyboardPoll(machine_);
      } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status(), kExitHost);
        return poll;
      }
    }
    return -1;
  }

  // Resets the mouse driver (33h 00h) and gives it a handler for every event
  // (0Ch, mask 1Fh) that keeps each call in `events`.
  void RecordMouseEvents(std::vector<Cpu>& events) {
    Cpu cpu = Cpu::WithAx(0x0000);
    machine_.Interrupt(0x33, cpu);
    FarPtr handler = machine_.AddCallback([&events](Cpu& call) { events.push_back(call); });
    cpu = Cpu::WithAx(0x000C);
    cpu.set_cx(0x1F);
    cpu.es = handler.segment;
    cpu.set_dx(handler.offset);
    machine_.Interrupt(0x33, cpu);
  }

  fs::path folder_;
  std::ostringstream diagnostics_;
  Machine machine_;
  std::optional<HeadlessHost> host_;
};

TEST_F(HeadlessHostTest, AnEmptyScriptGivesTheProgramAThousandPolls) {
  Start("# nothing\n");
  EXPECT_EQ(PollsUntilTheRunEnds(5000), 1000);
  EXPECT_NE(diagnostics_.str().find("t.script: the script ran out"), std::string::npos)
      << diagnostics_.str();
}

TEST_F(HeadlessHostTest, TheThousandPollsCountFromTheLastStep) {
  // Poll 1 delivers the press, polls 2..11 wait, poll 12 is the screenshot's and the
  // first idle poll.
  Start("press left\nwait 10\nscreenshot {}/end.bmp\n");
  EXPECT_EQ(PollsUntilTheRunEnds(5000), 11 + 1000);
  EXPECT_TRUE(fs::exists(folder_ / "end.bmp"));
}

TEST_F(HeadlessHostTest, AScreenshotIsTakenAtTheStartOfThePollAfterTheStepsBeforeIt) {
  Start("wait 2\nscreenshot {}/a.bmp\nscreenshot {}/b.bmp\nwait 1\nscreenshot {}/c.bmp\n");
  Polls(2);
  EXPECT_FALSE(fs::exists(folder_ / "a.bmp"));
  Polls(1);  // both screenshots, then the wait's one poll
  EXPECT_TRUE(fs::exists(folder_ / "a.bmp"));
  EXPECT_TRUE(fs::exists(folder_ / "b.bmp"));
  EXPECT_FALSE(fs::exists(folder_ / "c.bmp"));
  EXPECT_FALSE(host_->ScriptDone());
  Polls(1);
  EXPECT_TRUE(fs::exists(folder_ / "c.bmp"));
  EXPECT_TRUE(host_->ScriptDone());
}

// As the window's close button does: the first asks, a second soon after ends the run.
TEST_F(HeadlessHostTest, AQuitLineAsksTheProgramToLeaveAtItsPoll) {
  Start("wait 1\nquit\nquit\n");
  Polls(1);
  EXPECT_FALSE(machine_.QuitRequested());
  Polls(1);
  EXPECT_TRUE(machine_.QuitRequested());
  EXPECT_EQ(PollsUntilTheRunEnds(1), 1);
}

TEST_F(HeadlessHostTest, WaitZeroTakesNoPoll) {
  Start("wait 0\nwait 0\nscreenshot {}/a.bmp\n");
  Polls(1);
  EXPECT_TRUE(fs::exists(folder_ / "a.bmp"));
}

TEST_F(HeadlessHostTest, AnUnwritableScreenshotEndsTheRunNamingTheLine) {
  Start("wait 1\n\nscreenshot {}/missing/dir/a.bmp\n");
  EXPECT_EQ(PollsUntilTheRunEnds(10), 2);
  EXPECT_NE(diagnostics_.str().find("t.script:3: cannot write screenshot"), std::string::npos)
      << diagnostics_.str();
}

TEST_F(HeadlessHostTest, WaitingForAKeyThatNeverComesEndsTheRun) {
  Start("wait 5\n");
  EXPECT_THROW(
      try { host_->WaitForKey(machine_); } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status(), kExitHost);
        throw;
      },
      ProgramEnd);
  EXPECT_EQ(host_->polls(), 5u + 1000u);
}

}  // namespace
}  // namespace dravik13::platform

namespace dravik13::platform {
namespace {

// What the program saw after one poll: keys taken from the BIOS and calls of
// its mouse event handler.
struct Seen {
  std::vector<uint16_t> keys;  // scan << 8 | ascii
  std::vector<Cpu> mouseEvents;
};

TEST_F(HeadlessHostTest, EachInputLineReachesTheDriversAtItsOwnPoll) {
  std::vector<Cpu> events;
  RecordMouseEvents(events);

  Start("type a\\r\nmove 10 20\npress left\npress right\nwait 2\nrelease left\nkey f12\n");
  std::vector<Seen> seen;
  for (int poll = 0; poll < 9; ++poll) {
    machine_.SetHost(&*host_);
    events.clear();
    host_->OnKeyboardPoll(machine_);
    Seen now;
    now.mouseEvents = events;
    machine_.SetHost(nullptr);  // take the keys without polling the script again
    while (machine_.keyboard().HasKey()) {
      Cpu read;
      read.set_ah(0x10);
      machine_.Interrupt(0x16, read);
      now.keys.push_back(read.ax());
    }
    seen.push_back(now);
  }
  ASSERT_EQ(seen.size(), 9u);
  EXPECT_EQ(seen[0].keys, std::vector<uint16_t>{0x1E61});  // 'a'
  EXPECT_EQ(seen[1].keys, std::vector<uint16_t>{0x1C0D});  // Enter
  auto expectEvent = [](const Seen& at, uint16_t ax, uint16_t bx, const char* what) {
    ASSERT_EQ(at.mouseEvents.size(), 1u) << what;
    EXPECT_TRUE(at.keys.empty()) << what;
    EXPECT_EQ(at.mouseEvents[0].ax(), ax) << what;
    EXPECT_EQ(at.mouseEvents[0].bx(), bx) << what;
    EXPECT_EQ(at.mouseEvents[0].cx(), 10) << what;
    EXPECT_EQ(at.mouseEvents[0].dx(), 20) << what;
  };
  expectEvent(seen[2], 0x01, 0, "move");
  expectEvent(seen[3], 0x02, 1, "left pressed");
  expectEvent(seen[4], 0x08, 3, "right pressed, left still held");
  for (int wait : {5, 6}) {
    EXPECT_TRUE(seen[size_t(wait)].keys.empty());
    EXPECT_TRUE(seen[size_t(wait)].mouseEvents.empty());
  }
  expectEvent(seen[7], 0x04, 2, "left released, right still held");
  EXPECT_EQ(seen[8].keys, std::vector<uint16_t>{0x8600});  // F12: ascii 0, scan 86h
  EXPECT_TRUE(host_->ScriptDone());
}

}  // namespace
}  // namespace dravik13::platform

namespace dravik13::platform {
namespace {

TEST_F(HeadlessHostTest, ASignalBecomesAQuitRequestAtTheNextPoll) {
  quitSignalCount = 0;
  quitSignalsTaken = 0;
  InstallQuitSignalHandlers();
  Start("wait 10\n");
  Polls(1);
  std::raise(SIGTERM);
  EXPECT_FALSE(machine_.QuitRequested());
  Polls(1);
  EXPECT_TRUE(machine_.QuitRequested());
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}

}  // namespace
}  // namespace dravik13::platform

namespace dravik13::platform {
namespace {

// A pass that peeks (16h 01h) and then takes (16h 00h) polls twice; the script
// must still give it one key at a time, and keep the line after a key for the
// pass after the one that reads it.
TEST_F(HeadlessHostTest, TheScriptWaitsWhileAKeyIsUnread) {
  std::vector<Cpu> events;
  RecordMouseEvents(events);

  std::string typed(40, 'x');
  Start("type " + typed + "\npress left\nkey q\n");
  std::string read;
  std::vector<size_t> pressSeenAtPass;
  for (size_t pass = 0; pass < 100 && read.find('q') == std::string::npos; ++pass) {
    Cpu look;
    look.set_ah(0x01);
    machine_.Interrupt(0x16, look);
    if (look.flags & kZeroFlag) continue;
    Cpu take;
    take.set_ah(0x00);
    machine_.Interrupt(0x16, take);
    read += char(take.al());
    if (!events.empty()) pressSeenAtPass.push_back(read.size());
    events.clear();
  }
  EXPECT_EQ(read, typed + "q");  // nothing lost to a full buffer
  // The press came after the last 'x' had been read, not in the same pass.
  EXPECT_EQ(pressSeenAtPass, std::vector<size_t>{typed.size() + 1});
}

TEST_F(HeadlessHostTest, KeysHeldWithAKeyStayHeldUntilItIsReadThenGo) {
  Start("key ctrl+shift+z\nkey ctrl+y\nwait 1\n");
  auto call = [this](uint8_t function) {
    Cpu cpu;
    cpu.set_ah(function);
    machine_.Interrupt(0x16, cpu);
    return cpu;
  };
  // A pass: look (the key arrives), take (the script waits for it), then ask
  // which keys were held.
  EXPECT_FALSE(call(0x11).flags & kZeroFlag);
  EXPECT_EQ(call(0x10).ax(), 0x2C1A);
  EXPECT_EQ(call(0x02).al(), 0x06);
  EXPECT_FALSE(call(0x11).flags & kZeroFlag);
  EXPECT_EQ(call(0x10).ax(), 0x1519);
  EXPECT_EQ(call(0x02).al(), 0x04);
  EXPECT_TRUE(call(0x11).flags & kZeroFlag);  // the wait: Ctrl is let go
  EXPECT_EQ(call(0x02).al(), 0x00);
}

// A window hands on a key's make and break codes at the poll they come in,
// before that poll's step and even while a typed key waits to be read; its
// recording's scan lines replay the same.
TEST_F(HeadlessHostTest, ScanLinesComeWithThePollOfTheStepAfterThem) {
  Start("wait 2\nscan 4b\nkey a\nscan cb\nscan 01\nwait 1\nscan 81\n");
  std::vector<uint8_t> latched;
  for (int poll = 0; poll < 4; ++poll) {
    Polls(1);
    latched.push_back(machine_.keyboard().LatchedCode());
  }
  // Polls 1 and 2 wait; 3 gives Left down with the 'a'; 4, with the 'a'
  // still unread, Left up and Esc down.
  EXPECT_EQ(latched, (std::vector<uint8_t>{0x00, 0x00, 0x4B, 0x01}));
  EXPECT_TRUE(machine_.keyboard().HasKey());
  machine_.SetHost(nullptr);  // the 'a' taken without polling the script
  Cpu take;
  take.set_ah(0x00);
  machine_.Interrupt(0x16, take);
  EXPECT_EQ(take.al(), 'a');
  machine_.SetHost(&*host_);
  // The wait's poll, then Esc up at the next.
  Polls(1);
  EXPECT_EQ(machine_.keyboard().LatchedCode(), 0x01);
  Polls(1);
  EXPECT_EQ(machine_.keyboard().LatchedCode(), 0x81);
  EXPECT_TRUE(host_->ScriptDone());
}

TEST_F(HeadlessHostTest, AKeyNeverReadHoldsTheScriptUpForAThousandPollsAtMost) {
  Start("key a\nscreenshot {}/a.bmp\n");
  Polls(1000);
  EXPECT_FALSE(fs::exists(folder_ / "a.bmp"));
  Polls(1);
  EXPECT_TRUE(fs::exists(folder_ / "a.bmp"));
}

}  // namespace
}  // namespace dravik13::platform
