/*
 * Checks that RunProgram turns a plain return, a ProgramEnd or another exception into an exit
 * status, and hands the same status to the host. The table covers the statuses, and a separate
 * test covers the message for an internal fault.
 */
#include "platform/hosts/program_runner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "platform/host.h"
#include "platform/machine.h"
#include "platform/program_end.h"

namespace dravik13::platform {
namespace {

// Keeps a list rather than the last status, so a second notification fails the comparison too.
class RecordingHost : public NullHost {
 public:
  void OnProgramEnd(Machine&, int status) override { endStatuses.push_back(status); }
  std::vector<int> endStatuses;
};

struct RunCase {
  const char* name;
  Program program;
  int status;
};

class ProgramRunnerTest : public testing::TestWithParam<RunCase> {};

TEST_P(ProgramRunnerTest, GivesTheStatusAndTellsTheHostOnce) {
  RecordingHost host;
  // The host is declared first so that it outlives the machine holding its address.
  Machine machine({}, &host);
  std::ostringstream out, err;
  EXPECT_EQ(RunProgram(machine, GetParam().program, out, err), GetParam().status);
  EXPECT_EQ(host.endStatuses, std::vector<int>{GetParam().status});
}

// Status 2 is shared by a host failure, a wait for a key that this host cannot supply, and an
// exception other than ProgramEnd.
INSTANTIATE_TEST_SUITE_P(
    Ends, ProgramRunnerTest,
    testing::Values(RunCase{"Return", [](Machine&) {}, 0},
                    RunCase{"NormalEnd", [](Machine&) { throw ProgramEnd(kExitNormal); }, 0},
                    RunCase{"Fatal", [](Machine&) { throw ProgramEnd(kExitFatal); }, 1},
                    RunCase{"HostFailure", [](Machine&) { throw ProgramEnd(kExitHost); }, 2},
                    RunCase{"WaitWithoutInput",
                            [](Machine& machine) { machine.host().WaitForKey(machine); }, 2},
                    RunCase{"InternalFault",
                            [](Machine&) { throw std::runtime_error("out of memory"); }, 2}),
    [](const testing::TestParamInfo<RunCase>& c) { return std::string(c.param.name); });

TEST(ProgramRunnerFaultTest, AnInternalFaultIsReportedOnStandardError) {
  Machine machine;
  std::ostringstream out, err;
  // The status is not looked at here, as the InternalFault case covers it.
  RunProgram(
      machine, [](Machine&) { throw std::runtime_error("boom"); }, out, err);
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find("boom"), std::string::npos);
}

}  // namespace
}  // namespace dravik13::platform
