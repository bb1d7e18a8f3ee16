/*
 * Turns SDL's keys, modifiers and typed text into a PC keyboard's scan codes, characters and shift
 * flags, by lookup in constant tables with no state kept between calls. A key press goes through
 * KeyFromKeyPress, which answers only for keys that type no text; what the others type comes
 * through KeysFromText. PcMakeCode and IsGreyKey serve the raw side: the code a key sends and
 * whether a prefix goes before it.
 */
#include "platform/hosts/window/key_translation.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "platform/drivers/keyboard.h"
#include "platform/hosts/key_codes.h"

namespace dravik13::platform::window {
namespace {

constexpr uint8_t kNumLockOn = 0x20, kCapsLockOn = 0x40;

// Code page 437 above 7Fh, as Unicode: what the PC's font shows for each code.
constexpr std::array<char32_t, 128> kCodePage437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// PC scan codes (set 1) of the main block, by the letter, digit or key.
constexpr std::array<uint8_t, 26> kLetterScans = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// The keypad's Enter and '/' share 1Ch and 35h with their twins in the main block, so the code
// alone cannot tell them apart; IsGreyKey does.
constexpr std::pair<SDL_Scancode, uint8_t> kOtherScans[] = {
    {SDL_SCANCODE_RETURN, 0x1C},       {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_BACKSPACE, 0x0E},    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_SPACE, 0x39},        {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},       {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_NONUSHASH, 0x2B},    {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},   {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_COMMA, 0x33},        {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},        {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_KP_DIVIDE, 0x35},    {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_KP_MINUS, 0x4A},     {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_ENTER, 0x1C},     {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50},         {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_4, 0x4B},         {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D},         {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48},         {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_0, 0x52},         {SDL_SCANCODE_KP_PERIOD, 0x53},
};

// Keys that type no text and reach the program as a character of their own.
constexpr std::pair<SDL_Keycode, PcKey> kControlKeys[] = {
    {SDLK_RETURN, {13, 0x1C}}, {SDLK_KP_ENTER, {13, 0x1C}}, {SDLK_BACKSPACE, {8, 0x0E}},
    {SDLK_ESCAPE, {27, 0x01}}, {SDLK_TAB, {9, 0x0F}},
};

// The extended keys: ascii 0 and the scan code.
constexpr std::pair<SDL_Keycode, uint8_t> kExtendedKeys[] = {
    {SDLK_UP, 0x48},     {SDLK_DOWN, 0x50},     {SDLK_LEFT, 0x4B}, {SDLK_RIGHT, 0x4D},
    {SDLK_PAGEUP, 0x49}, {SDLK_PAGEDOWN, 0x51}, {SDLK_HOME, 0x47}, {SDLK_END, 0x4F},
    {SDLK_INSERT, 0x52}, {SDLK_DELETE, 0x53},   {SDLK_F1, 0x3B},   {SDLK_F2, 0x3C},
    {SDLK_F3, 0x3D},     {SDLK_F4, 0x3E},       {SDLK_F5, 0x3F},   {SDLK_F6, 0x40},
    {SDLK_F7, 0x41},     {SDLK_F8, 0x42},       {SDLK_F9, 0x43},   {SDLK_F10, 0x44},
    {SDLK_F11, 0x85},    {SDLK_F12, 0x86},
};

// With Num Lock off the keypad's digits are the extended keys drawn on them.
constexpr std::pair<SDL_Keycode, uint8_t> kKeypadNavigation[] = {
    {SDLK_KP_8, 0x48}, {SDLK_KP_2, 0x50},      {SDLK_KP_4, 0x4B}, {SDLK_KP_6, 0x4D},
    {SDLK_KP_9, 0x49}, {SDLK_KP_3, 0x51},      {SDLK_KP_7, 0x47}, {SDLK_KP_1, 0x4F},
    {SDLK_KP_0, 0x52}, {SDLK_KP_PERIOD, 0x53},
};

// Binding by reference makes the result point into the table itself, so a table must outlive the
// use of it. A null result means the key is absent, which keeps it distinct from a stored value of
// 0.
template <typename Table, typename Key>
auto Find(const Table& table, Key key) -> const decltype(table[0].second)* {
  for (const auto& [from, to] : table)
    if (from == key) return &to;
  return nullptr;
}

// Control characters and 7Fh give nothing, and neither does the U+FFFD of a broken sequence, so
// KeysFromText drops them. Above 7Fh the place in the table is the code: U+00E9 stands at index 2
// and gives 82h.
std::optional<uint8_t> CodePage437(char32_t character) {
  if (character >= 0x20 && character < 0x7F) return uint8_t(character);
  for (size_t i = 0; i < kCodePage437High.size(); ++i)
    if (kCodePage437High[i] == character) return uint8_t(0x80 + i);
  return std::nullopt;
}

// The next character of UTF-8 text, or U+FFFD for a broken sequence.
char32_t NextCharacter(const unsigned char*& at) {
  unsigned char lead = *at++;
  if (lead < 0x80) return lead;
  // A byte from 80h to BFh cannot start a character, hence -1; only that one byte is then
  // consumed.
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (more < 0) return 0xFFFD;
  // Keeps the lead byte's payload bits: five, four or three for one, two or three bytes to follow.
  // C3h A9h gives 3, then 3 << 6 | 29h = E9h.
  char32_t character = lead & (0x3F >> more);
  for (int i = 0; i < more; ++i) {
    // The byte that does not fit stays unread and starts the next character. The closing zero
    // fails this test too, so a sequence cut short never runs past the end of the text.
    if ((*at & 0xC0) != 0x80) return 0xFFFD;
    character = character << 6 | (*at++ & 0x3F);
  }
  return character;
}

}  // namespace

