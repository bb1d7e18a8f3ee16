// What the hosts pay per frame: RenderDisplay turning the displayed page into
// 0x00RRGGBB pixels, for the text screen and a graphics mode of each kind.
#include <benchmark/benchmark.h>

#include "platform/machine.h"
#include "platform/video_card/display.h"
#include "platform/video_card/video_card.h"

using namespace dravik13;

namespace {

// Finds the mode by size and depth, as a program would, and sets it.
void SetMode(platform::Machine& machine, uint16_t width, uint16_t height, uint8_t bits) {
  constexpr platform::FarPtr kInfo{0x2000, 0};
  for (uint16_t mode = 0x100; mode < 0x200; ++mode) {
    platform::Cpu cpu;
    cpu.set_ax(0x4F01);
    cpu.set_cx(mode);
    cpu.es = kInfo.segment;
    cpu.set_di(kInfo.offset);
    machine.Interrupt(0x10, cpu);
    if (cpu.ax() == 0x004F && machine.memory().Read16(kInfo + 0x12) == width &&
        machine.memory().Read16(kInfo + 0x14) == height &&
        machine.memory().Read8(kInfo + 0x19) == bits) {
      cpu = {};
      cpu.set_ax(0x4F02);
      cpu.set_bx(mode);
      machine.Interrupt(0x10, cpu);
      return;
    }
  }
}

void FillVideoMemory(platform::Machine& machine) {
  auto vram = machine.video().vram();
  for (size_t i = 0; i < vram.size(); ++i) vram[i] = uint8_t(i * 131 >> 3);
}

void Render(benchmark::State& state, platform::Machine& machine) {
  platform::Frame frame;
  for (auto _ : state) {
    platform::RenderDisplay(machine, frame);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * frame.width * frame.height);
}

void BM_RenderText80x25(benchmark::State& state) {
  platform::Machine machine;
  for (uint16_t cell = 0; cell < 2000; ++cell)
    machine.memory().Write16(platform::FarPtr{0xB800, uint16_t(cell * 2)},
                             uint16_t(0x1E00 | (cell & 0xFF)));
  Render(state, machine);
}

void BM_RenderVbe(benchmark::State& state) {
  platform::Machine machine;
  SetMode(machine, uint16_t(state.range(0)), uint16_t(state.range(1)), uint8_t(state.range(2)));
  FillVideoMemory(machine);
  Render(state, machine);
}

}  // namespace

// Not a workload with peers: the figure is ours alone.
BENCHMARK(BM_RenderText80x25)->Name("display_text_80x25/ours");
BENCHMARK(BM_RenderVbe)->Name("display_vbe_640x480x8/ours")->Args({640, 480, 8});
BENCHMARK(BM_RenderVbe)->Name("display_vbe_640x480x16/ours")->Args({640, 480, 16});
BENCHMARK(BM_RenderVbe)->Name("display_vbe_640x480x32/ours")->Args({640, 480, 32});
BENCHMARK(BM_RenderVbe)->Name("display_vbe_1600x1200x32/ours")->Args({1600, 1200, 32});

BENCHMARK_MAIN();
