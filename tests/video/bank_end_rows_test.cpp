// Boxes, outlines and sprites whose rows run into the next 64 KB bank part of
// the way along: every pixel where it belongs, and exactly the window moves
// (or EMS mappings) that a walk along the rows in drawing order needs.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/video/video_fixture.h"
#include "video/surface_state.h"

namespace dravik13::video::testing {
namespace {

using Pixel = std::pair<int, int>;
using Picture = std::map<Pixel, uint32_t>;  // pixels that are not 0, by value

Picture Filled(int x1, int y1, int x2, int y2, uint32_t value) {
  Picture picture;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) picture[{x, y}] = value;
  return picture;
}

Picture Outline(int x1, int y1, int x2, int y2, uint32_t value) {
  Picture picture;
  for (int x = x1; x <= x2; ++x) picture[{x, y1}] = picture[{x, y2}] = value;
  for (int y = y1; y <= y2; ++y) picture[{x1, y}] = picture[{x2, y}] = value;
  return picture;
}

class BankEndRowsTest : public VideoTest {
 protected:
  // The pixels of page 0 of a 640 by 480 screen that are not 0.
  Picture Shown() {
    Picture shown;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (uint32_t value = ScreenPixel(x, y)) shown[{x, y}] = value;
    return shown;
  }
  uint32_t ScreenPixel(int x, int y) {
    const size_t size = library->state().bytesPerPixel;
    uint32_t value = 0;
    std::memcpy(&value, card->videoMemory() + size_t(y) * bytesPerLine() + size_t(x) * size, size);
    return value;
  }
  // The window positions asked for, in order: window A and then window B
  // each time, at the same position.
  std::vector<uint16_t> WindowMoves() {
    std::vector<uint16_t> moves;
    std::vector<Request> calls;
    for (const Request& request : requests)
      if (request.vector == 0x10 && request.in.ax() == 0x4F05) calls.push_back(request);
    for (size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].in.bx(), i % 2) << "window of call " << i;
      if (i % 2 == 0) {
        moves.push_back(calls[i].in.dx());
      } else {
        EXPECT_EQ(calls[i].in.dx(), moves.back()) << "window B goes where window A went";
      }
    }
    EXPECT_EQ(calls.size() % 2, 0u);
    return moves;
  }
};

// At 640 bytes a line row 102 starts at FF00h: its pixels 0 to 255 are the end
// of bank 0, 256 to 639 the start of bank 1. The window starts at bank 0.
struct BankEndCase {
  std::string name;
  std::function<void(Library&)> draw;
  Picture expected;
  std::vector<uint16_t> banks;  // the banks selected, in order
};

std::vector<BankEndCase> EightBitCases() {
  return {
      {"box across the bank end",
       [](Library& l) { l.FillBox(250, 100, 260, 104, 7); },
       Filled(250, 100, 260, 104, 7),
       {1}},
      {"box with its corners swapped",
       [](Library& l) { l.FillBox(260, 104, 250, 100, 7); },
       Filled(250, 100, 260, 104, 7),
       {1}},
      {"box clipped at the left edge, crossing",
       [](Library& l) { l.FillBox(-3, 101, 300, 103, 7); },
       Filled(0, 101, 300, 103, 7),
       {1}},
      {"box back in bank 0 after one in bank 1",
       [](Library& l) {
         l.FillBox(0, 200, 5, 200, 9);  // 128000: bank 1
         l.FillBox(250, 100, 260, 104, 7);
       },
       [] {
         Picture p = Filled(250, 100, 260, 104, 7);
         p.merge(Filled(0, 200, 5, 200, 9));
         return p;
       }(),
       {1, 0, 1}},
      {"a box down the whole right side",
       [](Library& l) { l.FillBox(600, 0, 639, 479, 7); },
       Filled(600, 0, 639, 479, 7),
       {1, 2, 3, 4}},
      {"outline whose sides cross",
       [](Library& l) { l.DrawBox(250, 100, 260, 104, 7); },
       Outline(250, 100, 260, 104, 7),
       {1}},
      {"outline whose bottom row crosses",
       [](Library& l) { l.DrawBox(250, 98, 260, 102, 7); },
       Outline(250, 98, 260, 102, 7),
       {1}},
      {"outline whose top row crosses",
       [](Library& l) { l.DrawBox(260, 106, 250, 102, 7); },
       Outline(250, 102, 260, 106, 7),
       {1}},
      {"outline with its left side off the surface",
       [](Library& l) { l.DrawBox(-4, 100, 260, 104, 7); },
       [] {
         Picture p = Outline(0, 100, 260, 104, 7);
         for (int y = 101; y <= 103; ++y) p.erase({0, y});
         return p;
       }(),
       {1}},
      {"outline of the whole screen",
       [](Library& l) { l.DrawBox(0, 0, 639, 479, 7); },
       Outline(0, 0, 639, 479, 7),
       {1, 2, 3, 4}},
  };
}

