#pragma once

// The video library on the machine's own video card (the default machine),
// with every interrupt request it makes recorded.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/machine.h"
#include "platform/video_card/video_card.h"
#include "video/firmware_requests.h"
#include "video/library.h"
#include "video/surface_state.h"

namespace dravik13::video::testing {

using PixelSet = std::set<std::pair<int, int>>;

class CardTest : public ::testing::Test {
 protected:
  struct Made {
    uint8_t vector;
    platform::Cpu in;
  };

  // A fresh machine and library in the given mode; mode 0 is the card's own
  // 640 by 480 mode of 32 bits, found by asking the firmware.
  void Start(uint16_t mode = 0x101, int16_t pixelSize = 0, uint16_t granularityKb = 64,
             uint32_t memoryBytes = 16u << 20) {
    library.reset();
    made.clear();
    platform::MachineConfig config;
    config.video.granularityKb = granularityKb;
    config.video.memoryBytes = memoryBytes;
    machine = std::make_unique<platform::Machine>(config);
    library = std::make_unique<Library>(*machine);
    library->DetectVesa();
    library->SetPixelSize(pixelSize);
    library->InitMode(mode ? mode : Find32BitMode());
    machine->SetInterruptObserver([this](uint8_t vector, const platform::Cpu& in) {
      made.push_back({vector, in});
    });
  }

  uint16_t Find32BitMode() {
    const platform::FarPtr block{0x2000, 0x1000};
    for (uint16_t mode = 0x100; mode < 0x200; ++mode) {
      if (firmware::GetVbeModeInfo(*machine, mode, block) != firmware::kVbeSuccess) continue;
      platform::Memory& memory = machine->memory();
      if (memory.Read16(block + 0x12) == 640 && memory.Read16(block + 0x14) == 480 &&
          memory.Read8(block + 0x19) == 32)
        return mode;
    }
    return 0;
  }

  // Video memory by pixel of the current line length, any page (y counts on
  // through the pages).
  uint8_t* Vram() { return machine->video().vram().data(); }
  size_t LineBytes() const { return library->state().savedBytesPerLine; }
  uint8_t& At8(int x, int y) { return Vram()[size_t(y) * LineBytes() + size_t(x)]; }
  uint32_t At(int x, int y) {
    const uint32_t size = library->state().bytesPerPixel;
    uint32_t value = 0;
    std::memcpy(&value, Vram() + size_t(y) * LineBytes() + size_t(x) * size, size);
    return value;
  }

  // Pixels of page 0 of a 640 by 480 screen that are not 0.
  PixelSet Drawn() {
    PixelSet drawn;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (At(x, y)) drawn.insert({x, y});
    return drawn;
  }
  std::vector<uint8_t> Bytes(size_t from, size_t length) {
    return std::vector<uint8_t>(Vram() + from, Vram() + from + length);
  }

  size_t Count(uint8_t vector, uint16_t ax) const {
    size_t count = 0;
    for (const Made& request : made) count += request.vector == vector && request.in.ax() == ax;
    return count;
  }
  std::vector<platform::Cpu> Requests(uint8_t vector, uint16_t ax) const {
    std::vector<platform::Cpu> found;
    for (const Made& request : made)
      if (request.vector == vector && request.in.ax() == ax) found.push_back(request.in);
    return found;
  }

  static constexpr uint16_t kBufferSegment = 0x2000;
  void PutBytes(uint16_t offset, const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i)
      machine->memory().Write8(platform::FarPtr{kBufferSegment, uint16_t(offset + i)}, bytes[i]);
  }

  std::unique_ptr<platform::Machine> machine;
  std::unique_ptr<Library> library;
  std::vector<Made> made;
};

}  // namespace dravik13::video::testing
