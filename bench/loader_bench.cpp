// The picture loaders beside the peers' readers: a 640x480 GIF87a, plain and
// interlaced, a 640x480 8-bit BMP and PCX, made by ImageMagick when the
// benchmark was built. Ours reads the file through DOS and draws it on the
// virtual PC's screen; the peers decode into their own memory. Every
// library's picture is checked against the others before anything is timed.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "bench/picture_peers.h"
#include "ems/manager.h"
#include "gfx/services.h"
#include "platform/machine.h"
#include "platform/video_card/video_card.h"
#include "video/library.h"

using namespace dravik13;

namespace dravik13::bench {
namespace {

constexpr int kWidth = 640, kHeight = 480;
const std::string kFolder = D13_BENCH_PICTURES;

std::string PathOf(const std::string& name) { return kFolder + "/" + name; }

// An unreadable file gives an empty vector; giflib then refuses it and the checks fail before any
// timing.
std::vector<uint8_t> FileBytes(const std::string& name) {
  std::ifstream in(PathOf(name), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Ours: the graphics services on the virtual PC, 640 by 480 with 8 bits,
// the pictures' folder as the current directory.
class Ours {
 public:
  Ours() {
    platform::MachineConfig config;
    config.dos.currentDirectory = kFolder;
    machine_ = std::make_unique<platform::Machine>(config);
    library_ = std::make_unique<video::Library>(*machine_);
    ems_ = std::make_unique<ems::Manager>(*machine_);
    services_ = std::make_unique<gfx::Services>(*library_, *ems_, *machine_);
    int16_t width = kWidth, height = kHeight, bits = 8;
    services_->SetVesaMode(width, height, bits);
  }
  void Gif(const char* file) {
    std::string name = file;
    int16_t limitX = kWidth, limitY = kHeight;
    services_->LoadGif(name, limitX, limitY);
  }
  void Bmp(const char* file) {
    std::string name = file;
    int16_t x = 0, y = 0;
    services_->LoadBmp(name, x, y);
  }
  void Pcx(const char* file) {
    std::string name = file;
    int16_t x = 0, y = 0;
    services_->LoadPcx(name, x, y);
  }
  // Wipes what an earlier load left, so an old picture cannot pass for a new one. If a loader then
  // draws nothing, the screen holds a single colour and Varied rejects it.
  void Scribble() {
    auto vram = machine_->video().vram();
    std::fill(vram.begin(), vram.end(), uint8_t(0x5A));
  }
  DecodedFrame Screen() const {
    DecodedFrame frame{kWidth, kHeight, {}};
    const auto vram = machine_->video().vram();
    // A line in video memory can be longer than the picture, so rows are found by this length and
    // only their first 640 bytes are taken.
    const size_t line = library_->GetBytesPerLine();
    for (int y = 0; y < kHeight; ++y)
      frame.pixels.insert(frame.pixels.end(), vram.begin() + long(y * line),
                          vram.begin() + long(y * line + kWidth));
    return frame;
  }

 private:
  std::unique_ptr<platform::Machine> machine_;
  std::unique_ptr<video::Library> library_;
  std::unique_ptr<ems::Manager> ems_;
  std::unique_ptr<gfx::Services> services_;
};

// Built on the first call and kept until the program ends, so the references captured in
// RegisterAll stay valid after it returns.
Ours& TheOurs() {
  static Ours ours;
  return ours;
}

// Read once and shared by the checks and the timed passes, so giflib's figures hold no file
// access.
struct Gifs {
  std::vector<uint8_t> plain = FileBytes("plasma87.gif");
  std::vector<uint8_t> interlaced = FileBytes("plasma87i.gif");
};
const Gifs& TheGifs() {
  static Gifs gifs;
  return gifs;
}

// The size is tested first because the loop indexes the peer's pixels by our count. It stops at
// the first difference: i = 1283 is reported as (3, 2), since 1283 = 2 * 640 + 3.
bool SameFrame(const DecodedFrame& ours, const DecodedFrame& peer, const char* workload,
               const char* name) {
  if (peer.width != kWidth || peer.height != kHeight) {
    std::fprintf(stderr, "%s: %s read %dx%d\n", workload, name, peer.width, peer.height);
    return false;
  }
  for (size_t i = 0; i < ours.pixels.size(); ++i)
    if (ours.pixels[i] != peer.pixels[i]) {
      std::fprintf(stderr, "%s: ours and %s differ at (%zu, %zu): %d against %d\n", workload, name,
                   i % kWidth, i / kWidth, ours.pixels[i], peer.pixels[i]);
      return false;
    }
  return true;
}

// A picture that is mostly one colour would make a poor workload.
bool Varied(const DecodedFrame& frame, const char* workload) {
  // The set keeps each index once; of 256 possible ones at least half must appear.
  std::set<uint8_t> colours(frame.pixels.begin(), frame.pixels.end());
  if (colours.size() >= 128) return true;
  std::fprintf(stderr, "%s: only %zu colours drawn\n", workload, colours.size());
  return false;
}

using PeerLoad = std::pair<const char*, std::function<bool(DecodedFrame*)>>;

// Draws with ours once, copies the screen, then holds each peer's picture against that copy. A
// failure does not end the loop, so one run reports every peer that fails.
bool Check(const char* workload, const std::function<void(Ours&)>& load,
           const std::vector<PeerLoad>& peers) {
  Ours& ours = TheOurs();
  ours.Scribble();
  load(ours);
  const DecodedFrame drawn = ours.Screen();
  bool good = Varied(drawn, workload);
  for (const auto& [name, peer] : peers) {
    DecodedFrame frame;
    if (!peer(&frame)) {
      std::fprintf(stderr, "%s: %s could not read the picture\n", workload, name);
      good = false;
      continue;
    }
    // The comparison stands left of && so that it runs, and prints its message, even when good is
    // already false. The calls in CheckResults are ordered the same way.
    good = SameFrame(drawn, frame, workload, name) && good;
  }
  return good;
}

bool CheckResults() {
  const Gifs& gifs = TheGifs();
  std::vector<PeerLoad> bmpPeers = {
      {"SDL2", [](DecodedFrame* f) { return SdlLoadBmp(PathOf("plasma.bmp"), f); }}};
  // Without Allegro this list stays empty, and W10 is then tested only for its number of colours.
  std::vector<PeerLoad> pcxPeers;
#ifdef D13_BENCH_ALLEGRO
  bmpPeers.push_back(
      {"Allegro 4", [](DecodedFrame* f) { return AllegroLoadBmp(PathOf("plasma.bmp"), f); }});
  pcxPeers.push_back(
      {"Allegro 4", [](DecodedFrame* f) { return AllegroLoadPcx(PathOf("plasma.pcx"), f); }});
#endif
  bool good = Check("W8 plain", [](Ours& o) { o.Gif("plasma87.gif"); },
                    {{"giflib", [&](DecodedFrame* f) { return GiflibDecode(gifs.plain, f); }}});
  good = Check("W8 interlaced", [](Ours& o) { o.Gif("plasma87i.gif"); },
               {{"giflib", [&](DecodedFrame* f) { return GiflibDecode(gifs.interlaced, f); }}}) &&
         good;
  good = Check(
             "W9", [](Ours& o) { o.Bmp("plasma.bmp"); }, bmpPeers) &&
         good;
  good = Check(
             "W10", [](Ours& o) { o.Pcx("plasma.pcx"); }, pcxPeers) &&
         good;
  return good;
}

void Register(const std::string& name, std::function<void()> pass) {
  benchmark::RegisterBenchmark(name.c_str(),
                               [pass](benchmark::State& state) {
                                 for (auto _ : state) pass();
                                 // Items are pixels, 640 * 480 = 307200 a pass. The product starts
                                 // with the 64-bit iteration count, so it is not worked out in
                                 // int.
                                 state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
                               })
      ->Unit(benchmark::kMicrosecond)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true);
}

// Names must have the form workload/library, with ours spelled exactly so: PrintSummary splits at
// the first slash and looks up that word. Entries with the same text before the slash are compared
// with each other.
void RegisterAll() {
  Ours& ours = TheOurs();
  const Gifs& gifs = TheGifs();
  Register("W8_gif_plain/ours", [&ours] { ours.Gif("plasma87.gif"); });
  // A null frame leaves out the copy, so the peer is timed for its decoding alone.
  Register("W8_gif_plain/giflib", [&gifs] { GiflibDecode(gifs.plain, nullptr); });
  Register("W8_gif_interlaced/ours", [&ours] { ours.Gif("plasma87i.gif"); });
  Register("W8_gif_interlaced/giflib", [&gifs] { GiflibDecode(gifs.interlaced, nullptr); });
  Register("W9_bmp/ours", [&ours] { ours.Bmp("plasma.bmp"); });
  Register("W9_bmp/SDL2", [] { SdlLoadBmp(PathOf("plasma.bmp"), nullptr); });
  Register("W10_pcx/ours", [&ours] { ours.Pcx("plasma.pcx"); });
#ifdef D13_BENCH_ALLEGRO
  Register("W9_bmp/Allegro 4", [] { AllegroLoadBmp(PathOf("plasma.bmp"), nullptr); });
  Register("W10_pcx/Allegro 4", [] { AllegroLoadPcx(PathOf("plasma.pcx"), nullptr); });
#endif
}

// Keeps the median of every benchmark for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // The base class still prints the table. Of the aggregates made from the five repetitions only
  // the median is kept; its time divided by its iterations is seconds per pass.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.aggregate_name == "median")
        medians[run.run_name.function_name] = run.real_accumulated_time / double(run.iterations);
  }
  void PrintSummary() const {
    std::map<std::string, std::map<std::string, double>> byWorkload;
    for (const auto& [name, seconds] : medians) {
      // "W9_bmp/Allegro 4" becomes workload "W9_bmp" and library "Allegro 4".
      const size_t slash = name.find('/');
      byWorkload[name.substr(0, slash)][name.substr(slash + 1)] = seconds;
    }
    std::printf("\n%-20s %12s %16s %-12s %8s\n", "workload", "ours (us)", "best peer (us)", "peer",
                "ratio");
    for (const auto& [workload, results] : byWorkload) {
      auto ours = results.find("ours");
      // A filter on the command line can leave ours out; there is then nothing to compare, and the
      // workload gets no row.
      if (ours == results.end()) continue;
      // An empty name means no peer has been seen, so the first one is taken whatever its time. If
      // none turns up, the row shows 0 for time and ratio, without a division by zero.
      std::string best;
      double bestSeconds = 0;
      for (const auto& [peer, seconds] : results)
        if (peer != "ours" && (best.empty() || seconds < bestSeconds))
          best = peer, bestSeconds = seconds;
      // Seconds become microseconds here. The ratio is our time over the fastest peer's: 50
      // against 100 gives 0.50, so below 1 ours is faster.
      std::printf("%-20s %12.1f %16.1f %-12s %8.2f\n", workload.c_str(), ours->second * 1e6,
                  bestSeconds * 1e6, best.c_str(), best.empty() ? 0 : ours->second / bestSeconds);
    }
  }

  // Seconds per pass under the full benchmark name. The map sorts by text, so W10 is listed before
  // W8.
  std::map<std::string, double> medians;
};

}  // namespace
}  // namespace dravik13::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
#ifdef D13_BENCH_ALLEGRO
  // CheckResults already calls Allegro's loaders, so the library must be started before it.
  bench::AllegroStart();
#endif
  if (!bench::CheckResults()) {
    std::fprintf(stderr, "results differ: nothing timed\n");
    return 1;
  }
  bench::RegisterAll();
  // The reporter must be handed to the run to collect the medians, and the summary can be printed
  // only after the run.
  bench::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
  return 0;
}
