#pragma once

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/drivers/dos.h"
#include "platform/drivers/keyboard.h"
#include "platform/video_card/video_card.h"
#include "tests/gfx/services_fixture.h"
#include "video/surface_state.h"

namespace dravik13::gfx_test {

using Rgb = std::array<uint8_t, 3>;

// The picture fixtures of tests/data, and what ImageMagick read from them.
inline std::vector<uint8_t> DataFile(const std::string& relative) {
  std::ifstream in(std::filesystem::path(D13_TEST_DATA) / relative, std::ios::binary);
  EXPECT_TRUE(in.good()) << relative;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The .rgb beside a picture: 8-bit red, green, blue, top row first.
inline std::vector<Rgb> ReferencePixels(const std::string& picture) {
  std::vector<uint8_t> bytes = DataFile(picture.substr(0, picture.rfind('.')) + ".rgb");
  std::vector<Rgb> pixels(bytes.size() / 3);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
  return pixels;
}

class PictureTest : public ServicesTest {
 protected:
  static constexpr uint8_t kCanary = 0x5A;

  // The fixture copied into the PC's current folder; answers the name there.
  std::string Install(const std::string& relative, std::string as = "") {
    if (as.empty()) as = std::filesystem::path(relative).filename().string();
    WriteFile(as, DataFile(relative));
    return as;
  }

  // A 640x480 screen of `bits`, every stored byte the canary, so that any
  // pixel a loader writes shows.
  void Screen(int16_t bits) {
    SetMode(640, 480, bits);
    auto vram = machine->video().vram();
    std::fill(vram.begin(), vram.end(), kCanary);
  }

  uint32_t BytesPerPixel() const { return library->state().bytesPerPixel; }
  // The raw stored pixel at (x, y) of the displayed page.
  uint32_t Stored(int x, int y) const {
    const auto vram = machine->video().vram();
    const size_t at = size_t(y) * library->GetBytesPerLine() + size_t(x) * BytesPerPixel();
    uint32_t value = 0;
    for (uint32_t i = 0; i < BytesPerPixel(); ++i) value |= uint32_t(vram[at + i]) << (8 * i);
    return value;
  }
  uint32_t CanaryPixel() const {
    uint32_t value = 0;
    for (uint32_t i = 0; i < BytesPerPixel(); ++i) value |= uint32_t(kCanary) << (8 * i);
    return value;
  }
  // How many pixels of the screen are not the canary outside the rectangle
  // [left, left + width) x [top, top + height).
  int ChangedOutside(int left, int top, int width, int height) const {
    int changed = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const bool inside = x >= left && x < left + width && y >= top && y < top + height;
        changed += !inside && Stored(x, y) != CanaryPixel();
      }
    return changed;
  }
  int ChangedAnywhere() const { return ChangedOutside(0, 0, 0, 0); }

  Rgb Dac(uint8_t index) {
    machine->Out(0x3C7, index);
    Rgb rgb;
    for (uint8_t& component : rgb) component = machine->In(0x3C9);
    return rgb;
  }
  std::array<Rgb, 256> WholeDac() {
    std::array<Rgb, 256> table;
    for (int i = 0; i < 256; ++i) table[size_t(i)] = Dac(uint8_t(i));
    return table;
  }
  void FillDac(uint8_t red, uint8_t green, uint8_t blue) {
    for (int i = 0; i < 256; ++i) SetDac(uint8_t(i), red, green, blue);
  }

  // What a refused picture leaves: the message on the graphics screen when
  // the key is awaited, with the file already closed; the program ends fatally
  // in text mode once the key is taken.
  struct Refusal {
    int status = -1;
    bool waitedForKey = false;
    bool fileClosedBeforeWait = false;
    std::vector<uint32_t> messageCells;  // the pixels of the top 16 rows at the wait
    bool textModeAfter = false;
  };
  Refusal RefusalOf(const std::function<void()>& load) {
    Refusal refusal;
    machine->keyboard().Push(' ', 0x39);
    machine->SetInterruptObserver([&](uint8_t vector, const platform::Cpu& in) {
      if (vector != 0x16 || in.ah() != 0 || refusal.waitedForKey) return;
      refusal.waitedForKey = true;
      refusal.fileClosedBeforeWait = machine->dos().files().OpenFileCount() == 0;
      refusal.messageCells = TopRows();
    });
    refusal.status = EndStatusOf(load);
    machine->SetInterruptObserver(nullptr);
    refusal.textModeAfter = machine->video().isText() && machine->video().columns() == 80;
    return refusal;
  }
  // The top 16 rows and 320 columns, where the message goes.
  std::vector<uint32_t> TopRows() const {
    std::vector<uint32_t> cells;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 320; ++x) cells.push_back(Stored(x, y));
    return cells;
  }
  // The same rows when `text` is printed at (0, 0) in colour 15 on 0 on a
  // fresh canary screen of the same depth.
  std::vector<uint32_t> PrintedMessage(std::string text) {
    int16_t x = 0, y = 0;
    int32_t foreground = 15, background = 0;
    services->PrintText(x, y, text, foreground, background);
    return TopRows();
  }
};

}  // namespace dravik13::gfx_test
