#include "platform/quit_signal.h"

#include <gtest/gtest.h>

#include <csignal>

#include "platform/machine.h"
#include "platform/program_end.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

class QuitRequestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    quitSignalCount = 0;
    quitSignalsTaken = 0;
  }
  void TearDown() override { std::signal(SIGINT, SIG_DFL), std::signal(SIGTERM, SIG_DFL); }

  Machine machine;
  QuitRequests requests;
  QuitRequests::Clock::time_point start{};
};

TEST_F(QuitRequestsTest, FirstRequestOnlyAsksTheProgram) {
  requests.Request(machine, start);
  EXPECT_TRUE(machine.QuitRequested());
}

TEST_F(QuitRequestsTest, SecondRequestSoonAfterEndsTheRun) {
  requests.Request(machine, start);
  try {
    requests.Request(machine, start + 2s);
    FAIL() << "a second request within the grace time must end the run";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status(), kExitHost);
  }
}

TEST_F(QuitRequestsTest, RequestsFarApartEachOnlyAsk) {
  requests.Request(machine, start);
  machine.ClearQuitRequest();
  EXPECT_NO_THROW(requests.Request(machine, start + 5s));
  EXPECT_TRUE(machine.QuitRequested());
}

TEST_F(QuitRequestsTest, SignalsCountAsRequests) {
  InstallQuitSignalHandlers();
  requests.TakeSignals(machine, start);
  EXPECT_FALSE(machine.QuitRequested());
  std::raise(SIGTERM);
  requests.TakeSignals(machine, start);
  EXPECT_TRUE(machine.QuitRequested());
  requests.TakeSignals(machine, start + 1s);  // nothing new: no second request
  std::raise(SIGINT);
  EXPECT_THROW(requests.TakeSignals(machine, start + 1s), ProgramEnd);
}

TEST_F(QuitRequestsTest, TwoSignalsBetweenPollsEndTheRun) {
  InstallQuitSignalHandlers();
  std::raise(SIGINT);
  std::raise(SIGINT);
  EXPECT_THROW(requests.TakeSignals(machine, start), ProgramEnd);
}

}  // namespace
}  // namespace platform