uint8_t PcScanCode(SDL_Scancode where) {
  if (where >= SDL_SCANCODE_A && where <= SDL_SCANCODE_Z)
    return kLetterScans[where - SDL_SCANCODE_A];
  // SDL numbers the digit row 1 to 9 and then 0, as the PC does, so 1 gives 02h and 0 gives 0Bh.
  if (where >= SDL_SCANCODE_1 && where <= SDL_SCANCODE_0)
    return uint8_t(0x02 + (where - SDL_SCANCODE_1));
  const uint8_t* scan = Find(kOtherScans, where);
  return scan ? *scan : 0;
}

uint8_t PcMakeCode(SDL_Keycode key, SDL_Scancode where) {
  static constexpr std::pair<SDL_Keycode, uint8_t> kMakeOnly[] = {
      {SDLK_LSHIFT, 0x2A}, {SDLK_RSHIFT, 0x36}, {SDLK_LCTRL, 0x1D},
      {SDLK_RCTRL, 0x1D},  {SDLK_LALT, 0x38},   {SDLK_RALT, 0x38},
      {SDLK_F11, 0x57},    {SDLK_F12, 0x58},    {SDLK_CAPSLOCK, 0x3A}};
  // This table must be asked first: F11 and F12 send 57h and 58h, while kExtendedKeys holds 85h
  // and 86h, the codes KeyFromKeyPress delivers for them.
  if (const uint8_t* scan = Find(kMakeOnly, key)) return *scan;
  if (const uint8_t* scan = Find(kExtendedKeys, key)) return *scan;
  return PcScanCode(where);
}

bool IsGreyKey(SDL_Keycode key) {
  // The function keys of kExtendedKeys stay out, since their codes have no keypad twin. Left is
  // in: it shares 4Bh with the keypad's 4.
  static constexpr SDL_Keycode kGrey[] = {
      SDLK_UP,  SDLK_DOWN,   SDLK_LEFT,   SDLK_RIGHT, SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_HOME,
      SDLK_END, SDLK_INSERT, SDLK_DELETE, SDLK_RCTRL, SDLK_RALT,   SDLK_KP_ENTER, SDLK_KP_DIVIDE};
  return std::find(std::begin(kGrey), std::end(kGrey), key) != std::end(kGrey);
}

std::optional<PcKey> KeyFromKeyPress(SDL_Keycode key, SDL_Scancode where, uint16_t modifiers) {
  // Tested before any modifier, so Enter gives 13 even with Ctrl or Alt held.
  if (const PcKey* control = Find(kControlKeys, key)) return *control;
  if (const uint8_t* scan = Find(kExtendedKeys, key)) return PcKey{0, *scan};
  // With Num Lock on the keypad's digits match nothing further down either, and their characters
  // are left to come as text.
  if (!(modifiers & KMOD_NUM))
    if (const uint8_t* scan = Find(kKeypadNavigation, key)) return PcKey{0, *scan};
  bool ctrlOnly = (modifiers & KMOD_CTRL) && !(modifiers & (KMOD_ALT | KMOD_MODE));
  // The character follows the layout and the scan code the key's position: Ctrl+Z on a German
  // keyboard, where Z sits at SDL's Y, gives 26 with 15h.
  if (ctrlOnly && key >= SDLK_a && key <= SDLK_z)
    return PcKey{uint8_t(key - SDLK_a + 1), PcScanCode(where)};
  // The left Alt with a key of the main block; the right one may be AltGr,
  // which types text of its own.
  bool leftAltOnly = (modifiers & KMOD_LALT) && !(modifiers & (KMOD_CTRL | KMOD_RALT | KMOD_MODE));
  // The bounds leave out the space bar and everything outside printable ASCII, so the cast to char
  // below loses nothing.
  if (leftAltOnly && key > 0x20 && key < 0x7F) {
    const char character = char(key);
    if (auto pc = KeyWithModifiers(std::string_view(&character, 1), Modifiers{.alt = true}))
      return PcKey{pc->ascii, pc->scan};
  }
  return std::nullopt;
}

std::vector<PcKey> KeysFromText(const char* utf8, uint8_t scan) {
  std::vector<PcKey> keys;
  auto at = reinterpret_cast<const unsigned char*>(utf8);
  // `utf8` must not be null and must end in a zero byte. Each character found carries the same
  // scan code, and one the code page lacks is skipped without ending the loop: "é€" gives the
  // single key 82h.
  while (*at)
    if (auto code = CodePage437(NextCharacter(at))) keys.push_back(PcKey{*code, scan});
  return keys;
}

}  // namespace dravik13::platform::window

namespace dravik13::platform::window {

// Either Ctrl sets the one Ctrl flag, and either Alt the one Alt flag; only the Shifts are told
// apart. The lock bits follow the switches, not the keys being held: both on add 60h.
uint8_t PcShiftFlags(uint16_t modifiers) {
  uint8_t flags = 0;
  if (modifiers & KMOD_RSHIFT) flags |= shift_flags::kRightShift;
  if (modifiers & KMOD_LSHIFT) flags |= shift_flags::kLeftShift;
  if (modifiers & KMOD_CTRL) flags |= shift_flags::kCtrl;
  if (modifiers & KMOD_ALT) flags |= shift_flags::kAlt;
  if (modifiers & KMOD_NUM) flags |= kNumLockOn;
  if (modifiers & KMOD_CAPS) flags |= kCapsLockOn;
  return flags;
}

}  // namespace dravik13::platform::window
