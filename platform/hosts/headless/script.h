#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hosts/key_codes.h"

namespace dravik13::platform {

// A headless script: what the user does, one step per keyboard poll.
//
//   type TEXT         one key a poll, each character of TEXT; \r Enter, \b Backspace,
//                     \e Esc, \s space, \\ backslash, \# a '#'
//   key NAME          one key: a single character or a name (see KeyNamed),
//                     after any of ctrl+, shift+, alt+ for the keys held with
//                     it (key ctrl+shift+z), delivered as KeyWithModifiers says
//   keycode A S F     one key as the keyboard buffer holds it: character A,
//                     scan code S and the shift flags F held with it, each a
//                     hexadecimal byte (for keys no name gives, as a
//                     desktop's layout types them)
//   down NAME         a key goes down and stays down: its make code reaches port
//                     60h and interrupt 9, and it types once (a key named as
//                     for `key`, without modifiers; or shift, ctrl, alt,
//                     which only go down)
//   up NAME           the key goes up: its break code
//   scan HH           the keyboard controller sends the byte HH (hexadecimal: a
//                     make code, or a break code with 80h set) to port 60h and
//                     interrupt 9, and nothing is typed; `scan e0 HH` for a
//                     grey key, its code after the prefix. It takes no poll of
//                     its own but comes with the poll of the step after it,
//                     as a key event between two polls of a window does
//   move X Y          the mouse moves to screen pixel (X, Y)
//   press left|right, release left|right
//   wait N            N polls pass with no input
//   quit              the program is asked to leave, as a window's close
//                     button or SIGTERM asks it
//   screenshot FILE   what the display shows, as a 24-bit BMP
//
// A '#' at the start of a line or after a blank begins a comment; blank lines
// are skipped. `type` is expanded here into one Key step per character.
struct ScriptStep {
  enum class Kind { Key, Move, Press, Release, Wait, Quit, Screenshot, KeyDown, KeyUp, Scan };
  Kind kind = Kind::Wait;
  int line = 0;            // where it was written, for messages
  KeyCode key;             // Key
  uint8_t shiftFlags = 0;  // Key: the modifiers held with it, as the BIOS flags them
                           // KeyDown, KeyUp: the modifier the key is (0: none)
  uint8_t makeCode = 0;    // KeyDown, KeyUp, Scan: what the keyboard controller sends
  bool goesDown = false;   // Scan: a make code (else the key's break code)
  bool grey = false;       // KeyDown, KeyUp, Scan: the code comes after E0h (Keyboard::KeyEvent)
  int x = 0, y = 0;        // Move
  uint16_t button = 0;     // Press, Release: MouseDriver::kLeftButton or kRightButton
  uint32_t polls = 0;      // Wait
  std::string file;        // Screenshot
};

struct Script {
  std::string name;  // the file it came from, for messages
  std::vector<ScriptStep> steps;
};

struct ScriptError {
  int line = 0;
  std::string message;
};

struct ParsedScript {
  Script script;
  std::vector<ScriptError> errors;  // every bad line, in order; empty when the script is good
};

ParsedScript ParseScript(std::string_view text, std::string name);

// The step of a key going down or up at the keyboard controller (a scan line).
ScriptStep ScanStep(uint8_t makeCode, bool goesDown, bool grey);

// "NAME:LINE: message"
std::string FormatScriptError(const std::string& name, const ScriptError& error);

// The line that gives `step` (its `line` aside): a key by its name where one
// gives exactly its code and shift flags, otherwise as a keycode line.
std::string FormatScriptStep(const ScriptStep& step);

// The longest script file read: far more than any session types, and little
// enough to hold.
constexpr size_t kLargestScript = size_t(1) << 20;

// Reads and checks the whole script file; on any error writes every bad line
// to `diagnostics` and gives nothing. A file that is not a regular file (a
// FIFO, a device such as /dev/zero) or is larger than kLargestScript is one
// line there.
std::optional<Script> LoadScript(const std::filesystem::path& file, std::ostream& diagnostics);

}  // namespace dravik13::platform
