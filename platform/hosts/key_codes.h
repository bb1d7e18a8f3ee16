#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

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

// The key called `name` (case-insensitive): enter, esc, backspace, space, tab,
// up, down, left, right, pgup, pgdn, home, end, ins, del, f1..f12.
std::optional<KeyCode> KeyNamed(std::string_view name);

// Keys with a character of their own.
constexpr KeyCode kEnterKey{13, 0x1C};
constexpr KeyCode kEscKey{27, 0x01};
constexpr KeyCode kBackspaceKey{8, 0x0E};
constexpr KeyCode kTabKey{9, 0x0F};
constexpr KeyCode kSpaceKey{' ', 0x39};

}  // namespace platform
