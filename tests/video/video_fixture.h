#pragma once

// A machine with a test VESA card and a video library on it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "tests/video/test_vesa_card.h"
#include "video/library.h"
#include "video/surface_state.h"

namespace dravik13::video::testing {

// One request of a driver, as the library made it.
struct Request {
  uint8_t vector;
  platform::Cpu in;
};

class VideoTest : public ::testing::Test {
 protected:
  // Sets up a card of the given granularity and a mode on it.
  void Start(uint16_t mode = 0x101, uint16_t granularityKb = 64) {
    library.reset();
    requests.clear();
    card = std::make_unique<TestVesaCard>(machine, granularityKb);
    library = std::make_unique<Library>(machine);
    library->DetectVesa();
    library->SetPixelSize(PixelSizeFor(mode));
    library->InitMode(mode);
    machine.SetInterruptObserver([this](uint8_t vector, const platform::Cpu& in) {
      requests.push_back({vector, in});
    });
  }

  static int16_t PixelSizeFor(uint16_t mode) {
    for (const TestMode& entry : kModes)
      if (entry.number == mode)
        return entry.bitsPerPixel == 8    ? 0
               : entry.bitsPerPixel == 15 ? 1
               : entry.bitsPerPixel == 16 ? 2
                                          : 3;
    return 0;
  }

  // Video memory as the screen of the current mode shows it: byte at (x, y)
  // of page 0.
  uint8_t& Screen8(int x, int y) { return card->videoMemory()[size_t(y) * bytesPerLine() + x]; }
  uint16_t Screen16(int x, int y) {
    uint16_t value;
    std::memcpy(&value, card->videoMemory() + size_t(y) * bytesPerLine() + 2 * x, 2);
    return value;
  }
  uint32_t Screen32(int x, int y) {
    uint32_t value;
    std::memcpy(&value, card->videoMemory() + size_t(y) * bytesPerLine() + 4 * x, 4);
    return value;
  }
  size_t bytesPerLine() const { return library->state().savedBytesPerLine; }

  // Requests of one interrupt vector made since the last ClearRequests.
  size_t CountRequests(uint8_t vector, uint16_t ax) const {
    size_t count = 0;
    for (const Request& request : requests)
      if (request.vector == vector && request.in.ax() == ax) ++count;
    return count;
  }
  size_t CountWindowCalls() const { return CountRequests(0x10, 0x4F05); }
  void ClearRequests() { requests.clear(); }

  // Places bytes in conventional memory for the operations that take a
  // segment and offset.
  static constexpr uint16_t kBufferSegment = 0x2000;
  void PutBytes(uint16_t offset, const std::vector<uint8_t>& bytes) {
    machine.memory().Write(platform::FarPtr{kBufferSegment, offset}, bytes.data(), bytes.size());
  }
  std::vector<uint8_t> GetBytes(uint16_t offset, size_t length) {
    std::vector<uint8_t> bytes(length);
    machine.memory().Read(platform::FarPtr{kBufferSegment, offset}, bytes.data(), length);
    return bytes;
  }
  uint16_t PutString(uint16_t offset, const std::string& text) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    PutBytes(offset, bytes);
    return offset;
  }

  // A block of expanded memory (67h, 43h) for the operations that take an
  // EMS handle.
  uint16_t AllocateEmsPages(uint16_t pages) {
    platform::Cpu cpu = platform::Cpu::WithAx(0x4300);
    cpu.set_bx(pages);
    machine.Interrupt(0x67, cpu);
    EXPECT_EQ(cpu.ah(), 0) << "allocating " << pages << " EMS pages";
    return cpu.dx();
  }

  platform::Machine machine;
  std::unique_ptr<TestVesaCard> card;
  std::unique_ptr<Library> library;
  std::vector<Request> requests;
};

}  // namespace dravik13::video::testing
