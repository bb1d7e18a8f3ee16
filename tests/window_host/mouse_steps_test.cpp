/*
 * Feeds moves, button changes and seals into a MouseSteps by hand and checks the states that
 * successive Next calls give back, written as x, y and button mask. Movement folds into the newest
 * position, and a button change joins the movement before it. Movement after a button change, or a
 * change after a Seal, starts a new step.
 */
#include "platform/hosts/window/mouse_steps.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform::window {
namespace {

constexpr uint16_t kLeft = 1, kRight = 2;

// Plays a program that polls until nothing waits: Next then returns an empty value, which ends the
// loop.
std::vector<MouseStep> Drain(MouseSteps& steps) {
  std::vector<MouseStep> polls;
  while (auto step = steps.Next()) polls.push_back(*step);
  return polls;
}

using Steps = std::vector<MouseStep>;

TEST(MouseSteps, NothingHappenedGivesNothing) {
  MouseSteps steps;
  EXPECT_FALSE(steps.Next());
  steps.Moved(0, 0);  // where it already is
  steps.ButtonsChanged(0);
  EXPECT_FALSE(steps.Next());
}

TEST(MouseSteps, MovementsBetweenPollsFoldIntoOne) {
  MouseSteps steps;
  steps.Moved(10, 10);
  steps.Moved(20, 15);
  steps.Moved(30, 40);
  EXPECT_EQ(Drain(steps), (Steps{{30, 40, 0}}));
}

TEST(MouseSteps, ATapBetweenTwoPollsLastsOnePassEach) {
  MouseSteps steps;
  steps.Moved(5, 6);
  steps.ButtonsChanged(kLeft);
  steps.ButtonsChanged(0);
  // The pointer arrives with the press; the release comes a poll later.
  EXPECT_EQ(Drain(steps), (Steps{{5, 6, kLeft}, {5, 6, 0}}));
}

// The release takes along the moves before it, so 80 appears but the stop at 60 does not; the move
// to 90 follows the release and needs a third step.
TEST(MouseSteps, ADragKeepsWhereThePressAndTheReleaseHappened) {
  MouseSteps steps;
  steps.Moved(50, 60);
  steps.ButtonsChanged(kLeft);
  steps.Moved(60, 60);
  steps.Moved(80, 60);
  steps.ButtonsChanged(0);
  steps.Moved(90, 70);
  EXPECT_EQ(Drain(steps), (Steps{{50, 60, kLeft}, {80, 60, 0}, {90, 70, 0}}));
}

TEST(MouseSteps, BothButtonsChangeOneAtATime) {
  MouseSteps steps;
  steps.ButtonsChanged(kLeft);
  steps.ButtonsChanged(kLeft | kRight);
  steps.ButtonsChanged(kRight);
  steps.ButtonsChanged(0);
  EXPECT_EQ(Drain(steps),
            (Steps{{0, 0, kLeft}, {0, 0, kLeft | kRight}, {0, 0, kRight}, {0, 0, 0}}));
}

TEST(MouseSteps, SealedStepsTakeNothingLater) {
  MouseSteps steps;
  steps.Moved(10, 10);
  steps.Seal();  // a key was typed here
  steps.Moved(20, 20);
  steps.ButtonsChanged(kLeft);
  steps.Seal();
  steps.ButtonsChanged(0);
  EXPECT_EQ(Drain(steps), (Steps{{10, 10, 0}, {20, 20, kLeft}, {20, 20, 0}}));
}

TEST(MouseSteps, AProgramThatStoppedLookingKeepsOnlyTheNewestChanges) {
  MouseSteps steps;
  // The final i is kMostWaiting + 9, odd when the limit is even, so the run ends on a release.
  for (size_t i = 0; i < MouseSteps::kMostWaiting + 10; ++i)
    steps.ButtonsChanged(i % 2 ? 0 : kLeft);
  Steps polls = Drain(steps);
  ASSERT_EQ(polls.size(), MouseSteps::kMostWaiting);
  EXPECT_EQ(polls.back().buttons, 0);  // the last change is the state that holds now
}

}  // namespace
}  // namespace platform::window
