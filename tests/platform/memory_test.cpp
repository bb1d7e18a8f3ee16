#include "platform/memory.h"

#include <gtest/gtest.h>

#include <array>

namespace dravik13::platform {
namespace {

TEST(MemoryTest, WordsAreLittleEndianAndWrapInsideTheSegment) {
  Memory memory;
  memory.Write16(FarPtr{0x1000, 0xFFFF}, 0xBEEF);
  EXPECT_EQ(memory.Read8(FarPtr{0x1000, 0xFFFF}), 0xEF);
  EXPECT_EQ(memory.Read8(FarPtr{0x1000, 0x0000}), 0xBE);  // offset wrapped, not linear +1
  EXPECT_EQ(memory.Read16(FarPtr{0x1000, 0xFFFF}), 0xBEEF);
}

TEST(MemoryTest, LinearAddressesWrapAt1MB) {
  Memory memory;
  memory.Write8(FarPtr{0xFFFF, 0x0010}, 0x5A);  // FFFF0 + 10 = 100000h, wraps to 0
  EXPECT_EQ(memory.Read8(FarPtr{0, 0}), 0x5A);
  EXPECT_FALSE(Memory::FitsBelow1MB(FarPtr{0xFFFF, 0x000F}, 2));
  EXPECT_TRUE(Memory::FitsBelow1MB(FarPtr{0xFFFF, 0x000F}, 1));
}

TEST(MemoryTest, RomIgnoresStoresAndOpenBusReadsFF) {
  Memory memory;
  memory.Write8(FarPtr{0xC000, 0}, 0x11);
  memory.MapRom(Memory::SlotOf(0xC0000));
  memory.Write8(FarPtr{0xC000, 0}, 0x22);
  EXPECT_EQ(memory.Read8(FarPtr{0xC000, 0}), 0x11);
  memory.Unmap(Memory::SlotOf(0xC0000));
  EXPECT_EQ(memory.Read8(FarPtr{0xC000, 0}), 0xFF);
  memory.Write8(FarPtr{0xC000, 0}, 0x33);  // dropped, and nothing else written
  EXPECT_EQ(memory.Read8(FarPtr{0xC400, 0}), 0x00);
}

TEST(MemoryTest, SpansAreContiguousOnlyWhereTheSlotsAre) {
  Memory memory;
  std::array<uint8_t, 2 * Memory::kSlotSize> outside{};
  unsigned first = Memory::SlotOf(0xD0000);
  memory.MapSlot(first, outside.data(), outside.data());
  memory.MapSlot(first + 1, outside.data() + Memory::kSlotSize, outside.data() + Memory::kSlotSize);
  uint8_t* span = memory.WritableSpan(FarPtr{0xD000, 0x3FF0}, 0x20);
  ASSERT_EQ(span, outside.data() + 0x3FF0);
  // Into a third slot that is ordinary RAM: no longer one piece of host memory.
  EXPECT_EQ(memory.WritableSpan(FarPtr{0xD000, 0x7FF0}, 0x20), nullptr);
  memory.MapRom(first + 2);
  EXPECT_NE(memory.ReadableSpan(FarPtr{0xD000, 0x8000}, 0x10), nullptr);
  EXPECT_EQ(memory.WritableSpan(FarPtr{0xD000, 0x8000}, 0x10), nullptr);
  // Byte copies cross slots whatever they point at.
  std::array<uint8_t, 4> bytes{1, 2, 3, 4};
  memory.Write(FarPtr{0xD000, 0x7FFE}, bytes.data(), bytes.size());
  EXPECT_EQ(outside[0x7FFE], 1);
  EXPECT_EQ(outside[0x7FFF], 2);
  EXPECT_EQ(memory.Read8(FarPtr{0xD000, 0x8000}), 0);  // ROM slot kept its byte
}

}  // namespace
}  // namespace dravik13::platform
