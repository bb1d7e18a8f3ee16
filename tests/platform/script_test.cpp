/*
 * Checks the script parser and the formatter that turns steps back into lines, mostly with tables
 * of lines and the values expected from them. StepsOf parses text that must have no errors, and
 * KeysOf reduces its result to key codes. Lines that must fail go straight to ParseScript, which
 * returns errors beside the steps it could read. LoadScript is tried on real files and gives no
 * script when the file is missing or holds a bad line.
 */
#include "platform/hosts/headless/script.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include "tests/scratch_tag.h"

namespace dravik13::platform {
namespace {

using Kind = ScriptStep::Kind;

std::vector<ScriptStep> StepsOf(std::string_view text) {
  ParsedScript parsed = ParseScript(text, "test.script");
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(parsed.errors.empty()) << text << ": " << parsed.errors.front().message;
  // The check above does not stop the test, so after an error this can hold fewer steps than
  // lines. Callers assert the size before they index.
  return parsed.script.steps;
}

std::vector<KeyCode> KeysOf(std::string_view text) {
  std::vector<KeyCode> keys;
  for (const ScriptStep& step : StepsOf(text)) {
    // A step of another kind is reported but its key is still added, so the count stays that of
    // the steps. Lines starting with type pass as well, since they give Key steps.
    EXPECT_EQ(step.kind, Kind::Key) << text;
    keys.push_back(step.key);
  }
  return keys;
}

// Scan codes of the PC keyboard (set 1, as the BIOS reports them).
struct KeyCase {
  const char* line;
  // Character first, then scan code. Keys without a character, such as the arrows, have 0 in first
  // place.
  KeyCode key;
};
class ScriptKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(ScriptKeyTest, GivesTheBiosCharacterAndScanCode) {
  std::vector<KeyCode> keys = KeysOf(GetParam().line);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].ascii, GetParam().key.ascii);
  EXPECT_EQ(keys[0].scan, GetParam().key.scan);
}

// The scan code belongs to the physical key, so both characters on it share one: 'a' and 'A' give
// 1Eh, '1' and '!' give 02h. Names such as enter are read in either case, while a single character
// keeps its case. A '#' needs its backslash, or it would open a comment.
INSTANTIATE_TEST_SUITE_P(
    Keys, ScriptKeyTest,
    testing::Values(KeyCase{"key a", {'a', 0x1E}}, KeyCase{"key A", {'A', 0x1E}},
                    KeyCase{"key q", {'q', 0x10}}, KeyCase{"key 1", {'1', 0x02}},
                    KeyCase{"key !", {'!', 0x02}}, KeyCase{"key /", {'/', 0x35}},
                    KeyCase{"key enter", {13, 0x1C}}, KeyCase{"key ENTER", {13, 0x1C}},
                    KeyCase{"key esc", {27, 0x01}}, KeyCase{"key backspace", {8, 0x0E}},
                    KeyCase{"key space", {' ', 0x39}}, KeyCase{"key tab", {9, 0x0F}},
                    KeyCase{"key up", {0, 0x48}}, KeyCase{"key down", {0, 0x50}},
                    KeyCase{"key left", {0, 0x4B}}, KeyCase{"key right", {0, 0x4D}},
                    KeyCase{"key pgup", {0, 0x49}}, KeyCase{"key pgdn", {0, 0x51}},
                    KeyCase{"key home", {0, 0x47}}, KeyCase{"key end", {0, 0x4F}},
                    KeyCase{"key ins", {0, 0x52}}, KeyCase{"key del", {0, 0x53}},
                    KeyCase{"key f1", {0, 0x3B}}, KeyCase{"key F10", {0, 0x44}},
                    KeyCase{"key f11", {0, 0x85}}, KeyCase{"key f12", {0, 0x86}},
                    KeyCase{"key \\#", {'#', 0x04}}, KeyCase{"key \\s", {' ', 0x39}}));

// Keys with ctrl+, shift+ and alt+ before them: the codes the BIOS gives for
// them, and the shift flags the keyboard reports with them (04h Ctrl, 02h
// left Shift, 08h Alt).
struct HeldKeyCase {
  const char* line;
  KeyCode key;
  uint8_t shiftFlags;
};
class ScriptHeldKeyTest : public testing::TestWithParam<HeldKeyCase> {};

