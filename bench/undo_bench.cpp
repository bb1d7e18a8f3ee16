// E3: undo and redo of a step of a 40 by 40 picture, and what keeping the
// history adds to a commit, beside one editor main-loop pass on that grid:
// the ratio the summary prints for E3_commit_history is that share of a pass.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/editor_on_machine.h"
#include "editor/undo_history.h"

using namespace dravik13;

namespace {

constexpr int16_t kSize = 40;

// A full history of fills in colours 1 and 2 by turns, so each step changes
// every cell of the 40 by 40 grid.
void FillHistory(editor::Editor& editor) {
  for (size_t i = 0; i < editor::UndoHistory::kStepLimit; ++i) editor.FillGrid(int32_t(1 + i % 2));
}

// The colour of cell (c, r) read with the pointer out of the way.
int32_t CellColour(bench::EditorOnMachine& on, int c, int r) {
  on.library.HideMouse();
  const int32_t colour = on.library.GetPixel(int16_t(8 * c + 1), int16_t(8 * r + 1));
  on.library.ShowMouse();
  return colour;
}

// Undo must bring back the other colour on the screen before it is timed.
bool UndoRestores(bench::EditorOnMachine& on) {
  const int32_t shown = CellColour(on, 39, 39);
  on.editor.Undo();
  const bool restored = CellColour(on, 39, 39) == 3 - shown && CellColour(on, 0, 0) == 3 - shown;
  on.editor.Redo();
  return restored && CellColour(on, 0, 0) == shown;
}

// Steps one way through the history, and when it runs out there, back to
// the other end untimed.
void StepThroughHistory(benchmark::State& run, bool undo) {
  bench::EditorOnMachine on(kSize);
  FillHistory(on.editor);
  if (!UndoRestores(on)) return run.SkipWithError("undo did not restore the picture");
  editor::Editor& editor = on.editor;
  auto stepsAhead = [&] {
    return undo ? editor.history().UndoSteps() : editor.history().RedoSteps();
  };
  for (auto _ : run) {
    if (stepsAhead() == 0) {
      run.PauseTiming();
      while (!undo && editor.history().UndoSteps() > 0) editor.Undo();
      while (undo && editor.history().RedoSteps() > 0) editor.Redo();
      run.ResumeTiming();
    }
    undo ? editor.Undo() : editor.Redo();
  }
}
BENCHMARK_CAPTURE(StepThroughHistory, undo, true)
    ->Name("E3_undo_40x40/ours")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(StepThroughHistory, redo, false)
    ->Name("E3_redo_40x40/ours")
    ->Unit(benchmark::kMicrosecond);

// What a commit's hook does: the grid as captured in BackupCells taken into
// the history, at its limit, so the oldest step goes each time.
void CommitHistory(benchmark::State& run) {
  editor::CellArray pictures[2]{};
  for (int c = 0; c < kSize; ++c)
    for (int r = 0; r < kSize; ++r) {
      pictures[0][c][r] = (c + r) % 256;
      pictures[1][c][r] = (c * r) % 256;
    }
  editor::UndoHistory history;
  history.Reset(editor::SnapshotOf(pictures[0], kSize, kSize));
  size_t turn = 1;
  for (size_t i = 0; i < editor::UndoHistory::kStepLimit; ++i, ++turn)
    history.Record("fill", editor::SnapshotOf(pictures[turn % 2], kSize, kSize));
  for (auto _ : run) {
    if (!history.Record("fill", editor::SnapshotOf(pictures[turn++ % 2], kSize, kSize)))
      return run.SkipWithError("a change made no step");
  }
  if (history.UndoSteps() != editor::UndoHistory::kStepLimit)
    run.SkipWithError("the history did not stay at its limit");
}
BENCHMARK(CommitHistory)->Name("E3_commit_history_40x40/ours")->Unit(benchmark::kMicrosecond);

// The pass the commit's share is measured against (E1 on the 40 by 40 grid).
void EditorPass(benchmark::State& run) {
  bench::EditorOnMachine on(kSize);
  for (auto _ : run) on.editor.RunPass();
}
BENCHMARK(EditorPass)
    ->Name("E3_commit_history_40x40/one editor pass")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
