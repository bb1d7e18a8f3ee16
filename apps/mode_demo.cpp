// The smallest program on the virtual PC: sets mode 13h, draws a bar of all 256
// colours, waits for a key and goes back to text mode.
#include "apps/launcher.h"
#include "platform/machine.h"

using namespace dravik13;

namespace {

using platform::Cpu;
using platform::FarPtr;
using platform::Machine;

void SetBiosMode(Machine& machine, uint8_t mode) {
  Cpu cpu;
  cpu.set_ax(mode);
  machine.Interrupt(0x10, cpu);
}

// Interrupt 16h 01h, then 00h to take the key: a read that does not wait, so
// a quit request is seen while waiting.
void WaitForKeyOrQuit(Machine& machine) {
  while (!machine.QuitRequested()) {
    Cpu look;
    look.set_ah(0x01);
    machine.Interrupt(0x16, look);
    if (!(look.flags & platform::kZeroFlag)) {
      Cpu take;
      take.set_ah(0x00);
      machine.Interrupt(0x16, take);
      return;
    }
  }
}

void ModeDemo(Machine& machine) {
  constexpr int kWidth = 320, kBarTop = 80, kBarBottom = 120;
  SetBiosMode(machine, 0x13);
  for (int y = kBarTop; y < kBarBottom; ++y)
    for (int x = 0; x < kWidth; ++x)
      machine.memory().Write8(FarPtr{0xA000, uint16_t(y * kWidth + x)}, uint8_t(x * 256 / kWidth));
  WaitForKeyOrQuit(machine);
  SetBiosMode(machine, 0x03);
}

}  // namespace

int main(int argc, char** argv) { return apps::Launch(argc, argv, ModeDemo); }
