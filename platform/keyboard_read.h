#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dravik13::platform {

class Machine;

// The read that does not wait, as a DOS program makes it: through the BIOS
// keyboard (interrupt 16h), so every read is a poll the host sees.
//
// An extended key (ascii 0 or E0h) is given as two characters, a zero and
// its scan code; the grey keys' E0h is given as zero too, so the program sees
// one code for both copies of a key.

// "" when no key is waiting, one character for a plain key, or the two
// characters zero and scan code for an extended key.
std::string ReadKeyWithoutWaiting(Machine& machine);

// The shift flags (platform::shift_flags): the modifiers held with the key
// just taken. Asking is no poll, so no input arrives in between.
uint8_t ReadShiftFlags(Machine& machine);
// Whether either Shift key is held with the key just taken.
bool ShiftHeld(Machine& machine);

// The same keys one character a read, the way a console getch gives them: an
// extended key reads as a zero, and the next read gives its scan code without
// polling the keyboard again.
class KeyReader {
 public:
  explicit KeyReader(Machine& machine) : machine_(machine) {}
  // Nothing when no key is waiting.
  std::optional<char> Read();

 private:
  Machine& machine_;
  std::optional<char> pendingScanCode_;
};

}  // namespace dravik13::platform
