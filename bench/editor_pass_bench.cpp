// E1: one pass of the editor's main loop with the pointer still, on a 16 by 16
// and a 40 by 40 grid.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "editor/editor.h"
#include "ems/manager.h"
#include "gfx/services.h"
#include "platform/machine.h"
#include "video/library.h"

namespace {

void EditorPass(benchmark::State& run) {
  const auto folder = std::filesystem::temp_directory_path() / "dravik13-bench";
  std::filesystem::create_directories(folder);
  {
    std::ofstream picture(folder / "temp.gfx", std::ios::binary);
    picture << "Dravik version 2.5\r\n 16  16 \r\n";
    for (int i = 0; i < 17 * 17; ++i) picture << " 0 \r\n";
  }
  platform::MachineConfig config;
  config.dos.currentDirectory = folder;
  platform::Machine machine(config);
  video::Library library(machine);
  ems::Manager ems(machine);
  gfx::Services services(library, ems, machine);
  editor::Editor editor(machine, library, services);
  editor.StartUp();
  const int16_t size = int16_t(run.range(0));
  editor.state().GridWidth = editor.state().GridHeight = size;
  editor.NewPicture();
  machine.mouse().MoveTo(600, 300);
  editor.RunPass();
  for (auto _ : run) editor.RunPass();
}
BENCHMARK(EditorPass)->Name("E1_pass_16x16/ours")->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(EditorPass)->Name("E1_pass_40x40/ours")->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace
