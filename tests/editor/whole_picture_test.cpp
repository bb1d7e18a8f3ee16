// The whole-picture keys on the editor's screen: each leaves its result on the
// grid and in both captures, so a tool change (which restores the backup)
// keeps it.
#include <gtest/gtest.h>

#include <set>

#include "tests/editor/editor_fixture.h"

namespace dravik13::editor {
namespace {

class WholePicture : public testing::EditorFixture {
 protected:
  void Paint(int c, int r, int colour) {
    ChooseColor(colour);
    KeyPass('1');
    LeftClickCell(c, r);
  }
  // Runs the key, then a tool change that restores the grid from the backup.
  void Command(char key) {
    Park();
    KeyPass(key);
    KeyPass('1');
    Park();
  }
  void ExpectCaptured() {
    for (int c = 0; c < state().GridWidth; ++c)
      for (int r = 0; r < state().GridHeight; ++r) {
        ASSERT_EQ(state().PictureCells[c][r], Cell(c, r)) << c << "," << r;
        ASSERT_EQ(state().BackupCells[c][r], Cell(c, r)) << c << "," << r;
      }
  }
};

TEST_F(WholePicture, FillPaintsEveryCell) {
  ChooseColor(25);
  Command('f');
  for (int c = 0; c < 16; ++c)
    for (int r = 0; r < 16; ++r) ASSERT_EQ(Cell(c, r), 25);
  ExpectCaptured();
}

TEST_F(WholePicture, FlipTurnsThePictureUpsideDown) {
  Paint(0, 0, 40);
  Paint(3, 1, 41);
  Command('y');
  EXPECT_EQ(Cell(0, 15), 40);
  EXPECT_EQ(Cell(3, 14), 41);
  EXPECT_EQ(Cell(0, 0), 0);
  ExpectCaptured();
  Command('Y');
  EXPECT_EQ(Cell(0, 0), 40);
  EXPECT_EQ(Cell(3, 1), 41);
}

TEST_F(WholePicture, MirrorSwapsLeftAndRight) {
  Paint(0, 0, 40);
  Paint(3, 1, 41);
  Command('x');
  EXPECT_EQ(Cell(15, 0), 40);
  EXPECT_EQ(Cell(12, 1), 41);
  EXPECT_EQ(Cell(0, 0), 0);
  ExpectCaptured();
}

TEST_F(WholePicture, RotateTurnsATenByFortyPictureIntoFortyByTen) {
  state().GridWidth = 10;
  state().GridHeight = 40;
  KeyPass('n');
  Paint(9, 0, 40);
  Paint(0, 0, 41);
  Paint(0, 39, 42);
  Command('r');
  EXPECT_EQ(state().GridWidth, 40);
  EXPECT_EQ(state().GridHeight, 10);
  EXPECT_EQ(Cell(0, 0), 40);
  EXPECT_EQ(Cell(0, 9), 41);
  EXPECT_EQ(Cell(39, 9), 42);
  EXPECT_EQ(Pixel(320, 81), 0);  // outside the new grid
  ExpectCaptured();
}

struct SpeckleCase {
  int colour;
  std::set<int32_t> colours;  // all that the grid may hold afterwards
};

class Speckle : public WholePicture, public ::testing::WithParamInterface<SpeckleCase> {};

TEST_P(Speckle, UsesOnlyTheColourAndItsNeighbours) {
  ChooseColor(GetParam().colour);
  Command('t');
  std::set<int32_t> seen;
  for (int c = 0; c < 16; ++c)
    for (int r = 0; r < 16; ++r) seen.insert(Cell(c, r));
  EXPECT_EQ(seen, GetParam().colours);
  ExpectCaptured();
}

INSTANTIATE_TEST_SUITE_P(Colours, Speckle,
                         ::testing::Values(SpeckleCase{100, {99, 100, 101}},
                                           // Colour 0 wraps to 255.
                                           SpeckleCase{0, {255, 0, 1}}));

TEST_F(WholePicture, SmoothOfOneColourFiveWide) {
  state().GridWidth = 5;
  KeyPass('n');
  ChooseColor(37);
  KeyPass('f');
  Command('j');
  const int32_t expected[] = {35, 36, 36, 36, 35};
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 5; ++c) ASSERT_EQ(Cell(c, r), expected[c]) << c << "," << r;
  ExpectCaptured();
}

}  // namespace
}  // namespace dravik13::editor
