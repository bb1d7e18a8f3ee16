// The dravik13 program run headless on scripts of keys, moves and presses, as
// a user would drive it; what it must leave is read from its screenshots.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/editor/script_run.h"

namespace dravik13::editor {
namespace {

namespace fs = std::filesystem;
using testing::RunScript;
using testing::Screenshot;
using testing::ScriptRun;

TEST(EndToEnd, StartScreenThenQSaysGoodbye) {
  const ScriptRun run = RunScript("start", "move 600 300\nwait 3\nscreenshot start.bmp\nkey q\n");
  ASSERT_EQ(run.status, 0) << run.err;
  // Row 12 from column 23: the host copies the row with its leading blanks.
  EXPECT_EQ(run.out, std::string(22, ' ') + "Thank you for using Dravik 13 v2.5\n");
  const Screenshot shot = run.Shot("start.bmp");
  ASSERT_TRUE(shot.ok());
  EXPECT_EQ(shot.width(), 640);
  EXPECT_EQ(shot.height(), 480);
  EXPECT_EQ(shot.At(0, 0), shot.Entry(1));      // outline
  EXPECT_EQ(shot.At(128, 77), shot.Entry(1));   // the right edge of the 16 by 16 grid
  EXPECT_EQ(shot.CellAt(5, 5), shot.Entry(0));  // an empty cell
  EXPECT_EQ(shot.At(129, 77), shot.Entry(0));
  EXPECT_EQ(shot.At(358, 73), shot.Entry(15));   // the marker on entry 25
  EXPECT_EQ(shot.At(360, 400), shot.Entry(25));  // the swatch
  EXPECT_NE(shot.Entry(1), shot.Entry(0));
}

TEST(EndToEnd, BoxPreviewWhileMovingThenCommit) {
  const ScriptRun run = RunScript("box",
                                  "key 2\n"
                                  "move 20 28\npress right\nrelease right\n"  // anchor (2, 3)
                                  // cell (5, 1), the pointer over it
                                  "move 44 12\nwait 2\nscreenshot preview.bmp\n"
                                  "key 1\nwait 2\nscreenshot restored.bmp\n"
                                  "key 2\nmove 44 12\npress left\nrelease left\n"
                                  "move 600 300\nwait 2\nscreenshot box.bmp\n"
                                  "key q\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const Screenshot preview = run.Shot("preview.bmp"), restored = run.Shot("restored.bmp"),
                   box = run.Shot("box.bmp");
  ASSERT_TRUE(preview.ok() && restored.ok() && box.ok());
  const uint32_t colour = preview.Entry(25), empty = preview.Entry(0);
  EXPECT_EQ(preview.CellAt(2, 1), colour);
  EXPECT_EQ(preview.CellAt(5, 3), colour);
  EXPECT_EQ(preview.CellAt(3, 2), empty);
  EXPECT_EQ(restored.CellAt(2, 1), empty);  // a tool change wipes the preview
  // The anchor survived the tool change, so the box commits from it.
  EXPECT_EQ(box.CellAt(2, 1), colour);
  EXPECT_EQ(box.CellAt(5, 3), colour);
  EXPECT_EQ(box.CellAt(4, 2), empty);
}

TEST(EndToEnd, LightingFallsBackToThePixelTool) {
  // Colour 31 from the palette, a fill, then a light at cell (0, 0).
  const ScriptRun run = RunScript("lighting",
                                  "move 360 124\npress left\nrelease left\nkey f\n"
                                  "key 7\nmove 4 4\nwait 2\npress left\nrelease left\n"
                                  "move 600 300\nwait 2\nscreenshot lit.bmp\n"
                                  "key q\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const Screenshot lit = run.Shot("lit.bmp");
  ASSERT_TRUE(lit.ok());
  EXPECT_EQ(lit.CellAt(3, 0), lit.Entry(31));
  EXPECT_EQ(lit.CellAt(4, 0), lit.Entry(30));
  EXPECT_EQ(lit.CellAt(8, 0), lit.Entry(29));
  // "1. Pixel" is highlighted: the background of its last letter's cell.
  EXPECT_EQ(lit.At(400 + 7 * 8 + 7, 317 + 15), lit.Entry(1));
}

TEST(EndToEnd, WholePictureCommandsAndTheMenuTip) {
  const ScriptRun run = RunScript("commands",
                                  "key 1\nmove 4 4\npress left\nrelease left\n"  // cell (0, 0)
                                  "key y\nkey x\n"
                                  "move 380 190\nwait 2\nscreenshot tip.bmp\n"
                                  "key q\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const Screenshot tip = run.Shot("tip.bmp");
  ASSERT_TRUE(tip.ok());
  EXPECT_EQ(tip.CellAt(15, 15), tip.Entry(25));
  EXPECT_EQ(tip.CellAt(0, 0), tip.Entry(0));
  // "Exits Dravik 13" on the status line in colour 9, and Exit on colour 1.
  bool tipDrawn = false;
  for (int x = 0; x < 120; ++x)
    for (int y = 464; y < 480; ++y) tipDrawn |= tip.At(x, y) == tip.Entry(9);
  EXPECT_TRUE(tipDrawn);
  EXPECT_EQ(tip.At(370, 181), tip.Entry(1));
}

TEST(EndToEnd, DDumpsTheWholeScreenToDravik13Bmp) {
  const ScriptRun run =
      RunScript("dump", "key 1\nmove 4 4\npress left\nrelease left\nkey d\nkey q\n");
  ASSERT_EQ(run.status, 0) << run.err;
  // An 8-bit BMP of the 640 by 480 screen: headers, 256 palette entries, the rows.
  EXPECT_EQ(fs::file_size(run.folder / "Dravik13.bmp"), 54u + 1024u + 640u * 480u);
}

TEST(EndToEnd, ScriptThatRunsOutIsTheHostsFailure) {
  const ScriptRun run = RunScript("runs-out", "wait 2\n");
  EXPECT_EQ(run.status, 2);
}

}  // namespace
}  // namespace dravik13::editor
