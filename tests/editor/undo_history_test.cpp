// The history on its own: steps made, joined, dropped and walked through.
#include "editor/undo_history.h"

#include <gtest/gtest.h>

namespace dravik13::editor {
namespace {

// A 2 by 1 picture: two cells of colour a and b.
PictureSnapshot Picture(uint8_t a, uint8_t b) { return {2, 1, {a, b}}; }

TEST(UndoHistory, StepsGoBackAndForthWithTheirNames) {
  UndoHistory history;
  history.Reset(Picture(0, 0));
  EXPECT_TRUE(history.Record("box", Picture(1, 0)));
  EXPECT_TRUE(history.Record("fill", Picture(2, 2)));
  EXPECT_EQ(history.UndoSteps(), 2u);

  const auto undone = history.Undo();
  ASSERT_TRUE(undone);
  EXPECT_EQ(undone->name, "fill");
  EXPECT_EQ(undone->picture, Picture(1, 0));
  const auto undoneAgain = history.Undo();
  ASSERT_TRUE(undoneAgain);
  EXPECT_EQ(undoneAgain->name, "box");
  EXPECT_EQ(undoneAgain->picture, Picture(0, 0));
  EXPECT_FALSE(history.Undo());

  auto redone = history.Redo();
  ASSERT_TRUE(redone);
  EXPECT_EQ(redone->name, "box");
  EXPECT_EQ(redone->picture, Picture(1, 0));
  EXPECT_EQ(history.RedoSteps(), 1u);
}

TEST(UndoHistory, AChangeOfNothingIsNoStep) {
  UndoHistory history;
  history.Reset(Picture(3, 4));
  EXPECT_FALSE(history.Record("box", Picture(3, 4)));
  EXPECT_EQ(history.UndoSteps(), 0u);
  // The same cells at another size are a change.
  EXPECT_TRUE(history.Record("rotate", PictureSnapshot{1, 2, {3, 4}}));
}

TEST(UndoHistory, ANewChangeDropsTheStepsThatCouldBeRedone) {
  UndoHistory history;
  history.Reset(Picture(0, 0));
  history.Record("box", Picture(1, 0));
  history.Record("line", Picture(1, 1));
  history.Undo();
  history.Undo();
  history.Record("fill", Picture(5, 5));
  EXPECT_EQ(history.RedoSteps(), 0u);
  EXPECT_FALSE(history.Redo());
  EXPECT_EQ(history.Undo()->picture, Picture(0, 0));
}

TEST(UndoHistory, BeyondTheLimitTheOldestStepGoes) {
  UndoHistory history(3);
  history.Reset(Picture(0, 0));
  for (uint8_t k = 1; k <= 5; ++k) history.Record("fill", Picture(k, k));
  EXPECT_EQ(history.UndoSteps(), 3u);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(history.Undo());
  EXPECT_FALSE(history.Undo());
  EXPECT_EQ(history.Current(), Picture(2, 2));
}

TEST(UndoHistory, KeepsAThousandStepsByDefault) {
  UndoHistory history;
  history.Reset(Picture(0, 0));
  for (int i = 1; i <= 1005; ++i) history.Record("fill", Picture(uint8_t(i % 2 + 1), 0));
  EXPECT_EQ(history.UndoSteps(), 1000u);
}

TEST(UndoHistory, AContinuingChangeJoinsTheStepBeforeUntilItEnds) {
  UndoHistory history;
  history.Reset(Picture(0, 0));
  EXPECT_FALSE(history.Record("pixel", Picture(0, 0), true));  // painted in its own colour
  EXPECT_TRUE(history.Record("pixel", Picture(7, 0), true));
  EXPECT_FALSE(history.Record("pixel", Picture(7, 0), true));
  EXPECT_TRUE(history.Record("pixel", Picture(7, 7), true));
  EXPECT_EQ(history.UndoSteps(), 1u);
  history.EndContinuing();
  history.Record("pixel", Picture(9, 7), true);
  EXPECT_EQ(history.UndoSteps(), 2u);
  // A step of another kind in between ends the stroke as well.
  history.Record("fill", Picture(1, 1));
  history.Record("pixel", Picture(2, 1), true);
  EXPECT_EQ(history.UndoSteps(), 4u);
  // And so does an undo: painting on makes a step of its own.
  history.Undo();
  history.Record("pixel", Picture(3, 1), true);
  EXPECT_EQ(history.UndoSteps(), 4u);
  EXPECT_EQ(history.Undo()->picture, Picture(1, 1));
}

TEST(UndoHistory, SnapshotTakesTheGridCellsColumnByColumn) {
  CellArray cells{};
  cells[0][0] = 1;
  cells[0][1] = 2;
  cells[1][0] = 3;
  cells[1][1] = 255;
  cells[2][0] = 9;  // beyond the grid
  const PictureSnapshot picture = SnapshotOf(cells, 2, 2);
  EXPECT_EQ(picture, (PictureSnapshot{2, 2, {1, 2, 3, 255}}));
  EXPECT_EQ(picture.at(1, 0), 3);
}

}  // namespace
}  // namespace dravik13::editor
