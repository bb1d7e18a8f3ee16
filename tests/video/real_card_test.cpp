#include <gtest/gtest.h>

#include <cstring>

#include "platform/machine.h"
#include "platform/video_card/video_card.h"
#include "video/firmware_requests.h"
#include "video/library.h"
#include "video/surface_state.h"

namespace dravik13::video {
namespace {

// The card numbers its 32-bit modes itself: found as a program would, by asking.
uint16_t FindMode(platform::Machine& machine, uint16_t width, uint16_t height, uint8_t bits) {
  const platform::FarPtr block{0x2000, 0x1000};
  for (uint16_t mode = 0x100; mode < 0x200; ++mode) {
    if (firmware::GetVbeModeInfo(machine, mode, block) != 0x004F) continue;
    platform::Memory& memory = machine.memory();
    if (memory.Read16(block + 0x12) == width && memory.Read16(block + 0x14) == height &&
        memory.Read8(block + 0x19) == bits)
      return mode;
  }
  return 0;
}

struct RealCardCase {
  uint16_t mode;
  int16_t pixelSize;
  uint16_t granularityKb;
  bool separateWindows;
};

class RealCardTest : public ::testing::TestWithParam<RealCardCase> {};

// The library on the machine's own video card: what it draws is in video
// memory where the mode puts it, across bank ends, whatever the windows.
TEST_P(RealCardTest, DrawsWhereTheCardShowsIt) {
  platform::MachineConfig config;
  config.video.granularityKb = GetParam().granularityKb;
  config.video.separateReadWriteWindows = GetParam().separateWindows;
  platform::Machine machine(config);
  Library library(machine);
  ASSERT_EQ(library.DetectVesa(), -1);
  library.SetPixelSize(GetParam().pixelSize);
  const uint16_t mode = GetParam().mode ? GetParam().mode : FindMode(machine, 640, 480, 32);
  ASSERT_NE(mode, 0);
  library.InitMode(mode);
  ASSERT_EQ(machine.video().mode(), mode);
  const SurfaceState& state = library.state();
  ASSERT_EQ(state.width, 640);
  const uint32_t size = state.bytesPerPixel;
  // The row that crosses the first 64 KB boundary, filled whole.
  const int16_t y = int16_t(65536 / state.bytesPerLine);
  library.FillSpan(y, 0, 639, 0x00010203);
  library.PutPixel(5, 300, 0x00040506);
  auto stored = [&](int x, int row) {
    uint32_t value = 0;
    std::memcpy(&value, machine.video().vram().data() + size_t(row) * state.bytesPerLine + x * size,
                size);
    return value;
  };
  const uint32_t span = stored(0, y);
  for (int x = 0; x < 640; ++x) ASSERT_EQ(stored(x, y), span) << x;
  EXPECT_NE(span, 0u);
  EXPECT_EQ(stored(0, y + 1), 0u);
  EXPECT_EQ(library.GetPixel(639, y), library.GetPixel(0, y));
  EXPECT_EQ(library.GetPixel(5, 300), state.bitsPerPixel == 8 ? 0x06 : 0x00040506);
  // A sprite across the bank end reads back as it was written.
  library.GetSprite(250, int16_t(y - 2), 270, int16_t(y + 2), 0, 0x2000);
  library.ClearScreen(0);
  library.PutSprite(250, int16_t(y - 2), 0, 0x2000);
  for (int x = 250; x <= 270; ++x) ASSERT_EQ(stored(x, y), span) << x;
}

INSTANTIATE_TEST_SUITE_P(Modes, RealCardTest,
                         ::testing::Values(RealCardCase{0x101, 0, 64, false},
                                           RealCardCase{0x101, 0, 4, true},
                                           RealCardCase{0x110, 1, 16, false},
                                           RealCardCase{0x111, 2, 8, true},
                                           RealCardCase{0, 3, 1, false}));

}  // namespace
}  // namespace dravik13::video
