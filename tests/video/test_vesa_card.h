#pragma once

// A VESA card whose window granularity and mode table a test chooses. It
// answers the BIOS and VBE calls the video library makes as the VBE standard
// describes them and shows video memory at A000h from the window position, so
// tests can look at video memory directly and count the firmware calls.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/machine.h"

namespace dravik13::video::testing {

struct TestMode {
  uint16_t number;
  uint16_t width, height;
  uint8_t bitsPerPixel;
  uint16_t bytesPerLine;
  uint8_t pages;  // image pages beyond the first
};

// Standard VBE numbers where they exist.
constexpr TestMode kModes[] = {
    {0x101, 640, 480, 8, 640, 10},  {0x110, 640, 480, 15, 1280, 5}, {0x111, 640, 480, 16, 1280, 5},
    {0x112, 640, 480, 32, 2560, 2}, {0x105, 1024, 768, 8, 1024, 3}, {0x120, 320, 200, 8, 320, 200},
};

// The test's firmware fonts: glyph c, row r of every font is FontByte(c, r).
inline uint8_t FontByte(int code, int row) { return uint8_t(code * 7 + row * 29 + 1); }
constexpr uint16_t kFontSegment = 0xC000;
constexpr uint16_t kFont8x8 = 0x0000, kFont8x14 = 0x0800, kFont8x16 = 0x1800;

class TestVesaCard {
 public:
  TestVesaCard(platform::Machine& machine, uint16_t granularityKb, uint32_t memoryBytes = 4u << 20)
      : machine_(machine), granularityKb_(granularityKb), memory_(memoryBytes, 0) {
    machine.InstallInterrupt(0x10, platform::FarPtr{0xF000, 0x0100},
                             [this](platform::Cpu& cpu) { Serve(cpu); });
    // The fonts live in a ROM slot of the card's own.
    for (auto [offset, height] : {std::pair{kFont8x8, 8}, {kFont8x14, 14}, {kFont8x16, 16}})
      for (int code = 0; code < 256; ++code)
        for (int row = 0; row < height; ++row)
          rom_[size_t(offset + code * height + row)] = FontByte(code, row);
    machine.memory().MapSlot(platform::Memory::SlotOf(uint32_t(kFontSegment) << 4), rom_.data(),
                             nullptr);
    Position(0);
  }

  uint8_t* videoMemory() { return memory_.data(); }
  uint16_t mode() const { return mode_; }
  uint16_t windowA() const { return windowA_; }

 private:
  void Serve(platform::Cpu& cpu) {
    if (cpu.ah() == 0x00) {
      mode_ = cpu.al();
      Position(0);
      return;
    }
    if (cpu.ax() == 0x1130) {
      uint16_t offset = cpu.bh() == 0x03 ? kFont8x8 : cpu.bh() == 0x02 ? kFont8x14 : kFont8x16;
      cpu.es = kFontSegment;
      cpu.set_bp(offset);
      return;
    }
    if (cpu.ah() != 0x4F) return;
    const uint8_t function = cpu.al();
    cpu.set_ax(0x004F);
    switch (function) {
      case 0x00: {
        uint8_t block[256] = {'V', 'E', 'S', 'A', 0x00, 0x02};
        uint16_t blocks = uint16_t(memory_.size() >> 16);
        block[0x12] = uint8_t(blocks);
        block[0x13] = uint8_t(blocks >> 8);
        machine_.memory().Write(platform::FarPtr{cpu.es, cpu.di()}, block, sizeof block);
        return;
      }
      case 0x01: {
        for (const TestMode& mode : kModes) {
          if (mode.number != cpu.cx()) continue;
          uint8_t block[256] = {};
          auto word = [&](int at, uint16_t value) {
            block[at] = uint8_t(value);
            block[at + 1] = uint8_t(value >> 8);
          };
          word(0x00, 0x009B);
          block[0x02] = 7;
          block[0x03] = 7;
          word(0x04, granularityKb_);
          word(0x06, 64);
          word(0x08, 0xA000);
          word(0x0A, 0xA000);
          word(0x10, mode.bytesPerLine);
          word(0x12, mode.width);
          word(0x14, mode.height);
          block[0x19] = mode.bitsPerPixel;
          block[0x1D] = mode.pages;
          block[0x1E] = 1;
          machine_.memory().Write(platform::FarPtr{cpu.es, cpu.di()}, block, sizeof block);
          return;
        }
        cpu.set_ax(0x014F);
        return;
      }
      case 0x02:
        mode_ = cpu.bx() & 0x3FFF;
        if (!(cpu.bx() & 0x8000)) std::fill(memory_.begin(), memory_.end(), 0);
        Position(0);
        return;
      case 0x03:
        cpu.set_bx(mode_);
        return;
      case 0x05:
        if (cpu.bh() == 0 && cpu.bl() == 0) Position(cpu.dx());
        return;
      default:
        cpu.set_ax(0x024F);
    }
  }

  // Window A shows video memory from position times the granularity.
  void Position(uint16_t position) {
    windowA_ = position;
    const uint32_t base = uint32_t(position) * granularityKb_ * 1024;
    for (unsigned slot = 0; slot < 4; ++slot) {
      const uint32_t at = base + slot * platform::Memory::kSlotSize;
      const unsigned memorySlot = platform::Memory::SlotOf(0xA0000) + slot;
      if (at + platform::Memory::kSlotSize <= memory_.size())
        machine_.memory().MapSlot(memorySlot, memory_.data() + at, memory_.data() + at);
      else
        machine_.memory().Unmap(memorySlot);
    }
  }

  platform::Machine& machine_;
  uint16_t granularityKb_;
  std::vector<uint8_t> memory_;
  std::vector<uint8_t> rom_ = std::vector<uint8_t>(platform::Memory::kSlotSize, 0);
  uint16_t mode_ = 0x03;
  uint16_t windowA_ = 0;
};

}  // namespace dravik13::video::testing
