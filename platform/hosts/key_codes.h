#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace dravik13::platform {

// A key as the BIOS keyboard buffer holds it: the character and the key's scan
// code. Extended keys (arrows, page keys, F1..F12, Home/End/Ins/Del) have no
// character and carry 0 in `ascii`.
struct KeyCode {
  uint8_t ascii = 0;
  uint8_t scan = 0;
  friend constexpr bool operator==(KeyCode, KeyCode) = default;
};

// The key that types this printable character (20h..7Eh) on a US keyboard, or
// nothing for any other byte.
std::optional<KeyCode> KeyForCharacter(char character);

// Whether a US keyboard types this character with Shift held ('A', '!').
bool TypedWithShift(char character);

// The key called `name` (case-insensitive): enter, esc, backspace, space, tab,
// up, down, left, right, pgup, pgdn, home, end, ins, del, f1..f12.
std::optional<KeyCode> KeyNamed(std::string_view name);
// Those names, in that order.
extern const std::array<std::string_view, 27> kKeyNames;

// What the keyboard controller sends for the key going down: its scan code,
// but for F11 and F12, whose BIOS codes (85h, 86h) are not the keyboard's
// (57h, 58h).
uint8_t MakeCodeOf(KeyCode key);

// Whether `key` is one of the cluster beside the main block (arrows, Home,
// End, Page Up and Down, Insert, Delete), which KeyNamed names: grey keys,
// whose codes the keyboard controller sends after kGreyKeyPrefix.
bool IsGreyCluster(KeyCode key);
constexpr uint8_t kGreyKeyPrefix = 0xE0;

// The modifier keys held with a key.
struct Modifiers {
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
};

// The key `name` (a single printable character, or a name as for KeyNamed)
// typed while `held` are down, as the PC keyboard gives it: Ctrl with a
// letter gives its control character (Ctrl+Z is 1Ah), Alt with a letter or a
// digit gives ascii 0 and a scan code of its own, Shift gives the key's other
// character, and the extended keys have their Ctrl, Alt and Shift codes.
// Nothing for a combination the keyboard has no code for (Ctrl+1, Ctrl+Alt+A).
// A character names its key, so Ctrl+A and Ctrl+a are the same key.
std::optional<KeyCode> KeyWithModifiers(std::string_view name, Modifiers held);

// The BIOS shift flags of `held` (the left Shift stands for Shift).
uint8_t ShiftFlagsOf(Modifiers held);

// Keys with a character of their own.
constexpr KeyCode kEnterKey{13, 0x1C};
constexpr KeyCode kEscKey{27, 0x01};
constexpr KeyCode kBackspaceKey{8, 0x0E};
constexpr KeyCode kTabKey{9, 0x0F};
constexpr KeyCode kSpaceKey{' ', 0x39};

}  // namespace dravik13::platform
