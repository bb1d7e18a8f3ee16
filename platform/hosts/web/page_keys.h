#pragma once

#include <optional>
#include <string_view>

#include "platform/hosts/key_codes.h"

namespace dravik13::platform::web {

// The PC key for a page's key press: `key` is the DOM event's key value ("a",
// "A", "Enter", "ArrowUp", "F5", " "), `held` the modifiers it came with.
// A printable character without Ctrl or Alt is the character typed (so the
// page's keyboard layout holds); with them, and for the named keys, the PC
// keyboard's codes for the combination. Nothing for a key the PC has no code
// for (Shift alone, a dead key, Ctrl+Alt+A).
std::optional<KeyCode> PcKeyForPageKey(std::string_view key, Modifiers held);

}  // namespace dravik13::platform::web
