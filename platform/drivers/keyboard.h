#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace dravik13::platform {

class Machine;
struct Cpu;

// Scan codes of the keys that reach a program as ascii 0 plus the scan code.
namespace scan_codes {
constexpr uint8_t kF1 = 0x3B;  // F1..F10 are 3Bh..44h
constexpr uint8_t kF10 = 0x44;
constexpr uint8_t kHome = 0x47;
constexpr uint8_t kUp = 0x48;
constexpr uint8_t kPageUp = 0x49;
constexpr uint8_t kLeft = 0x4B;
constexpr uint8_t kRight = 0x4D;
constexpr uint8_t kEnd = 0x4F;
constexpr uint8_t kDown = 0x50;
constexpr uint8_t kPageDown = 0x51;
constexpr uint8_t kInsert = 0x52;
constexpr uint8_t kDelete = 0x53;
constexpr uint8_t kF11 = 0x85;
constexpr uint8_t kF12 = 0x86;
}  // namespace scan_codes

// The BIOS shift flags (the byte at 0040:0017).
namespace shift_flags {
constexpr uint8_t kRightShift = 0x01;
constexpr uint8_t kLeftShift = 0x02;
constexpr uint8_t kCtrl = 0x04;
constexpr uint8_t kAlt = 0x08;
}  // namespace shift_flags

// The BIOS keyboard (interrupt 16h) and its type-ahead buffer.
//
//   AH = 00h / 10h  wait for a key and take it: AH = scan code, AL = ascii
//   AH = 01h / 11h  look without taking: ZF = 1 when empty, else ZF = 0 and
//                   AX = the key, which stays in the buffer
//
//   AH = 02h        the shift flags in AL (bits below)
//   AH = 12h        the same in AL; AH = 01h left Ctrl, 02h left Alt
//
// Every request that reads the buffer first tells the host the program is
// polling: that is where hosts deliver input and count time. The shift-flag
// requests do not, so a program that takes a key and then asks which keys
// were held with it sees no new input come between the two.
//
// The enhanced functions 10h/11h give every key as it was pushed. The
// standard functions 00h/01h answer as the BIOS does for programs written for
// the 83-key keyboard: the grey duplicates of the cursor keys (ascii E0h) come
// back with ascii 0, and keys that keyboard does not have (scan codes above
// 84h: F11, F12 and the Ctrl/Alt combinations of the grey keys) are dropped.
class Keyboard {
 public:
  static constexpr size_t kBufferKeys = 16;

  void Attach(Machine& machine);

  // From the host: one key into the type-ahead buffer. Plain keys carry their
  // character; extended keys (arrows, page keys, F1..F12, Home/End/Ins/Del)
  // carry ascii 0 and their scan code. A full buffer drops the new key, as
  // the BIOS does (it beeps). `shiftFlags` are the modifiers held when the
  // key was typed: they become the shift flags again when the program takes
  // the key, so a host that gives keys faster than the program reads them
  // still reports each key with the modifiers it was typed with.
  void Push(uint8_t ascii, uint8_t scan, uint8_t shiftFlags = 0);
  bool HasKey() const { return count_ > 0; }
  // From the host: a key goes down or up, as the keyboard controller tells
  // it: the make code (the scan code) or the break code (scan code + 80h)
  // waits at port 60h, and interrupt 9 is raised. A program that hooks
  // interrupt 9 sees every key go down and up; the BIOS's own handler takes
  // the code and nothing more (keys reach the buffer through Push). A grey
  // key (the arrows, Home, End, Page Up and Down, Insert and Delete beside
  // the main block, the right Ctrl and Alt) shares its code with a keypad or
  // main-block key and comes after the prefix E0h, which raises interrupt 9
  // of its own, as the keyboard sends it.
  void KeyEvent(uint8_t scan, bool down, bool grey = false);
  // What port 60h gives: the latest make or break code.
  uint8_t LatchedCode() const { return latched_; }

  // From the host: the modifiers held now.
  void SetShiftFlags(uint8_t flags) { shiftFlags_ = flags; }
  uint8_t ShiftFlags() const { return shiftFlags_; }

 private:
  // One byte from the keyboard controller: at port 60h, interrupt 9 raised.
  void SendCode(uint8_t code);
  void Serve(Cpu& cpu);
  void WaitAndTake(Cpu& cpu, bool enhanced);
  void Peek(Cpu& cpu, bool enhanced);
  // The key at the head as the function family sees it; the standard family
  // first discards the enhanced-only keys in front of it.
  std::optional<uint16_t> Head(bool enhanced);
  void DropHead();
  uint16_t ExtendedShiftFlags() const;

  Machine* machine_ = nullptr;
  uint8_t latched_ = 0;
  std::array<uint16_t, kBufferKeys> buffer_{};   // scan << 8 | ascii
  std::array<uint8_t, kBufferKeys> heldWith_{};  // the shift flags of each key
  uint8_t shiftFlags_ = 0;
  size_t head_ = 0;
  size_t count_ = 0;
};

}  // namespace dravik13::platform
