#include "video/library.h"

namespace video {

void Library::MouseHandler(platform::Cpu& cpu) {
  state_.mouseX = int16_t(cpu.cx());
  state_.mouseY = int16_t(cpu.dx());
  state_.mouseButtons = cpu.bx();
}
void Library::ShowMouse() {}
void Library::HideMouse() {}
void Library::UpdateMouse() {}
void Library::SetPointerShape(uint16_t, uint16_t) {}
void Library::BuildPointerImage() {}

}  // namespace video
