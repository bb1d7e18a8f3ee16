#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/far_ptr.h"

namespace dravik13::platform {

class ZeroedPages;

// The 1 MB real-mode address space.
//
// It is cut into 64 slots of 16 KB, the size of an expanded-memory page. Each
// slot points at host memory for reading and for writing: by default at the
// machine's own conventional RAM, but a device may point a slot elsewhere (the
// VESA window at A000h shows video memory, the EMS page frame shows logical
// pages). A slot without a read pointer reads as FFh, one without a write
// pointer ignores stores (ROM, an unmapped EMS page), as an open bus would.
class Memory {
 public:
  static constexpr uint32_t kSize = 1u << 20;
  static constexpr uint32_t kSlotSize = 16 * 1024;
  static constexpr unsigned kSlotCount = kSize / kSlotSize;

  Memory();
  ~Memory();
  Memory(const Memory&) = delete;
  Memory& operator=(const Memory&) = delete;

  uint8_t Read8(FarPtr at) const { return ReadLinear8(at.Linear()); }
  uint16_t Read16(FarPtr at) const;
  uint32_t Read32(FarPtr at) const;
  void Write8(FarPtr at, uint8_t value) { WriteLinear8(at.Linear(), value); }
  void Write16(FarPtr at, uint16_t value);
  void Write32(FarPtr at, uint32_t value);

  // Byte-wise copies by linear address, wrapping at 1 MB.
  uint8_t ReadLinear8(uint32_t linear) const;
  void WriteLinear8(uint32_t linear, uint8_t value);
  void ReadLinear(uint32_t linear, void* destination, size_t length) const;
  void WriteLinear(uint32_t linear, const void* source, size_t length);
  void Read(FarPtr at, void* destination, size_t length) const {
    ReadLinear(at.Linear(), destination, length);
  }
  void Write(FarPtr at, const void* source, size_t length) {
    WriteLinear(at.Linear(), source, length);
  }

  // Host pointers for fast paths: the whole range [at, at + length) as one
  // contiguous piece of host memory, or nullptr when it is not (it spans
  // slots that point at unrelated memory, a ROM slot for writing, or the 1 MB
  // end). Valid until the next change of a mapping.
  const uint8_t* ReadableSpan(FarPtr at, uint32_t length) const;
  uint8_t* WritableSpan(FarPtr at, uint32_t length);

  // True when [at, at + length) lies below 1 MB without wrapping.
  static bool FitsBelow1MB(FarPtr at, uint32_t length) {
    return uint64_t(at.Linear()) + length <= kSize;
  }

  // Slot mapping, for devices.
  static unsigned SlotOf(uint32_t linear) { return (linear & (kSize - 1)) / kSlotSize; }
  void MapSlot(unsigned slot, const uint8_t* read, uint8_t* write) {
    assert(slot < kSlotCount);
    slots_[slot] = Slot{read, write};
    ++generation_;
  }
  void MapRam(unsigned slot);      // back to conventional RAM
  void MapRom(unsigned slot);      // conventional RAM, read-only
  void Unmap(unsigned slot);       // open bus
  uint8_t* Ram() { return ram_; }  // the RAM behind every slot, by linear address
  const uint8_t* Ram() const { return ram_; }
  // Counts every change of a slot, so fast paths can tell their pointers are stale.
  uint64_t mappingGeneration() const { return generation_; }

 private:
  struct Slot {
    const uint8_t* read = nullptr;
    uint8_t* write = nullptr;
  };
  template <typename Pointer>
  static Pointer ContiguousSpan(const std::array<Slot, kSlotCount>& slots, Pointer Slot::*which,
                                uint32_t linear, uint32_t length);

  std::unique_ptr<ZeroedPages> pages_;
  uint8_t* ram_;  // pages_'s bytes
  std::array<Slot, kSlotCount> slots_{};
  uint64_t generation_ = 0;
};

}  // namespace dravik13::platform
