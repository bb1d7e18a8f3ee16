// E1: one pass of the editor's main loop with the pointer still, on a 16 by 16
// and a 40 by 40 grid.
#include <benchmark/benchmark.h>

#include "bench/editor_on_machine.h"

using namespace dravik13;

namespace {

void EditorPass(benchmark::State& run) {
  bench::EditorOnMachine on(int16_t(run.range(0)));
  for (auto _ : run) on.editor.RunPass();
}
BENCHMARK(EditorPass)->Name("E1_pass_16x16/ours")->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(EditorPass)->Name("E1_pass_40x40/ours")->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace
