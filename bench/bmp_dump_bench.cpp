// W11: the 640x480 8-bit screen saved as a BMP file, ours beside SDL2's
// SDL_SaveBMP of the same indices, plain and made as durable as ours (synced,
// renamed into place, the folder synced), each into a folder of its own.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/workloads.h"
#include "ems/manager.h"
#include "gfx/services.h"
#include "platform/machine.h"
#include "video/library.h"

using namespace dravik13;

namespace dravik13::bench {
namespace {

// The process id keeps runs at the same time apart. The static's initialiser creates the folder on
// the first call; later calls return the same path.
std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    auto path =
        std::filesystem::temp_directory_path() / ("d13-bmp-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

// A file that cannot be opened gives an empty vector, which the size tests in CheckResults turn
// into a failure.
std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The picture both libraries save: the W2 grid of filled cells.
uint8_t PictureIndex(int x, int y) {
  // A cell is 7 filled pixels and a gap of 1: x = 6 belongs to column 0, x = 7 is gap, x = 8
  // starts column 1. The grid ends at 40 * 8 = 320.
  bool inCell = x % 8 < 7 && y % 8 < 7 && x < 320 && y < 320;
  return inCell ? uint8_t(GridColour(x / 8, y / 8)) : 0;
}

// Each object is built from those before it. Members are destroyed in reverse order of
// declaration, so the machine must stay declared first to outlive the others.
struct Ours {
  Ours() {
    platform::MachineConfig config;
    // The relative name in Save lands in this folder, where CheckResults looks for it.
    config.dos.currentDirectory = Folder();
    machine = std::make_unique<platform::Machine>(config);
    library = std::make_unique<video::Library>(*machine);
    ems = std::make_unique<ems::Manager>(*machine);
    services = std::make_unique<gfx::Services>(*library, *ems, *machine);
    int16_t bits = 8;
    services->SetMode640x480(bits);
    for (int gy = 0; gy < 40; ++gy)
      for (int gx = 0; gx < 40; ++gx)
        library->FillBox(int16_t(8 * gx), int16_t(8 * gy), int16_t(8 * gx + 6), int16_t(8 * gy + 6),
                         GridColour(gx, gy));
  }
  bool Save() {
    std::string name = "ours.bmp";
    return services->SaveScreenBmp(name);
  }
  std::unique_ptr<platform::Machine> machine;
  std::unique_ptr<video::Library> library;
  std::unique_ptr<ems::Manager> ems;
  std::unique_ptr<gfx::Services> services;
};

struct Sdl {
  Sdl() {
    screen = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 8, SDL_PIXELFORMAT_INDEX8);
    // Rows lie pitch bytes apart, which can be more than the width, so the offset is not y *
    // kWidth.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        static_cast<uint8_t*>(screen->pixels)[y * screen->pitch + x] = PictureIndex(x, y);
  }
  ~Sdl() { SDL_FreeSurface(screen); }
  bool Save() { return SDL_SaveBMP(screen, (Folder() / "sdl.bmp").c_str()) == 0; }
  // The same file made as durable as ours makes it: written under another
  // name, its bytes synced, renamed over the old one, and the folder synced.
  bool SaveDurably() {
    const std::filesystem::path temporary = Folder() / "sdl-durable.bmp.new";
    if (SDL_SaveBMP(screen, temporary.c_str()) != 0) return false;
    // SDL has already closed its file, so it is opened again just to get a descriptor for fsync,
    // which flushes the file's data whichever descriptor wrote it.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool synced = ::fsync(fd) == 0;
    // close stands first so that it runs even after a failed fsync; a failure of either one
    // counts.
    synced = ::close(fd) == 0 && synced;
    if (!synced || ::rename(temporary.c_str(), (Folder() / "sdl-durable.bmp").c_str()) != 0)
      return false;
    // The new name is an entry in the folder, so syncing the file alone would not make the rename
    // durable.
    int folder = ::open(Folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    synced = ::fsync(folder) == 0;
    return ::close(folder) == 0 && synced;
  }
  SDL_Surface* screen;
};

// Both files hold the same indices, bottom row first.
bool CheckResults(Ours& ours, Sdl& sdl) {
  if (!ours.Save() || !sdl.Save() || !sdl.SaveDurably()) return false;
  std::vector<uint8_t> a = FileBytes(Folder() / "ours.bmp"), b = FileBytes(Folder() / "sdl.bmp");
  if (FileBytes(Folder() / "sdl-durable.bmp") != b) return false;
  // 1078 is the 14-byte file header, the 40-byte info header and 256 palette entries of 4 bytes.
  // The peer's file needs at least 14 + 40 = 54 bytes before its header fields can be read.
  if (a.size() != 1078u + kWidth * kHeight || b.size() < 54) return false;
  // The start of the pixels is stored low byte first: 54, 4, 0, 0 means 54 + 4 * 256 = 1078. It is
  // read from the file because SDL may write a header of another length.
  uint32_t bOffset = uint32_t(b[10] | b[11] << 8 | b[12] << 16 | b[13] << 24);
  // Rows are padded to a multiple of 4 bytes; 640 already is one, so the pixels take exactly width
  // times height.
  if (b.size() != bOffset + size_t(kWidth) * kHeight) return false;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // Screen row 0 is the last in the file, at 479 * 640 = 306560 bytes into the pixels.
      size_t row = size_t(kHeight - 1 - y) * kWidth;
      if (a[1078 + row + x] != PictureIndex(x, y) || b[bOffset + row + x] != PictureIndex(x, y))
        return false;
    }
  return true;
}

}  // namespace
}  // namespace dravik13::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  auto ours = std::make_unique<bench::Ours>();
  auto sdl = std::make_unique<bench::Sdl>();
  if (!bench::CheckResults(*ours, *sdl)) {
    std::fprintf(stderr, "results differ: nothing timed\n");
    return 1;
  }
  // The same byte count is used for the three savers, so their throughput figures compare
  // directly.
  const auto bytes = int64_t(1078 + bench::kWidth * bench::kHeight);
  auto save = [bytes](const char* name, std::function<bool()> pass) {
    benchmark::RegisterBenchmark(name,
                                 [bytes, pass](benchmark::State& state) {
                                   for (auto _ : state) benchmark::DoNotOptimize(pass());
                                   state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
                                 })
        ->MinTime(0.5)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
  };
  // The passes hold references to the two pointers, which must therefore stay alive until the
  // benchmarks have run.
  save("W11_save_bmp/ours", [&] { return ours->Save(); });
  save("W11_save_bmp/SDL2", [&] { return sdl->Save(); });
  save("W11_save_bmp/SDL2 + fsync + rename", [&] { return sdl->SaveDurably(); });
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The machine has the folder as its current directory, so both savers are gone before the folder
  // is removed.
  sdl.reset();
  ours.reset();
  std::filesystem::remove_all(bench::Folder());
  return 0;
}
