/*
 * Turns script text into the steps a host performs, and steps back into script lines. LoadScript
 * reads a file of limited size, and ParseScript cuts the text into lines, drops comments and hands
 * each command word with its remainder to a LineParser, which appends steps or returns an error
 * text. A bad line does not stop the parse, but LoadScript gives no script if there was one.
 * FormatScriptStep goes the other way; for a key it tries candidate lines through the same parser
 * until one gives the key back.
 */
#include "platform/hosts/headless/script.h"

#include <cctype>
#include <charconv>
#include <ostream>

#include "platform/drivers/mouse_driver.h"
#include "platform/host_files.h"

namespace dravik13::platform {
namespace {

using Kind = ScriptStep::Kind;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A '#' begins a comment at the start of the line or after a blank, so that
// "type a#b" and "screenshot x#1.bmp" keep theirs.
std::string_view WithoutComment(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || IsBlank(line[i - 1]))) return line.substr(0, i);
  return line;
}

// Cuts the first word off `text` and leaves the remainder there, trimmed: "a  b c" returns "a" and
// leaves "b c". Callers find missing arguments by an empty word and surplus ones by a remainder
// that is not empty.
std::string_view NextWord(std::string_view& text) {
  text = TrimBlanks(text);
  size_t end = 0;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  std::string_view word = text.substr(0, end);
  text = TrimBlanks(text.substr(end));
  return word;
}

// Only `text` is lowered, so `prefix` must be given in lower case. The cast is needed because
// tolower is undefined for negative char values.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// The number must fill the whole word and fit the type: for a uint8_t in base 16, "1b" is taken,
// while "100", "0x1b" and an empty word give nothing.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view word, int base = 10) {
  Number value{};
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  if (error != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// The modifier keys, which go down and up without typing anything.
struct ModifierKey {
  std::string_view name;
  uint8_t makeCode;
  uint8_t shiftFlag;
};
// The names are in lower case because StartsWithNoCase needs them so. HeldKeyLine recognises a
// modifier by its flag alone, so the flags must differ from each other and from 0.
constexpr ModifierKey kModifierKeys[] = {
    {"shift", 0x2A, 0x02}, {"ctrl", 0x1D, 0x04}, {"alt", 0x38, 0x08}};

// Parses one line into `steps`; gives the error message for a bad line.
class LineParser {
 public:
  LineParser(int line, std::vector<ScriptStep>& steps) : line_(line), steps_(steps) {}

  // Commands are matched exactly, in lower case. `rest` arrives trimmed at both ends but with its
  // inner blanks, which "type" and "screenshot" keep.
  std::optional<std::string> Parse(std::string_view command, std::string_view rest) {
    if (command == "type") return Type(rest);
    if (command == "key") return Key(rest);
    if (command == "down") return Held(Kind::KeyDown, rest);
    if (command == "up") return Held(Kind::KeyUp, rest);
    if (command == "move") return Move(rest);
    if (command == "press") return Button(Kind::Press, rest);
    if (command == "release") return Button(Kind::Release, rest);
    if (command == "keycode") return RawKey(rest);
    if (command == "scan") return Scan(rest);
    if (command == "wait") return Wait(rest);
    if (command == "quit") return Quit(rest);
    if (command == "screenshot") return Screenshot(rest);
    return "unknown command '" + std::string(command) +
           "' (expected type, key, keycode, down, up, scan, move, press, release, wait, quit "
           "or screenshot)";
  }

 private:
  // The reference is good only until the next step is appended, since the vector may move its
  // elements. The line number is kept so that a failure while the script runs can still name its
  // line.
  ScriptStep& Add(Kind kind) {
    ScriptStep& step = steps_.emplace_back();
    step.kind = kind;
    step.line = line_;
    return step;
  }

  void AddKey(KeyCode key, Modifiers held) {
    ScriptStep& step = Add(Kind::Key);
    step.key = key;
    step.shiftFlags = ShiftFlagsOf(held);
  }

  // The key an escape (\r, \b, \e, \s, \\, \#) stands for, by its name.
  static std::optional<std::string_view> EscapedName(char code) {
    switch (code) {
      case 'r':
        return "enter";
      case 'b':
        return "backspace";
      case 'e':
        return "esc";
      case 's':
        return "space";
      case '\\':
        return "\\";
      case '#':
        return "#";
      default:
        return std::nullopt;
    }
  }

  // Going through the key's name makes an escape in "type" the same key as that name on a "key"
  // line.
  static std::optional<KeyCode> Escaped(char code) {
    std::optional<std::string_view> name = EscapedName(code);
    return name ? KeyWithModifiers(*name, {}) : std::nullopt;
  }

  // Each character or escape becomes a key step of its own, so "type a\r" adds two. An error
  // halfway leaves the steps before it in place; ParseScript removes them.
  std::optional<std::string> Type(std::string_view text) {
    if (text.empty()) return "type needs the text to type";
    for (size_t i = 0; i < text.size(); ++i) {
      std::optional<KeyCode> key;
      if (text[i] == '\\') {
        if (i + 1 == text.size())
          return "type text ends in a lone '\\' (write \\\\ for a backslash)";
        key = Escaped(text[++i]);
        if (!key)
          return "unknown escape '\\" + std::string(1, text[i]) +
                 "' (expected \\r, \\b, \\e, \\s, \\\\ or \\#)";
      } else {
        key = KeyForCharacter(text[i]);
        if (!key)
          return "character " + std::to_string(static_cast<unsigned char>(text[i])) +
                 " cannot be typed (printable ASCII only)";
      }
      AddKey(*key, Modifiers{.shift = TypedWithShift(text[i])});
    }
    return std::nullopt;
  }

  // Strips the ctrl+, shift+ and alt+ in front of a key's name.
  static Modifiers TakeModifiers(std::string_view& name) {
    Modifiers held;
    // Passes repeat until one strips nothing, so the prefixes may come in any order:
    // "Alt+Shift+f1" loses "Alt+" in the first pass and "Shift+" in the second, leaving "f1". A
    // prefix is stripped only if something follows it, so "shift++" leaves "+" and "ctrl+" alone
    // stays as the name.
    for (bool found = true; found;) {
      found = false;
      for (auto [prefix, flag] : {std::pair{std::string_view("ctrl+"), &held.ctrl},
                                  std::pair{std::string_view("shift+"), &held.shift},
                                  std::pair{std::string_view("alt+"), &held.alt}}) {
        if (name.size() > prefix.size() && StartsWithNoCase(name, prefix)) {
          name.remove_prefix(prefix.size());
          *flag = found = true;
        }
      }
    }
    return held;
  }

  std::optional<std::string> Held(Kind kind, std::string_view rest) {
    const char* command = kind == Kind::KeyDown ? "down" : "up";
    std::string_view name = NextWord(rest);
    if (name.empty()) return std::string(command) + " needs a key name";
    if (!rest.empty())
      return std::string(command) + " takes one name, found extra '" + std::string(rest) + "'";
    for (const ModifierKey& modifier : kModifierKeys) {
      // The lengths must agree because StartsWithNoCase alone would also accept a longer name that
      // begins with "shift".
      if (name.size() == modifier.name.size() && StartsWithNoCase(name, modifier.name)) {
        ScriptStep& step = Add(kind);
        step.makeCode = modifier.makeCode;
        // For a modifier the step carries its flag and no key; HeldKeyLine relies on this to write
        // the name back.
        step.shiftFlags = modifier.shiftFlag;
        return std::nullopt;
      }
    }
    const std::optional<KeyCode> key = KeyWithModifiers(name, {});
    if (!key) return "unknown key '" + std::string(name) + "'";
    ScriptStep& step = Add(kind);
    step.key = *key;
    step.makeCode = MakeCodeOf(*key);
    // The names of the cluster beside the main block (left, home, del, ...)
    // name its grey keys, not the keypad's.
    step.grey = IsGreyCluster(*key);
    return std::nullopt;
  }

  std::optional<std::string> Key(std::string_view rest) {
    std::string_view name = NextWord(rest);
    if (name.empty()) return "key needs a key name (write \\# for the '#' key)";
    if (!rest.empty()) return "key takes one name, found extra '" + std::string(rest) + "'";
    // `name` is cut down and perhaps replaced below, so the messages quote this copy of what the
    // line said.
    const std::string written(name);
    Modifiers held = TakeModifiers(name);
    // The escape is looked for after the modifiers are gone, so "ctrl+\#" works too. A single
    // backslash is one character long and passes on as the key's own name.
    if (name.size() == 2 && name[0] == '\\') {
      std::optional<std::string_view> escaped = EscapedName(name[1]);
      if (!escaped) return "unknown key '" + written + "'";
      name = *escaped;
    }
    // A character typed with Shift comes with Shift held, as on the keyboard;
    // with Ctrl or Alt the character only names the key (ctrl+Z is ctrl+z).
    if (!held.ctrl && !held.alt && name.size() == 1 && TypedWithShift(name[0])) held.shift = true;
    const std::optional<KeyCode> key = KeyWithModifiers(name, held);
    if (!key) {
      // The second look-up, without modifiers, tells a known key that has no code in this
      // combination from a name that is not known at all.
      if (KeyWithModifiers(name, {})) return "the keyboard has no code for '" + written + "'";
      return "unknown key '" + written + "'";
    }
    AddKey(*key, held);
    return std::nullopt;
  }

  std::optional<std::string> RawKey(std::string_view rest) {
    std::optional<uint8_t> bytes[3];
    // A missing word is empty and parses to nothing, so too few bytes and malformed bytes meet the
    // same test below.
    for (std::optional<uint8_t>& byte : bytes) byte = ParseNumber<uint8_t>(NextWord(rest), 16);
    if (!bytes[0] || !bytes[1] || !bytes[2] || !rest.empty())
      return "keycode takes three hexadecimal bytes: keycode CHARACTER SCAN FLAGS";
    // Every key of the keyboard has a scan code; a zero would read as no key.
    if (*bytes[1] == 0) return "keycode needs a scan code other than 00";
    ScriptStep& step = Add(Kind::Key);
    step.key = KeyCode{*bytes[0], *bytes[1]};
    step.shiftFlags = *bytes[2];
    return std::nullopt;
  }

  std::optional<std::string> Scan(std::string_view rest) {
    std::optional<uint8_t> byte = ParseNumber<uint8_t>(NextWord(rest), 16);
    // An empty optional compares unequal to the prefix, so a bad first word falls through to the
    // usage message. "scan e0" alone ends there too, because its second word is empty.
    const bool grey = byte == kGreyKeyPrefix;
    if (grey) byte = ParseNumber<uint8_t>(NextWord(rest), 16);
    if (!byte || !rest.empty())
      return "scan takes a hexadecimal byte, or e0 and one: scan CODE, scan e0 CODE";
    if ((*byte & 0x7F) == 0 || *byte == kGreyKeyPrefix)
      return "scan needs a key's code: 00, 80 and e0 are none";
    // The high bit tells release from press. "scan e0 cb" gives make code 4B (CB & 7F), going up
    // because bit 80 is set, and grey.
    steps_.push_back(ScanStep(uint8_t(*byte & 0x7F), (*byte & 0x80) == 0, grey));
    steps_.back().line = line_;
    return std::nullopt;
  }

  std::optional<std::string> Quit(std::string_view rest) {
    if (!rest.empty()) return "quit takes nothing after it";
    Add(Kind::Quit);
    return std::nullopt;
  }

  std::optional<std::string> Move(std::string_view rest) {
    // The two initialisers run from left to right, so X takes the first word and Y the second. If
    // X is missing then Y is as well, which is why testing yWord is enough.
    std::string_view xWord = NextWord(rest), yWord = NextWord(rest);
    if (yWord.empty() || !rest.empty()) return "move takes two numbers: move X Y";
    auto x = ParseNumber<int16_t>(xWord), y = ParseNumber<int16_t>(yWord);
    if (!x || !y) return "move takes two whole numbers from -32768 to 32767";
    ScriptStep& step = Add(Kind::Move);
    step.x = *x;
    step.y = *y;
    return std::nullopt;
  }

  std::optional<std::string> Button(Kind kind, std::string_view rest) {
    std::string_view which = NextWord(rest);
    // 0 stands for a word that names neither button.
    uint16_t button = which == "left"    ? MouseDriver::kLeftButton
                      : which == "right" ? MouseDriver::kRightButton
                                         : 0;
    if (button == 0 || !rest.empty())
      return std::string(kind == Kind::Press ? "press" : "release") + " takes left or right";
    Add(kind).button = button;
    return std::nullopt;
  }

  std::optional<std::string> Wait(std::string_view rest) {
    std::string_view count = NextWord(rest);
    auto polls = ParseNumber<uint32_t>(count);
    // The upper limit is the largest uint32_t; a greater count overflows in ParseNumber and is
    // refused, as is a negative one.
    if (!polls || !rest.empty()) return "wait takes a number of polls from 0 to 4294967295";
    Add(Kind::Wait).polls = *polls;
    return std::nullopt;
  }

  // The whole remainder is the file name, so it may contain blanks.
  std::optional<std::string> Screenshot(std::string_view file) {
    if (file.empty()) return "screenshot needs a file name";
    Add(Kind::Screenshot).file = std::string(file);
    return std::nullopt;
  }

  int line_;
  std::vector<ScriptStep>& steps_;
};

}  // namespace

ParsedScript ParseScript(std::string_view text, std::string name) {
  ParsedScript parsed;
  parsed.script.name = std::move(name);
  int lineNumber = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack a newline. `end` is then npos, and npos + 1 would wrap to 0, remove
    // nothing and loop for ever.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Counted before blank and comment lines are skipped, so that the numbers match the file as an
    // editor shows it.
    ++lineNumber;
    // For files with CR LF line ends. TrimBlanks does not count '\r' as a blank, so it would
    // otherwise become part of the last word.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view rest = TrimBlanks(WithoutComment(line));
    if (rest.empty()) continue;
    std::string_view command = NextWord(rest);
    size_t stepsBefore = parsed.script.steps.size();
    if (auto error = LineParser(lineNumber, parsed.script.steps).Parse(command, rest)) {
      parsed.script.steps.resize(stepsBefore);  // nothing of a bad line stays
      parsed.errors.push_back({lineNumber, std::move(*error)});
    }
  }
  return parsed;
}

std::string FormatScriptError(const std::string& name, const ScriptError& error) {
  return name + ":" + std::to_string(error.line) + ": " + error.message;
}

namespace {

// Every way of naming a key on a key line: the characters (those typed
// without Shift first, so that ctrl+z and alt+1 are written rather than
// ctrl+Z and alt+!), then the names.
std::vector<std::string> KeyNames() {
  std::vector<std::string> names;
  // '#' is written as an escape because a bare one after "key " would begin a comment.
  for (bool shifted : {false, true})
    for (char c = '!'; c <= '~'; ++c)
      if (TypedWithShift(c) == shifted) names.push_back(c == '#' ? "\\#" : std::string(1, c));
  for (std::string_view name : kKeyNames) names.emplace_back(name);
  return names;
}

// The key line that gives exactly this key with these flags, if one does.
std::optional<std::string> NamedKeyLine(KeyCode key, uint8_t shiftFlags) {
  // Built at the first call and kept, since each search goes through the full list up to six
  // times.
  static const std::vector<std::string> names = KeyNames();
  // The empty prefix comes first, so the shortest form wins: a step made by "key Z" is written as
  // "key Z" and not as "key shift+z". Ctrl and Alt together are not tried, so such a key falls
  // back to "keycode".
  for (std::string_view held : {"", "shift+", "ctrl+", "alt+", "ctrl+shift+", "alt+shift+"}) {
    for (const std::string& name : names) {
      const std::string line = "key " + std::string(held) + name;
      // Parsing the candidate with the real parser proves that the line, read back, gives this key
      // and these flags. Combinations the keyboard lacks give an error and are passed over.
      ParsedScript parsed = ParseScript(line, "");
      if (!parsed.errors.empty() || parsed.script.steps.size() != 1) continue;
      const ScriptStep& step = parsed.script.steps.front();
      if (step.key == key && step.shiftFlags == shiftFlags) return line;
    }
  }
  return std::nullopt;
}

// Gives two digits even for small values: 0x0B becomes "0b".
std::string Hex(uint8_t byte) {
  constexpr char kDigits[] = "0123456789abcdef";
  return {kDigits[byte >> 4], kDigits[byte & 15]};
}

const char* ButtonName(uint16_t button) {
  return button == MouseDriver::kRightButton ? "right" : "left";
}

// "down left", "up shift": a held key by the name its line gave it.
std::string HeldKeyLine(const ScriptStep& step) {
  const std::string command = step.kind == Kind::KeyDown ? "down " : "up ";
  for (const ModifierKey& modifier : kModifierKeys)
    if (step.shiftFlags == modifier.shiftFlag) return command + std::string(modifier.name);
  // Flags of 0 are asked for because Held looks its name up without modifiers. "key left" then
  // loses its first four characters and becomes "down left".
  std::optional<std::string> line = NamedKeyLine(step.key, 0);
  if (line && line->rfind("key ", 0) == 0) return command + line->substr(4);
  // A key that no line names becomes a step that the headless host passes without using a poll.
  return "wait 0";
}

}  // namespace

