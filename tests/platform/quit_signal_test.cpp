#include "platform/quit_signal.h"

#include <gtest/gtest.h>

#include <csignal>

#include "platform/machine.h"
#include "platform/program_end.h"

namespace dravik13::platform {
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

// What the program does between two polls: one request, then the next.
TEST_F(QuitRequestsTest, SecondRequestAtALaterPollSoonAfterEndsTheRun) {
  requests.TakeSignals(machine, start);
  requests.Request(machine, start);
  requests.TakeSignals(machine, start + 2s);
  try {
    requests.Request(machine, start + 2s);
    FAIL() << "a second request within the grace time must end the run";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status(), kExitHost);
  }
}

TEST_F(QuitRequestsTest, RequestsFarApartEachOnlyAsk) {
  requests.TakeSignals(machine, start);
  requests.Request(machine, start);
  machine.ClearQuitRequest();
  requests.TakeSignals(machine, start + 5s);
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

// A program busy with one slow operation polls again only when it is done:
// whatever came meanwhile, signals or the host's own requests, is one request.
TEST_F(QuitRequestsTest, RequestsBetweenTwoPollsCountAsOne) {
  InstallQuitSignalHandlers();
  requests.TakeSignals(machine, start);
  std::raise(SIGINT);
  std::raise(SIGTERM);
  EXPECT_NO_THROW(requests.TakeSignals(machine, start + 1s));
  EXPECT_NO_THROW(requests.Request(machine, start + 1s));  // a close in the same poll
  EXPECT_TRUE(machine.QuitRequested());
  requests.TakeSignals(machine, start + 2s);
  EXPECT_THROW(requests.Request(machine, start + 2s), ProgramEnd);
}

}  // namespace
}  // namespace dravik13::platform