TEST_P(ScriptHeldKeyTest, GivesTheBiosCodeAndTheKeysHeldWithIt) {
  std::vector<ScriptStep> steps = StepsOf(GetParam().line);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].key, GetParam().key);
  EXPECT_EQ(steps[0].shiftFlags, GetParam().shiftFlags);
}

// Ctrl with a letter gives the letter's place in the alphabet: z is the 26th, so 1Ah. Flags are
// combined, so Ctrl and Shift give 04h | 02h = 06h. A character that needs Shift reports 02h
// without Shift being named, as Z and ! do, but ctrl+Z reports only 04h: beside Ctrl, a capital
// does not imply Shift.
INSTANTIATE_TEST_SUITE_P(
    HeldKeys, ScriptHeldKeyTest,
    testing::Values(
        HeldKeyCase{"key ctrl+z", {0x1A, 0x2C}, 0x04},
        HeldKeyCase{"key ctrl+shift+z", {0x1A, 0x2C}, 0x06},
        HeldKeyCase{"key shift+ctrl+Z", {0x1A, 0x2C}, 0x06},
        HeldKeyCase{"key CTRL+Y", {0x19, 0x15}, 0x04},
        HeldKeyCase{"key ctrl+a", {0x01, 0x1E}, 0x04},
        HeldKeyCase{"key ctrl+[", {0x1B, 0x1A}, 0x04},
        HeldKeyCase{"key ctrl+enter", {0x0A, 0x1C}, 0x04},
        HeldKeyCase{"key ctrl+backspace", {0x7F, 0x0E}, 0x04},
        HeldKeyCase{"key ctrl+left", {0, 0x73}, 0x04}, HeldKeyCase{"key ctrl+f1", {0, 0x5E}, 0x04},
        HeldKeyCase{"key ctrl+f12", {0, 0x8A}, 0x04}, HeldKeyCase{"key shift+a", {'A', 0x1E}, 0x02},
        HeldKeyCase{"key shift+1", {'!', 0x02}, 0x02},
        HeldKeyCase{"key shift+/", {'?', 0x35}, 0x02},
        HeldKeyCase{"key shift+tab", {0, 0x0F}, 0x02},
        HeldKeyCase{"key shift+f10", {0, 0x5D}, 0x02},
        HeldKeyCase{"key shift+enter", {13, 0x1C}, 0x02}, HeldKeyCase{"key alt+x", {0, 0x2D}, 0x08},
        HeldKeyCase{"key alt+shift+x", {0, 0x2D}, 0x0A}, HeldKeyCase{"key alt+1", {0, 0x78}, 0x08},
        HeldKeyCase{"key alt+=", {0, 0x83}, 0x08}, HeldKeyCase{"key alt+f1", {0, 0x68}, 0x08},
        HeldKeyCase{"key alt+up", {0, 0x98}, 0x08}, HeldKeyCase{"key alt+space", {' ', 0x39}, 0x08},
        HeldKeyCase{"key ctrl+\\s", {' ', 0x39}, 0x04}, HeldKeyCase{"key z", {'z', 0x2C}, 0x00},
        HeldKeyCase{"key Z", {'Z', 0x2C}, 0x02}, HeldKeyCase{"key ctrl+Z", {0x1A, 0x2C}, 0x04},
        HeldKeyCase{"key \\#", {'#', 0x04}, 0x02}, HeldKeyCase{"type !", {'!', 0x02}, 0x02},
        HeldKeyCase{"type 1", {'1', 0x02}, 0x00}),
    [](const testing::TestParamInfo<HeldKeyCase>& param) {
      // The line in letters and digits, numbered since signs drop out.
      std::string name;
      // The cast is needed because isalnum takes no negative values, which a plain char can hold.
      // Test names allow no signs, hence the underscores.
      for (const char* c = param.param.line; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name + "_" + std::to_string(param.index);
    });

TEST(ScriptTest, DownAndUpHoldAKeyByItsMakeCode) {
  std::vector<ScriptStep> steps = StepsOf("down left\ndown a\ndown shift\nup F12\nup left\n");
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_EQ(steps[0].kind, Kind::KeyDown);
  // The keypad's 4 has this make code too, so only the grey flag tells the two keys apart.
  EXPECT_EQ(steps[0].makeCode, 0x4B);
  EXPECT_TRUE(steps[0].grey);  // the arrow, not the keypad's 4
  EXPECT_EQ(steps[1].makeCode, 0x1E);
  EXPECT_FALSE(steps[1].grey);
  EXPECT_EQ(steps[1].key.ascii, 'a');
  // Shift may be held as a key of its own, and the step then carries both its make code and its
  // flag.
  EXPECT_EQ(steps[2].makeCode, 0x2A);
  EXPECT_EQ(steps[2].shiftFlags, 0x02);
  EXPECT_EQ(steps[3].kind, Kind::KeyUp);
  // F12 has make code 58h here, while the line "key f12" gives the BIOS scan code 86h. The two
  // numberings must not be mixed.
  EXPECT_EQ(steps[3].makeCode, 0x58);
  EXPECT_EQ(steps[4].kind, Kind::KeyUp);

  // These lines take exactly one known key name and no ctrl+ prefix. Each breach gives one error,
  // not several.
  for (const char* bad : {"down", "up nokey", "down ctrl+a", "down a b"})
    EXPECT_EQ(ParseScript(bad, "t").errors.size(), 1u) << bad;
}

TEST(ScriptTest, ScanGivesTheControllerCodeAndWhichWayTheKeyWent) {
  // Bit 7 marks a release: cb is 4b with 80h added, so it gives make code 4Bh with goesDown false.
  // A leading e0 sets grey and is not stored in the make code.
  std::vector<ScriptStep> steps = StepsOf("scan 4b\nscan cb\nscan e0 cb\n");
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].kind, Kind::Scan);
  EXPECT_EQ(steps[0].makeCode, 0x4B);
  EXPECT_TRUE(steps[0].goesDown);
  EXPECT_FALSE(steps[0].grey);
  EXPECT_EQ(steps[1].makeCode, 0x4B);
  EXPECT_FALSE(steps[1].goesDown);
  EXPECT_EQ(steps[2].makeCode, 0x4B);
  EXPECT_FALSE(steps[2].goesDown);
  EXPECT_TRUE(steps[2].grey);
}

