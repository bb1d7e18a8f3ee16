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

// The make code of the PC key in the place of a page's key: `code` is the DOM
// event's code, the key's place on the keyboard whatever its layout types
// ("KeyA", "Digit1", "ArrowLeft", "ShiftLeft", "Space"). 0 for a key the PC
// keyboard has no code for.
uint8_t PcMakeCodeForPageCode(std::string_view code);
// Whether the keyboard sends the prefix E0h before that key's codes: the grey
// keys beside the main block and the right Ctrl and Alt.
bool IsGreyPageCode(std::string_view code);

}  // namespace dravik13::platform::web
