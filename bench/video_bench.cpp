// The video library's drawing workloads beside the peers' memory surfaces.
// Every library's result is checked before anything is timed; the summary at
// the end gives the median time per pass and the ratio ours / best peer.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "bench/workloads.h"
#include "platform/machine.h"
#include "platform/video_card/video_card.h"
#include "video/library.h"
#include "video/surface_state.h"

using namespace dravik13;

namespace dravik13::bench {

// The pointer ends up in a unique_ptr inside Libraries, which deletes it, so each call has to hand
// over a new heap object that nobody else owns.
Peer* MakeSdlPeer();
#ifdef D13_BENCH_ALLEGRO
Peer* MakeAllegroPeer();
#endif

// Lists the SDL peer first and, in builds with D13_BENCH_ALLEGRO, the Allegro peer second.
// TriangleFramesAgree sets its limit by whether there are two peers. The caller takes ownership of
// the raw pointers.
std::vector<Peer*> MakePeers() {
  std::vector<Peer*> peers = {MakeSdlPeer()};
#ifdef D13_BENCH_ALLEGRO
  peers.push_back(MakeAllegroPeer());
#endif
  return peers;
}

namespace {

// Segments in the virtual PC's memory. In real-mode addressing they start 0x100 paragraphs, or
// 4096 bytes, apart, so the 260-byte sprite block ends well before the text.
constexpr uint16_t kSpriteSegment = 0x3000;
constexpr uint16_t kTextSegment = 0x3100;

// Ours: the library on the virtual PC's own video card (the default machine),
// VBE mode 101h, 640 by 480 with 8 bits, through a 64 KB window.
class Ours {
 public:
  // The mode is set before any drawing, and the sprite and text are copied into the machine's
  // memory because PutSprite and DrawText take an offset and a segment, not a host pointer.
  Ours() : library_(machine_) {
    library_.DetectVesa();
    library_.SetPixelSize(0);
    library_.InitMode(0x101);
    library_.SelectBiosFont(1);
    // Four header bytes go in front of the 256 sprite pixels. Sprites passes offset 0, so the
    // library is pointed at the header and not at the first pixel.
    std::vector<uint8_t> block = {15, 0, 15, 0};
    std::vector<uint8_t> pixels = SpritePixels();
    block.insert(block.end(), pixels.begin(), pixels.end());
    machine_.memory().Write(platform::FarPtr{kSpriteSegment, 0}, block.data(), block.size());
    // The extra byte copies the terminating zero, which strlen leaves out.
    machine_.memory().Write(platform::FarPtr{kTextSegment, 0}, kText, std::strlen(kText) + 1);
  }
  void Clear() { library_.ClearScreen(0); }
  // Both corners are drawn, so a box from 8 * gx to 8 * gx + 6 is 7 pixels wide and covers 49,
  // with a one-pixel gap before the next. CheckResults counts on this, and on GridColour giving 1
  // to 255, so that a filled pixel differs from a cleared one.
  void FilledBoxes() {
    for (int gy = 0; gy < 40; ++gy)
      for (int gx = 0; gx < 40; ++gx)
        library_.FillBox(int16_t(8 * gx), int16_t(8 * gy), int16_t(8 * gx + 6), int16_t(8 * gy + 6),
                         GridColour(gx, gy));
  }
  // Each outline is 9 by 9 and has 32 pixels, and it shares its right and bottom edges with the
  // next boxes. Later boxes overdraw those edges, so the row-by-row order decides the colours that
  // SameFrame compares with the peers.
  void Outlines() {
    for (int gy = 0; gy < 40; ++gy)
      for (int gx = 0; gx < 40; ++gx)
        library_.DrawBox(int16_t(8 * gx), int16_t(8 * gy), int16_t(8 * gx + 8), int16_t(8 * gy + 8),
                         GridColour(gx, gy));
  }
  // Positions run from -15 to 639 across and -15 to 479 down, so some sprites hang over an edge
  // and clipping is part of the work timed.
  void Sprites(const std::vector<Point>& positions) {
    library_.SetSpriteKey(0);
    for (const Point& at : positions)
      library_.PutSprite(int16_t(at.x), int16_t(at.y), 0, kSpriteSegment);
  }
  // Foreground 15 on background 1, the two colours CheckResults looks for. TextPositions keeps x
  // to 288 and y to 464, so a text of 352 by 16 pixels ends at the screen's edge at the latest.
  void Texts(const std::vector<Point>& positions) {
    for (const Point& at : positions)
      library_.DrawText(int16_t(at.x), int16_t(at.y), 0, kTextSegment, 15, 1);
  }
  void DrawLines(const std::vector<Line>& lines) {
    for (const Line& line : lines)
      library_.DrawLine(int16_t(line.from.x), int16_t(line.from.y), int16_t(line.to.x),
                        int16_t(line.to.y), line.colour, 0xFFFF);
  }
  void FillTriangles(const std::vector<Triangle>& triangles) {
    for (const Triangle& t : triangles)
      library_.FillTriangle(int16_t(t.corners[0].x), int16_t(t.corners[0].y),
                            int16_t(t.corners[1].x), int16_t(t.corners[1].y),
                            int16_t(t.corners[2].x), int16_t(t.corners[2].y), t.colour);
  }
  // Reads video memory directly, without the library: (10, 2) is byte 2 * 640 + 10 = 1290. There
  // is no range check, so x and y must lie on the screen, and the result means something only
  // while AsAssumed holds.
  uint8_t Pixel(int x, int y) { return machine_.video().vram()[size_t(y) * kWidth + size_t(x)]; }
  // The surface the workloads assume: 640 bytes a line, 64 KB banks, page 0 shown.
  bool AsAssumed() const {
    const video::SurfaceState& state = library_.state();
    return machine_.video().mode() == 0x101 && state.width == kWidth && state.height == kHeight &&
           state.bytesPerLine == kWidth && state.windowShift == 0 &&
           machine_.video().displayStart() == 0;
  }

