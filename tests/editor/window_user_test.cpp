// The editor as a person at a window meets it, run headless on scripts: a
// click lasts several polls there, so every press here is held for some.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/editor/script_session.h"

namespace dravik13::editor {
namespace {

namespace fs = std::filesystem;

using testing::Painted;
using testing::PictureFile;
using testing::ReadAll;
using testing::Shot;

class WindowUser : public testing::ScriptSession {
 protected:
  // The picture the editor starts with.
  void StartWith(const std::vector<Painted>& cells) {
    std::ofstream(work() / "temp.gfx", std::ios::binary) << PictureFile(16, 16, cells);
  }
};

std::string MoveTo(int x, int y) {
  return "move " + std::to_string(x) + " " + std::to_string(y) + "\nwait 2\n";
}
std::string MoveToCell(int c, int r) { return MoveTo(8 * c + 4, 8 * r + 4); }
// A press of the button held for `polls` polls.
std::string Hold(const std::string& button, int polls) {
  return "press " + button + "\nwait " + std::to_string(polls) + "\nrelease " + button + "\n";
}
// The pointer away from everything a test looks at.
const std::string kPark = MoveTo(600, 300);
std::string Repeat(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// Every pixel of the box (x1, y1)..(x2, y2) shows palette entry k.
bool AreaShows(const Shot& shot, int k, int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (shot.At(x, y) != shot.Entry(k)) return false;
  return true;
}

TEST_F(WindowUser, CopyUnderThePointerHoldsExactlyTheSourceCells) {
  // A 4 by 4 rectangle of distinct colours at cells (2..5, 2..5); the copy is
  // committed at its top-left corner, so the pointer lies over the rest.
  std::vector<Painted> source;
  for (int c = 2; c <= 5; ++c)
    for (int r = 2; r <= 5; ++r) source.push_back({c, r, 40 + 4 * (c - 2) + (r - 2)});
  StartWith(source);
  const std::string script = "key 5\n" + MoveToCell(5, 5) + Hold("right", 3) + MoveToCell(2, 2) +
                             Hold("left", 3) + "key 6\n" + MoveToCell(9, 9) + Hold("left", 3) +
                             kPark + "key s\ntype out\\r\nwait 2\nkey q\n";
  const Result run = Run(script);
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<Painted> expected = source;
  for (const Painted& p : source) expected.push_back({p.c + 7, p.r + 7, p.colour});
  EXPECT_EQ(ReadAll(work() / "out.gfx"), PictureFile(16, 16, expected));
}

TEST_F(WindowUser, FillStyleLabelTogglesOncePerPressHoweverLongItIsHeld) {
  // Opaque after an odd number of presses: its last five characters are blank.
  std::string script;
  const int holds[] = {1, 2, 3, 10};
  for (int polls : holds)
    script += MoveTo(50, 344) + Hold("left", polls) + kPark + Screenshot(std::to_string(polls));
  const Result run = Run(script + "key q\n");
  ASSERT_EQ(run.status, 0) << run.err;
  bool opaque = false;
  for (int polls : holds) {
    opaque = !opaque;
    const Shot shot = ShotOf(std::to_string(polls));
    ASSERT_TRUE(shot.ok());
    EXPECT_EQ(AreaShows(shot, 0, 48, 340, 87, 355), opaque) << "held " << polls << " polls";
  }
}

TEST_F(WindowUser, HeldLightingClickLeavesTheLightsCentreLit) {
  std::vector<Painted> all31;
  for (int c = 0; c < 16; ++c)
    for (int r = 0; r < 16; ++r) all31.push_back({c, r, 31});
  StartWith(all31);
  // Colour 40 chosen, so a paint of the centre would show.
  const std::string script = Repeat("key ]\n", 15) + "key 7\n" + MoveToCell(0, 0) +
                             Hold("left", 6) + kPark + Screenshot("lit.bmp") + MoveToCell(0, 0) +
                             // A press of its own paints, and a held one paints as it moves.
                             "press left\nwait 2\n" + MoveToCell(1, 1) + MoveToCell(2, 1) +
                             "release left\n" + kPark + Screenshot("painted.bmp") + "key q\n";
  const Result run = Run(script);
  ASSERT_EQ(run.status, 0) << run.err;
  const Shot lit = ShotOf("lit.bmp"), painted = ShotOf("painted.bmp");
  ASSERT_TRUE(lit.ok() && painted.ok());
  EXPECT_EQ(lit.CellAt(0, 0), lit.Entry(31));
  EXPECT_EQ(lit.CellAt(4, 0), lit.Entry(30));
  EXPECT_EQ(lit.At(400 + 7 * 8 + 7, 317 + 15), lit.Entry(1));  // "1. Pixel" is the tool
  for (const auto& [c, r] : {std::pair{0, 0}, {1, 1}, {2, 1}})
    EXPECT_EQ(painted.CellAt(c, r), painted.Entry(40)) << c << "," << r;
}

TEST_F(WindowUser, ClickOnTheTopRowOfNewKeepsTheChosenColour) {
  StartWith({{3, 3, 77}});
  const Result run =
      Run(MoveTo(380, 130) + Hold("left", 4) + kPark + Screenshot("new.bmp") + "key q\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const Shot shot = ShotOf("new.bmp");
  ASSERT_TRUE(shot.ok());
  EXPECT_EQ(shot.CellAt(3, 3), shot.Entry(0));      // New ran
  EXPECT_EQ(shot.At(360, 400), shot.Entry(25));     // the swatch keeps colour 25
  EXPECT_EQ(shot.At(358 + 3, 73), shot.Entry(15));  // and the marker its place
}

TEST_F(WindowUser, AnchorFromALargerGridPaintsNothingOutsideTheSmallerOne) {
  const std::string grow =
      "key g\ntype " + Repeat("]", 24) + "\\r\ntype " + Repeat("]", 24) + "\\r\nwait 2\n";
  const std::string shrink =
      "key g\ntype " + Repeat("[", 24) + "\\r\ntype " + Repeat("[", 24) + "\\r\nwait 2\n";
  const std::string script = grow + "key 2\n" + MoveToCell(39, 39) + Hold("right", 3) + shrink +
                             kPark + Screenshot("before.bmp") + MoveToCell(5, 5) +
                             MoveToCell(6, 6) + MoveToCell(5, 5) + Hold("left", 3) + kPark +
                             Screenshot("after.bmp") + "key q\n";
  const Result run = Run(script);
  ASSERT_EQ(run.status, 0) << run.err;
  const Shot before = ShotOf("before.bmp"), after = ShotOf("after.bmp");
  ASSERT_TRUE(before.ok() && after.ok());
  int changed = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool inGrid = x <= 128 && y <= 128;
      const bool inRealSizePreview = x >= 490 && x <= 529 && y <= 39;
      if (!inGrid && !inRealSizePreview && before.At(x, y) != after.At(x, y)) ++changed;
    }
  EXPECT_EQ(changed, 0);
  // The part of the box inside the grid is drawn: its top row and left column.
  EXPECT_EQ(after.CellAt(15, 5), after.Entry(25));
  EXPECT_EQ(after.CellAt(5, 15), after.Entry(25));
  EXPECT_EQ(after.CellAt(6, 6), after.Entry(0));
}

TEST_F(WindowUser, ShorterTextsKeepNoTailOfLongerOnes) {
  std::ofstream(work() / "cat.gfx", std::ios::binary) << PictureFile(16, 16, {});
  const std::string script =
      // The chosen colour 45, then 4.
      Repeat("key ]\n", 20) + "wait 2\n" + Repeat("key [\n", 41) + "wait 2\n" +
      Screenshot("number.bmp") +
      // The status line: the grid's tip, then the fill-style label's.
      MoveTo(20, 20) + MoveTo(50, 344) + Screenshot("status.bmp") + kPark +
      // The name field over the fill-style label.
      "key s\ntype cat\nwait 2\n" + Screenshot("name.bmp") +
      // The overwrite question, then the load prompt.
      "type \\r\nwait 2\nkey n\nwait 2\nkey l\nwait 2\n" + Screenshot("load.bmp") +
      "key esc\nwait 2\n" +
      // A save over the file clears the whole question.
      "key s\ntype cat\\r\nwait 2\nkey y\nwait 2\n" + Screenshot("saved.bmp") +
      // The grid size over the fill-style label.
      "key g\nwait 2\n" + Screenshot("grid.bmp") + "key esc\nwait 2\nkey q\n";
  const Result run = Run(script);
  ASSERT_EQ(run.status, 0) << run.err;
  const Shot number = ShotOf("number.bmp");
  ASSERT_TRUE(number.ok());
  EXPECT_EQ(number.At(360, 400), number.Entry(4));
  EXPECT_FALSE(AreaShows(number, 0, 379, 391, 386, 406));  // the 4
  EXPECT_TRUE(AreaShows(number, 0, 387, 391, 399, 406));   // and nothing after it
  const Shot status = ShotOf("status.bmp");
  EXPECT_FALSE(AreaShows(status, 0, 0, 464, 79, 479));   // "Fill style"
  EXPECT_TRUE(AreaShows(status, 0, 80, 464, 639, 479));  // no "g grid" after it
  const Shot name = ShotOf("name.bmp");
  EXPECT_FALSE(AreaShows(name, 0, 0, 346, 23, 361));   // "cat"
  EXPECT_TRUE(AreaShows(name, 0, 24, 346, 319, 361));  // no "ent" of "transparent"
  const Shot load = ShotOf("load.bmp");
  EXPECT_FALSE(AreaShows(load, 0, 0, 330, 255, 345));   // the load prompt
  EXPECT_TRUE(AreaShows(load, 0, 256, 330, 319, 345));  // no "Y/N)" after it
  EXPECT_TRUE(AreaShows(ShotOf("saved.bmp"), 0, 88, 330, 319, 361));
  const Shot grid = ShotOf("grid.bmp");
  EXPECT_FALSE(AreaShows(grid, 0, 8, 340, 23, 355));   // " 16"
  EXPECT_TRUE(AreaShows(grid, 0, 24, 340, 319, 355));  // no "nsparent"
}

TEST_F(WindowUser, EscInEachPromptChangesNothing) {
  const std::vector<Painted> picture{{1, 1, 50}, {14, 2, 60}};
  StartWith(picture);
  const std::string cat = PictureFile(16, 16, {{5, 5, 9}});
  std::ofstream(work() / "cat.gfx", std::ios::binary) << cat;
  const std::string esc = "key esc\nwait 2\n";
  const std::string script =
      kPark + Screenshot("start.bmp") + "key s\ntype dog\n" + esc + Screenshot("save.bmp") +
      "key s\ntype cat\\r\nwait 2\n" + esc + Screenshot("overwrite.bmp") + "key l\ntype cat\n" +
      esc + Screenshot("load.bmp") + "key p\ntype grey\n" + esc + Screenshot("palette.bmp") +
      "key g\ntype ]]]\\r\ntype [[\n" + esc + Screenshot("grid.bmp") + "key q\n";
  const Result run = Run(script);
  ASSERT_EQ(run.status, 0) << run.err;
  const Shot start = ShotOf("start.bmp");
  ASSERT_TRUE(start.ok());
  for (const char* name : {"save.bmp", "overwrite.bmp", "load.bmp", "palette.bmp", "grid.bmp"}) {
    const Shot shot = ShotOf(name);
    ASSERT_TRUE(shot.ok()) << name;
    // The picture, the grid's size and the colours are as they were...
    EXPECT_EQ(shot.CellAt(1, 1), start.Entry(50)) << name;
    EXPECT_EQ(shot.CellAt(14, 2), start.Entry(60)) << name;
    EXPECT_EQ(shot.CellAt(5, 5), start.Entry(0)) << name;
    EXPECT_EQ(shot.At(128, 64), start.Entry(1)) << name;  // the right edge of 16 cells
    EXPECT_EQ(shot.At(136, 64), start.Entry(0)) << name;
    for (int k : {0, 1, 25, 100, 200}) EXPECT_EQ(shot.Entry(k), start.Entry(k)) << name;
    // ...and the prompt area is clear but for the fill-style label.
    EXPECT_TRUE(AreaShows(shot, 0, 0, 321, 319, 339)) << name;
    EXPECT_TRUE(AreaShows(shot, 0, 88, 340, 319, 362)) << name;
    EXPECT_TRUE(AreaShows(shot, 0, 0, 356, 319, 362)) << name;
  }
  EXPECT_EQ(ReadAll(work() / "cat.gfx"), cat);
  EXPECT_EQ(ReadAll(work() / "temp.gfx"), PictureFile(16, 16, picture));
  EXPECT_EQ(FilesInWork(), (std::vector<std::string>{"cat.gfx", "grey.pal", "temp.gfx"}));
}

}  // namespace
}  // namespace dravik13::editor
