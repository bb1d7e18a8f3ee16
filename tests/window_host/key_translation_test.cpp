/*
 * Checks how SDL's keys become the codes a PC program reads. There are two paths: KeyFromKeyPress
 * gives codes for keys that type no text, and KeysFromText turns typed UTF-8 into code page 437
 * characters, so the first must leave typed keys to the second. PcMakeCode and IsGreyKey describe
 * keys as the keyboard controller sends them, and PcShiftFlags gives the modifiers as BIOS flags.
 */
#include "platform/hosts/window/key_translation.h"

#include <gtest/gtest.h>

namespace dravik13::platform::window {
namespace {

// A row names the key by what the layout puts on it (key) and by its place on the board (where).
// An empty pc means the press gives no code: the key types text or, like Shift alone, is only a
// modifier.
struct KeyCase {
  const char* name;
  SDL_Keycode key;
  SDL_Scancode where;
  uint16_t modifiers;
  std::optional<PcKey> pc;
};

// Codes as the PC keyboard BIOS reports them.
const KeyCase kKeyCases[] = {
    {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 0, PcKey{13, 0x1C}},
    {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM, PcKey{13, 0x1C}},
    {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, PcKey{8, 0x0E}},
    {"Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, PcKey{27, 0x01}},
    {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, 0, PcKey{9, 0x0F}},
    {"Up", SDLK_UP, SDL_SCANCODE_UP, 0, PcKey{0, 0x48}},
    {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, 0, PcKey{0, 0x50}},
    {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, 0, PcKey{0, 0x4B}},
    {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, PcKey{0, 0x4D}},
    {"PgUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0, PcKey{0, 0x49}},
    {"PgDn", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0, PcKey{0, 0x51}},
    {"Home", SDLK_HOME, SDL_SCANCODE_HOME, 0, PcKey{0, 0x47}},
    {"End", SDLK_END, SDL_SCANCODE_END, 0, PcKey{0, 0x4F}},
    {"Ins", SDLK_INSERT, SDL_SCANCODE_INSERT, 0, PcKey{0, 0x52}},
    {"Del", SDLK_DELETE, SDL_SCANCODE_DELETE, 0, PcKey{0, 0x53}},
    {"F1", SDLK_F1, SDL_SCANCODE_F1, 0, PcKey{0, 0x3B}},
    {"F10", SDLK_F10, SDL_SCANCODE_F10, 0, PcKey{0, 0x44}},
    {"F11", SDLK_F11, SDL_SCANCODE_F11, 0, PcKey{0, 0x85}},
    {"F12", SDLK_F12, SDL_SCANCODE_F12, 0, PcKey{0, 0x86}},
    {"keypad 8, Num Lock off", SDLK_KP_8, SDL_SCANCODE_KP_8, 0, PcKey{0, 0x48}},
    {"keypad Del, Num Lock off", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 0, PcKey{0, 0x53}},
    {"keypad 8, Num Lock on: types 8", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, std::nullopt},
    {"a: typed as text", SDLK_a, SDL_SCANCODE_A, 0, std::nullopt},
    {"shifted a: typed as text", SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, std::nullopt},
    {"Ctrl+C", SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL, PcKey{3, 0x2E}},
    {"Ctrl+Z", SDLK_z, SDL_SCANCODE_Z, KMOD_RCTRL, PcKey{26, 0x2C}},
    {"Ctrl+Shift+Z: the same key, Shift shows in the flags", SDLK_z, SDL_SCANCODE_Z,
     KMOD_LCTRL | KMOD_LSHIFT, PcKey{26, 0x2C}},
    {"Ctrl+Y", SDLK_y, SDL_SCANCODE_Y, KMOD_LCTRL, PcKey{25, 0x15}},
    {"left Alt+X", SDLK_x, SDL_SCANCODE_X, KMOD_LALT, PcKey{0, 0x2D}},
    {"left Alt+1", SDLK_1, SDL_SCANCODE_1, KMOD_LALT, PcKey{0, 0x78}},
    {"left Alt+Shift+X", SDLK_x, SDL_SCANCODE_X, KMOD_LALT | KMOD_LSHIFT, PcKey{0, 0x2D}},
    {"right Alt (AltGr)+Q: typed as text", SDLK_q, SDL_SCANCODE_Q, KMOD_RALT, std::nullopt},
    {"AltGr (Ctrl+Alt)+Q: typed as text", SDLK_q, SDL_SCANCODE_Q, KMOD_LCTRL | KMOD_RALT,
     std::nullopt},
    {"Shift alone", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, std::nullopt},
};

// Ctrl with a letter gives the letter's place in the alphabet: C is 3, Z is 26. Left Alt gives
// ascii 0, and Alt+1 has scan 78h rather than the digit's own 02h. Right Alt is AltGr, which types
// text, so its rows are empty. Keypad 8 is Up only while Num Lock is off.
TEST(KeyFromKeyPress, GivesThePcCodesOfKeysThatTypeNoText) {
  for (const KeyCase& c : kKeyCases) {
    std::optional<PcKey> pc = KeyFromKeyPress(c.key, c.where, c.modifiers);
    // Ends the whole loop at the first row where only one side has a code; without it c.pc could
    // be read while empty.
    ASSERT_EQ(pc.has_value(), c.pc.has_value()) << c.name;
    if (pc) {
      EXPECT_EQ(pc->ascii, c.pc->ascii) << c.name;
      EXPECT_EQ(pc->scan, c.pc->scan) << c.name;
    }
  }
}

// Either Ctrl sets 04h, while each Shift has a bit of its own. Flags add up: left Ctrl with left
// Shift is 04h + 02h = 06h.
TEST(PcShiftFlags, GivesTheBiosFlagsOfTheModifiersHeld) {
  EXPECT_EQ(PcShiftFlags(KMOD_NONE), 0x00);
  EXPECT_EQ(PcShiftFlags(KMOD_RSHIFT), 0x01);
  EXPECT_EQ(PcShiftFlags(KMOD_LSHIFT), 0x02);
  EXPECT_EQ(PcShiftFlags(KMOD_LCTRL | KMOD_LSHIFT), 0x06);
  EXPECT_EQ(PcShiftFlags(KMOD_RCTRL), 0x04);
  EXPECT_EQ(PcShiftFlags(KMOD_RALT), 0x08);
  EXPECT_EQ(PcShiftFlags(KMOD_NUM | KMOD_CAPS), 0x60);
}

TEST(PcScanCode, MainBlockKeys) {
  EXPECT_EQ(PcScanCode(SDL_SCANCODE_A), 0x1E);
  EXPECT_EQ(PcScanCode(SDL_SCANCODE_Q), 0x10);
  EXPECT_EQ(PcScanCode(SDL_SCANCODE_M), 0x32);
  EXPECT_EQ(PcScanCode(SDL_SCANCODE_Z), 0x2C);
  EXPECT_EQ(PcScanCode(SDL_SCANCODE_1), 0x02);
  EXPECT_EQ(PcScanCode(SDL_SCANCODE_0), 0x0B);
  EXPECT_EQ(PcScanCode(SDL_SCANCODE_SPACE), 0x39);
  EXPECT_EQ(PcScanCode(SDL_SCANCODE_SLASH), 0x35);
  EXPECT_EQ(PcScanCode(SDL_SCANCODE_APPLICATION), 0);  // no such key on the PC keyboard
}

TEST(PcMakeCode, GivesWhatTheKeyboardControllerSendsForHeldKeysAndWhichAreGrey) {
  struct Case {
    SDL_Keycode key;
    SDL_Scancode where;
    uint8_t make;
    bool grey;  // sent after E0h
  };
  // Left and keypad 4 both send 4Bh and the two Ctrl keys 1Dh; only the E0h prefix tells them
  // apart. F11 is 57h here but 85h from KeyFromKeyPress, which gives the BIOS code.
  const Case cases[] = {
      {SDLK_LEFT, SDL_SCANCODE_LEFT, 0x4B, true},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0x4D, true},
      {SDLK_UP, SDL_SCANCODE_UP, 0x48, true},
      {SDLK_DELETE, SDL_SCANCODE_DELETE, 0x53, true},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, 0x39, false},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0x01, false},
      {SDLK_a, SDL_SCANCODE_A, 0x1E, false},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0x2A, false},
      {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 0x1D, false},
      {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 0x1D, true},
      {SDLK_RALT, SDL_SCANCODE_RALT, 0x38, true},
      {SDLK_KP_4, SDL_SCANCODE_KP_4, 0x4B, false},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0x1C, true},
      {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, 0x35, true},
      {SDLK_F11, SDL_SCANCODE_F11, 0x57, false},
      {SDLK_F1, SDL_SCANCODE_F1, 0x3B, false},
      {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, 0x00, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PcMakeCode(c.key, c.where), c.make) << SDL_GetKeyName(c.key);
    // The keycode alone is enough, because SDL gives keypad keys keycodes of their own: SDLK_KP_4
    // is not SDLK_LEFT.
    EXPECT_EQ(IsGreyKey(c.key), c.grey) << SDL_GetKeyName(c.key);
  }
}

