#include "platform/machine.h"
#include "platform/registers.h"
#include "video/library.h"

namespace dravik13::video {

namespace {

constexpr uint8_t kKeyboardVector = 0x16;
constexpr uint8_t kClockVector = 0x1A;
constexpr uint8_t kKeyEventVector = 0x09;
constexpr uint16_t kKeyboardDataPort = 0x60;
constexpr uint8_t kBreakBit = 0x80;
constexpr uint8_t kGreyKeyPrefix = 0xE0;
// Where the vector table keeps interrupt 9's handler: offset, then segment.
constexpr platform::FarPtr kKeyEventVectorAt{0x0000, kKeyEventVector * 4};

}  // namespace

void Library::WaitRetrace() {
  platform::RegisterRecord in, out;
  in.ds = in.es = platform::kKeepSegment;
  in.ax = 0x0100;  // is a key waiting? (takes nothing)
  machine_.Interrupt(kKeyboardVector, in, out);
  WaitForRetraceStart();
}

uint32_t Library::Ticks() {
  platform::RegisterRecord in, out;
  in.ds = in.es = platform::kKeepSegment;
  in.ax = 0x0000;
  machine_.Interrupt(kClockVector, in, out);
  return uint32_t(out.cx) << 16 | out.dx;
}

bool Library::KeyDown(uint8_t scan) {
  if (keyEventEntry_ == platform::FarPtr{}) HookKeyEvents();
  return keysDown_[scan & ~kBreakBit];
}

void Library::HookKeyEvents() {
  platform::Memory& memory = machine_.memory();
  chainedKeyEvents_ = machine_.InterruptVector(kKeyEventVector);
  keyEventEntry_ = machine_.AddCallback([this](platform::Cpu& cpu) { OnKeyEvent(cpu); });
  memory.Write16(kKeyEventVectorAt, keyEventEntry_.offset);
  memory.Write16(kKeyEventVectorAt + 2, keyEventEntry_.segment);
}

void Library::OnKeyEvent(platform::Cpu& cpu) {
  const uint8_t code = machine_.In(kKeyboardDataPort);
  // A grey key's prefix: the code after it is the key's, shared with its
  // keypad twin (Left is 4Bh either way).
  if (code != kGreyKeyPrefix) keysDown_[code & ~kBreakBit] = (code & kBreakBit) == 0;
  machine_.FarCall(chainedKeyEvents_, cpu);
}

// Gives interrupt 9 back to the handler it had. A handler hooked after the
// library's chains to an entry that then leads nowhere, which the machine
// takes as a handler that does nothing.
void Library::UnhookKeyEvents() {
  if (keyEventEntry_ == platform::FarPtr{}) return;
  if (machine_.InterruptVector(kKeyEventVector) == keyEventEntry_) {
    platform::Memory& memory = machine_.memory();
    memory.Write16(kKeyEventVectorAt, chainedKeyEvents_.offset);
    memory.Write16(kKeyEventVectorAt + 2, chainedKeyEvents_.segment);
  }
  machine_.RemoveCallback(keyEventEntry_);
  keyEventEntry_ = {};
}

}  // namespace dravik13::video
