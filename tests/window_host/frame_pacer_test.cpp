/*
 * Checks when a pacer calls a frame due, when it counts the program as idle and how long a poll
 * may wait. Each test reports frames and inputs at times it makes up and then asks about later
 * ones, so nothing sleeps. NoteFrame's flag says whether the screen had changed; together with the
 * last input it decides whether the next look comes after 16 ms, at once or after kIdleLook.
 */
#include "platform/hosts/window/frame_pacer.h"

#include <gtest/gtest.h>

namespace dravik13::platform::window {
namespace {

using namespace std::chrono_literals;
using Clock = FramePacer::Clock;

class FramePacerTest : public ::testing::Test {
 protected:
  // Declared before pacer, whose initialiser reads it: members are set up in the order they are
  // declared.
  Clock::time_point start{};
  FramePacer pacer{16ms, start};
};

TEST_F(FramePacerTest, PresentsAtTheFrameRateFromThePolls) {
  EXPECT_TRUE(pacer.PresentDue(start));
  pacer.NoteFrame(start, true);
  EXPECT_FALSE(pacer.PresentDue(start + 1ms));
  EXPECT_FALSE(pacer.PresentDue(start + 15ms));
  EXPECT_TRUE(pacer.PresentDue(start + 16ms));
}

TEST_F(FramePacerTest, APollLateByLessThanAFrameKeepsTheCadence) {
  pacer.NoteFrame(start, true);
  // Due at 16, shown at 20: the next is due at 16 + 16 = 32, not 36.
  pacer.NoteFrame(start + 20ms, true);  // the poll came 4 ms after the frame was due
  EXPECT_FALSE(pacer.PresentDue(start + 31ms));
  EXPECT_TRUE(pacer.PresentDue(start + 32ms));
}

TEST_F(FramePacerTest, AProgramThatFellBehindGetsNoBurstOfFrames) {
  pacer.NoteFrame(start, true);
  // 84 ms late is more than a frame, so counting starts again here: 100 + 16 = 116.
  pacer.NoteFrame(start + 100ms, true);
  EXPECT_FALSE(pacer.PresentDue(start + 110ms));
  EXPECT_TRUE(pacer.PresentDue(start + 116ms));
}

TEST_F(FramePacerTest, IdleOnceInputStopsForAMoment) {
  EXPECT_FALSE(pacer.Idle(start + 100ms));
  // The limit itself already counts as idle, and until an input comes the time runs from the
  // pacer's start.
  EXPECT_TRUE(pacer.Idle(start + FramePacer::kIdleAfter));
  pacer.NoteInput(start + 300ms);
  EXPECT_FALSE(pacer.Idle(start + 301ms));
  EXPECT_TRUE(pacer.Idle(start + 300ms + FramePacer::kIdleAfter));
}

TEST_F(FramePacerTest, AnIdlePollWaitsNoLongerThanTheNextFrame) {
  pacer.NoteFrame(start, true);
  EXPECT_EQ(pacer.UntilNextPresent(start + 6ms), 10ms);
  EXPECT_EQ(pacer.UntilNextPresent(start + 40ms), 0ms);                  // overdue: no waiting
  // By the clock 1016 ms remain, so kIdleLook caps the wait.
  EXPECT_EQ(pacer.UntilNextPresent(start - 1s), FramePacer::kIdleLook);  // never longer
}

TEST_F(FramePacerTest, AnIdleUnchangedScreenIsLookedAtSeldom) {
  Clock::time_point idle = start + FramePacer::kIdleAfter;
  pacer.NoteFrame(idle, false);
  EXPECT_FALSE(pacer.PresentDue(idle + 16ms));
  EXPECT_EQ(pacer.UntilNextPresent(idle + 16ms), FramePacer::kIdleLook - 16ms);
  EXPECT_TRUE(pacer.PresentDue(idle + FramePacer::kIdleLook));
}

TEST_F(FramePacerTest, AnIdleProgramThatAnimatesKeepsTheFrameRate) {
  Clock::time_point idle = start + FramePacer::kIdleAfter;
  pacer.NoteFrame(idle, true);
  EXPECT_TRUE(pacer.PresentDue(idle + 16ms));
}

TEST_F(FramePacerTest, InputIsAnsweredByTheFirstChangeOfTheScreen) {
  Clock::time_point idle = start + FramePacer::kIdleAfter;
  pacer.NoteFrame(idle, false);
  pacer.NoteInput(idle + 5ms);
  EXPECT_FALSE(pacer.Idle(idle + 5ms));
  // The program has not drawn yet: every poll looks again.
  EXPECT_TRUE(pacer.PresentDue(idle + 5ms));
  pacer.NoteFrame(idle + 5ms, false);
  EXPECT_TRUE(pacer.PresentDue(idle + 6ms));
  pacer.NoteFrame(idle + 6ms, true);
  // Answered: the next frame at the display's rate.
  EXPECT_FALSE(pacer.PresentDue(idle + 21ms));
  EXPECT_TRUE(pacer.PresentDue(idle + 22ms));
}

TEST_F(FramePacerTest, AnInputNeverAnsweredLooksForAFrameOnly) {
  Clock::time_point idle = start + FramePacer::kIdleAfter;
  pacer.NoteFrame(idle, false);
  pacer.NoteInput(idle + 5ms);
  // 21 is one frame of 16 ms after the input at 5 and the screen is still unchanged, so looking at
  // every poll ends.
  pacer.NoteFrame(idle + 21ms, false);
  EXPECT_FALSE(pacer.PresentDue(idle + 22ms));
}

TEST_F(FramePacerTest, InputFasterThanTheDisplayGetsTheDisplaysRate) {
  pacer.NoteFrame(start, true);
  // Input doesn't bring the next frame forward after a changed one: it stays due at 16.
  pacer.NoteInput(start + 4ms);
  EXPECT_FALSE(pacer.PresentDue(start + 15ms));
  EXPECT_TRUE(pacer.PresentDue(start + 16ms));
  pacer.NoteFrame(start + 16ms, true);
  pacer.NoteInput(start + 17ms);
  EXPECT_FALSE(pacer.PresentDue(start + 31ms));
  EXPECT_TRUE(pacer.PresentDue(start + 32ms));
}

TEST_F(FramePacerTest, WhileInputComesAnUnchangedScreenIsStillLookedAtEveryFrame) {
  pacer.NoteFrame(start, false);
  EXPECT_TRUE(pacer.PresentDue(start + 16ms));
}

}  // namespace
}  // namespace dravik13::platform::window
