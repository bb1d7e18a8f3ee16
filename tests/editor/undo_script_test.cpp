// Undo and redo driven as a user drives them: the dravik13 program run
// headless on scripts, each change saved before and after, undone with
// Ctrl+Z and redone with Ctrl+Y or Ctrl+Shift+Z, and the "temp.gfx" the exit
// writes compared byte for byte with those saves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/editor/editor_session.h"
#include "tests/editor/script_run.h"

namespace dravik13::editor {
namespace {

using testing::ReadAll;
using testing::RunScript;
using testing::ScriptRun;

// Saves the picture as NAME.gfx with the save command.
std::string Save(const std::string& name) { return "key s\ntype " + name + "\\r\n"; }

// Colour 37 from the palette, then four cells painted with it, so that every
// whole-picture command changes something.
const std::string kPaint =
    "move 370 45\npress left\nrelease left\n"
    "move 4 4\npress left\nrelease left\n"
    "move 12 4\npress left\nrelease left\n"
    "move 28 20\npress left\nrelease left\n"
    "move 44 60\npress left\nrelease left\n"
    "move 600 300\nwait 2\n";
// The grid command to 18 by 15 from 16 by 16, and back.
const std::string kTo18By15 = "key g\ntype ]]\\r[\\r\n";
const std::string kBackTo16By16 = "key g\ntype [[\\r]\\r\n";
// Away from the grid, where no preview follows the pointer.
const std::string kAway = "move 600 300\nwait 2\n";

struct ChangeCase {
  const char* name;
  std::string setup;   // after the start, before the picture saved as BEFORE
  std::string change;  // the one committed change
  const char* redoKey;
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

class UndoScriptTest : public ::testing::TestWithParam<ChangeCase> {};

// Two runs: the change undone, and undone then redone; each exit's
// "temp.gfx" must be the picture saved before, and after, the change.
TEST_P(UndoScriptTest, UndoGivesThePictureBeforeAndRedoThePictureAfter) {
  const ChangeCase& c = GetParam();
  const std::string common =
      c.setup + kAway + Save("BEFORE") + c.change + kAway + Save("AFTER") + "key ctrl+z\nwait 2\n";
  const ScriptRun undone = RunScript(std::string("undo_") + c.name, common + "key q\n");
  ASSERT_EQ(undone.status, 0) << undone.err;
  const std::string before = ReadAll(undone.folder / "BEFORE.gfx");
  const std::string after = ReadAll(undone.folder / "AFTER.gfx");
  ASSERT_FALSE(before.empty());
  ASSERT_NE(before, after) << "the change changed nothing";
  EXPECT_EQ(ReadAll(undone.folder / "temp.gfx"), before);

  const ScriptRun redone =
      RunScript(std::string("redo_") + c.name, common + "key " + c.redoKey + "\nwait 2\nkey q\n");
  ASSERT_EQ(redone.status, 0) << redone.err;
  EXPECT_EQ(ReadAll(redone.folder / "AFTER.gfx"), after);
  EXPECT_EQ(ReadAll(redone.folder / "temp.gfx"), after);
}

const std::string kCopyCorner =
    "key 5\nmove 4 4\npress right\nrelease right\nmove 28 20\npress left\nrelease left\n";

INSTANTIATE_TEST_SUITE_P(
    EveryChange, UndoScriptTest,
    ::testing::Values(
        ChangeCase{"pixel", kPaint, "move 60 60\npress left\nrelease left\n", "ctrl+y"},
        ChangeCase{"box", kPaint,
                   "key 2\nmove 20 28\npress right\nrelease right\n"
                   "move 44 12\npress left\nrelease left\n",
                   "ctrl+shift+z"},
        ChangeCase{"opaque_box", kPaint + "key a\n",
                   "key 2\nmove 20 28\npress right\nrelease right\n"
                   "move 44 12\npress left\nrelease left\n",
                   "ctrl+y"},
        ChangeCase{"line", kPaint,
                   "key 3\nmove 4 60\npress right\nrelease right\n"
                   "move 100 20\npress left\nrelease left\n",
                   "ctrl+y"},
        ChangeCase{"ellipse", kPaint,
                   "key 4\nmove 12 12\npress right\nrelease right\n"
                   "move 60 52\npress left\nrelease left\n",
                   "ctrl+shift+z"},
        ChangeCase{"paste", kPaint + kCopyCorner, "key 6\nmove 84 84\npress left\nrelease left\n",
                   "ctrl+y"},
        ChangeCase{"lighting", kPaint, "key 7\nmove 124 124\npress left\nrelease left\n", "ctrl+y"},
        ChangeCase{"flip", kPaint, "key y\n", "ctrl+y"},
        ChangeCase{"mirror", kPaint, "key x\n", "ctrl+shift+z"},
        ChangeCase{"rotate", kPaint, "key r\n", "ctrl+y"},
        ChangeCase{"rotate_18_by_15", kTo18By15 + kPaint, "key r\n", "ctrl+y"},
        ChangeCase{"fill", kPaint + "key ]\n", "key f\n", "ctrl+y"},
        ChangeCase{"speckle", kPaint, "key t\n", "ctrl+y"},
        ChangeCase{"smooth", kPaint, "key j\n", "ctrl+shift+z"},
        ChangeCase{"new", kPaint, "key n\n", "ctrl+y"},
        ChangeCase{"new_from_the_menu", kPaint, "move 380 135\npress left\nrelease left\n",
                   "ctrl+y"},
        ChangeCase{"load", kTo18By15 + kPaint + Save("OTHER") + kBackTo16By16 + kPaint,
                   "key l\ntype OTHER\\r\n", "ctrl+y"},
        ChangeCase{"grid", kPaint, kTo18By15, "ctrl+shift+z"}),
    [](const ::testing::TestParamInfo<ChangeCase>& param) {
      return std::string(param.param.name);
    });

// The size line of a picture file: the second line.
std::string SizeLine(const std::string& file) {
  const size_t first = file.find("\r\n");
  return file.substr(first + 2, file.find("\r\n", first + 2) - first - 2);
}

TEST(UndoScript, SizeChangesComeBackWithTheirCells) {
  // 18 by 15, rotated to 15 by 18, undone; then the grid back to 16 by 16,
  // undone to 18 by 15 as well.
  const ScriptRun run =
      RunScript("undo_sizes", kTo18By15 + kPaint + Save("BEFORE") + "key r\nwait 2\n" +
                                  Save("ROTATED") + "key ctrl+z\nwait 2\n" + Save("UNDONE") +
                                  kBackTo16By16 + "key ctrl+z\nwait 2\nkey q\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string before = ReadAll(run.folder / "BEFORE.gfx");
  EXPECT_EQ(SizeLine(before), " 18  15 ");
  EXPECT_EQ(SizeLine(ReadAll(run.folder / "ROTATED.gfx")), " 15  18 ");
  EXPECT_EQ(ReadAll(run.folder / "UNDONE.gfx"), before);
  EXPECT_EQ(ReadAll(run.folder / "temp.gfx"), before);
}

// The number of value lines in which two picture files of one size differ.
int DifferingValues(const std::string& a, const std::string& b) {
  int differing = 0;
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const size_t endA = a.find("\r\n", i), endB = b.find("\r\n", j);
    if (a.compare(i, endA - i, b, j, endB - j) != 0) ++differing;
    i = endA + 2;
    j = endB + 2;
  }
  return differing;
}

TEST(UndoScript, AHeldStrokeIsOneStep) {
  // Pressed on cell (0, 5), dragged over four more cells, then let go.
  const std::string stroke =
      "move 4 44\npress left\nmove 12 44\nmove 20 44\nmove 20 52\nmove 28 52\n"
      "wait 2\nrelease left\n";
  const ScriptRun run =
      RunScript("undo_stroke", kPaint + Save("BEFORE") + stroke + kAway + Save("AFTER") +
                                   "key ctrl+z\nwait 2\n" + Save("UNDONE") + "key ctrl+y\nkey q\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string before = ReadAll(run.folder / "BEFORE.gfx");
  const std::string after = ReadAll(run.folder / "AFTER.gfx");
  EXPECT_EQ(DifferingValues(before, after), 5);
  EXPECT_EQ(ReadAll(run.folder / "UNDONE.gfx"), before);
  EXPECT_EQ(ReadAll(run.folder / "temp.gfx"), after);
}

TEST(UndoScript, ANewChangeDropsTheRedo) {
  const std::string box =
      "key 2\nmove 20 28\npress right\nrelease right\nmove 44 12\npress left\nrelease left\n";
  const ScriptRun run =
      RunScript("undo_drops_redo", kPaint + Save("BEFORE") + box + kAway + "key ctrl+z\nwait 2\n" +
                                       "key 1\nmove 100 100\npress left\nrelease left\n" + kAway +
                                       Save("PIXEL") + "key ctrl+y\nwait 2\nkey q\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string pixel = ReadAll(run.folder / "PIXEL.gfx");
  EXPECT_EQ(DifferingValues(ReadAll(run.folder / "BEFORE.gfx"), pixel), 1);
  // Ctrl+Y had nothing to redo: the box does not come back.
  EXPECT_EQ(ReadAll(run.folder / "temp.gfx"), pixel);
}

TEST(UndoScript, UndoStopsAtTheOldestOfAThousandSteps) {
  // 1002 fills in colours 25 and 26 by turns over the empty start picture:
  // the oldest two steps are gone, so undoing all the way ends at the second
  // fill, colour 26, not at the empty picture.
  std::string script;
  for (int i = 0; i < 501; ++i) script += "key f\nkey ]\nkey f\nkey [\n";
  for (int i = 0; i < 1002; ++i) script += "key ctrl+z\n";
  script += "key q\n";
  const ScriptRun run = RunScript("undo_limit", script);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadAll(run.folder / "temp.gfx"), testing::UniformPicture16(" 26 \r\n"));
}

}  // namespace
}  // namespace dravik13::editor