TEST(ScriptTest, TypeGivesOneKeyPerCharacterWithEscapes) {
  // A raw string, so the parser itself sees the backslashes. The plain space between a and b is
  // typed as a key, just like \s, which makes ten keys in all.
  std::vector<KeyCode> keys = KeysOf(R"(type a b\r\b\e\s\\\#Z)");
  std::vector<uint8_t> ascii;
  for (KeyCode key : keys) ascii.push_back(key.ascii);
  EXPECT_EQ(ascii, (std::vector<uint8_t>{'a', ' ', 'b', 13, 8, 27, ' ', '\\', '#', 'Z'}));
  EXPECT_EQ(keys[3].scan, 0x1C);  // Enter
  EXPECT_EQ(keys[5].scan, 0x01);  // Esc
}

TEST(ScriptTest, ReadsMovesButtonsWaitsAndScreenshots) {
  std::vector<ScriptStep> steps = StepsOf(
      "move 12 -3\n"
      "press left\n"
      "release right\n"
      "wait 4294967295\n"
      "screenshot out dir/shot 1.bmp  \n");
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_EQ(steps[0].kind, Kind::Move);
  EXPECT_EQ(steps[0].x, 12);
  EXPECT_EQ(steps[0].y, -3);
  EXPECT_EQ(steps[1].kind, Kind::Press);
  // Left is button 1 and right is button 2.
  EXPECT_EQ(steps[1].button, 1);
  EXPECT_EQ(steps[2].kind, Kind::Release);
  EXPECT_EQ(steps[2].button, 2);
  EXPECT_EQ(steps[3].kind, Kind::Wait);
  // This is 2^32 - 1, the largest wait accepted; one more is among the bad lines below.
  EXPECT_EQ(steps[3].polls, 4294967295u);
  EXPECT_EQ(steps[4].kind, Kind::Screenshot);
  // The name runs to the end of the line, so its inner space stays and only the blanks at the end
  // are cut off.
  EXPECT_EQ(steps[4].file, "out dir/shot 1.bmp");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(steps[size_t(i)].line, i + 1);
}

