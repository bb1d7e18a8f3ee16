/*
 * Finds the PC key for a browser key event in two ways: by the character or name it gives, and by
 * its place on the keyboard. PcKeyForPageKey goes the first way and heeds the modifiers;
 * PcMakeCodeForPageCode and IsGreyPageCode go the second and take none. Both place lookups try a
 * fixed table first and fall back on PcKeyInPlace, so they judge a code outside their tables by
 * the same key.
 */
#include "platform/hosts/web/page_keys.h"

#include <algorithm>
#include <array>
#include <utility>

namespace dravik13::platform::web {
namespace {

// DOM key values against the names the PC keyboard table uses.
constexpr std::array<std::pair<std::string_view, std::string_view>, 27> kNamedKeys{{
    {"Enter", "enter"},    {"Escape", "esc"},     {"Backspace", "backspace"},
    {" ", "space"},        {"Tab", "tab"},        {"ArrowUp", "up"},
    {"ArrowDown", "down"}, {"ArrowLeft", "left"}, {"ArrowRight", "right"},
    {"PageUp", "pgup"},    {"PageDown", "pgdn"},  {"Home", "home"},
    {"End", "end"},        {"Insert", "ins"},     {"Delete", "del"},
    {"F1", "f1"},          {"F2", "f2"},          {"F3", "f3"},
    {"F4", "f4"},          {"F5", "f5"},          {"F6", "f6"},
    {"F7", "f7"},          {"F8", "f8"},          {"F9", "f9"},
    {"F10", "f10"},        {"F11", "f11"},        {"F12", "f12"},
}};

// The view returned points at a string literal in the table, so it outlives the call.
std::optional<std::string_view> PcNameOf(std::string_view key) {
  for (const auto& [page, pc] : kNamedKeys)
    if (page == key) return pc;
  return std::nullopt;
}

// The keys that type punctuation, by the character each types on a US
// keyboard without Shift; the modifiers and the keypad, by their make codes.
constexpr std::array<std::pair<std::string_view, char>, 11> kPunctuationCodes{{
    {"Minus", '-'},
    {"Equal", '='},
    {"BracketLeft", '['},
    {"BracketRight", ']'},
    {"Semicolon", ';'},
    {"Quote", '\''},
    {"Backquote", '`'},
    {"Backslash", '\\'},
    {"Comma", ','},
    {"Period", '.'},
    {"Slash", '/'},
}};
// Left and right Ctrl share 0x1D here, as both Alts share 0x38; only IsGreyPageCode tells the two
// sides apart.
constexpr std::array<std::pair<std::string_view, uint8_t>, 23> kCodesByPlace{{
    {"ShiftLeft", 0x2A},    {"ShiftRight", 0x36},     {"ControlLeft", 0x1D},
    {"ControlRight", 0x1D}, {"AltLeft", 0x38},        {"AltRight", 0x38},
    {"CapsLock", 0x3A},     {"Numpad7", 0x47},        {"Numpad8", 0x48},
    {"Numpad9", 0x49},      {"NumpadSubtract", 0x4A}, {"Numpad4", 0x4B},
    {"Numpad5", 0x4C},      {"Numpad6", 0x4D},        {"NumpadAdd", 0x4E},
    {"Numpad1", 0x4F},      {"Numpad2", 0x50},        {"Numpad3", 0x51},
    {"Numpad0", 0x52},      {"NumpadDecimal", 0x53},  {"NumpadMultiply", 0x37},
    {"NumpadDivide", 0x35}, {"NumpadEnter", 0x1C},
}};
// Those of them the keyboard sends after E0h.
constexpr std::array<std::string_view, 4> kGreyPlaces{"ControlRight", "AltRight", "NumpadDivide",
                                                      "NumpadEnter"};

// The key in the place `code` names, as the US keyboard table has it.
std::optional<KeyCode> PcKeyInPlace(std::string_view code) {
  // The length test comes first, so code[3] is there to read. "KeyQ" gives 'Q' - 'A' = 16, and 'a'
  // + 16 is 'q', the key without Shift.
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
    return KeyForCharacter(char(code[3] - 'A' + 'a'));
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
    return KeyForCharacter(code[5]);
  // Space is the one named key whose code differs from its key value " ", so it is matched here,
  // and the test below keeps " " from passing as a code.
  if (code == "Space") return kSpaceKey;
  // The named keys' codes are their key values.
  if (code != " ")
    if (std::optional<std::string_view> name = PcNameOf(code)) return KeyNamed(*name);
  for (const auto& [place, character] : kPunctuationCodes)
    if (place == code) return KeyForCharacter(character);
  return std::nullopt;
}

}  // namespace

// The table goes first because modifiers and keypad keys have no entry in PcKeyInPlace; 0 stands
// for no key.
uint8_t PcMakeCodeForPageCode(std::string_view code) {
  for (const auto& [place, make] : kCodesByPlace)
    if (place == code) return make;
  const std::optional<KeyCode> key = PcKeyInPlace(code);
  return key ? MakeCodeOf(*key) : 0;
}

bool IsGreyPageCode(std::string_view code) {
  if (std::find(kGreyPlaces.begin(), kGreyPlaces.end(), code) != kGreyPlaces.end()) return true;
  const std::optional<KeyCode> key = PcKeyInPlace(code);
  return key && IsGreyCluster(*key);
}

// Names are looked up first: " " is a single character too, but must be found as "space".
std::optional<KeyCode> PcKeyForPageKey(std::string_view key, Modifiers held) {
  if (std::optional<std::string_view> name = PcNameOf(key)) return KeyWithModifiers(*name, held);
  // Longer values left over are names such as "Shift", or characters of several UTF-8 bytes.
  if (key.size() != 1) return std::nullopt;
  // Shift needs no handling here, since the character already shows it: "A" comes as 'A'.
  if (!held.ctrl && !held.alt) return KeyForCharacter(key[0]);
  return KeyWithModifiers(key, held);
}

}  // namespace dravik13::platform::web
