// The smallest program on the virtual PC: sets mode 13h, draws a colour bar and
// waits for a key.
#include <cstdio>

#include "platform/machine.h"
#include "platform/program_end.h"

int main() {
  platform::Machine machine;
  platform::RegisterRecord in, out;
  in.ax = 0x0013;
  machine.Interrupt(0x10, in, out);
  for (int x = 0; x < 320; ++x)
    for (int y = 90; y < 110; ++y)
      machine.memory().Write8(platform::FarPtr{0xA000, uint16_t(y * 320 + x)}, uint8_t(x));
  return 0;
}