 private:
  // Declared before library_, which is built from it: members are constructed in this order and
  // destroyed in reverse.
  platform::Machine machine_;
  video::Library library_;
};

struct Libraries {
  // Takes over the raw pointers from MakePeers, so the peers live as long as this object.
  Libraries() {
    for (Peer* peer : MakePeers()) peers.emplace_back(peer);
  }
  Ours ours;
  std::vector<std::unique_ptr<Peer>> peers;
  // Ordinary memory the size of one frame, 307200 bytes, as the target of the memset baseline in
  // W1.
  std::vector<uint8_t> memsetSurface = std::vector<uint8_t>(kWidth * kHeight);
  std::vector<Point> spritePositions = SpritePositions();
  std::vector<Point> textPositions = TextPositions();
  std::vector<Line> lines = Lines();
  std::vector<Triangle> triangles = Triangles();
};

// Built on the first call and kept until the program exits. The registered benchmarks hold
// references into it, so it has to outlive their run.
Libraries& Shared() {
  static Libraries libraries;
  return libraries;
}

template <typename A, typename B>
bool SameFrame(A& a, B& b, const char* workload, const char* name) {
  // Stops at the first difference, scanning row by row, so the message names the topmost one.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) {
        std::fprintf(stderr, "%s: ours and %s differ at (%d, %d): %d against %d\n", workload, name,
                     x, y, a.Pixel(x, y), b.Pixel(x, y));
        return false;
      }
  return true;
}

template <typename A, typename B>
size_t DifferingPixels(A& a, B& b) {
  // Each comparison adds 0 or 1, so the whole frame is counted rather than stopping early as
  // SameFrame does.
  size_t differing = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) differing += a.Pixel(x, y) != b.Pixel(x, y);
  return differing;
}

template <typename A>
size_t PixelsOf(A& a, int colour) {
  size_t count = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) count += a.Pixel(x, y) == colour;
  return count;
}

// Lines one at a time: as many pixels as the longer axis has, both ends drawn.
bool CheckLinesAlone(Ours& ours, const std::vector<Line>& lines) {
  // Each of the 200 lines needs a clear and a full scan of the screen, so only the start of the
  // list is tried. The list must hold at least that many.
  for (size_t i = 0; i < 200; ++i) {
    const Line& line = lines[i];
    ours.Clear();
    ours.DrawLines({line});
    // From (10, 10) to (14, 12) the longer axis spans 4, so 5 pixels are expected. A line whose
    // ends coincide gives 1.
    const size_t expected =
        size_t(std::max(std::abs(line.to.x - line.from.x), std::abs(line.to.y - line.from.y))) + 1;
    if (PixelsOf(ours, line.colour) != expected ||
        ours.Pixel(line.from.x, line.from.y) != line.colour ||
        ours.Pixel(line.to.x, line.to.y) != line.colour) {
      std::fprintf(stderr, "W6: line %zu is not the %zu pixels from end to end\n", i, expected);
      return false;
    }
  }
  return true;
}

// Triangles one at a time, against plain geometry: every pixel drawn lies
// within a pixel of the triangle, and the count is its area give or take
// the perimeter.
bool CheckTrianglesAlone(Ours& ours, const std::vector<Triangle>& triangles) {
  for (size_t i = 0; i < 200; ++i) {
    const Triangle& t = triangles[i];
    ours.Clear();
    ours.FillTriangles({t});
    const Point* c = t.corners;
    // Twice the signed area, from the cross product of two sides: corners (0, 0), (4, 0), (0, 3)
    // give 12. The sign tells which way round the corners run, and the edge test below needs it.
    const double area2 =
        double((c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[2].x - c[0].x) * (c[1].y - c[0].y));
    double perimeter = 0;
    for (int k = 0; k < 3; ++k)
      perimeter += std::hypot(c[(k + 1) % 3].x - c[k].x, c[(k + 1) % 3].y - c[k].y);
    size_t count = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        // Line and triangle colours start at 1, so the cleared background is not taken for part of
        // the shape.
        if (ours.Pixel(x, y) != t.colour) continue;
        ++count;
        for (int k = 0; k < 3; ++k) {  // signed distance to each edge, inside positive
          const Point& p = c[k];
          const Point& q = c[(k + 1) % 3];
          const double length = std::hypot(q.x - p.x, q.y - p.y);
          // Two equal corners make an edge without a direction, and the division below would be by
          // zero.
          if (length == 0) continue;
          // For an edge from (0, 0) to (4, 0), the pixel (1, 2) gives 4 * 2 / 4 = 2, its distance
          // from the edge's line.
          const double side = ((q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x)) / length;
          // The sign is turned when area2 is negative, so inside counts as positive for either
          // corner order. A pixel may lie up to 1.5 beyond an edge's line.
          if ((area2 >= 0 ? side : -side) < -1.5) {
            std::fprintf(stderr, "W7: triangle %zu drew (%d, %d), outside it\n", i, x, y);
            return false;
          }
        }
      }
    const double area = std::abs(area2) / 2;
    // The extra 3 leaves room for tiny triangles: with all corners equal, area and perimeter are
    // 0, yet a drawn pixel or so is still accepted.
    if (std::abs(double(count) - area) > perimeter + 3) {
      std::fprintf(stderr, "W7: triangle %zu has %zu pixels for an area of %.1f\n", i, count, area);
      return false;
    }
  }
  return true;
}

double Perimeter(const Triangle& t) {
  double perimeter = 0;
  for (int k = 0; k < 3; ++k)
    perimeter += std::hypot(t.corners[(k + 1) % 3].x - t.corners[k].x,
                            t.corners[(k + 1) % 3].y - t.corners[k].y);
  return perimeter;
}

// Each library has its own rule for the pixels on a triangle's edges (ours
// truncates the edge slopes and rounds positions down; the peers sample pixel
// centres with a fill rule of their own), so frames of many triangles are not
// identical: alone, a triangle may differ from a peer's only along its edges.
bool TrianglesAloneAgree(Ours& ours, Peer& peer, const std::vector<Triangle>& triangles) {
  for (size_t i = 0; i < 200; ++i) {
    // Both surfaces are cleared for each triangle, so an earlier one cannot hide or add a
    // difference.
    ours.Clear(), peer.Clear(), ours.FillTriangles({triangles[i]}),
        peer.FillTriangles({triangles[i]});
    const size_t differing = DifferingPixels(ours, peer);
    // The allowance grows with the edge length: a triangle with sides 30, 40 and 50 may differ in
    // up to 123 pixels.
    if (double(differing) > Perimeter(triangles[i]) + 3) {
      std::fprintf(stderr, "W7: triangle %zu of ours and %s differ in %zu pixels\n", i, peer.Name(),
                   differing);
      return false;
    }
  }
  return true;
}

// The whole frame: ours may differ from each peer no more than the peers
// differ from each other.
bool TriangleFramesAgree(Ours& ours, std::vector<std::unique_ptr<Peer>>& peers,
                         const std::vector<Triangle>& triangles) {
  // The peers' frames are drawn once and must stay untouched until the last loop, which compares
  // ours with them.
  for (auto& peer : peers) peer->Clear(), peer->FillTriangles(triangles);
  // With a single peer there is no second one to measure against, so the limit is 6% of the
  // screen, about 18432 pixels.
  size_t limit = size_t(0.06 * kWidth * kHeight);
  if (peers.size() == 2) {
    limit = DifferingPixels(*peers[0], *peers[1]);
    std::fprintf(stderr, "W7: %s and %s differ in %zu pixels\n", peers[0]->Name(), peers[1]->Name(),
                 limit);
  }
  ours.Clear(), ours.FillTriangles(triangles);
  bool good = true;
  for (auto& peer : peers) {
    const size_t differing = DifferingPixels(ours, *peer);
    std::fprintf(stderr, "W7: ours and %s differ in %zu pixels\n", peer->Name(), differing);
    // The comparison is joined to the earlier result, so one failing peer fails the check while
    // the remaining ones are still reported.
    good = differing <= limit && good;
  }
  return good;
}

// Frames of the peers where their rules for which pixels belong to a line or
// a triangle differ from ours: reported, and bounded.
template <typename Other>
bool CloseFrames(Ours& ours, Other& peer, const char* workload, double limit) {
  const size_t differing = DifferingPixels(ours, peer);
  // A fraction of the whole screen, not of the pixels drawn: a limit of 0.01 allows 3072 differing
  // pixels.
  const double share = double(differing) / (kWidth * kHeight);
  std::fprintf(stderr, "%s: ours and %s differ in %zu pixels (%.3f%%)\n", workload, peer.Name(),
               differing, 100 * share);
  return share <= limit;
}

// Before timing: each library draws what the workload asks.
bool CheckResults() {
  Libraries& all = Shared();
  Ours& ours = all.ours;
  bool good = true;
  // Returns at once, unlike the later failures, because Pixel would read the wrong bytes on any
  // other surface.
  if (!ours.AsAssumed()) {
    std::fprintf(stderr, "the screen is not the 640 by 480 8-bit mode with 64 KB banks\n");
    return false;
  }
  size_t drawn = 0;
  // Boxes are drawn before the clear so that there is something for it to remove.
  ours.FilledBoxes();
  ours.Clear();
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) drawn += ours.Pixel(x, y) != 0;
  if (drawn) {
    std::fprintf(stderr, "W1: %zu pixels left after clearing\n", drawn);
    good = false;
  }
  drawn = 0;
  ours.FilledBoxes();
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) drawn += ours.Pixel(x, y) != 0;
  if (drawn != 1600 * 49) {
    std::fprintf(stderr, "W2: %zu pixels filled, not %d\n", drawn, 1600 * 49);
    good = false;
  }
  for (auto& peer : all.peers) {
    const char* name = peer->Name();
    ours.Clear(), peer->Clear(), ours.FilledBoxes(), peer->FilledBoxes();
    // The comparison stands left of && so that it runs even after a failure, and one run reports
    // each mismatch. The same order is kept in the checks that follow.
    good = SameFrame(ours, *peer, "W2", name) && good;
    ours.Clear(), peer->Clear(), ours.Outlines(), peer->Outlines();
    good = SameFrame(ours, *peer, "W3", name) && good;
    ours.Clear(), peer->Clear(), ours.Sprites(all.spritePositions),
        peer->Sprites(all.spritePositions);
    good = SameFrame(ours, *peer, "W4", name) && good;
    ours.Clear(), peer->Clear(), ours.DrawLines(all.lines), peer->DrawLines(all.lines);
    good = CloseFrames(ours, *peer, "W6", 0.01) && good;
    good = TrianglesAloneAgree(ours, *peer, all.triangles) && good;
  }
  good = TriangleFramesAgree(ours, all.peers, all.triangles) && good;
  good = CheckLinesAlone(ours, all.lines) && good;
  good = CheckTrianglesAlone(ours, all.triangles) && good;
  // One text alone: its 352 by 16 cells hold only the two colours.
  ours.Clear();
  // 44 characters of 8 by 16 pixels fill x from 10 to 361 and y from 10 to 25.
  ours.Texts({{10, 10}});
  size_t cells = 0, foreground = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t pixel = ours.Pixel(x, y);
      const bool inside = x >= 10 && x < 10 + 352 && y >= 10 && y < 26;
      cells += inside && (pixel == 15 || pixel == 1);
      foreground += inside && pixel == 15;
      // Anything drawn outside the text's rectangle is a failure too.
      if (!inside && pixel) good = false;
    }
  // All 5632 pixels must have one of the two colours. The foreground count catches a text that
  // came out as bare background.
  if (cells != 352 * 16 || foreground == 0) {
    std::fprintf(stderr, "W5: the text's cells are not what was asked\n");
    good = false;
  }
  return good;
}

// The summary depends on two things here: the name must read workload/library, since PrintSummary
// splits it at the slash, and the repetitions must be reported as aggregates, since the median is
// taken from those. The pixels argument becomes items per second.
void Register(const std::string& name, std::function<void()> pass, int64_t pixels) {
  benchmark::RegisterBenchmark(name.c_str(),
                               [pass, pixels](benchmark::State& state) {
                                 for (auto _ : state) pass();
                                 state.SetItemsProcessed(state.iterations() * pixels);
                               })
      ->Unit(benchmark::kMicrosecond)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true);
}

void RegisterAll() {
  Libraries& all = Shared();
  Ours& ours = all.ours;
  const int64_t textPixelsOurs = int64_t(kTextCount) * 44 * 8 * 16;
  Register(
      "W1_clear/ours", [&ours] { ours.Clear(); }, kWidth * kHeight);
  Register(
      "W1_clear/memset",
      [&all] {
        std::memset(all.memsetSurface.data(), 0, all.memsetSurface.size());
        // Nothing reads the buffer afterwards, so without these two calls the compiler could drop
        // the memset and leave an empty loop to be timed.
        benchmark::DoNotOptimize(all.memsetSurface.data());
        benchmark::ClobberMemory();
      },
      kWidth * kHeight);
  Register(
      "W2_filled_boxes/ours", [&ours] { ours.FilledBoxes(); }, 1600 * 49);
  Register(
      "W3_outlines/ours", [&ours] { ours.Outlines(); }, 1600 * 32);
  Register(
      "W4_keyed_sprites/ours", [&ours, &all] { ours.Sprites(all.spritePositions); },
      kSpriteCount * 256);
  Register(
      "W5_texts/ours", [&ours, &all] { ours.Texts(all.textPositions); }, textPixelsOurs);
  // For lines and triangles an item is a whole shape, not a pixel.
  Register(
      "W6_lines/ours", [&ours, &all] { ours.DrawLines(all.lines); }, kLineCount);
  Register(
      "W7_triangles/ours", [&ours, &all] { ours.FillTriangles(all.triangles); }, kTriangleCount);
  for (auto& owned : all.peers) {
    // The lambdas copy this plain pointer, as the unique_ptr cannot be copied. The peer stays
    // owned by Shared().
    Peer* peer = owned.get();
    const std::string name = peer->Name();
    Register(
        "W1_clear/" + name, [peer] { peer->Clear(); }, kWidth * kHeight);
    Register(
        "W2_filled_boxes/" + name, [peer] { peer->FilledBoxes(); }, 1600 * 49);
    Register(
        "W3_outlines/" + name, [peer] { peer->Outlines(); }, 1600 * 32);
    Register(
        "W4_keyed_sprites/" + name, [peer, &all] { peer->Sprites(all.spritePositions); },
        kSpriteCount * 256);
    // An empty list asks whether the peer offers text at all without drawing any. A peer that
    // answers false gets no W5 entry and is left out of that comparison.
    if (peer->Texts({}))
      Register(
          "W5_texts/" + name, [peer, &all] { peer->Texts(all.textPositions); },
          int64_t(kTextCount) * 44 * peer->TextCellPixels());
    Register(
        "W6_lines/" + name, [peer, &all] { peer->DrawLines(all.lines); }, kLineCount);
    Register(
        "W7_triangles/" + name, [peer, &all] { peer->FillTriangles(all.triangles); },
        kTriangleCount);
  }
}

// Keeps the median of every benchmark for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // The base class still prints the usual table; the loop below only picks out the medians.
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.aggregate_name != "median") continue;
      const std::string name = run.run_name.function_name;
      // The accumulated time covers all iterations, so dividing gives seconds for one pass.
      const double seconds = run.real_accumulated_time / double(run.iterations);
      const double items =
          run.counters.count("items_per_second") ? double(run.counters.at("items_per_second")) : 0;
      medians[name] = {seconds, items};
    }
  }
  void PrintSummary() const {
    std::map<std::string, std::map<std::string, std::pair<double, double>>> byWorkload;
    for (const auto& [name, result] : medians) {
      // "W1_clear/ours" becomes workload "W1_clear" and library "ours". The memset baseline lands
      // among the peers in the same way, so it can be W1's best peer.
      const size_t slash = name.find('/');
      byWorkload[name.substr(0, slash)][name.substr(slash + 1)] = result;
    }
    std::printf("\n%-18s %14s %14s %-12s %8s\n", "workload", "ours (us)", "best peer (us)", "peer",
                "ratio");
    for (const auto& [workload, results] : byWorkload) {
      auto ours = results.find("ours");
      // Without a figure for ours there is no ratio, as when a benchmark filter left it out.
      if (ours == results.end()) continue;
      // Per pixel where the peers draw other amounts (the text font sizes).
      const bool perPixel = workload.rfind("W5", 0) == 0;
      std::string best;
      double bestCost = 0;
      for (const auto& [peer, result] : results) {
        if (peer == "ours") continue;
        // The inverse of items per second is seconds per pixel: 2e9 pixels a second cost 0.5 ns
        // each.
        const double cost = perPixel ? 1 / result.second : result.first;
        // The empty name lets the first peer in, since no cost could be below the starting 0.
        if (best.empty() || cost < bestCost) best = peer, bestCost = cost;
      }
      const double oursCost = perPixel ? 1 / ours->second.second : ours->second.first;
      // A ratio above 1 means ours is slower: 300 us against 200 us prints 1.50. For W5 the ratio
      // comes from the costs per pixel, so it need not match the two times printed beside it. With
      // no peer, the time and ratio are 0.
      std::printf("%-18s %14.1f %14.1f %-12s %8.2f%s\n", workload.c_str(), ours->second.first * 1e6,
                  best.empty() ? 0 : results.at(best).first * 1e6, best.c_str(),
                  best.empty() ? 0 : oursCost / bestCost, perPixel ? " (per pixel)" : "");
    }
  }

  // By full benchmark name: seconds per pass, then items per second, or 0 where no such counter
  // was reported.
  std::map<std::string, std::pair<double, double>> medians;
};

}  // namespace
}  // namespace dravik13::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The checks come before registration, so a wrong picture ends the program with status 1 and no
  // figures.
  if (!bench::CheckResults()) {
    std::fprintf(stderr, "results differ: nothing timed\n");
    return 1;
  }
  bench::RegisterAll();
  bench::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The medians are filled in while the benchmarks run, so the summary can only follow them.
  reporter.PrintSummary();
  benchmark::Shutdown();
  return 0;
}
