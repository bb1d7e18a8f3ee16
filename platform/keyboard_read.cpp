/*
 * Reads keys and shift flags through interrupt 16h, filling a fresh Cpu for each call and taking
 * the answer from its registers. Both key readers share TakeKeyIfWaiting and IsExtended and differ
 * only in whether an extended key's two characters come together or one a read.
 */
#include "platform/keyboard_read.h"

#include <utility>

#include "platform/drivers/keyboard.h"
#include "platform/machine.h"

namespace dravik13::platform {

namespace {

constexpr uint8_t kVector = 0x16;
constexpr uint8_t kTakeKey = 0x10;  // enhanced functions: F11 and F12 come through
constexpr uint8_t kPeekKey = 0x11;
constexpr uint8_t kShiftFlags = 0x02;
constexpr uint8_t kGreyKeyAscii = 0xE0;

// The next key's scan << 8 | ascii, or nothing when the buffer is empty.
std::optional<uint16_t> TakeKeyIfWaiting(Machine& machine) {
  Cpu cpu;
  cpu.set_ah(kPeekKey);
  machine.Interrupt(kVector, cpu);
  // The peek sets the zero flag when no key waits; the take is made only after a key was seen, so
  // it need not wait.
  if (cpu.flags & kZeroFlag) return std::nullopt;
  cpu = Cpu{};
  cpu.set_ah(kTakeKey);
  machine.Interrupt(kVector, cpu);
  return cpu.ax();
}

// F1 comes as 3B00h and is extended, as is a grey arrow's 48E0h; 00E0h has no scan code, so its
// low byte counts as a character.
bool IsExtended(uint16_t key) {
  return (Low(key) == 0 || Low(key) == kGreyKeyAscii) && High(key) != 0;
}

}  // namespace

std::string ReadKeyWithoutWaiting(Machine& machine) {
  std::optional<uint16_t> key = TakeKeyIfWaiting(machine);
  if (!key) return {};
  if (IsExtended(*key)) return std::string{'\0', char(High(*key))};
  return std::string(1, char(Low(*key)));
}

uint8_t ReadShiftFlags(Machine& machine) {
  Cpu cpu;
  cpu.set_ah(kShiftFlags);
  machine.Interrupt(kVector, cpu);
  return cpu.al();
}

bool ShiftHeld(Machine& machine) {
  return (ReadShiftFlags(machine) & (shift_flags::kLeftShift | shift_flags::kRightShift)) != 0;
}

std::optional<char> KeyReader::Read() {
  if (pendingScanCode_) return std::exchange(pendingScanCode_, std::nullopt);
  std::optional<uint16_t> key = TakeKeyIfWaiting(machine_);
  if (!key) return std::nullopt;
  if (!IsExtended(*key)) return char(Low(*key));
  pendingScanCode_ = char(High(*key));
  return '\0';
}

}  // namespace dravik13::platform
