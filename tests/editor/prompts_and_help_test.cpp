// The file-name field, the grid-size prompt, the palette command and the help
// viewer, on a whole editor.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/editor/editor_session.h"

namespace dravik13::editor {
namespace {

using testing::EditorSession;

// Runs the name field on its own, without the main loop. Keys typed before Read wait in the script
// until ReadFileName takes them, so each test queues its whole entry, with the closing Enter or
// Esc, and calls Read last.
class FileNameField : public EditorSession {
 protected:
  // The field, or "cancelled" when the entry was cancelled.
  std::string Read() {
    StartUp();
    library().HideMouse();
    // An entry that gives no value becomes "cancelled". At nine characters it can't be mistaken
    // for a name, which comes back padded with blanks to eight.
    return editor().ReadFileName("Please give your picture a name").value_or("cancelled");
  }
};

// The backspace blanks b and steps back, so c lands in the second place: "ac" and six blanks.
TEST_F(FileNameField, BackspaceBlanksTheLastCharacter) {
  Type("ab\bc\r");
  EXPECT_EQ(Read(), "ac      ");
}

// The field holds eight characters. The i is dropped without ending the entry, and Enter still
// accepts the first eight.
TEST_F(FileNameField, NinthCharacterIsIgnored) {
  Type("abcdefghi\r");
  EXPECT_EQ(Read(), "abcdefgh");
}

TEST_F(FileNameField, BackspaceAtTheStartDoesNothing) {
  Type("\b\bx\r");
  EXPECT_EQ(Read(), "x       ");
}

TEST_F(FileNameField, EscCancelsTheEntryWhateverWasTyped) {
  Type("\x1b");
  EXPECT_EQ(Read(), "cancelled");
}

// The Enter queued after Esc must not turn the entry into the name "ab".
TEST_F(FileNameField, EscAfterSomeLettersCancelsToo) {
  Type("ab\x1b\r");
  EXPECT_EQ(Read(), "cancelled");
}

// An arrow key between the letters neither adds a character nor moves the place of the next one,
// so b follows a directly.
TEST_F(FileNameField, ExtendedKeysAreNotTaken) {
  Key('a');
  Extended(kUp);
  Key('b');
  Key('\r');
  EXPECT_EQ(Read(), "ab      ");
}

TEST_F(FileNameField, FieldIsShownAsTyped) {
  Type("Cat");
  // Queued between the last letter and Enter, this looks at the screen while the field is still
  // open.
  Check([&] {
    EXPECT_TRUE(ShowsText(0, 330, "Please give your picture a name"));
    EXPECT_TRUE(ShowsText(0, 346, "Cat     "));
  });
  Key('\r');
  EXPECT_EQ(Read(), "Cat     ");
}

class GridSize : public EditorSession {};

// The first Enter closes the width, the second the height. From 16, thirty steps up would give 46
// but stop at 40, and ten steps down would give 6 but stop at 10.
TEST_F(GridSize, StepsStopAtTenAndForty) {
  StartUp();
  for (int i = 0; i < 30; ++i) Key(']');
  Key('\r');
  for (int i = 0; i < 10; ++i) Key('[');
  Key('\r');
  editor().AskGridSize();
  EXPECT_EQ(state().GridWidth, 40);
  EXPECT_EQ(state().GridHeight, 10);
  EXPECT_EQ(Cell(39, 9), 0);
  // Pixel (312, 72) is the top left corner of the last cell, (39, 9). The ten rows end at y = 80,
  // so (160, 84) in the next check lies half a cell below the grid.
  EXPECT_EQ(library().GetPixel(8 * 39, 8 * 9), 1);       // the new grid's outline
  EXPECT_EQ(library().GetPixel(8 * 20, 8 * 10 + 4), 0);  // below it, nothing
}

// The f first paints all cells in the chosen colour, so the zeros below can only come from the
// clearing. The picture is held in three places, the grid on screen, PictureCells and BackupCells,
// and each must be emptied.
TEST_F(GridSize, EnterTwiceKeepsTheSizeAndClearsThePicture) {
  Key('f');
  Type("g\r\r");
  Check([&] {
    EXPECT_EQ(state().GridWidth, 16);
    EXPECT_EQ(state().GridHeight, 16);
    EXPECT_EQ(Cell(5, 5), 0);
    EXPECT_EQ(state().PictureCells[5][5], 0);
    EXPECT_EQ(state().BackupCells[5][5], 0);
    // The prompt area is cleared.
    EXPECT_TRUE(ShowsText(0, 320, std::string(38, ' ')));
  });
  Key('q');
  ASSERT_EQ(Run(), platform::kExitNormal);
}

// The prompt draws the number before it reads a key, so right after the ] the screen still says
// 16. The 17 needs one more turn, which Wait(1) gives.
TEST_F(GridSize, ValueShownLagsOneTurnBehindTheKey) {
  Key('g');
  Key(']');
  Check([&] {
    EXPECT_TRUE(ShowsText(0, 320, "Please enter X -grid(adjust using [ ])"));
    EXPECT_TRUE(ShowsText(0, 340, " 16"));
  });
  Wait(1);
  Check([&] { EXPECT_TRUE(ShowsText(0, 340, " 17")); });
  Type("\r\r");
  Key('q');
  ASSERT_EQ(Run(), platform::kExitNormal);
}

class Palette : public EditorSession {};

TEST_F(Palette, GreyScaleFileSetsTheColourTable) {
  std::filesystem::copy(std::filesystem::path(D13_SOURCE_DIR) / "data/drive_c/velmor~1/grey.pal",
                        work());
  Key('f');
  Type(
      "p"
      "grey\r");
  Check([&] {
    // The table holds components from 0 to 63, and the grey of entry k is k / 4 rounded down: 100
    // gives 25, 255 gives 63.
    EXPECT_EQ(Dac(0), (std::array<uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(Dac(100), (std::array<uint8_t, 3>{25, 25, 25}));
    EXPECT_EQ(Dac(255), (std::array<uint8_t, 3>{63, 63, 63}));
    EXPECT_EQ(Cell(3, 3), 25);  // the cells keep their indices
    EXPECT_TRUE(ShowsText(0, 346, "grey    "));
  });
  Type(
      "s"
      "cat\r");
  Key('q');
  ASSERT_EQ(Run(), platform::kExitNormal);
  // The saved file holds the cells' index 25, whatever colour the loaded palette gives it.
  EXPECT_EQ(ReadFile("cat.gfx"), testing::UniformPicture16(" 25 \r\n"));
}

// Every entry of the colour table, as red, green, blue.
using ColourTable = std::array<std::array<uint8_t, 3>, 256>;

// Compares whole colour tables, so that a palette that sets only some entries rightly is noticed.
class ColourTables : public Palette {
 protected:
  ColourTable Table() {
    ColourTable table;
    for (int k = 0; k < 256; ++k) table[size_t(k)] = Dac(uint8_t(k));
    return table;
  }
  // The table a palette file of 256 entries sets.
  static ColourTable TableOf(const std::string& file) {
    ColourTable table;
    // The entries start after a header of 7 bytes and take 4 bytes each, the fourth unused here.
    // Red of entry 100 is at 7 + 400 = 407, and the last byte read is 1029 of 1031. A file that is
    // too short makes at() throw.
    for (size_t k = 0; k < 256; ++k)
      for (size_t component = 0; component < 3; ++component)
        table[k][component] = uint8_t(file.at(7 + 4 * k + component));
    return table;
  }
  // A sample that can't be opened gives an empty string, so callers check the size before they
  // hand it to TableOf.
  static std::string SamplePalette(const std::string& name) {
    std::ifstream in(std::filesystem::path(D13_SOURCE_DIR) / "data/drive_c/velmor~1" / name,
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A palette file whose every entry is (red, green, blue).
  static std::string UniformPalette(uint8_t red, uint8_t green, uint8_t blue) {
    // The last two header bytes are the length of the data, low byte first: 0 and 4 make 1024,
    // which is 256 entries of 4 bytes.
    std::string file = {'\xFD', 0, 0, 0, 0, 0, 4};
    for (int k = 0; k < 256; ++k) file += {char(red), char(green), char(blue), 0};
    return file;
  }
};

TEST_F(ColourTables, CtrlPBringsBackTheStartUpColoursAtOnce) {
  WriteFile("red.pal", UniformPalette(63, 0, 0));
  ColourTable startUp{};
  // Checks run in their turn during Run, not where they are written. The start-up table is
  // therefore taken before the p command, and has to be compared inside a later Check.
  Check([&] { startUp = Table(); });
  Type("pred\r");
  Check([&] { EXPECT_EQ(Dac(100), (std::array<uint8_t, 3>{63, 0, 0})); });
  Key('\x10');  // Ctrl+P
  Check([&] {
    EXPECT_EQ(Table(), startUp);
    EXPECT_TRUE(ShowsText(0, 464, "Start-up colours", 9, 0));
  });
  // Twice over, and after another palette: the same start-up table.
  Key('\x10');
  // With this, Ctrl+P has come twice in a row and comes again after a second load. A key that
  // merely swapped two tables would fail here.
  Type("pred\r");
  Key('\x10');
  Check([&] { EXPECT_EQ(Table(), startUp); });
  Key('q');
  ASSERT_EQ(Run(), platform::kExitNormal);
}

TEST_F(ColourTables, PromptLooksInTheWorkingFolderThenAmongTheSamplePalettes) {
  const std::string ramps = SamplePalette("ramps.pal"), grey = SamplePalette("grey.pal");
  // 7 header bytes and 256 entries of 4 make 1031.
  ASSERT_EQ(ramps.size(), 1031u);
  ASSERT_EQ(grey.size(), 1031u);
  Type("pramps\r");  // none in the working folder
  Check([&] { EXPECT_EQ(Table(), TableOf(ramps)); });
  Type("pGREY\r");  // names match whatever their case
  Check([&] { EXPECT_EQ(Table(), TableOf(grey)); });
  // One of the working folder's own comes first.
  Then([&](platform::Machine&) { WriteFile("ramps.pal", UniformPalette(0, 63, 0)); });
  // The same name as before now finds the green file. That file is written by a Then step because
  // a plain WriteFile call would run before Run and hide the sample from the first load.
  Type("pramps\r");
  Check([&] { EXPECT_EQ(Dac(40), (std::array<uint8_t, 3>{0, 63, 0})); });
  // A name found nowhere, and a name with a folder, are not looked for there.
  Type("pnone\r");
  Check([&] { EXPECT_TRUE(ShowsText(0, 328, "File does not exist!            ")); });
  // The typed name is .\grey. A grey.pal does exist among the samples, but a name with a folder
  // isn't looked up there, so the green table stays.
  Type("p.\\grey\r");
  Check([&] {
    EXPECT_TRUE(ShowsText(0, 328, "File does not exist!            "));
    EXPECT_EQ(Dac(40), (std::array<uint8_t, 3>{0, 63, 0}));
  });
  Key('q');
  ASSERT_EQ(Run(), platform::kExitNormal);
  EXPECT_FALSE(Exists("grey.pal"));  // nothing copied or made in the working folder
}

TEST_F(Palette, MissingShortOrEmptyFileLeavesTheColourTable) {
  WriteFile("empty.pal", "");
  WriteFile("short.pal", "\xFD\x00\xA0");
  std::array<uint8_t, 3> before{};
  Check([&] { before = Dac(40); });
  Type(
      "p"
      "none\r");
  Check([&] {
    EXPECT_TRUE(ShowsText(0, 328, "File does not exist!            "));
    EXPECT_EQ(Dac(40), before);
    EXPECT_FALSE(Exists("none.pal"));
  });
  Type(
      "p"
      "empty\r");
  // An empty file gets the same message as a missing one, while the short one below is refused by
  // name.
  Check([&] { EXPECT_TRUE(ShowsText(0, 328, "File does not exist!            ")); });
  Type(
      "p"
      "short\r");
  Check([&] {
    EXPECT_TRUE(ShowsText(0, 328, "short.pal: Not a palette file           "));
    EXPECT_EQ(Dac(40), before);
  });
  // Enter on an empty name must leave the prompt, so that the q after it reaches the main loop and
  // ends the run.
  Type(
      "p"
      "\r");
  Key('q');
  ASSERT_EQ(Run(), platform::kExitNormal);
}

TEST_F(Palette, ShortDataGivesBlackForTheRest) {
  // The length bytes say 48, which is 12 entries of 4 bytes. Entries 0 to 11 are set from the
  // file, and 12 is the first black one.
  std::string file = {'\xFD', 0, 0, 0, 0, 48, 0};
  for (int i = 0; i < 48; ++i) file += char(i % 4 == 3 ? 0 : 60);
  WriteFile("part.pal", file);
  Type(
      "p"
      "part\r");
  Check([&] {
    EXPECT_EQ(Dac(11), (std::array<uint8_t, 3>{60, 60, 60}));
    EXPECT_EQ(Dac(12), (std::array<uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(Dac(255), (std::array<uint8_t, 3>{0, 0, 0}));
  });
  Key('q');
  ASSERT_EQ(Run(), platform::kExitNormal);
}

class HelpViewer : public EditorSession {
 protected:
  // Replaces the help text in the session's drive C. The lines carry their own numbers, so a page
  // shows which line it starts at.
  void WriteHelp(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += "line " + std::to_string(i) + "\r\n";
    std::ofstream(driveC() / "velmor~1/dravik13.txt", std::ios::binary) << text;
  }
  // The page shows `first` at the top, and empty lines past the text's end.
  void ExpectPage(int first, int textLines) {
    // Captures by value because the lambda runs during Run, when this method's arguments are long
    // gone.
    Check([=, this] {
      for (int i = 0; i < 26; ++i) {
        const int line = first + i;
        const std::string text = line < textLines ? "line " + std::to_string(line) : "";
        // The ten blanks after the text catch remains of a longer line from the page before.
        EXPECT_TRUE(ShowsText(0, int16_t(18 * i), text + std::string(10, ' '), 2, 0))
            << "row " << i << " should show '" << text << "'";
      }
    });
  }
};

TEST_F(HelpViewer, PagesWithAllFourKeysAndRestoresThePicture) {
  WriteHelp(60);
  Key('t');  // a speckled picture to come back to
  std::vector<int32_t> picture;
  Check([&] {
    for (int c = 0; c < 16; ++c)
      for (int r = 0; r < 16; ++r) picture.push_back(Cell(c, r));
  });
  Key('h');
  Wait(1);  // the page is drawn after each key read
  ExpectPage(0, 60);
  Extended(kDown);
  Extended(kDown);
  Extended(kDown);
  Wait(1);
  ExpectPage(3, 60);
  Extended(kPageUp);  // from line 3: nothing
  Wait(1);
  ExpectPage(3, 60);
  Extended(kUp);
  Extended(kUp);
  Extended(kUp);
  Extended(kUp);  // never above line 0
  Wait(1);
  ExpectPage(0, 60);
  Extended(kPageDown);
  Wait(1);
  ExpectPage(25, 60);
  Extended(kPageDown);
  Extended(kPageDown);
  Extended(kPageDown);
  Wait(1);
  ExpectPage(100, 60);  // past the end: empty lines
  Extended(kPageUp);
  Wait(1);
  ExpectPage(75, 60);
  Key('\x1b');
  Check([&] {
    std::vector<int32_t> now;
    for (int c = 0; c < 16; ++c)
      for (int r = 0; r < 16; ++r) now.push_back(Cell(c, r));
    EXPECT_EQ(now, picture);
    EXPECT_EQ(state().PictureCells[7][7], picture[7 * 16 + 7]);
    EXPECT_EQ(state().BackupCells[7][7], picture[7 * 16 + 7]);
    EXPECT_TRUE(ShowsText(370, 232, "All hotkeys are case insensitive", 2, 0));
  });
  Key('2');  // a tool change restores the grid from the backup
  Check([&] { EXPECT_EQ(Cell(7, 7), picture[7 * 16 + 7]); });
  Key('q');
  ASSERT_EQ(Run(), platform::kExitNormal);
}

TEST_F(HelpViewer, TenLineFileShowsEmptyLinesBelowIt) {
  WriteHelp(10);
  Key('h');
  Wait(1);
  ExpectPage(0, 10);
  Key('\x1b');
  Key('q');
  ASSERT_EQ(Run(), platform::kExitNormal);
}

TEST_F(HelpViewer, MissingFileLeavesTheScreenAsItWas) {
  std::filesystem::remove(driveC() / "velmor~1/dravik13.txt");
  Key('t');
  std::vector<int32_t> before;
  Check([&] {
    // The pointer is hidden while the pixels are read, so that it isn't part of the comparison,
    // and shown again to leave the editor as it was.
    library().HideMouse();
    before = Pixels(340, 0, 639, 300);  // the palette and the menu words
    library().ShowMouse();
  });
  Key('h');
  Check([&] {
    EXPECT_TRUE(ShowsText(0, 328, "c:\\velmor~1\\dravik13.txt: File not found"));
    library().HideMouse();
    EXPECT_EQ(Pixels(340, 0, 639, 300), before);
    library().ShowMouse();
  });
  Key('q');
  ASSERT_EQ(Run(), platform::kExitNormal);
}

}  // namespace
}  // namespace dravik13::editor