TEST_F(BankEndRowsTest, EightBitBoxesAndOutlinesAtEveryGranularity) {
  for (uint16_t granularity : {64, 4, 1}) {
    for (const BankEndCase& c : EightBitCases()) {
      SCOPED_TRACE(c.name + " at " + std::to_string(granularity) + " KB");
      Start(0x101, granularity);
      c.draw(*library);
      EXPECT_EQ(Shown(), c.expected);
      std::vector<uint16_t> positions;
      for (uint16_t bank : c.banks) positions.push_back(uint16_t(bank * 64 / granularity));
      EXPECT_EQ(WindowMoves(), positions);
    }
  }
}

// 16-bit pixels at 1280 bytes a line: row 51 starts at FF00h, so its pixel 128
// is the first of bank 1. 32-bit pixels at 2560 bytes: row 25 starts at FA00h
// and its pixel 384 begins bank 1.
TEST_F(BankEndRowsTest, WidePixelsCrossBetweenWholePixels) {
  struct {
    uint16_t mode;
    int x1, y1, x2, y2;
    Color colour;
    uint32_t stored;
  } cases[] = {
      {0x111, 120, 49, 135, 53, 0x001F3F1F, 0xFFFF},
      {0x110, 120, 49, 135, 53, 0x00123456, 0x4A96},
      {0x112, 380, 24, 390, 27, 0x00ABCDEF, 0x00ABCDEF},
  };
  for (auto c : cases) {
    for (uint16_t granularity : {64, 4, 1}) {
      SCOPED_TRACE(::testing::Message() << std::hex << c.mode << std::dec << " at " << granularity);
      const std::vector<uint16_t> bank1 = {uint16_t(64 / granularity)};
      Start(c.mode, granularity);
      library->FillBox(int16_t(c.x1), int16_t(c.y1), int16_t(c.x2), int16_t(c.y2), c.colour);
      EXPECT_EQ(Shown(), Filled(c.x1, c.y1, c.x2, c.y2, c.stored));
      EXPECT_EQ(WindowMoves(), bank1);
      Start(c.mode, granularity);
      library->DrawBox(int16_t(c.x1), int16_t(c.y1), int16_t(c.x2), int16_t(c.y2), c.colour);
      EXPECT_EQ(Shown(), Outline(c.x1, c.y1, c.x2, c.y2, c.stored));
      EXPECT_EQ(WindowMoves(), bank1);
    }
  }
}

