/*
 * Feeds steps and idle polls to a recorder and checks the script text it leaves on disk, including
 * that the parser reads it back. The fixture gives a path, a reader for the recorded lines and a
 * one-line parser that makes the steps. Tests that count waits or reload the file close the
 * recorder's scope first, so they read after its destructor has run.
 */
#include "platform/hosts/script_recorder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace dravik13::platform {
namespace {

namespace fs = std::filesystem;

class ScriptRecorderTest : public testing::Test {
 protected:
  void TearDown() override { fs::remove(file_); }

  // The recording's lines after its two comment lines.
  std::string Recorded() const {
    std::ifstream in(file_);
    std::string line, lines;
    // An empty line is kept too: line[0] of an empty string is the null terminator, not '#'.
    for (int skipped = 0; std::getline(in, line);)
      if (line[0] != '#' || ++skipped > 2) lines += line + "\n";
    return lines;
  }
  // at(0) throws if the line gave no step, so a mistyped line fails the test at once.
  static ScriptStep Step(const char* line) { return ParseScript(line, "").script.steps.at(0); }

  // The process id keeps test processes running side by side off each other's file.
  fs::path file_ = fs::path(testing::TempDir()) /
                   ("script_recorder_test_" + std::to_string(getpid()) + ".script");
};

TEST_F(ScriptRecorderTest, ThePollsBetweenStepsBecomeWaitsLeavingOutThoseSpentOnAKey) {
  {
    ScriptRecorder recorder(file_);
    recorder.Idle(true);
    recorder.Idle(true);
    recorder.Step(Step("key ctrl+z"));
    recorder.Idle(false);  // the key was still unread
    recorder.Idle(false);
    recorder.Idle(true);
    recorder.Step(Step("move 3 4"));
    recorder.Step(Step("press left"));
    recorder.Idle(true);  // polls after the last step are not written
  }
  // Of the three polls after the key only the true one counts, giving wait 1. Steps with no poll
  // between them get no wait line.
  EXPECT_EQ(Recorded(), "wait 2\nkey ctrl+z\nwait 1\nmove 3 4\npress left\n");
}

TEST_F(ScriptRecorderTest, EachStepIsOnDiskAsSoonAsItIsGiven) {
  ScriptRecorder recorder(file_);
  recorder.Step(Step("key q"));
  // The recorder is still open here, so the line cannot be waiting in a buffer for the destructor.
  EXPECT_EQ(Recorded(), "key q\n");
}

TEST_F(ScriptRecorderTest, AFileThatCannotBeMadeIsRefusedAtOnce) {
  try {
    ScriptRecorder recorder("/nonexistent/dir/session.script");
    FAIL() << "a recording nobody can keep must not start";
  } catch (const std::runtime_error& failure) {
    EXPECT_NE(std::string(failure.what()).find("/nonexistent/dir/session.script"),
              std::string::npos);
  }
}

// What is recorded replays: the script reads back as the steps given.
TEST_F(ScriptRecorderTest, TheRecordingIsAScriptThatReadsBack) {
  {
    ScriptRecorder recorder(file_);
    for (const char* line : {"keycode 82 12 00", "key \\#", "quit"}) {
      recorder.Idle(true);
      recorder.Step(Step(line));
    }
  }
  std::ostringstream diagnostics;
  std::optional<Script> script = LoadScript(file_, diagnostics);
  ASSERT_TRUE(script) << diagnostics.str();
  // Waits and steps alternate, so the given steps sit at indexes 1, 3 and 5.
  ASSERT_EQ(script->steps.size(), 6u);
  EXPECT_EQ(script->steps[1].key, (KeyCode{0x82, 0x12}));
  EXPECT_EQ(script->steps[3].key.ascii, '#');
  EXPECT_EQ(script->steps[5].kind, ScriptStep::Kind::Quit);
}

}  // namespace
}  // namespace dravik13::platform