TEST(ScriptTest, SkipsCommentsBlankLinesAndCarriageReturns) {
  // A '#' opens a comment at the start of a line or after a blank, but inside a word it is an
  // ordinary character. So a#b types three keys and x#1.bmp stays whole.
  std::vector<ScriptStep> steps = StepsOf(
      "# a whole-line comment\r\n"
      "\r\n"
      "   \t\n"
      "  move 1 2   # a trailing comment\r\n"
      "type a#b\n"
      "screenshot x#1.bmp\n");
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_EQ(steps[0].line, 4);
  EXPECT_EQ(steps[1].key.ascii, 'a');
  EXPECT_EQ(steps[2].key.ascii, '#');
  EXPECT_EQ(steps[3].key.ascii, 'b');
  EXPECT_EQ(steps[4].file, "x#1.bmp");
}

TEST(ScriptTest, NoFinalNewlineStillReadsTheLastLine) {
  std::vector<ScriptStep> steps = StepsOf("wait 1\nwait 2");
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[1].polls, 2u);
}

class ScriptBadLineTest : public testing::TestWithParam<const char*> {};

TEST_P(ScriptBadLineTest, IsReportedWithItsLineAndLeavesNoStep) {
  // The bad line stands between two good ones, so the test also shows that parsing goes on after
  // an error. Exactly two steps must remain, which means that a line failing halfway, such as one
  // with a wrong escape after "ab", adds none of its keys.
  std::string text = std::string("wait 1\n") + GetParam() + "\nwait 2\n";
  ParsedScript parsed = ParseScript(text, "s.txt");
  ASSERT_EQ(parsed.errors.size(), 1u) << GetParam();
  EXPECT_EQ(parsed.errors[0].line, 2);
  EXPECT_FALSE(parsed.errors[0].message.empty());
  EXPECT_EQ(parsed.script.steps.size(), 2u) << GetParam();
}

// Several lines lie just past a limit: 32768 and -32769 are one beyond a signed 16-bit number, and
// 100 is one beyond a hex byte. Both scan 00 and scan 80 have make code 0, the second with the
// release bit. In "key #" the sign opens a comment, so no key is left.
INSTANTIATE_TEST_SUITE_P(
    BadLines, ScriptBadLineTest,
    testing::Values("jump 3", "Move 1 2", "type", "type ab\\", "type ab\\q", "type caf\xc3\xa9",
                    "type a\tb", "key", "key #", "key enter esc", "key shift", "key \\q",
                    "key \x01", "key ctrl+1", "key ctrl+alt+a", "key ctrl+", "key ctrl+foo",
                    "key alt+\\q", "move", "move 1", "move 1 2 3", "move x 2", "move 1 2px",
                    "move 32768 0", "move 0 -32769", "press", "press middle", "press left right",
                    "release up", "wait", "wait -1", "wait 4294967296", "wait 1.5", "wait 3 4",
                    "screenshot", "screenshot   # no name", "keycode", "keycode 61 1e",
                    "keycode 61 1e 0 0", "keycode 100 1e 00", "keycode 0x61 1e 00",
                    "keycode g 1e 00", "keycode 61 00 00", "quit now", "scan", "scan 00", "scan 80",
                    "scan 1e 9e", "scan 100", "scan g", "scan e0", "scan e0 e0", "scan e0 00",
                    "scan e0 4b 4b", "scan 4b e0"));

// A step written back as a line reads as the same step: the line given, or
// the plainest one for the same key and flags.
struct FormatCase {
  const char* line;
  const char* written;
};

class ScriptFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(ScriptFormatTest, WritesTheLineThatReadsAsTheSameStep) {
  std::vector<ScriptStep> steps = StepsOf(GetParam().line);
  ASSERT_EQ(steps.size(), 1u);
  const std::string written = FormatScriptStep(steps[0]);
  EXPECT_EQ(written, GetParam().written);
  std::vector<ScriptStep> again = StepsOf(written);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].kind, steps[0].kind);
  EXPECT_EQ(again[0].key, steps[0].key);
  EXPECT_EQ(again[0].shiftFlags, steps[0].shiftFlags);
  // Writing the second step again also covers what is not compared above, such as coordinates,
  // button, poll count and file name: a difference there would change the text.
  EXPECT_EQ(FormatScriptStep(again[0]), written);
}

