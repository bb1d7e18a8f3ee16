// A small paint program on the bare virtual PC, for driving the hosts with
// real input: mode 13h, a mouse event handler, the left button paints in the
// chosen colour where it is held and the right button in white; digits choose
// the colour, Right and Left step through the colours, and every key leaves a
// mark along the bottom (one block coloured by its character, one by its scan
// code, one by the Shift, Ctrl and Alt flags held with it) so a screenshot
// shows exactly which keys arrived. 'q' ends; so does a
// quit request, unless the program is started with --ignore-quit.
#include <cstring>
#include <optional>

#include "apps/launcher.h"
#include "platform/machine.h"

using namespace dravik13;

namespace {

using platform::Cpu;
using platform::FarPtr;
using platform::Machine;

constexpr int kWidth = 320, kHeight = 200;
constexpr uint8_t kWhite = 15;

struct MouseState {
  int x = 0, y = 0;
  uint16_t buttons = 0;
};

struct Key {
  uint8_t ascii, scan;
  uint8_t held;  // the shift flags' Shift, Ctrl and Alt bits
};

Cpu Call(Machine& machine, uint8_t vector, uint16_t ax, uint16_t cx = 0, uint16_t dx = 0) {
  Cpu cpu;
  cpu.eax = ax;
  cpu.ecx = cx;
  cpu.edx = dx;
  machine.Interrupt(vector, cpu);
  return cpu;
}

std::optional<Key> ReadKey(Machine& machine) {
  if (Call(machine, 0x16, 0x1100).flags & platform::kZeroFlag) return std::nullopt;
  Cpu key = Call(machine, 0x16, 0x1000);
  // The lock switches are left out: the desktop's differ from a script's.
  const uint8_t held = uint8_t(Call(machine, 0x16, 0x0200).al() & 0x0F);
  return Key{key.al(), key.ah(), held};
}

void Block(Machine& machine, int x, int y, int size, uint8_t colour) {
  for (int row = y; row < y + size; ++row)
    for (int column = x; column < x + size; ++column)
      if (row >= 0 && row < kHeight && column >= 0 && column < kWidth)
        machine.memory().Write8(FarPtr{0xA000, uint16_t(row * kWidth + column)}, colour);
}

class Painter {
 public:
  Painter(Machine& machine, bool ignoreQuit) : machine_(machine), ignoreQuit_(ignoreQuit) {}

  void Run() {
    Call(machine_, 0x10, 0x0013);
    InstallMouse();
    Block(machine_, 0, 0, 8, colour_);
    for (;;) {
      if (machine_.QuitRequested() && !ignoreQuit_) break;
      std::optional<Key> key = ReadKey(machine_);
      if (key && key->ascii == 'q') break;
      if (key) OnKey(*key);
      if (mouse_.buttons & 1) Block(machine_, mouse_.x - 1, mouse_.y - 1, 3, colour_);
      if (mouse_.buttons & 2) Block(machine_, mouse_.x - 1, mouse_.y - 1, 3, kWhite);
    }
    Call(machine_, 0x33, 0x000C, 0, 0);
    machine_.RemoveCallback(handler_);
    Call(machine_, 0x10, 0x0003);
  }

 private:
  void InstallMouse() {
    Call(machine_, 0x33, 0x0000);
    Call(machine_, 0x33, 0x0007, 0, kWidth - 1);
    Call(machine_, 0x33, 0x0008, 0, kHeight - 1);
    handler_ = machine_.AddCallback([this](Cpu& cpu) {
      mouse_.buttons = cpu.bx();
      mouse_.x = cpu.cx();
      mouse_.y = cpu.dx();
    });
    Cpu cpu;
    cpu.eax = 0x000C;
    cpu.ecx = 0x1F;  // movement and both buttons' presses and releases
    cpu.edx = handler_.offset;
    cpu.es = handler_.segment;
    machine_.Interrupt(0x33, cpu);
  }

  void OnKey(Key key) {
    if (key.ascii >= '0' && key.ascii <= '9') colour_ = uint8_t(key.ascii - '0');
    if (key.ascii == 0 && key.scan == 0x4D) ++colour_;
    if (key.ascii == 0 && key.scan == 0x4B) --colour_;
    Block(machine_, 0, 0, 8, colour_);
    int x = 4 * (keys_++ % (kWidth / 4));
    Block(machine_, x, kHeight - 12, 4, key.ascii);
    Block(machine_, x, kHeight - 6, 4, key.scan);
    Block(machine_, x, kHeight - 18, 4, key.held);
  }

  Machine& machine_;
  bool ignoreQuit_;
  MouseState mouse_;
  FarPtr handler_{};
  uint8_t colour_ = 4;
  int keys_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  bool ignoreQuit = argc > 1 && std::strcmp(argv[1], "--ignore-quit") == 0;
  return apps::Launch(argc, argv, [&](Machine& machine) { Painter(machine, ignoreQuit).Run(); });
}
