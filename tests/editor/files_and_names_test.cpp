// The picture's own name: the window title that tells it and marks unsaved
// changes, Ctrl+S, the confirmations on the bottom line, typed extensions,
// and a PNG opened at start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor_session.h"
#include "pictures/png_writer.h"
#include "platform/drivers/mouse_driver.h"

namespace dravik13::editor {
namespace {

using testing::EditorSession;
using testing::UniformPicture16;

constexpr char kCtrlS = 0x13, kCtrlZ = 0x1A, kCtrlY = 0x19;
const std::string kFilled25 = UniformPicture16(" 25 \r\n");
const std::string kEmpty16 = UniformPicture16(" 0 \r\n");

class FilesAndNames : public EditorSession {
 protected:
  std::string Title() { return machine().title(); }
  // A step, then a pass with no input, then the check.
  void After(std::function<void()> step, std::function<void()> check) {
    step();
    Wait(2);
    Check(std::move(check));
  }
  void ExpectTitle(const std::string& title) {
    Wait(2);
    Check([this, title] { EXPECT_EQ(Title(), title); });
  }
  void ExpectConfirmation(const std::string& text) {
    Wait(2);
    Check([this, text] {
      EXPECT_EQ(state().ConfirmationText, text);
      EXPECT_TRUE(ShowsText(0, 464, text, 9, 0)) << text;
    });
  }
};

TEST_F(FilesAndNames, TheTitleMarksChangesUntilASaveOrAnUndoBackToTheSavedPicture) {
  ExpectTitle("temp.gfx (16\u00D716) \u2014 Dravik 13");  // a new picture
  Key('f');
  ExpectTitle("temp.gfx* (16\u00D716) \u2014 Dravik 13");
  Key(kCtrlZ);
  ExpectTitle("temp.gfx (16\u00D716) \u2014 Dravik 13");
  Key('f');
  Key(kCtrlS);  // no name yet: the save prompt
  Type("cat\r");
  ExpectTitle("cat.gfx (16\u00D716) \u2014 Dravik 13");
  ExpectConfirmation("Saved CAT.GFX");
  Check([this] { EXPECT_EQ(ReadFile("cat.gfx"), kFilled25); });
  Key('n');
  ExpectTitle("cat.gfx* (16\u00D716) \u2014 Dravik 13");
  Key(kCtrlZ);
  ExpectTitle("cat.gfx (16\u00D716) \u2014 Dravik 13");
  Key(kCtrlY);
  ExpectTitle("cat.gfx* (16\u00D716) \u2014 Dravik 13");
  Key('q');
  EXPECT_EQ(Run(), platform::kExitNormal);
}

// Ctrl+S writes the file the picture came from at once: no prompt, no
// question, and the name follows a load.
TEST_F(FilesAndNames, CtrlSSavesUnderTheLoadedNameAtOnce) {
  WriteFile("cat.gfx", kEmpty16);
  WriteFile("dog.gfx", kEmpty16);
  config().dos.arguments = {"cat.gfx"};
  ExpectTitle("cat.gfx (16\u00D716) \u2014 Dravik 13");
  Key('f');
  Key(kCtrlS);
  ExpectConfirmation("Saved CAT.GFX");
  Check([this] {
    EXPECT_EQ(ReadFile("cat.gfx"), kFilled25);
    EXPECT_EQ(Title(), "cat.gfx (16\u00D716) \u2014 Dravik 13");
  });
  Key('l');
  Type("dog\r");
  ExpectConfirmation("Loaded DOG.GFX");
  ExpectTitle("dog.gfx (16\u00D716) \u2014 Dravik 13");
  Key('f');
  Key(kCtrlS);
  Wait(2);
  Check([this] { EXPECT_EQ(ReadFile("dog.gfx"), kFilled25); });
  Key('q');
  EXPECT_EQ(Run(), platform::kExitNormal);
}

// A name typed with its extension, in either case, gets no second one.
TEST_F(FilesAndNames, ATypedExtensionIsNotDoubled) {
  std::filesystem::copy(std::filesystem::path(D13_SOURCE_DIR) / "data/drive_c/velmor~1/grey.pal",
                        work() / "grey.pal");
  Key('f');
  Key('s');
  Type("cat.gfx\r");
  ExpectConfirmation("Saved CAT.GFX");
  Key('n');
  Key('l');
  Type("CAT.GFX\r");
  ExpectConfirmation("Loaded CAT.GFX");
  Key('p');
  Type("grey.pal\r");
  ExpectConfirmation("Palette GREY.PAL");
  Check([this] {
    EXPECT_EQ(Cell(3, 3), 25);
    EXPECT_EQ(FilesInWork(), (std::vector<std::string>{"cat.gfx", "grey.pal"}));
    EXPECT_NE(Dac(1), (std::array<uint8_t, 3>{0, 0, 42}));  // no longer the start-up blue
  });
  Key('q');
  EXPECT_EQ(Run(), platform::kExitNormal);
}

struct Confirmation {
  const char* name;
  char key;
  const char* text;
};

void PrintTo(const Confirmation& c, std::ostream* out) { *out << c.name; }

class BottomLine : public FilesAndNames, public ::testing::WithParamInterface<Confirmation> {};

// What a command did stays on the bottom line until the next input.
TEST_P(BottomLine, ConfirmsUntilTheNextInput) {
  Then([](platform::Machine& m) { m.mouse().MoveTo(600, 300); });
  Key(GetParam().key);
  ExpectConfirmation(GetParam().text);
  Wait(5);
  Check([this] { EXPECT_EQ(state().ConfirmationText, GetParam().text); });
  Then([](platform::Machine& m) { m.mouse().MoveTo(601, 300); });
  Wait(2);
  Check([this] {
    EXPECT_EQ(state().ConfirmationText, "");
    EXPECT_EQ(Pixels(0, 464, 300, 479), std::vector<int32_t>(301 * 16, 0));
  });
  Key('q');
  EXPECT_EQ(Run(), platform::kExitNormal);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, BottomLine,
    ::testing::Values(Confirmation{"Flip", 'y', "Flipped"}, Confirmation{"Mirror", 'x', "Mirrored"},
                      Confirmation{"Rotate", 'r', "Rotated"}, Confirmation{"Fill", 'f', "Filled"},
                      Confirmation{"Speckle", 't', "Speckled"},
                      Confirmation{"Smooth", 'j', "Smoothed"},
                      Confirmation{"Dump", 'd', "Screen dumped to DRAVIK13.BMP"}),
    [](const ::testing::TestParamInfo<Confirmation>& c) { return std::string(c.param.name); });

// A 3 by 2 PNG of white with one red pixel and one transparent one.
std::vector<uint8_t> SpritePng() {
  const std::vector<pictures::Rgb> palette = {{255, 255, 255}, {255, 0, 0}, {0, 0, 0}};
  const std::vector<uint8_t> indices = {0, 1, 0, 0, 0, 2};
  std::string reason;
  return *pictures::WriteIndexedPng(3, 2, indices, palette, uint8_t(2), &reason);
}

class OpenedPng : public FilesAndNames {
 protected:
  OpenedPng() {
    const std::vector<uint8_t> png = SpritePng();
    WriteFile("sprite.png", std::string(png.begin(), png.end()));
    config().dos.arguments = {"sprite.png"};
  }
};

// The start-up table's white is entry 15 and its pure red entry 40.
TEST_F(OpenedPng, OpensInTheStartUpColoursAndCtrlSWritesTheGfxBesideIt) {
  Check([this] {
    EXPECT_EQ(state().GridWidth, 3);
    EXPECT_EQ(state().GridHeight, 2);
    EXPECT_EQ(Cell(0, 0), 15);
    EXPECT_EQ(Cell(1, 0), 40);
    EXPECT_EQ(Cell(2, 1), 0);  // transparent
  });
  ExpectTitle("sprite.gfx* (3\u00D72) \u2014 Dravik 13");
  Key(kCtrlS);
  ExpectConfirmation("Saved SPRITE.GFX");
  ExpectTitle("sprite.gfx (3\u00D72) \u2014 Dravik 13");
  Check([this] {
    EXPECT_EQ(ReadFile("sprite.gfx"),
              "Dravik version 2.5\r\n 3  2 \r\n 15 \r\n 15 \r\n 0 \r\n 40 \r\n 15 \r\n 0 \r\n"
              " 15 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n");
  });
  Key('q');
  EXPECT_EQ(Run(), platform::kExitNormal);
}

// The name comes from the PNG, not from a file the run read: a sprite.gfx
// already there is not replaced without the question.
TEST_F(OpenedPng, CtrlSAsksBeforeReplacingAGfxOfThatName) {
  WriteFile("sprite.gfx", kEmpty16);
  Key(kCtrlS);
  Wait(2);
  Check([this] { EXPECT_TRUE(ShowsText(0, 330, "File already exists! Overwrite?(Y/N)")); });
  Key('n');
  Wait(2);
  Check([this] { EXPECT_EQ(ReadFile("sprite.gfx"), kEmpty16); });
  Key(kCtrlS);
  Key('y');
  ExpectConfirmation("Saved SPRITE.GFX");
  Key(kCtrlS);  // now its own file: at once
  ExpectConfirmation("Saved SPRITE.GFX");
  Check(
      [this] { EXPECT_TRUE(ReadFile("sprite.gfx").starts_with("Dravik version 2.5\r\n 3  2 ")); });
  Key('q');
  EXPECT_EQ(Run(), platform::kExitNormal);
}

}  // namespace
}  // namespace dravik13::editor
