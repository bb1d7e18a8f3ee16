#include <utility>

#include "gfx/dos_requests.h"
#include "gfx/services.h"
#include "platform/machine.h"
#include "video/library.h"
#include "video/surface_state.h"

namespace dravik13::gfx {

namespace {

constexpr uint8_t kMouseVector = 0x33;
constexpr uint16_t kDoubleSpeedThreshold = 64;  // mickeys a second
constexpr uint32_t kPointerPixels = 16 * 16;

}  // namespace

void Services::SetMousePosition(int16_t x, int16_t y) {
  in_.ax = 0x0004;
  in_.cx = uint16_t(x);
  in_.dx = uint16_t(y);
  CallInterrupt(kMouseVector);
  RecordDriverPosition();
}

void Services::SetMouseWindow(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  in_.ax = 0x0007;
  in_.cx = uint16_t(x1);
  in_.dx = uint16_t(x2);
  CallInterrupt(kMouseVector);
  in_.ax = 0x0008;
  in_.cx = uint16_t(y1);
  in_.dx = uint16_t(y2);
  CallInterrupt(kMouseVector);
  RecordDriverPosition();
}

void Services::SetMouseSpeed(int16_t horizontal, int16_t vertical) {
  in_.ax = 0x001A;
  in_.bx = uint16_t(horizontal);
  in_.cx = uint16_t(vertical);
  in_.dx = kDoubleSpeedThreshold;
  CallInterrupt(kMouseVector);
}

void Services::SetMousePointer(std::string_view image) {
  const uint32_t bytes = kPointerPixels * library_.state().bytesPerPixel;
  // A shorter image would have the pointer read past its end.
  if (image.size() < bytes) return;
  DosRequests dos(machine_, in_, out_);
  ConventionalBlock block(dos, bytes, /*zeroFilled=*/false);
  if (!block.valid()) return;
  machine_.memory().Write(block.at(), image.data(), bytes);
  library_.HideMouse();
  library_.SetPointerShape(block.at().offset, block.segment());
  library_.ShowMouse();
}

// The driver moves its position without an event when it is set or when the
// ranges close in on it; the library's record follows, so the pointer and
// MouseX, MouseY agree with the driver at once.
void Services::RecordDriverPosition() {
  in_.ax = 0x0003;
  CallInterrupt(kMouseVector);
  platform::Cpu cpu;
  cpu.set_bx(out_.bx);
  cpu.set_cx(out_.cx);
  cpu.set_dx(out_.dx);
  library_.MouseHandler(cpu);
}

}  // namespace dravik13::gfx
