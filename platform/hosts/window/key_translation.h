#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace dravik13::platform::window {

// A key as the PC keyboard delivers it: a character and the key's scan code,
// or for the extended keys ascii 0 and the scan code.
struct PcKey {
  uint8_t ascii = 0;
  uint8_t scan = 0;
  bool operator==(const PcKey&) const = default;
};

// The PC key for a key press that types no text: Enter, Backspace, Esc, Tab,
// the extended keys, Ctrl with a letter, the left Alt with a letter, digit or
// sign (whose text the host then drops). Keys that type text give nothing here
// (their characters come as text, as the desktop's layout typed them), nor do
// keys the PC keyboard has no code for.
std::optional<PcKey> KeyFromKeyPress(SDL_Keycode key, SDL_Scancode where, uint16_t modifiers);

// The PC keys for a piece of typed text (UTF-8): one for each character that
// code page 437 has, each with `scan`, the scan code of the key that typed it.
std::vector<PcKey> KeysFromText(const char* utf8, uint8_t scan);

// The BIOS shift flags of SDL's modifier state: Shift, Ctrl, Alt and the
// Num Lock and Caps Lock switches.
uint8_t PcShiftFlags(uint16_t modifiers);

// The PC scan code of a key of the main block, 0 for keys it has not.
uint8_t PcScanCode(SDL_Scancode where);

// The make code a PC keyboard sends for the key (its break code adds 80h):
// the main block, the grey keys (as their keypad twins: Left is 4Bh), F1 to
// F12 and the modifiers; 0 for keys it has not.
uint8_t PcMakeCode(SDL_Keycode key, SDL_Scancode where);
// Whether the keyboard sends the prefix E0h before the key's codes: the grey
// keys beside the main block, the right Ctrl and Alt, and the keypad's Enter
// and '/'.
bool IsGreyKey(SDL_Keycode key);

}  // namespace dravik13::platform::window
