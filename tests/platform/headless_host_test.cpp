#include "platform/hosts/headless/headless_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/machine.h"
#include "platform/program_end.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class HeadlessHostTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(testing::TempDir()) /
              ("headless_host_" +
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
  // Poll 1 delivers the key, polls 2..11 wait, poll 12 is the screenshot's and the
  // first idle poll.
  Start("key a\nwait 10\nscreenshot {}/end.bmp\n");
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
}  // namespace platform