// Lines that differ show what the formatter settles on: a letter with Ctrl in lower case, enter
// for \r, hex digits in lower case, and key for a single typed character. A lone backslash after
// key stands for itself, so it is written without an escape.
INSTANTIATE_TEST_SUITE_P(
    Steps, ScriptFormatTest,
    testing::Values(
        FormatCase{"key a", "key a"}, FormatCase{"type A", "key A"},
        FormatCase{"key ctrl+Z", "key ctrl+z"}, FormatCase{"key ctrl+shift+z", "key ctrl+shift+z"},
        FormatCase{"key \\#", "key \\#"}, FormatCase{"type \\\\", "key \\"},
        FormatCase{"type !", "key !"}, FormatCase{"key space", "key space"},
        FormatCase{"key alt+f4", "key alt+f4"}, FormatCase{"key alt+1", "key alt+1"},
        FormatCase{"key shift+f12", "key shift+f12"}, FormatCase{"key \\r", "key enter"},
        // A key of a desktop's layout, and 'a' with the right Shift:
        // no name gives them.
        FormatCase{"keycode 82 12 00", "keycode 82 12 00"},
        FormatCase{"keycode 61 1E 01", "keycode 61 1e 01"}, FormatCase{"move 12 -3", "move 12 -3"},
        FormatCase{"press right", "press right"}, FormatCase{"release left", "release left"},
        FormatCase{"wait 7", "wait 7"}, FormatCase{"quit", "quit"},
        FormatCase{"screenshot a b.bmp", "screenshot a b.bmp"}, FormatCase{"scan 1E", "scan 1e"},
        FormatCase{"scan cb", "scan cb"}, FormatCase{"scan E0 4B", "scan e0 4b"}),
    [](const testing::TestParamInfo<FormatCase>& param) {
      std::string name;
      for (const char* c = param.param.line; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      // Lines that differ only in signs would get the same name; the index keeps the names unique,
      // as they must be within a suite.
      return name + "_" + std::to_string(param.index);
    });

TEST(ScriptTest, ReportsEveryBadLineAsFileColonLine) {
  ParsedScript parsed = ParseScript("jump\nwait 1\n\nwait x\n", "dir/run.script");
  ASSERT_EQ(parsed.errors.size(), 2u);
  EXPECT_EQ(parsed.errors[0].line, 1);
  EXPECT_EQ(parsed.errors[1].line, 4);
  std::string message = FormatScriptError(parsed.script.name, parsed.errors[1]);
  // Starting at 0, rfind can match only at the very beginning, so this checks the prefix and
  // leaves the wording free.
  EXPECT_EQ(message.rfind("dir/run.script:4: ", 0), 0u) << message;
}

TEST(ScriptTest, LoadScriptRefusesAMissingFileAndABadOne) {
  std::ostringstream diagnostics;
  EXPECT_FALSE(LoadScript("/nonexistent/dir/x.script", diagnostics));
  EXPECT_NE(diagnostics.str().find("/nonexistent/dir/x.script"), std::string::npos);

  std::filesystem::path file =
      testing::TempDir() + "load_script_test_" + testing_support::ScratchTag() + ".script";
  // The unnamed stream is destroyed at the end of the statement, which closes the file before
  // LoadScript opens it.
  std::ofstream(file) << "wait 1\nwiat 2\n";
  // Drops the first refusal's text, so the search below sees only messages from this load.
  diagnostics.str("");
  EXPECT_FALSE(LoadScript(file, diagnostics));
  EXPECT_NE(diagnostics.str().find(file.string() + ":2: "), std::string::npos) << diagnostics.str();

  // Opening the file again truncates it, so the misspelt line is gone.
  std::ofstream(file) << "wait 1\n";
  std::optional<Script> script = LoadScript(file, diagnostics);
  ASSERT_TRUE(script);
  EXPECT_EQ(script->steps.size(), 1u);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace dravik13::platform
