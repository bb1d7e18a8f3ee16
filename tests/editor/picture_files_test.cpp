// The start file, the save and load commands and the exit write, on a whole
// editor over the virtual PC's DOS.
#include <gtest/gtest.h>

#include "editor/picture_format.h"
#include "tests/editor/editor_session.h"

namespace dravik13::editor {
namespace {

using testing::EditorSession;
using testing::UniformPicture16;

// Plays whole editor sessions and checks the grid, the screen text and the files left in the work
// folder. A test first writes its files and sets the command line, then queues keys with Key and
// Type and places checks between them with Check; nothing happens in the editor until Run plays
// the queue, so what a check sees depends on its place in it. Sessions that should end normally
// queue q last, and that exit writes the grid to temp.gfx. Start-up faults end the run with
// kExitFatal and a line of text instead.
const std::string kEmpty16 = UniformPicture16(" 0 \r\n");
const std::string kFilled25 = UniformPicture16(" 25 \r\n");

class StartFile : public EditorSession {};

TEST_F(StartFile, FirstRunWithoutTempGfxStartsWithTheEmptyPicture) {
  Check([&] {
    EXPECT_EQ(state().GridWidth, 16);
    EXPECT_EQ(state().GridHeight, 16);
    EXPECT_EQ(Cell(0, 0), 0);
    EXPECT_EQ(Cell(15, 15), 0);
  });
  Key('q');
  EXPECT_EQ(Run(), platform::kExitNormal);
  EXPECT_EQ(ReadFile("temp.gfx"), kEmpty16);
  // The exit write leaves just this one file behind.
  EXPECT_EQ(FilesInWork(), std::vector<std::string>{"temp.gfx"});
}

TEST_F(StartFile, TempGfxWrittenAtExitIsWhatTheNextStartOpens) {
  Key('f');  // the whole grid in the chosen colour, 25
  Key('q');
  ASSERT_EQ(Run(), platform::kExitNormal);
  EXPECT_EQ(ReadFile("temp.gfx"), kFilled25);
}

TEST_F(StartFile, NextStartReopensTempGfx) {
  WriteFile("temp.gfx",
            "Dravik version 2.5\r\n 10  12 \r\n" + std::string(11 * 13, 0).replace(0, 0, ""));
  // A 10 by 12 picture: colour 10 c + r in each cell.
  std::string file = "Dravik version 2.5\r\n 10  12 \r\n";
  // Both loops run one past the grid because the file stores an extra column and row, here as
  // zeros: 11 x 13 = 143 values. Cell (3, 7) holds 10 * 3 + 7 = 37.
  for (int c = 0; c <= 10; ++c)
    for (int r = 0; r <= 12; ++r)
      file += c < 10 && r < 12 ? " " + std::to_string(10 * c + r) + " \r\n" : " 0 \r\n";
  WriteFile("temp.gfx", file);
  Check([&] {
    EXPECT_EQ(state().GridWidth, 10);
    EXPECT_EQ(state().GridHeight, 12);
    EXPECT_EQ(Cell(0, 0), 0);
    EXPECT_EQ(Cell(3, 7), 37);
    EXPECT_EQ(Cell(9, 11), 101);
    // The preview's cells were captured at start-up.
    EXPECT_EQ(state().PictureCells[3][7], 37);
    EXPECT_EQ(state().BackupCells[9][11], 101);
  });
  Key('q');
  ASSERT_EQ(Run(), platform::kExitNormal);
  // 2 header lines and 11 x 13 values, byte for byte as it was read.
  EXPECT_EQ(ReadFile("temp.gfx"), file);
}

TEST_F(StartFile, CommandLineNamesAFileInAnotherCaseThanOnDisk) {
  WriteFile("Cat.Gfx", kFilled25);
  config().dos.arguments = {"cat.gfx"};
  Check([&] { EXPECT_EQ(Cell(4, 4), 25); });
  Key('q');
  ASSERT_EQ(Run(), platform::kExitNormal);
  EXPECT_EQ(ReadFile("Cat.Gfx"), kFilled25);
  // The exit write goes to temp.gfx even when the picture came from a named file.
  EXPECT_EQ(ReadFile("temp.gfx"), kFilled25);
}

TEST_F(StartFile, CommandLineLeadingBlanksDroppedAndNoExtensionAdded) {
  WriteFile("pic", kFilled25);
  // A decoy with other contents: had the extension been added, cell (0, 0) would be 0, not 25.
  WriteFile("pic.gfx", kEmpty16);
  config().dos.arguments = {"  pic"};
  Check([&] { EXPECT_EQ(Cell(0, 0), 25); });
  Key('q');
  EXPECT_EQ(Run(), platform::kExitNormal);
}

TEST_F(StartFile, MissingNamedFileEndsWithFileNotFound) {
  config().dos.arguments = {"cat.gfx"};
  EXPECT_EQ(Run(), platform::kExitFatal);
  EXPECT_EQ(TextRow(0), "CAT.GFX: File not found");
  // A failed start skips the exit write, so no temp.gfx appears.
  EXPECT_TRUE(FilesInWork().empty());
}

// Every drive is a folder that no typed name leaves: the save, load and
// palette prompts answer "Path not found" and nothing is made outside.
TEST_F(EditorSession, NamesLeavingTheDriveAreRefusedAtEveryPrompt) {
  const std::filesystem::path above = work().parent_path();
  // The machine running the test may already have this file, so its absence is asserted at the end
  // only if it was absent here.
  const bool hostHadIt = std::filesystem::exists("/srv/x.gfx");
  struct Case {
    char command;
    const char* name;
    const char* shown;
  };
  const Case cases[] = {
      {'s', "/srv/x", "/srv/x.gfx"}, {'s', "\\srv\\x", "\\srv\\x.gfx"},
      {'s', "..\\x", "..\\x.gfx"},   {'l', "/srv/x", "/srv/x.gfx"},
      {'l', "..\\x", "..\\x.gfx"},   {'p', "\\srv\\x", "\\srv\\x.pal"},
      {'p', "..\\x", "..\\x.pal"},
  };
  WriteFile("temp.gfx", kFilled25);
  for (const Case& c : cases) {
    Type(std::string(1, c.command) + c.name + "\r");
    // The case is captured by copy because the check runs later, inside Run, after this loop has
    // finished.
    Check([&, c] {
      std::string line = std::string(c.shown) + ": Path not found";
      // Padding to 40 characters makes the check fail if any of the longer prompt is left behind
      // the message.
      line.resize(40, ' ');
      EXPECT_TRUE(ShowsText(0, 328, line)) << line;
      EXPECT_EQ(Cell(0, 0), 25);
    });
  }
  Key('q');
  ASSERT_EQ(Run(), platform::kExitNormal);
  EXPECT_EQ(FilesInWork(), std::vector<std::string>{"temp.gfx"});
  EXPECT_EQ(FilesIn(above), (std::vector<std::string>{"drive_c", "work"}));
  if (!hostHadIt) {
    EXPECT_FALSE(std::filesystem::exists("/srv/x.gfx"));
  }
}

struct BrokenFile {
  const char* name;
  std::string bytes;
  const char* fault;
};

// EditorSession is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class BrokenStartFile : public EditorSession, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(BrokenStartFile, EndsTheProgramWithOneLineAndLeavesTheFile) {
  WriteFile("bad.gfx", GetParam().bytes);
  config().dos.arguments = {"bad.gfx"};
  EXPECT_EQ(Run(), platform::kExitFatal);
  EXPECT_EQ(TextRow(0), std::string("BAD.GFX: ") + GetParam().fault);
  EXPECT_EQ(TextRow(1), "");
  EXPECT_EQ(ReadFile("bad.gfx"), GetParam().bytes);
  // The broken picture does not reach temp.gfx.
  EXPECT_EQ(FilesInWork(), std::vector<std::string>{"bad.gfx"});
}

// A 2 by 2 picture needs 3 x 3 = 9 values, which "Word" has, so its x is the only fault. "TooWide"
// and "ZeroHigh" hold no values at all, yet report the size and not the end of the file: the size
// is checked before any value is read.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenStartFile,
    ::testing::Values(BrokenFile{"EndsEarly", kFilled25.substr(0, 700), "Input past end of file"},
                      BrokenFile{"Empty", "", "Input past end of file"},
                      BrokenFile{"Word", "Dravik\r\n2 2\r\n1 2 x 4 5 6 7 8 9\r\n",
                                 "Bad number in file"},
                      BrokenFile{"TooWide", "Dravik\r\n41 2\r\n", "Picture size out of range"},
                      BrokenFile{"ZeroHigh", "Dravik\r\n2 0\r\n", "Picture size out of range"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(StartFile, BrokenTempGfxEndsTheProgramAndStaysAsItWas) {
  WriteFile("temp.gfx", "Dravik\r\n-5 3\r\n");
  EXPECT_EQ(Run(), platform::kExitFatal);
  EXPECT_EQ(TextRow(0), "temp.gfx: Picture size out of range");
  // A start that fails on temp.gfx must not write it again, or the user's file would be lost.
  EXPECT_EQ(ReadFile("temp.gfx"), "Dravik\r\n-5 3\r\n");
}

class SaveAndLoad : public EditorSession {};

TEST_F(SaveAndLoad, SaveWritesTheGridAndClearsThePrompt) {
  Key('f');
  // The s is the command key and the rest is the name typed at its prompt; the .gfx is added by
  // the program.
  Type(
      "s"
      "cat\r");
  Check([&] {
    EXPECT_EQ(ReadFile("cat.gfx"), kFilled25);
    EXPECT_TRUE(ShowsText(0, 330, std::string(32, ' ')));
    // Saving also captures the grid for the preview.
    EXPECT_EQ(state().PictureCells[5][5], 25);
  });
  Key('q');
  ASSERT_EQ(Run(), platform::kExitNormal);
  EXPECT_EQ(FilesInWork(), (std::vector<std::string>{"cat.gfx", "temp.gfx"}));
}

TEST_F(SaveAndLoad, OverwriteQuestionAsksUntilYOrN) {
  WriteFile("cat.gfx", kEmpty16);
  Key('f');
  Type(
      "s"
      "cat\r");
  Check([&] { EXPECT_TRUE(ShowsText(0, 330, "File already exists! Overwrite?(Y/N)")); });
  // Neither x nor Enter answers the question, so the file must still be the old one after the
  // wait.
  Type("x\r");  // neither: asked again
  Wait(3);
  Check([&] { EXPECT_EQ(ReadFile("cat.gfx"), kEmpty16); });
  Key('n');
  Check([&] {
    EXPECT_EQ(ReadFile("cat.gfx"), kEmpty16);
    // The question and the name stay.
    EXPECT_TRUE(ShowsText(0, 330, "File already exists! Overwrite?(Y/N)"));
    EXPECT_TRUE(ShowsText(0, 346, "cat     "));
  });
  // After the refusal the command starts again from s. The grid still holds 25, and a capital Y is
  // accepted.
  Type(
      "s"
      "cat\r"
      "Y");
  Check([&] { EXPECT_EQ(ReadFile("cat.gfx"), kFilled25); });
  Key('q');
  ASSERT_EQ(Run(), platform::kExitNormal);
}

TEST_F(SaveAndLoad, EmptyFileIsWrittenWithoutAQuestion) {
  // A file of zero length counts as not existing, so no Y is queued here; a question would leave
  // the file empty.
  WriteFile("cat.gfx", "");
  Key('f');
  Type(
      "s"
      "cat\r");
  Check([&] { EXPECT_EQ(ReadFile("cat.gfx"), kFilled25); });
  Key('q');
  ASSERT_EQ(Run(), platform::kExitNormal);
}

TEST_F(SaveAndLoad, LoadPaintsTheFileAndLeavesThePreviewToTheNextCapture) {
  // -1 paints colour 255 and 300 colour 44, and they are saved back so.
  std::string file = "Dravik version 2.5\r\n 12  12 \r\n";
  // Thirteen columns of thirteen values, and unlike a saved file the extra column and row hold 9,
  // not 0. Colours keep their low eight bits: 300 - 256 = 44.
  for (int c = 0; c <= 12; ++c)
    for (int r = 0; r <= 12; ++r)
      file += c == 0 && r == 0 ? "-1 \r\n" : c == 1 && r == 0 ? " 300 \r\n" : " 9 \r\n";
  WriteFile("cat.gfx", file);
  Check([&] {
    // A 40 by 40 grid first, so the load must clear its whole area.
    state().GridWidth = state().GridHeight = 40;
  });
  Key('n');
  Type(
      "l"
      "cat\r");
  Check([&] {
    EXPECT_EQ(state().GridWidth, 12);
    EXPECT_EQ(Cell(0, 0), 255);
    EXPECT_EQ(Cell(1, 0), 44);
    EXPECT_EQ(Cell(11, 11), 9);
    EXPECT_EQ(Cell(20, 20), 0);  // the old grid's area is cleared
    // Cells are 8 pixels wide and high, so this is the corner pixel of cell (20, 20): the screen
    // is cleared as well as the cells.
    EXPECT_EQ(library().GetPixel(8 * 20, 8 * 20), 0);
    EXPECT_EQ(state().BackupCells[11][11], 9);
    EXPECT_EQ(state().PictureCells[11][11], 0);  // still the picture before
    EXPECT_TRUE(ShowsText(0, 330, std::string(32, ' ')));
  });
  Type(
      "s"
      "dog\r");
  Check([&] {
    const auto read = picture_format::ReadPicture(ReadFile("dog.gfx"));
    ASSERT_EQ(read.fault, picture_format::ReadFault::kNone);
    EXPECT_EQ(read.picture.at(0, 0), 255);
    EXPECT_EQ(read.picture.at(1, 0), 44);
    // Column 12 is the extra one. The loaded file had 9 there, but saving writes 0.
    EXPECT_EQ(read.picture.at(12, 3), 0);
  });
  Key('q');
  ASSERT_EQ(Run(), platform::kExitNormal);
}

TEST_F(SaveAndLoad, SaveLoadSaveGivesIdenticalBytes) {
  Key('t');  // speckle in colour 25
  Key('2');
  Type(
      "s"
      "one\r");
  // Empties the grid between saving and loading, so the second file can match only if the load
  // brought the speckle back.
  Key('n');
  Type(
      "l"
      "one\r");
  Type(
      "s"
      "two\r");
  Key('q');
  ASSERT_EQ(Run(), platform::kExitNormal);
  // Guards the comparisons below: without a speckle, three empty pictures would be equal too.
  ASSERT_NE(ReadFile("one.gfx"), kEmpty16);
  EXPECT_EQ(ReadFile("two.gfx"), ReadFile("one.gfx"));
  EXPECT_EQ(ReadFile("temp.gfx"), ReadFile("one.gfx"));
}

TEST_F(SaveAndLoad, OlderLayoutMakesASixteenBySixteenGrid) {
  std::string file;
  // 289 is 17 x 17, the values of a 16 by 16 picture without a header. Each column takes 17 of
  // them, so cell (1, 0) gets value number 17, counted from 0.
  for (int i = 0; i < 289; ++i) file += " " + std::to_string(i % 200) + " \r\n";
  WriteFile("old.gfx", file);
  Check([&] {
    // Another size is set first, to show that the load itself brings the grid to 16 by 16.
    state().GridWidth = 30;
    state().GridHeight = 20;
  });
  Key('n');
  Type(
      "l"
      "old\r");
  Check([&] {
    EXPECT_EQ(state().GridWidth, 16);
    EXPECT_EQ(state().GridHeight, 16);
    EXPECT_EQ(Cell(0, 0), 0);
    EXPECT_EQ(Cell(0, 1), 1);
    EXPECT_EQ(Cell(1, 0), 17);
    EXPECT_EQ(Cell(25, 5), 0);
  });
  Key('q');
  ASSERT_EQ(Run(), platform::kExitNormal);
}

TEST_F(SaveAndLoad, MissingOrEmptyFileLeavesTheGridAndCreatesNothing) {
  WriteFile("empty.gfx", "");
  Key('f');
  Type(
      "l"
      "cat\r");
  Check([&] {
    // The trailing blanks are part of the check: they cover what the prompt left on that line.
    EXPECT_TRUE(ShowsText(0, 328, "File doesn't exist!               "));
    EXPECT_EQ(Cell(3, 3), 25);
    // Looking for the file must not create it.
    EXPECT_FALSE(Exists("cat.gfx"));
  });
  Type(
      "l"
      "empty\r");
  Check([&] {
    // An empty file gets the same answer as a missing one here, whereas at start-up it ends the
    // program with "Input past end of file".
    EXPECT_TRUE(ShowsText(0, 328, "File doesn't exist!               "));
    EXPECT_EQ(ReadFile("empty.gfx"), "");
  });
  Key('q');
  ASSERT_EQ(Run(), platform::kExitNormal);
}

TEST_F(SaveAndLoad, BlankNameLoadsNothing) {
  Key('f');
  Type(
      "l"
      "\r");
  Check([&] { EXPECT_EQ(Cell(3, 3), 25); });
  Key('q');
  ASSERT_EQ(Run(), platform::kExitNormal);
}

TEST_F(SaveAndLoad, BrokenFileIsRefusedBeforeTheGridIsTouched) {
  WriteFile("bad.gfx", kFilled25.substr(0, 1000));
  Key('t');
  // Filled by the first check and compared in the second, so it must outlive both and their order
  // matters.
  std::vector<int32_t> before;
  Check([&] {
    // The pointer is hidden while pixels are read, or its image would count as part of the
    // picture; ShowMouse brings it back before the session goes on.
    library().HideMouse();
    before = Pixels(0, 0, 129, 129);
    library().ShowMouse();
  });
  Type(
      "l"
      "bad\r");
  Check([&] {
    EXPECT_TRUE(ShowsText(0, 328, "bad.gfx: Input past end of file         "));
    EXPECT_EQ(state().GridWidth, 16);
    library().HideMouse();
    EXPECT_EQ(Pixels(0, 0, 129, 129), before);
    library().ShowMouse();
  });
  Key('q');
  ASSERT_EQ(Run(), platform::kExitNormal);
  EXPECT_EQ(ReadFile("bad.gfx"), kFilled25.substr(0, 1000));
}

}  // namespace
}  // namespace dravik13::editor
