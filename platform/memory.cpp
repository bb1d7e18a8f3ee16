/*
 * Routes each access to the 1 MB space through the slot holding its address, so a device that
 * repoints a slot changes what later reads and writes reach. Byte accesses and block copies look
 * slots up by linear address; words and doublewords try a single lookup first and fall back to
 * smaller reads. Spans hand out raw host pointers, which the mapping calls at the end make stale.
 */
#include "platform/memory.h"

#include <cassert>
#include <cstring>

#include "platform/zeroed_pages.h"

namespace dravik13::platform {

// ram_ is taken from pages_, so pages_ has to stay declared before it in the class: members
// initialise in declaration order.
Memory::Memory() : pages_(std::make_unique<ZeroedPages>(kSize)), ram_(pages_->data()) {
  for (unsigned slot = 0; slot < kSlotCount; ++slot) MapRam(slot);
}

// Defined here because the header only forward-declares ZeroedPages, and unique_ptr needs the
// complete type to delete it.
Memory::~Memory() = default;

uint8_t Memory::ReadLinear8(uint32_t linear) const {
  linear &= kSize - 1;
  const Slot& slot = slots_[linear / kSlotSize];
  return slot.read ? slot.read[linear % kSlotSize] : 0xFF;
}

void Memory::WriteLinear8(uint32_t linear, uint8_t value) {
  linear &= kSize - 1;
  const Slot& slot = slots_[linear / kSlotSize];
  if (slot.write) slot.write[linear % kSlotSize] = value;
}

// Words are little-endian and their offsets wrap inside the segment, as on the CPU.
uint16_t Memory::Read16(FarPtr at) const {
  // Both bytes in one slot (the offset does not wrap between them): one look
  // at the slot. The interrupt vectors are read this way at every request.
  const uint32_t linear = at.Linear();
  const Slot& slot = slots_[linear / kSlotSize];
  // The single lookup holds only if the second byte is the next host byte. At offset FFFFh it is
  // the segment's first byte instead, and at linear 3FFFh it belongs to slot 1, which may point at
  // unrelated memory.
  if (at.offset != 0xFFFF && linear % kSlotSize != kSlotSize - 1 && slot.read) {
    const uint8_t* bytes = slot.read + linear % kSlotSize;
    return uint16_t(bytes[0] | bytes[1] << 8);
  }
  return uint16_t(Read8(at) | Read8(at + 1) << 8);
}

uint32_t Memory::Read32(FarPtr at) const {
  const uint32_t linear = at.Linear();
  const Slot& slot = slots_[linear / kSlotSize];
  if (at.offset <= 0xFFFC && linear % kSlotSize <= kSlotSize - 4 && slot.read) {
    const uint8_t* bytes = slot.read + linear % kSlotSize;
    // The top byte is widened before its shift, since 80h << 24 does not fit a signed int. Bytes
    // 78 56 34 12 give 12345678h.
    return uint32_t(bytes[0] | bytes[1] << 8 | bytes[2] << 16) | uint32_t(bytes[3]) << 24;
  }
  return Read16(at) | uint32_t(Read16(at + 2)) << 16;
}

// Each byte finds its own slot, so a word lying across a writable slot and a read-only one stores
// just the writable half.
void Memory::Write16(FarPtr at, uint16_t value) {
  Write8(at, uint8_t(value));
  Write8(at + 1, uint8_t(value >> 8));
}

void Memory::Write32(FarPtr at, uint32_t value) {
  Write16(at, uint16_t(value));
  Write16(at + 2, uint16_t(value >> 16));
}

void Memory::ReadLinear(uint32_t linear, void* destination, size_t length) const {
  auto* out = static_cast<uint8_t*>(destination);
  while (length > 0) {
    linear &= kSize - 1;
    const Slot& slot = slots_[linear / kSlotSize];
    // A piece ends at the slot's edge: 20h bytes from 3FF0h are copied as 10h from slot 0 and 10h
    // from slot 1.
    size_t piece = std::min<size_t>(length, kSlotSize - linear % kSlotSize);
    if (slot.read)
      std::memcpy(out, slot.read + linear % kSlotSize, piece);
    else
      std::memset(out, 0xFF, piece);
    out += piece;
    linear += uint32_t(piece);
    length -= piece;
  }
}

void Memory::WriteLinear(uint32_t linear, const void* source, size_t length) {
  auto* in = static_cast<const uint8_t*>(source);
  while (length > 0) {
    linear &= kSize - 1;
    const Slot& slot = slots_[linear / kSlotSize];
    size_t piece = std::min<size_t>(length, kSlotSize - linear % kSlotSize);
    // A piece without a write pointer is dropped, yet the source still advances, so later pieces
    // land at their proper addresses.
    if (slot.write) std::memcpy(slot.write + linear % kSlotSize, in, piece);
    in += piece;
    linear += uint32_t(piece);
    length -= piece;
  }
}

template <typename Pointer>
Pointer Memory::ContiguousSpan(const std::array<Slot, kSlotCount>& slots, Pointer Slot::*which,
                               uint32_t linear, uint32_t length) {
  // The sum is taken in 64 bits; in 32 a huge length could wrap to a small number and pass the
  // check.
  if (length == 0 || uint64_t(linear) + length > kSize) return nullptr;
  unsigned first = linear / kSlotSize;
  // The last byte decides the last slot, so a range of 4000h bytes from 0 needs slot 0 alone.
  unsigned last = (linear + length - 1) / kSlotSize;
  Pointer base = slots[first].*which;
  if (!base) return nullptr;
  for (unsigned slot = first + 1; slot <= last; ++slot) {
    if (slots[slot].*which != base + (slot - first) * kSlotSize) return nullptr;
  }
  return base + linear % kSlotSize;
}

const uint8_t* Memory::ReadableSpan(FarPtr at, uint32_t length) const {
  return ContiguousSpan(slots_, &Slot::read, at.Linear(), length);
}

uint8_t* Memory::WritableSpan(FarPtr at, uint32_t length) {
  return ContiguousSpan(slots_, &Slot::write, at.Linear(), length);
}

// The RAM behind a slot keeps its bytes while the slot points elsewhere, so they are visible again
// after this call.
void Memory::MapRam(unsigned slot) {
  uint8_t* base = ram_ + size_t(slot) * kSlotSize;
  MapSlot(slot, base, base);
}

void Memory::MapRom(unsigned slot) { MapSlot(slot, ram_ + size_t(slot) * kSlotSize, nullptr); }

void Memory::Unmap(unsigned slot) { MapSlot(slot, nullptr, nullptr); }

}  // namespace dravik13::platform
