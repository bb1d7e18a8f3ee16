/*
 * Turns a character or key name, with the modifiers held, into the character and scan code pair of
 * the BIOS keyboard buffer, using constant tables. KeyWithModifiers finds the plain key first,
 * through KeyForCharacter or KeyNamed, then hands it to at most one of WithCtrl, WithAlt and
 * WithShift, which compute or look up the changed pair. An empty optional from any of these steps
 * reaches the caller as "no such key". No call changes any state, so they need no order.
 */
#include "platform/hosts/key_codes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <string>

#include "platform/drivers/keyboard.h"

namespace dravik13::platform {
namespace {

// The US keyboard's character rows, unshifted and shifted, each beginning at
// the scan code of its first key.
struct KeyRow {
  // A character and its shifted partner share an index, and the scan code is firstScan plus that
  // index, so both strings must be equally long and in keyboard order: w, at index 1, has scan 10h
  // + 1 = 11h.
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
// Names must be lower case here, because KeyNamed lowers its input before comparing.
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

struct ScanPair {
  uint8_t from;
  uint8_t to;
};

template <size_t N>
std::optional<uint8_t> Lookup(const std::array<ScanPair, N>& table, uint8_t scan) {
  for (const ScanPair& pair : table)
    if (pair.from == scan) return pair.to;
  return std::nullopt;
}

// F11 and F12 lie outside the unbroken run F1 to F10, so the modifier functions reach them through
// the tables, not by arithmetic.
constexpr uint8_t kF1Scan = 0x3B, kF10Scan = 0x44, kF11Scan = 0x85, kF12Scan = 0x86;
constexpr uint8_t kTabScan = 0x0F;

bool IsLetter(uint8_t ascii) { return std::isalpha(ascii) != 0; }

// The extended keys with Ctrl held: the scan code each gives instead.
constexpr std::array<ScanPair, 13> kCtrlExtended{{
    {0x4B, 0x73},
    {0x4D, 0x74},
    {0x47, 0x77},
    {0x4F, 0x75},
    {0x49, 0x84},
    {0x51, 0x76},
    {0x48, 0x8D},
    {0x50, 0x91},
    {0x52, 0x92},
    {0x53, 0x93},
    {kF11Scan, 0x89},
    {kF12Scan, 0x8A},
    {kTabScan, 0x94},
}};
// The keys of the main block that have a control character, by scan code.
constexpr std::array<ScanPair, 10> kCtrlCharacters{{
    {0x1A, 0x1B},
    {0x2B, 0x1C},
    {0x1B, 0x1D},
    {0x07, 0x1E},
    {0x0C, 0x1F},
    {0x03, 0x00},
    {0x1C, 0x0A},
    {0x0E, 0x7F},
    {0x39, 0x20},
    {0x01, 0x1B},
}};
// With Alt held, the extended keys' scan codes, and the keys that give ascii
// 0 with a scan code of their own.
constexpr std::array<ScanPair, 13> kAltExtended{{
    {0x48, 0x98},
    {0x50, 0xA0},
    {0x4B, 0x9B},
    {0x4D, 0x9D},
    {0x47, 0x97},
    {0x4F, 0x9F},
    {0x49, 0x99},
    {0x51, 0xA1},
    {0x52, 0xA2},
    {0x53, 0xA3},
    {kF11Scan, 0x8B},
    {kF12Scan, 0x8C},
    {kTabScan, 0xA5},
}};
// Keys that keep their scan code under Alt and lose their character.
constexpr std::array<uint8_t, 12> kAltSameScan{0x1A, 0x1B, 0x27, 0x28, 0x29, 0x2B,
                                               0x33, 0x34, 0x35, 0x0E, 0x1C, 0x01};
// Tab maps to its own scan code so that WithShift drops its character: Shift+Tab is ascii 0, scan
// 0Fh.
constexpr std::array<ScanPair, 3> kShiftExtended{{
    {kF11Scan, 0x87},
    {kF12Scan, 0x88},
    {kTabScan, kTabScan},
}};

bool IsFunctionKey(KeyCode key) {
  return key.ascii == 0 && key.scan >= kF1Scan && key.scan <= kF10Scan;
}

std::optional<KeyCode> WithCtrl(KeyCode key) {
  // Both cases fold to one code: z and Z give 122 - 97 + 1 = 26 (1Ah), with the scan code kept.
  if (IsLetter(key.ascii)) return KeyCode{uint8_t(std::tolower(key.ascii) - 'a' + 1), key.scan};
  if (IsFunctionKey(key)) return KeyCode{0, uint8_t(key.scan - kF1Scan + 0x5E)};
  // Tab has a character but its Ctrl code is in the extended table; without the scan test it would
  // fall through to kCtrlCharacters, which has no entry for it.
  if (key.ascii == 0 || key.scan == kTabScan) {
    if (auto scan = Lookup(kCtrlExtended, key.scan)) return KeyCode{0, *scan};
    return std::nullopt;
  }
  // The lookup goes by scan code, so 2 and @ give the same result, ascii 0 with scan 03h. That
  // zero is a found value, distinct from nullopt.
  if (auto ascii = Lookup(kCtrlCharacters, key.scan)) return KeyCode{*ascii, key.scan};
  return std::nullopt;
}

std::optional<KeyCode> WithAlt(KeyCode key) {
  constexpr uint8_t kDigitRowFirst = 0x02, kDigitRowLast = 0x0D, kAltDigitFirst = 0x78;
  if (IsLetter(key.ascii)) return KeyCode{0, key.scan};
  if (IsFunctionKey(key)) return KeyCode{0, uint8_t(key.scan - kF1Scan + 0x68)};
  // The row maps in order from 78h: 1 gives 78h and =, the last key, 78h + 0Bh = 83h.
  if (key.ascii != 0 && key.scan >= kDigitRowFirst && key.scan <= kDigitRowLast)
    return KeyCode{0, uint8_t(key.scan - kDigitRowFirst + kAltDigitFirst)};
  // Space keeps its character under Alt; no table below lists it, so without this line it would
  // give nothing.
  if (key == kSpaceKey) return key;
  if (auto scan = Lookup(kAltExtended, key.scan)) return KeyCode{0, *scan};
  for (uint8_t same : kAltSameScan)
    if (key.scan == same) return KeyCode{0, key.scan};
  return std::nullopt;
}

// Must run on the plain key: F1 becomes 54h here, a code outside the F1 to F10 range that a second
// pass would no longer recognise.
std::optional<KeyCode> WithShift(KeyCode key) {
  if (IsFunctionKey(key)) return KeyCode{0, uint8_t(key.scan - kF1Scan + 0x54)};
  if (auto scan = Lookup(kShiftExtended, key.scan)) return KeyCode{0, *scan};
  for (const KeyRow& row : kRows) {
    const size_t at = row.plain.find(char(key.ascii));
    if (key.ascii != 0 && at != std::string_view::npos)
      return KeyCode{uint8_t(row.shifted[at]), key.scan};
  }
  return key;  // already shifted, or a key Shift does not change
}

}  // namespace

// The character is kept as given, so 'A' and 'a' share scan 1Eh but differ in ascii.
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

bool TypedWithShift(char character) {
  for (const KeyRow& row : kRows)
    if (row.shifted.find(character) != std::string_view::npos) return true;
  return false;
}

// The views point at string literals and stay valid for the whole run. The array must be as long
// as kNamedKeys, or the copy would write past its end.
const std::array<std::string_view, 27> kKeyNames = [] {
  std::array<std::string_view, 27> names{};
  for (size_t i = 0; i < kNamedKeys.size(); ++i) names[i] = kNamedKeys[i].name;
  return names;
}();

bool IsGreyCluster(KeyCode key) {
  constexpr uint8_t kCluster[] = {0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53};
  // A keypad digit shares its scan code with a cluster key but carries a character, so ascii must
  // be 0.
  return key.ascii == 0 &&
         std::find(std::begin(kCluster), std::end(kCluster), key.scan) != std::end(kCluster);
}

// Expects a key without modifiers: the F11 and F12 codes under Shift, Ctrl or Alt are not
// translated back.
uint8_t MakeCodeOf(KeyCode key) {
  if (key.scan == 0x85) return 0x57;
  if (key.scan == 0x86) return 0x58;
  return key.scan;
}

std::optional<KeyCode> KeyNamed(std::string_view name) {
  std::string lower(name);
  // The cast matters where char is signed: tolower is undefined for negative values other than
  // EOF.
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const NamedKey& named : kNamedKeys)
    if (named.name == lower) return named.key;
  return std::nullopt;
}

std::optional<KeyCode> KeyWithModifiers(std::string_view name, Modifiers held) {
  // One character is looked up as itself, so its case counts when nothing is held; an empty name
  // goes to KeyNamed and matches nothing.
  std::optional<KeyCode> key = name.size() == 1 ? KeyForCharacter(name[0]) : KeyNamed(name);
  if (!key) return std::nullopt;
  if (held.ctrl && held.alt) return std::nullopt;
  // Shift changes nothing that Ctrl or Alt gives; it only shows in the flags.
  if (held.ctrl) return WithCtrl(*key);
  if (held.alt) return WithAlt(*key);
  if (held.shift) return WithShift(*key);
  return key;
}

uint8_t ShiftFlagsOf(Modifiers held) {
  uint8_t flags = 0;
  if (held.shift) flags |= shift_flags::kLeftShift;
  if (held.ctrl) flags |= shift_flags::kCtrl;
  if (held.alt) flags |= shift_flags::kAlt;
  return flags;
}

}  // namespace dravik13::platform
