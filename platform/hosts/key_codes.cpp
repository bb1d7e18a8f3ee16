#include "platform/hosts/key_codes.h"

#include <array>
#include <cctype>
#include <string>

namespace platform {
namespace {

// The US keyboard's character rows, unshifted and shifted, each beginning at
// the scan code of its first key.
struct KeyRow {
  std::string_view plain;
  std::string_view shifted;
  uint8_t firstScan;
};
constexpr std::array<KeyRow, 4> kRows{{
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
}};

struct NamedKey {
  std::string_view name;
  KeyCode key;
};
constexpr std::array<NamedKey, 27> kNamedKeys{{
    {"enter", kEnterKey}, {"esc", kEscKey},    {"backspace", kBackspaceKey},
    {"space", kSpaceKey}, {"tab", kTabKey},    {"up", {0, 0x48}},
    {"down", {0, 0x50}},  {"left", {0, 0x4B}}, {"right", {0, 0x4D}},
    {"pgup", {0, 0x49}},  {"pgdn", {0, 0x51}}, {"home", {0, 0x47}},
    {"end", {0, 0x4F}},   {"ins", {0, 0x52}},  {"del", {0, 0x53}},
    {"f1", {0, 0x3B}},    {"f2", {0, 0x3C}},   {"f3", {0, 0x3D}},
    {"f4", {0, 0x3E}},    {"f5", {0, 0x3F}},   {"f6", {0, 0x40}},
    {"f7", {0, 0x41}},    {"f8", {0, 0x42}},   {"f9", {0, 0x43}},
    {"f10", {0, 0x44}},   {"f11", {0, 0x85}},  {"f12", {0, 0x86}},
}};

}  // namespace

std::optional<KeyCode> KeyForCharacter(char character) {
  if (character == ' ') return kSpaceKey;
  for (const KeyRow& row : kRows) {
    for (std::string_view keys : {row.plain, row.shifted}) {
      size_t at = keys.find(character);
      if (at != std::string_view::npos)
        return KeyCode{uint8_t(character), uint8_t(row.firstScan + at)};
    }
  }
  return std::nullopt;
}

std::optional<KeyCode> KeyNamed(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const NamedKey& named : kNamedKeys)
    if (named.name == lower) return named.key;
  return std::nullopt;
}

}  // namespace platform
