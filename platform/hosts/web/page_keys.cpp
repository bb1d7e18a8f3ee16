#include "platform/hosts/web/page_keys.h"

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

std::optional<std::string_view> PcNameOf(std::string_view key) {
  for (const auto& [page, pc] : kNamedKeys)
    if (page == key) return pc;
  return std::nullopt;
}

}  // namespace

std::optional<KeyCode> PcKeyForPageKey(std::string_view key, Modifiers held) {
  if (std::optional<std::string_view> name = PcNameOf(key)) return KeyWithModifiers(*name, held);
  if (key.size() != 1) return std::nullopt;
  if (!held.ctrl && !held.alt) return KeyForCharacter(key[0]);
  return KeyWithModifiers(key, held);
}

}  // namespace dravik13::platform::web
