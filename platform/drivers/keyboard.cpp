/*
 * Carries keys from the host to the program along two separate paths. Push stores finished keys in
 * a ring that the interrupt 16h services read, while KeyEvent latches raw codes at port 60h and
 * raises interrupt 9 for each. Nothing here turns one into the other, so a host that wants both
 * calls both. Attach has to come first, because requests and raw codes go through machine_.
 */
#include "platform/drivers/keyboard.h"

#include "platform/host.h"
#include "platform/machine.h"
#include "platform/memory_map.h"
#include "platform/program_end.h"

namespace dravik13::platform {

namespace {

constexpr uint8_t kVector = 0x16;
constexpr uint8_t kKeyEventVector = 0x09;
constexpr uint16_t kDataPort = 0x60;
constexpr uint8_t kBreakBit = 0x80;
constexpr uint8_t kGreyKeyPrefix = 0xE0;
constexpr uint8_t kGreyKeyAscii = 0xE0;
constexpr uint8_t kLastStandardScan = 0x84;

bool IsEnhancedOnly(uint16_t key) { return High(key) > kLastStandardScan && Low(key) == 0; }

// 48E0h becomes 4800h, but 00E0h, a typed character with no scan code, stays whole.
uint16_t AsStandard(uint16_t key) {
  return Low(key) == kGreyKeyAscii && High(key) != 0 ? uint16_t(key & 0xFF00) : key;
}

}  // namespace

void Keyboard::Attach(Machine& machine) {
  machine_ = &machine;
  machine.InstallInterrupt(kVector, FarPtr{segments::kBios, uint16_t(kVector * 16)},
                           [this](Cpu& cpu) { Serve(cpu); });
  machine.InstallInterrupt(kKeyEventVector, FarPtr{segments::kBios, uint16_t(kKeyEventVector * 16)},
                           [this](Cpu&) { (void)machine_->In(kDataPort); });
  machine.InstallPort(
      kDataPort, [this] { return latched_; }, [](uint8_t) {});
}

void Keyboard::KeyEvent(uint8_t scan, bool down, bool grey) {
  // The prefix gets its own interrupt before the second code overwrites the latch: releasing grey
  // Up (48h) sends E0h, then C8h.
  if (grey) SendCode(kGreyKeyPrefix);
  SendCode(down ? uint8_t(scan & ~kBreakBit) : uint8_t(scan | kBreakBit));
}

void Keyboard::SendCode(uint8_t code) {
  latched_ = code;
  Cpu cpu;
  machine_->Interrupt(kKeyEventVector, cpu);
}

void Keyboard::Push(uint8_t ascii, uint8_t scan, uint8_t shiftFlags) {
  if (count_ == kBufferKeys) return;
  // The slot wraps: with the head at 14 and three keys held, the new key goes to 17 % 16 = 1.
  buffer_[(head_ + count_) % kBufferKeys] = Word(scan, ascii);
  heldWith_[(head_ + count_) % kBufferKeys] = shiftFlags;
  ++count_;
}

void Keyboard::Serve(Cpu& cpu) {
  switch (cpu.ah()) {
    case 0x00:
      return WaitAndTake(cpu, false);
    case 0x10:
      return WaitAndTake(cpu, true);
    case 0x01:
      return Peek(cpu, false);
    case 0x11:
      return Peek(cpu, true);
    case 0x02:
      return cpu.set_al(shiftFlags_);
    case 0x12:
      return cpu.set_ax(ExtendedShiftFlags());
    default:
      return;  // functions this keyboard does not offer change nothing
  }
}

void Keyboard::WaitAndTake(Cpu& cpu, bool enhanced) {
  machine_->KeyboardPolled();
  std::optional<uint16_t> key = Head(enhanced);
  while (!key) {
    machine_->host().WaitForKey(*machine_);
    // A host that returns without a key has nothing more to give: the
    // program would wait for ever.
    if (!HasKey()) throw ProgramEnd(kExitHost);
    // Head may have discarded the key that just arrived, such as F11 for function 00h, so the loop
    // can wait again.
    key = Head(enhanced);
  }
  // Read before DropHead, which moves head_ on to the next key's flags.
  shiftFlags_ = heldWith_[head_];
  DropHead();
  cpu.set_ax(*key);
}

uint16_t Keyboard::ExtendedShiftFlags() const {
  // Which Ctrl or Alt is held is not known: the left one stands for both.
  uint8_t sides = 0;
  if (shiftFlags_ & shift_flags::kCtrl) sides |= 0x01;
  if (shiftFlags_ & shift_flags::kAlt) sides |= 0x02;
  // Ctrl and Alt together give 030Ch.
  return Word(sides, shiftFlags_);
}

void Keyboard::Peek(Cpu& cpu, bool enhanced) {
  machine_->KeyboardPolled();
  std::optional<uint16_t> key = Head(enhanced);
  if (!key) {
    cpu.flags |= kZeroFlag;
    return;
  }
  cpu.flags &= uint16_t(~kZeroFlag);
  cpu.set_ax(*key);
}

std::optional<uint16_t> Keyboard::Head(bool enhanced) {
  // This discards even for a peek, so a later enhanced request no longer finds those keys.
  if (!enhanced) {
    while (count_ > 0 && IsEnhancedOnly(buffer_[head_])) DropHead();
  }
  if (count_ == 0) return std::nullopt;
  uint16_t key = buffer_[head_];
  return enhanced ? key : AsStandard(key);
}

void Keyboard::DropHead() {
  head_ = (head_ + 1) % kBufferKeys;
  --count_;
}

}  // namespace dravik13::platform