// A 16 by 6 block at (248, 100): its row 2 is screen row 102, whose first
// eight pixels are in bank 0 and the other eight in bank 1.
TEST_F(BankEndRowsTest, SpritesAcrossTheBankEndWithAndWithoutAKey) {
  auto blockPixel = [](int i, int j) { return (i + j) % 5 == 0 ? 0 : 1 + i + 16 * j; };
  std::vector<uint8_t> block = {15, 0, 5, 0};
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 16; ++i) block.push_back(uint8_t(blockPixel(i, j)));
  const uint8_t kBackground = 0xEE;
  for (uint16_t granularity : {64, 4, 1}) {
    for (int32_t key : {-1, 0}) {
      SCOPED_TRACE(::testing::Message() << granularity << " KB, key " << key);
      Start(0x101, granularity);
      for (int y = 98; y <= 107; ++y)
        for (int x = 240; x <= 270; ++x) Screen8(x, y) = kBackground;
      PutBytes(0, block);
      library->SetSpriteKey(key);
      library->PutSprite(248, 100, 0, kBufferSegment);
      for (int y = 98; y <= 107; ++y)
        for (int x = 240; x <= 270; ++x) {
          const bool inside = x >= 248 && x < 264 && y >= 100 && y < 106;
          int expected = kBackground;
          if (inside && (key < 0 || blockPixel(x - 248, y - 100) != 0))
            expected = blockPixel(x - 248, y - 100);
          ASSERT_EQ(Screen8(x, y), expected) << x << "," << y;
        }
      EXPECT_EQ(WindowMoves(), std::vector<uint16_t>{uint16_t(64 / granularity)});
    }
  }
}

// An EMS surface 320 pixels wide: row 204 starts at FF00h, so its pixel 256
// begins bank 1. With 6 pages (96 KB) bank 1 has only two pages of its own:
// the mapping of pages 6 and 7 fails, the frame is no longer one piece of
// memory and every store goes byte by byte. With 8 pages it is whole.
class EmsBankEndTest : public BankEndRowsTest {
 protected:
  uint8_t EmsByte(uint16_t handle, uint32_t linear) {
    platform::Cpu cpu = platform::Cpu::WithAx(0x4403);
    cpu.set_bx(uint16_t(linear / 0x4000));
    cpu.set_dx(handle);
    machine.Interrupt(0x67, cpu);
    return machine.memory().Read8(platform::FarPtr{0xD000, uint16_t(0xC000 + linear % 0x4000)});
  }
  // The logical pages mapped, in order; physical pages 0 to 3 each time.
  std::vector<uint16_t> Mapped(uint16_t handle) {
    std::vector<uint16_t> pages;
    for (const Request& request : requests) {
      if (request.vector != 0x67 || request.in.ah() != 0x44) continue;
      EXPECT_EQ(request.in.al(), pages.size() % 4);
      EXPECT_EQ(request.in.dx(), handle);
      pages.push_back(request.in.bx());
    }
    return pages;
  }
};

TEST_F(EmsBankEndTest, BoxesOutlinesAndSpritesInWholeAndBrokenFrames) {
  const std::vector<uint16_t> bothBanks = {0, 1, 2, 3, 4, 5, 6, 7};
  struct {
    std::string name;
    std::function<void(Library&)> draw;
    Picture expected;
  } cases[] = {
      {"box", [](Library& l) { l.FillBox(250, 202, 260, 206, 7); }, Filled(250, 202, 260, 206, 7)},
      {"outline", [](Library& l) { l.DrawBox(250, 202, 260, 206, 7); },
       Outline(250, 202, 260, 206, 7)},
      {"sprite",
       [](Library& l) {
         l.SetSpriteKey(-1);
         l.PutSprite(250, 202, 0, kBufferSegment);
       },
       Filled(250, 202, 260, 206, 7)},
  };
  std::vector<uint8_t> block = {10, 0, 4, 0};
  block.resize(4 + 11 * 5, 7);
  for (uint16_t pages : {6, 8}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name + " in " + std::to_string(pages) + " pages");
      Start(0x101);
      PutBytes(0, block);
      const uint16_t handle = AllocateEmsPages(pages);
      library->SetEmsSurface(handle, 320, 300);
      ClearRequests();
      c.draw(*library);
      EXPECT_EQ(Mapped(handle), bothBanks);
      EXPECT_EQ(CountWindowCalls(), 0u);
      for (int y = 200; y <= 208; ++y)
        for (int x = 245; x <= 265; ++x) {
          auto at = c.expected.find({x, y});
          ASSERT_EQ(EmsByte(handle, uint32_t(y * 320 + x)), at == c.expected.end() ? 0 : at->second)
              << x << "," << y;
        }
      EXPECT_EQ(Shown(), Picture{});  // the screen is left alone
    }
  }
}

}  // namespace
}  // namespace dravik13::video::testing
