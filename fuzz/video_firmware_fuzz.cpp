// The video card on arbitrary requests: any register values, any buffer
// address, any port traffic, in any order, and the display drawn between
// them. Nothing may be read or written outside the card's and the machine's
// buffers, and the displayed frame must match the card's geometry.
#include <cstddef>
#include <cstdint>

#include "platform/machine.h"
#include "platform/video_card/display.h"
#include "platform/video_card/video_card.h"

using namespace dravik13;

namespace {

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

struct Reader {
  const uint8_t* data;
  size_t size;
  uint8_t Byte() {
    if (!size) return 0;
    --size;
    return *data++;
  }
  uint16_t Word() { return uint16_t(Byte() | Byte() << 8); }
};

constexpr uint16_t kGranularities[] = {64, 32, 16, 8, 4, 2, 1};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  uint8_t setup = in.Byte();
  platform::MachineConfig config;
  config.video.memoryBytes = (setup & 0x80) ? 1u << 20 : 256u << 10;
  config.video.granularityKb = kGranularities[setup % 7];
  config.video.separateReadWriteWindows = setup & 0x40;
  platform::Machine machine(config);
  platform::Frame frame;
  for (int step = 0; in.size && step < 64; ++step) {
    uint8_t kind = in.Byte();
    switch (kind % 4) {
      case 0:
      case 1: {
        platform::Cpu cpu;
        cpu.set_ax(kind & 0x10 ? uint16_t(0x4F00 | (in.Byte() & 0x0F)) : in.Word());
        cpu.set_bx(in.Word());
        cpu.set_cx(in.Word());
        cpu.set_dx(in.Word());
        cpu.es = in.Word();
        cpu.set_di(in.Word());
        machine.Interrupt(0x10, cpu);
        break;
      }
      case 2: {
        static constexpr uint16_t kPorts[] = {0x3C7, 0x3C8, 0x3C9, 0x3DA};
        uint16_t port = kPorts[(kind >> 2) % 4];
        if (kind & 0x40)
          machine.In(port);
        else
          machine.Out(port, in.Byte());
        break;
      }
      default: {
        platform::FarPtr at{in.Word(), in.Word()};
        machine.memory().Write8(at, in.Byte());
        platform::RenderDisplay(machine, frame);
        const platform::VideoCard& card = machine.video();
        Check(frame.width == card.width() && frame.height == card.height());
        Check(frame.pixels.size() == size_t(frame.width) * size_t(frame.height));
        for (const auto& line : platform::TextScreenLines(machine)) Check(!line.empty());
        break;
      }
    }
  }
  return 0;
}
