// E2: start-up to the first pass, headless. Each iteration is one whole run
// of the dravik13 program, timed on the wall clock from the fork to the end of
// the child: exec, the virtual PC's start, the mode set, the first picture,
// the start file, then the first main-loop pass, which reads the script's only
// line, "key q", and leaves (saving temp.gfx, back to text mode). Nothing is
// subtracted, so the figure is what a user waits for, exit included.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/programs/end_to_end/program_run.h"

using namespace dravik13;

namespace {

constexpr const char* kGoodbye = "Thank you for using Dravik 13 v2.5";

// A scratch folder with the script and the start picture every run finds.
std::filesystem::path PrepareFolder() {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("dravik13-startup-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "first-pass.script") << "key q\n";
  std::ofstream picture(folder / "temp.gfx", std::ios::binary);
  picture << "Dravik version 2.5\r\n 16  16 \r\n";
  for (int i = 0; i < 17 * 17; ++i) picture << " 0 \r\n";
  return folder;
}

void StartUpToFirstPass(benchmark::State& run) {
  const std::filesystem::path folder = PrepareFolder();
  const std::map<std::string, std::string> environment{
      {"DRAVIK13_HOST", "headless"}, {"DRAVIK13_SCRIPT", (folder / "first-pass.script").string()}};
  for (auto _ : run) {
    const end_to_end::RunResult result =
        end_to_end::RunProgram(D13_DRAVIK13, {}, environment, folder.string());
    // A run that did not get through its pass to the goodbye line is no figure.
    if (result.status != 0 || result.out.find(kGoodbye) == std::string::npos) {
      run.SkipWithError(
          ("the program ended with status " + std::to_string(result.status) + ": " + result.err)
              .c_str());
      break;
    }
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(StartUpToFirstPass)
    ->Name("E2_startup/ours")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
