// Random drawing calls made twice, once through the fast paths and once
// through the plain reference versions, on two fresh machines alike: the
// video memory, the EMS surface, the conventional memory the calls write, the
// colour table and every firmware, driver and port request must come out the
// same. A disagreement names the seed (D13_REFERENCE_SEED=N repeats the run)
// and the case.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/workloads.h"
#include "platform/machine.h"
#include "platform/video_card/video_card.h"
#include "tests/common/request_log.h"
#include "video/firmware_requests.h"
#include "video/library.h"
#include "video/surface_state.h"

namespace dravik13::video::testing {
namespace {

// The benchmarks' random numbers, with the ranges the cases need.
class Random {
 public:
  explicit Random(uint64_t seed) : numbers_(seed) {}
  uint64_t Next() { return numbers_.Next(); }
  uint32_t Below(uint32_t n) { return uint32_t(Next() % n); }
  int32_t Between(int32_t low, int32_t high) {
    return low + int32_t(Below(uint32_t(high - low + 1)));
  }
  bool OneIn(uint32_t n) { return Below(n) == 0; }

 private:
  bench::SplitMix64 numbers_;
};

struct Surface {
  int16_t pixelSize;  // SetPixelSize's code
  uint16_t width, height;
  uint8_t bits;
};
constexpr Surface kSurfaces[] = {
    {0, 640, 480, 8},  {1, 640, 480, 15}, {2, 640, 480, 16},
    {3, 640, 480, 32}, {0, 800, 600, 8},  {0, 1024, 768, 8},
};
constexpr uint16_t kGranularities[] = {64, 4, 1};
constexpr uint32_t kVideoBytes = 4u << 20;
constexpr uint16_t kEmsPages = 24;  // 384 KB
// Conventional memory the cases draw from and write into: sprite blocks, rows,
// texts and user fonts.
constexpr uint16_t kBufferSegment = 0x4000;

enum class Target { Page0, Page1, Ems };

// One case: where it draws and the calls it makes, with a line that says it.
struct Case {
  size_t surface = 0;
  uint16_t granularityKb = 64;
  Target target = Target::Page0;
  int16_t emsWidth = 0, emsHeight = 0;
  uint64_t contentSeed = 0;  // video memory and buffers before the calls
  std::string description;
  std::function<void(Library&)> calls;
};

// A coordinate around a surface side of `size`: mostly near it, sometimes far out.
int16_t Coordinate(Random& random, int32_t size) {
  switch (random.Below(16)) {
    case 0:
      return int16_t(random.Between(-32768, 32767));
    case 1:
      return int16_t(random.Between(-40, -1));
    case 2:
      return int16_t(random.Between(size - 8, size + 40));
    default:
      return int16_t(random.Between(0, size - 1));
  }
}

Color AnyColour(Random& random) {
  if (random.OneIn(8)) return -1 - int32_t(random.Below(100));
  return Color(random.Next() & 0xFFFFFFFF);
}

std::string Text(const char* name, std::initializer_list<int64_t> arguments) {
  std::ostringstream text;
  text << name << '(';
  const char* comma = "";
  for (int64_t argument : arguments) {
    text << comma << argument;
    comma = ", ";
  }
  text << ')';
  return text.str();
}

// A sprite block at kBufferSegment:offset of w x h pixels, with runs of the
// key among its pixels; the block's bytes are laid by `Prepare`.
struct SpriteBlock {
  uint16_t offset;
  uint16_t w, h;
};

// A random call (and its description) for a surface of the given size.
void AddCall(Random& random, const Surface& surface, int32_t width, int32_t height, Case& c) {
  // The EMS image transfers (the last kind) draw on the screen: physical
  // page 0 holds their image.
  const uint32_t kinds = c.target == Target::Ems ? 12 : 13;
  const int16_t x1 = Coordinate(random, width), y1 = Coordinate(random, height);
  const int16_t x2 = Coordinate(random, width), y2 = Coordinate(random, height);
  const Color colour = AnyColour(random);
  const uint32_t bytes = surface.bits == 8 ? 1 : surface.bits == 32 ? 4 : 2;
  std::string text;
  std::function<void(Library&)> call;
  const uint32_t kind = random.Below(kinds);
  switch (kind) {
    case 0:
      text = Text("FillSpan", {y1, x1, x2, colour});
      call = [=](Library& l) { l.FillSpan(y1, x1, x2, colour); };
      break;
    case 1:
      text = Text("FillBox", {x1, y1, x2, y2, colour});
      call = [=](Library& l) { l.FillBox(x1, y1, x2, y2, colour); };
      break;
    case 2: {
      // Small outlines too, as the editor's cells are.
      const int16_t right = random.OneIn(2) ? int16_t(x1 + random.Between(-3, 12)) : x2;
      const int16_t bottom = random.OneIn(2) ? int16_t(y1 + random.Between(-3, 12)) : y2;
      text = Text("DrawBox", {x1, y1, right, bottom, colour});
      call = [=](Library& l) { l.DrawBox(x1, y1, right, bottom, colour); };
      break;
    }
    case 3:
      text = Text("ClearScreen", {colour});
      call = [=](Library& l) { l.ClearScreen(colour); };
      break;
    case 4: {
      const uint16_t count = uint16_t(random.Between(0, 60));
      std::vector<Color> colours(count);
      for (Color& each : colours) each = AnyColour(random);
      text = Text("PutPixelColumn", {x1, y1, count});
      call = [=](Library& l) { l.PutPixelColumn(x1, y1, colours.data(), count); };
      break;
    }
    case 5:
    case 6: {
      // A block of up to 40 x 40 pixels somewhere in the buffer segment,
      // whole in it; its pixels are the buffer's random bytes.
      const uint16_t w = uint16_t(random.Between(0, 39)), h = uint16_t(random.Between(0, 39));
      const uint32_t blockBytes = 4 + uint32_t(w + 1) * (h + 1) * bytes;
      const uint16_t offset = uint16_t(random.Below(0x10000 - blockBytes));
      // Keys of every kind: none, one the buffer's bytes often hold, any value.
      const int32_t key = random.OneIn(3)   ? -1
                          : random.OneIn(2) ? int32_t(random.Below(4))
                                            : int32_t(random.Next() & 0x7FFFFFFF);
      if (kind == 5) {
        text = Text("PutSprite", {x1, y1, offset, w, h, key});
        call = [=](Library& l) {
          l.machine().memory().Write16(platform::FarPtr{kBufferSegment, offset}, w);
          l.machine().memory().Write16(platform::FarPtr{kBufferSegment, uint16_t(offset + 2)}, h);
          l.SetSpriteKey(key);
          l.PutSprite(x1, y1, offset, kBufferSegment);
        };
      } else {
        text = Text("GetSprite", {x1, y1, int16_t(x1 + w), int16_t(y1 + h), offset});
        call = [=](Library& l) {
          l.GetSprite(x1, y1, int16_t(x1 + w), int16_t(y1 + h), offset, kBufferSegment);
        };
      }
      break;
    }
    case 7: {
      const uint16_t offset = uint16_t(random.Below(0x8000));
      const int32_t key = random.OneIn(2) ? -1 : int32_t(random.Below(4));
      if (random.OneIn(2)) {
        text = Text("PutRow", {y1, x1, x2, offset, key});
        call = [=](Library& l) {
          l.SetSpriteKey(key);
          l.PutRow(y1, x1, x2, offset, kBufferSegment);
        };
      } else {
        text = Text("GetRow", {y1, x1, x2, offset});
        call = [=](Library& l) { l.GetRow(y1, x1, x2, offset, kBufferSegment); };
      }
      break;
    }
    case 8: {
      // A text of up to 12 codes at 0xF000 (none 0 but the last), in a
      // firmware font or a user font of any cell size.
      const uint16_t length = uint16_t(random.Between(0, 12));
      std::vector<uint8_t> codes(length);
      for (uint8_t& code : codes) code = uint8_t(random.Between(1, 255));
      const int16_t font = int16_t(random.Between(-1, 2));
      const int16_t glyphWidth = int16_t(random.Between(1, 20)),
                    glyphHeight = int16_t(random.Between(1, 18));
      const Color foreground = AnyColour(random), background = AnyColour(random);
      const int16_t lastX = random.OneIn(2) ? int16_t(INT16_MAX) : Coordinate(random, width);
      text = Text("DrawText",
                  {x1, y1, length, font, glyphWidth, glyphHeight, foreground, background, lastX});
      call = [=](Library& l) {
        platform::Memory& memory = l.machine().memory();
        for (uint16_t i = 0; i < length; ++i)
          memory.Write8(platform::FarPtr{kBufferSegment, uint16_t(0xF000 + i)}, codes[i]);
        memory.Write8(platform::FarPtr{kBufferSegment, uint16_t(0xF000 + length)}, 0);
        if (font >= 0) {
          l.SelectBiosFont(font);
        } else {
          // The record's glyphs are the buffer's random bytes after its header.
          memory.Write16(platform::FarPtr{kBufferSegment, 0xE000}, uint16_t(glyphWidth));
          memory.Write16(platform::FarPtr{kBufferSegment, 0xE002}, uint16_t(glyphHeight));
          l.SetUserFont(0xE000, kBufferSegment);
        }
        l.DrawText(x1, y1, 0xF000, kBufferSegment, foreground, background, lastX);
      };
      break;
    }
    case 9: {
      const uint16_t pattern = random.OneIn(2) ? 0xFFFF : uint16_t(random.Next());
      text = Text("DrawLine", {x1, y1, x2, y2, colour, pattern});
      call = [=](Library& l) { l.DrawLine(x1, y1, x2, y2, colour, pattern); };
      break;
    }
    case 10: {
      // The pointer shown, moved and hidden on the screen on display, whatever
      // surface is drawn on: its background taken and put back as sprites.
      const int16_t x3 = Coordinate(random, surface.width), y3 = Coordinate(random, surface.height);
      text = Text("Pointer", {x1, y1, x3, y3});
      call = [=](Library& l) {
        l.state().mouseX = x1;
        l.state().mouseY = y1;
        l.ShowMouse();
        l.state().mouseX = x3;
        l.state().mouseY = y3;
        l.UpdateMouse();
        l.HideMouse();
      };
      break;
    }
    case 11: {
      const int16_t x3 = Coordinate(random, width), y3 = Coordinate(random, height);
      text = Text("FillTriangle", {x1, y1, x2, y2, x3, y3, colour});
      call = [=](Library& l) { l.FillTriangle(x1, y1, x2, y2, x3, y3, colour); };
      break;
    }
    default: {
      // An EMS image of 1000 x 40 pixels: rows that run into the next page.
      const int16_t ix1 = int16_t(random.Between(-20, 1010)),
                    ix2 = int16_t(random.Between(-20, 1010));
      const int16_t iy1 = int16_t(random.Between(-5, 45)), iy2 = int16_t(random.Between(-5, 45));
      const int32_t key = random.OneIn(2) ? -1 : int32_t(random.Below(4));
      const bool toScreen = random.OneIn(2);
      text = Text(toScreen ? "EmsToScreen" : "ScreenToEms", {x1, y1, ix1, iy1, ix2, iy2, key});
      call = [=](Library& l) {
        l.SetSpriteKey(key);
        // The image lies in the handle after the EMS surface's.
        if (toScreen)
          l.EmsToScreen(x1, y1, 2, ix1, iy1, ix2, iy2, 999, 39);
        else
          l.ScreenToEms(x1, y1, 2, ix1, iy1, ix2, iy2, 999, 39);
      };
      break;
    }
  }
  c.description += "\n    " + text;
  auto before = c.calls;
  c.calls = [before, call](Library& l) {
    if (before) before(l);
    call(l);
  };
}

Case MakeCase(Random& random) {
  Case c;
  c.surface = random.Below(std::size(kSurfaces));
  c.granularityKb = kGranularities[random.Below(std::size(kGranularities))];
  c.target = Target(random.Below(3));
  c.emsWidth = int16_t(random.Between(1, 600));
  c.emsHeight = int16_t(random.Between(1, 300));
  c.contentSeed = random.Next();
  const Surface& surface = kSurfaces[c.surface];
  const uint32_t bytes = surface.bits == 8 ? 1 : surface.bits == 32 ? 4 : 2;
  // An EMS surface as large as its pages hold.
  while (uint32_t(c.emsWidth) * bytes * uint32_t(c.emsHeight) > uint32_t(kEmsPages) * 0x4000)
    c.emsHeight = int16_t(c.emsHeight / 2 + 1);
  std::ostringstream text;
  text << surface.width << "x" << surface.height << "x" << int(surface.bits) << ", "
       << c.granularityKb << " KB granularity, "
       << (c.target == Target::Page0 ? "page 0"
           : c.target == Target::Page1
               ? "page 1"
               : "EMS surface " + std::to_string(c.emsWidth) + "x" + std::to_string(c.emsHeight));
  c.description = text.str();
  const int32_t width = c.target == Target::Ems ? c.emsWidth : surface.width;
  const int32_t height = c.target == Target::Ems ? c.emsHeight : surface.height;
  const uint32_t calls = 1 + random.Below(4);
  for (uint32_t i = 0; i < calls; ++i) AddCall(random, surface, width, height, c);
  return c;
}

// What one way of drawing left behind.
struct Outcome {
  std::vector<std::string> requests;
  std::vector<uint8_t> video, ems, buffer;
  platform::DacTable colours{};
};

uint16_t ModeFor(platform::Machine& machine, const Surface& surface) {
  const platform::FarPtr block{0x2000, 0x1000};
  for (uint16_t mode = 0x100; mode < 0x200; ++mode) {
    if (firmware::GetVbeModeInfo(machine, mode, block) != firmware::kVbeSuccess) continue;
    platform::Memory& memory = machine.memory();
    if (memory.Read16(block + 0x12) == surface.width &&
        memory.Read16(block + 0x14) == surface.height && memory.Read8(block + 0x19) == surface.bits)
      return mode;
  }
  return 0;
}

uint16_t AllocateEms(platform::Machine& machine, uint16_t pages) {
  platform::Cpu cpu = platform::Cpu::WithAh(0x43);
  cpu.set_bx(pages);
  machine.Interrupt(0x67, cpu);
  return cpu.dx();
}

// Every page of an EMS handle, read through physical page 0.
void ReadEms(platform::Machine& machine, uint16_t handle, uint16_t pages, std::vector<uint8_t>& out,
             uint16_t frame) {
  for (uint16_t page = 0; page < pages; ++page) {
    platform::Cpu cpu = platform::Cpu::WithAx(0x4400);
    cpu.set_bx(page);
    cpu.set_dx(handle);
    machine.Interrupt(0x67, cpu);
    const size_t at = out.size();
    out.resize(at + 0x4000);
    machine.memory().Read(platform::FarPtr{frame, 0}, out.data() + at, 0x4000);
  }
}

void FillRandom(uint8_t* bytes, size_t length, uint64_t seed) {
  Random random(seed);
  for (size_t i = 0; i < length; i += 8) {
    uint64_t value = random.Next();
    // Many bytes are small, so the keys 0 to 3 find pixels to leave out.
    if (value & 1) value &= 0x0303030303030303ull;
    std::memcpy(bytes + i, &value, std::min<size_t>(8, length - i));
  }
}

Outcome Draw(const Case& c, bool reference) {
  const Surface& surface = kSurfaces[c.surface];
  platform::MachineConfig config;
  config.video.granularityKb = c.granularityKb;
  config.video.memoryBytes = kVideoBytes;
  platform::Machine machine(config);
  Library library(machine);
  library.UseReferencePaths(reference);
  library.DetectVesa();
  library.SetPixelSize(surface.pixelSize);
  const uint16_t mode = ModeFor(machine, surface);
  EXPECT_NE(mode, 0) << "no mode for " << c.description;
  library.InitMode(mode);
  const uint16_t surfaceHandle = AllocateEms(machine, kEmsPages);
  const uint16_t imageHandle = AllocateEms(machine, 4);
  EXPECT_EQ(imageHandle, 2);
  FillRandom(machine.video().vram().data(), kVideoBytes, c.contentSeed);
  std::vector<uint8_t> buffer(0x10000);
  FillRandom(buffer.data(), buffer.size(), c.contentSeed + 1);
  machine.memory().Write(platform::FarPtr{kBufferSegment, 0}, buffer.data(), buffer.size());
  if (c.target == Target::Page1) library.SetDrawPage(1);
  if (c.target == Target::Ems) library.SetEmsSurface(surfaceHandle, c.emsWidth, c.emsHeight);

  Outcome outcome;
  {
    const d13_testing::RequestLog log(machine, outcome.requests);
    c.calls(library);
  }

  const auto vram = machine.video().vram();
  outcome.video.assign(vram.begin(), vram.end());
  outcome.buffer.resize(0x10000);
  machine.memory().Read(platform::FarPtr{kBufferSegment, 0}, outcome.buffer.data(), 0x10000);
  const uint16_t frame = library.state().emsFrame;
  ReadEms(machine, surfaceHandle, kEmsPages, outcome.ems, frame);
  ReadEms(machine, imageHandle, 4, outcome.ems, frame);
  outcome.colours = machine.video().dac().table();
  return outcome;
}

uint64_t SeedOfRun() {
  if (const char* given = std::getenv("D13_REFERENCE_SEED"))
    return std::strtoull(given, nullptr, 0);
  return uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
}

uint32_t CasesOfRun() {
  if (const char* given = std::getenv("D13_REFERENCE_CASES"))
    return uint32_t(std::strtoul(given, nullptr, 0));
  return 400;
}

TEST(ReferencePathsTest, FastPathsDrawAndAskAsTheReferenceVersionsDo) {
  const uint64_t seed = SeedOfRun();
  const uint32_t cases = CasesOfRun();
  std::cout << "seed " << seed << " (D13_REFERENCE_SEED), " << cases
            << " cases (D13_REFERENCE_CASES)\n";
  Random random(seed);
  uint32_t compared = 0;
  for (uint32_t n = 0; n < cases; ++n) {
    const Case c = MakeCase(random);
    const Outcome fast = Draw(c, false), plain = Draw(c, true);
    const std::string where = "seed " + std::to_string(seed) + ", case " + std::to_string(n) +
                              ": " + c.description + "\n";
    ASSERT_EQ(fast.requests.size(), plain.requests.size())
        << where << d13_testing::FirstDifference(fast.requests, plain.requests);
    ASSERT_TRUE(fast.requests == plain.requests)
        << where << d13_testing::FirstDifference(fast.requests, plain.requests);
    ASSERT_TRUE(fast.video == plain.video)
        << where << "video memory, " << d13_testing::FirstDifference(fast.video, plain.video);
    ASSERT_TRUE(fast.ems == plain.ems)
        << where << "EMS memory, " << d13_testing::FirstDifference(fast.ems, plain.ems);
    ASSERT_TRUE(fast.buffer == plain.buffer)
        << where << "conventional memory, "
        << d13_testing::FirstDifference(fast.buffer, plain.buffer);
    ASSERT_TRUE(fast.colours == plain.colours) << where << "colour table";
    ++compared;
  }
  std::cout << compared << " cases compared both ways\n";
}

}  // namespace
}  // namespace dravik13::video::testing