TEST(KeysFromText, CharactersInCodePage437) {
  using Keys = std::vector<PcKey>;
  EXPECT_EQ(KeysFromText("q", 0x10), (Keys{{'q', 0x10}}));
  EXPECT_EQ(KeysFromText("Q", 0x10), (Keys{{'Q', 0x10}}));
  EXPECT_EQ(KeysFromText(" ", 0x39), (Keys{{' ', 0x39}}));
  // é is 82h, £ 9Ch, ß E1h in code page 437; € is not in it and is dropped.
  EXPECT_EQ(KeysFromText("\xC3\xA9", 0x03), (Keys{{0x82, 0x03}}));
  // Four characters of 1, 2, 3 and 2 bytes give three keys, each with the scan code passed in.
  EXPECT_EQ(KeysFromText("a\xC2\xA3\xE2\x82\xAC\xC3\x9F", 0),
            (Keys{{'a', 0}, {0x9C, 0}, {0xE1, 0}}));
  // Broken UTF-8 gives nothing for the broken part, and nothing is read past the end.
  EXPECT_EQ(KeysFromText("\xFF", 0), Keys{});
  EXPECT_EQ(KeysFromText("\xC3", 0), Keys{});
  EXPECT_EQ(KeysFromText("\xE2\x82", 0), Keys{});
  // A continuation byte lies in 80h to BFh, so x can't complete what C3h opens: the lead byte is
  // dropped and x is read as a character of its own.
  EXPECT_EQ(KeysFromText("\xC3x", 0), (Keys{{'x', 0}}));
}

}  // namespace
}  // namespace dravik13::platform::window
