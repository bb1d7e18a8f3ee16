// The page's key values and key places against the PC keyboard's codes (scan
// codes from the PC/AT keyboard's set 1).
#include "platform/hosts/web/page_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace dravik13::platform::web {
namespace {

// One row pairs a key value and the modifiers held with the code they must give. The name becomes
// part of the test's own name, so googletest wants it unique and made of letters, digits and
// underscores.
struct PageKeyCase {
  const char* name;
  std::string_view key;
  Modifiers held;
  // Empty means the key types nothing, which is not the same as a code with ascii 0: ArrowUp has
  // ascii 0 and scan 48h.
  std::optional<KeyCode> expected;
};

// Designated initialisers must follow the order in which Modifiers declares its fields, so the
// rows below that hold two put ctrl first.
constexpr Modifiers kNone{}, kShift{.shift = true}, kCtrl{.ctrl = true}, kAlt{.alt = true};

// Ctrl with a letter keeps the low five bits of its character: z is 7Ah and Z is 5Ah, and both
// give 1Ah. F12 is 86h here, the code the BIOS hands to a program, while the table of places has
// its make code, 58h.
const PageKeyCase kCases[] = {
    {"Letter", "a", kNone, KeyCode{'a', 0x1E}},
    {"ShiftedLetterAsTyped", "A", kShift, KeyCode{'A', 0x1E}},
    {"ShiftedDigitAsTyped", "!", kShift, KeyCode{'!', 0x02}},
    {"CtrlZ", "z", kCtrl, KeyCode{0x1A, 0x2C}},
    {"CtrlShiftZIsCtrlZ", "Z", {.ctrl = true, .shift = true}, KeyCode{0x1A, 0x2C}},
    {"CtrlY", "y", kCtrl, KeyCode{0x19, 0x15}},
    {"CtrlS", "s", kCtrl, KeyCode{0x13, 0x1F}},
    {"AltX", "x", kAlt, KeyCode{0, 0x2D}},
    {"Space", " ", kNone, KeyCode{' ', 0x39}},
    {"Enter", "Enter", kNone, KeyCode{13, 0x1C}},
    {"Escape", "Escape", kNone, KeyCode{27, 0x01}},
    {"Backspace", "Backspace", kNone, KeyCode{8, 0x0E}},
    {"ArrowUp", "ArrowUp", kNone, KeyCode{0, 0x48}},
    {"PageDown", "PageDown", kNone, KeyCode{0, 0x51}},
    {"Delete", "Delete", kNone, KeyCode{0, 0x53}},
    {"F1", "F1", kNone, KeyCode{0, 0x3B}},
    {"F12", "F12", kNone, KeyCode{0, 0x86}},
    {"ShiftAloneTypesNothing", "Shift", kShift, std::nullopt},
    {"DeadKeyTypesNothing", "Dead", kNone, std::nullopt},
    {"LetterBeyondAsciiTypesNothing", "\xC3\xA9", kNone, std::nullopt},
    {"CtrlAltLetterHasNoCode", "a", {.ctrl = true, .alt = true}, std::nullopt},
};

class PageKeys : public testing::TestWithParam<PageKeyCase> {};

TEST_P(PageKeys, GiveThePcKeyboardsCode) {
  const PageKeyCase& c = GetParam();
  const std::optional<KeyCode> key = PcKeyForPageKey(c.key, c.held);
  // Ending the test here keeps the lines below from reading an empty expected; past it both are
  // empty or both are filled, so the early return is a pass.
  ASSERT_EQ(key.has_value(), c.expected.has_value());
  if (!key) return;
  EXPECT_EQ(key->ascii, c.expected->ascii);
  EXPECT_EQ(key->scan, c.expected->scan);
}

INSTANTIATE_TEST_SUITE_P(Cases, PageKeys, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PageKeyCase>& info) {
                           return std::string(info.param.name);
                         });

// The place of a key, whatever the page's layout types there.
struct PageCodeCase {
  const char* name;
  std::string_view code;
  uint8_t make;
  bool grey = false;  // sent after E0h
};

// ControlLeft and ControlRight share 1Dh, Slash and NumpadDivide 35h, ArrowLeft and Numpad4 4Bh;
// only the grey flag tells each pair apart. Spelling counts to the letter: KeyA is a place, Keya
// is not.
const PageCodeCase kPlaces[] = {
    {"LetterA", "KeyA", 0x1E},
    {"LetterZ", "KeyZ", 0x2C},
    {"Digit1", "Digit1", 0x02},
    {"Digit0", "Digit0", 0x0B},
    {"Escape", "Escape", 0x01},
    {"Space", "Space", 0x39},
    {"Enter", "Enter", 0x1C},
    {"ArrowLeft", "ArrowLeft", 0x4B, true},
    {"ArrowRight", "ArrowRight", 0x4D, true},
    {"ArrowUp", "ArrowUp", 0x48, true},
    {"Home", "Home", 0x47, true},
    {"Delete", "Delete", 0x53, true},
    {"F1", "F1", 0x3B},
    {"F11", "F11", 0x57},
    {"F12", "F12", 0x58},
    {"Minus", "Minus", 0x0C},
    {"BracketLeft", "BracketLeft", 0x1A},
    {"Slash", "Slash", 0x35},
    {"ShiftLeft", "ShiftLeft", 0x2A},
    {"ShiftRight", "ShiftRight", 0x36},
    {"ControlLeft", "ControlLeft", 0x1D},
    {"ControlRight", "ControlRight", 0x1D, true},
    {"AltLeft", "AltLeft", 0x38},
    {"AltRight", "AltRight", 0x38, true},
    {"Numpad4IsLeftsTwin", "Numpad4", 0x4B},
    {"NumpadEnter", "NumpadEnter", 0x1C, true},
    {"NumpadDivide", "NumpadDivide", 0x35, true},
    {"CapsLock", "CapsLock", 0x3A},
    {"NoPcKey", "MetaLeft", 0},
    {"KeyValueIsNoPlace", " ", 0},
    {"LowerCaseIsNoPlace", "Keya", 0},
    {"Empty", "", 0},
};

class PageCodes : public testing::TestWithParam<PageCodeCase> {};

TEST_P(PageCodes, GiveThePcKeysMakeCodeAndWhetherItIsGrey) {
  EXPECT_EQ(PcMakeCodeForPageCode(GetParam().code), GetParam().make);
  // Checked for the rows with no PC key too: there the flag must be false.
  EXPECT_EQ(IsGreyPageCode(GetParam().code), GetParam().grey);
}

INSTANTIATE_TEST_SUITE_P(Places, PageCodes, testing::ValuesIn(kPlaces),
                         [](const testing::TestParamInfo<PageCodeCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace dravik13::platform::web
