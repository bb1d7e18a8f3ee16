/*
 * Feeds the queue moves, button changes, keys and a quit, and compares what comes out with lines
 * of the script format. Neighbouring moves fold into the newest, other steps keep their order, and
 * a full queue drops its oldest.
 */
#include "platform/hosts/window/input_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dravik13::platform::window {
namespace {

// Every step waiting, as the lines of a script.
std::vector<std::string> Drain(InputQueue& queue) {
  std::vector<std::string> lines;
  while (std::optional<ScriptStep> step = queue.Next()) lines.push_back(FormatScriptStep(*step));
  return lines;
}

using Lines = std::vector<std::string>;

TEST(InputQueueTest, NothingHappenedGivesNothing) {
  InputQueue queue;
  EXPECT_FALSE(queue.Next().has_value());
}

TEST(InputQueueTest, MovesOneAfterAnotherFoldIntoOne) {
  InputQueue queue;
  queue.Moved(1, 2);
  queue.Moved(3, 4);
  queue.Moved(5, 6);
  EXPECT_EQ(Drain(queue), (Lines{"move 5 6"}));
  // Drain has emptied the queue, so it must remember the last position apart from the waiting
  // steps to drop this one.
  queue.Moved(5, 6);  // where it already is: nothing new
  EXPECT_TRUE(queue.empty());
}

TEST(InputQueueTest, ADragPressesAndLetsGoWhereTheUserDid) {
  InputQueue queue;
  queue.Moved(1, 1);
  // A press closes the run of moves before it: 1 1 stays, while 2 2 and 3 3 fold.
  queue.ButtonChanged(1, true);
  queue.Moved(2, 2);
  queue.Moved(3, 3);
  queue.ButtonChanged(1, false);
  queue.ButtonChanged(2, true);
  queue.ButtonChanged(2, false);
  EXPECT_EQ(Drain(queue), (Lines{"move 1 1", "press left", "move 3 3", "release left",
                                 "press right", "release right"}));
}

TEST(InputQueueTest, KeysKeepTheirPlaceAmongTheMoves) {
  InputQueue queue;
  queue.Moved(1, 1);
  queue.Key({'a', 0x1E}, 0);
  queue.Moved(2, 2);
  queue.Quit();
  EXPECT_EQ(Drain(queue), (Lines{"move 1 1", "key a", "move 2 2", "quit"}));
}

TEST(InputQueueTest, AProgramThatStoppedLookingKeepsOnlyTheNewestSteps) {
  InputQueue queue;
  // Changes 0 to 9 are pushed out; the oldest left is 10, an even number and so a press.
  for (size_t i = 0; i < InputQueue::kMostWaiting + 10; ++i) queue.ButtonChanged(1, i % 2 == 0);
  ASSERT_EQ(queue.size(), InputQueue::kMostWaiting);
  EXPECT_EQ(FormatScriptStep(*queue.Next()), "press left");  // the 11th change
}

}  // namespace
}  // namespace dravik13::platform::window