// `makeCode` must come without its high bit: FormatScriptStep uses that bit to write a release, so
// a press with it set would read back as one. The step's line number is left for the caller to
// set.
ScriptStep ScanStep(uint8_t makeCode, bool goesDown, bool grey) {
  ScriptStep step;
  step.kind = Kind::Scan;
  step.makeCode = makeCode;
  step.goesDown = goesDown;
  step.grey = grey;
  return step;
}

std::string FormatScriptStep(const ScriptStep& step) {
  switch (step.kind) {
    case Kind::Key:
      if (std::optional<std::string> line = NamedKeyLine(step.key, step.shiftFlags)) return *line;
      // The bytes stand in the order RawKey reads them: character, scan code, flags.
      return "keycode " + Hex(step.key.ascii) + " " + Hex(step.key.scan) + " " +
             Hex(step.shiftFlags);
    case Kind::Move:
      return "move " + std::to_string(step.x) + " " + std::to_string(step.y);
    case Kind::Press:
      return std::string("press ") + ButtonName(step.button);
    case Kind::Release:
      return std::string("release ") + ButtonName(step.button);
    case Kind::Wait:
      return "wait " + std::to_string(step.polls);
    case Kind::Quit:
      return "quit";
    case Kind::Screenshot:
      return "screenshot " + step.file;
    case Kind::KeyDown:
    case Kind::KeyUp:
      return HeldKeyLine(step);
    case Kind::Scan:
      // The reverse of Scan: make code 4B, grey and going up, is 4B | 80 = CB and gives "scan e0
      // cb".
      return std::string(step.grey ? "scan e0 " : "scan ") +
             Hex(uint8_t(step.makeCode | (step.goesDown ? 0 : 0x80)));
  }
  // Reached only by a kind that has no case above.
  return {};
}

std::optional<Script> LoadScript(const std::filesystem::path& file, std::ostream& diagnostics) {
  std::string failure;
  const std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(file, kLargestScript, &failure);
  if (!bytes) {
    diagnostics << file.string() << ": cannot read the script: " << failure << '\n';
    return std::nullopt;
  }
  const std::string text(bytes->begin(), bytes->end());
  ParsedScript parsed = ParseScript(text, file.string());
  // Every bad line is reported before the script is refused, so one run shows them all.
  for (const ScriptError& error : parsed.errors)
    diagnostics << FormatScriptError(parsed.script.name, error) << '\n';
  if (!parsed.errors.empty()) return std::nullopt;
  // The move is written out because a member of a local object is not moved implicitly on return;
  // without it the steps would be copied.
  return std::move(parsed.script);
}

}  // namespace dravik13::platform
