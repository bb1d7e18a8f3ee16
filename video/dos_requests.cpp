#include "video/dos_requests.h"

#include "platform/machine.h"

namespace dravik13::video::dos {

std::optional<uint16_t> AllocateParagraphs(platform::Machine& machine, uint16_t paragraphs) {
  platform::Cpu cpu = platform::Cpu::WithAh(0x48);
  cpu.set_bx(paragraphs);
  // Carry goes in set, so a request nobody serves reads as refused.
  cpu.set_carry(true);
  machine.Interrupt(0x21, cpu);
  if (cpu.carry()) return std::nullopt;
  return cpu.ax();
}

void FreeParagraphs(platform::Machine& machine, uint16_t segment) {
  platform::Cpu cpu = platform::Cpu::WithAh(0x49);
  cpu.es = segment;
  machine.Interrupt(0x21, cpu);
}

}  // namespace dravik13::video::dos
