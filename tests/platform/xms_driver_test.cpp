/*
 * Exercises the extended memory driver the way a program does: find its entry point through
 * interrupt 2Fh, then far-call it with a function number in AH. Answers come back in registers,
 * with AX = 1 for success, or AX = 0 and an error code in BL. Moves take their arguments from a
 * record that the fixture writes into conventional memory first, and block contents are read back
 * by moving them out again. A second fixture configures the machine without the driver and checks
 * that the same requests change nothing.
 */
#include "platform/drivers/xms_driver.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/machine.h"
#include "platform/memory_map.h"

namespace dravik13::platform {
namespace {

constexpr FarPtr kRecordAt{0x0500, 0x0000};
constexpr uint8_t kCanary = 0xCC;

class XmsDriverTest : public ::testing::Test {
 protected:
  // The configuration is a parameter so that a derived fixture can build the machine differently;
  // the tests on this class itself get the default.
  explicit XmsDriverTest(XmsConfig xms = {}) : machine_(Config(xms)) {}

  static MachineConfig Config(XmsConfig xms) {
    MachineConfig config;
    config.xms = xms;
    return config;
  }

  Cpu Multiplex(uint16_t ax) {
    Cpu cpu;
    cpu.eax = ax;
    // BX and ES start with marker values, so a test can tell an answer from registers left alone.
    cpu.ebx = 0x1234;
    cpu.es = 0x5678;
    machine_.Interrupt(0x2F, cpu);
    return cpu;
  }
  // The driver returns its entry point in ES:BX for AX = 4310h.
  FarPtr Entry() {
    Cpu cpu = Multiplex(0x4310);
    return FarPtr{cpu.es, cpu.bx()};
  }
  // Puts the function in AH, so 89h becomes AX = 8900h, and passes all 32 bits of EDX, which the
  // functions from 88h on use for sizes that DX could not hold.
  Cpu Call(uint8_t function, uint32_t edx = 0) {
    Cpu cpu;
    cpu.eax = uint32_t(function) << 8;
    cpu.edx = edx;
    machine_.FarCall(Entry(), cpu);
    return cpu;
  }
  uint16_t Allocate(uint32_t kb) {
    Cpu cpu = Call(0x89, kb);
    // EXPECT and not ASSERT, because an ASSERT cannot return from a function with a result. After
    // a failure the caller still goes on with the content of DX.
    EXPECT_EQ(cpu.ax(), 1);
    return cpu.dx();
  }
  Cpu Move(const XmsMoveRecord& record) {
    // The driver reads the record from memory at DS:SI, so it must be in place before the call.
    // Each move overwrites the previous record at 0500:0000.
    WriteXmsMoveRecord(memory(), kRecordAt, record);
    Cpu cpu;
    cpu.eax = 0x0B00;
    cpu.ds = kRecordAt.segment;
    cpu.esi = kRecordAt.offset;
    machine_.FarCall(Entry(), cpu);
    return cpu;
  }
  void ExpectMoved(const XmsMoveRecord& record) {
    Cpu cpu = Move(record);
    EXPECT_EQ(cpu.ax(), 1);
  }
  // Block bytes [offset, offset + length), read out through a move of their own.
  std::vector<uint8_t> BlockBytes(uint16_t handle, uint32_t offset, uint32_t length) {
    // Reading a block overwrites memory from 7000:0000 on, so tests must keep their own
    // conventional data clear of it. In the record, handle 0 marks an offset that is a real-mode
    // segment and offset.
    FarPtr scratch{0x7000, 0};
    ExpectMoved({length, handle, offset, 0, XmsRealModeAddress(scratch)});
    std::vector<uint8_t> bytes(length);
    memory().Read(scratch, bytes.data(), length);
    return bytes;
  }
  std::vector<uint8_t> Conventional(FarPtr at, uint32_t length) {
    std::vector<uint8_t> bytes(length);
    memory().Read(at, bytes.data(), length);
    return bytes;
  }
  Memory& memory() { return machine_.memory(); }

  Machine machine_;
};

// Steps of 7 modulo 256 give 256 different values before repeating, so data displaced by a byte
// does not compare equal. Seed 3 starts 3, 10, 17.
std::vector<uint8_t> Pattern(size_t length, uint8_t seed) {
  std::vector<uint8_t> bytes(length);
  for (size_t i = 0; i < length; ++i) bytes[i] = uint8_t(seed + i * 7);
  return bytes;
}

TEST_F(XmsDriverTest, MultiplexInterruptFindsTheDriver) {
  Cpu detect = Multiplex(0x4300);
  EXPECT_EQ(detect.al(), 0x80);
  EXPECT_EQ(detect.ah(), 0x43);
  FarPtr entry = Entry();
  EXPECT_EQ(entry.segment, driver_segments::kXms);

  Cpu version = Call(0x00);
  EXPECT_EQ(version.ax(), 0x0300);
  EXPECT_EQ(version.dx(), 0);  // no high memory area
  // Function 01h asks for the high memory area; error 90h says there is none, in line with DX = 0
  // above.
  EXPECT_EQ(Call(0x01).ax(), 0);
  EXPECT_EQ(Call(0x01).bl(), 0x90);

  Cpu other = Multiplex(0x1600);  // not an XMS request
  EXPECT_EQ(other.ax(), 0x1600);
  EXPECT_EQ(other.bx(), 0x1234);
  EXPECT_EQ(other.es, 0x5678);
}

TEST_F(XmsDriverTest, AllocationsShowInFreeMemoryAndHandleInformation) {
  Cpu free = Call(0x08);
  // AX is the largest free block and DX the total, both in KB: 16384 is 16 MB.
  EXPECT_EQ(free.ax(), 16384);
  EXPECT_EQ(free.dx(), 16384);
  EXPECT_EQ(free.bl(), 0);

  Cpu small = Call(0x09, 64);
  ASSERT_EQ(small.ax(), 1);
  uint16_t first = small.dx();
  uint16_t second = Allocate(1000);
  EXPECT_NE(first, 0);
  EXPECT_NE(second, first);

  free = Call(0x08);
  // 64 + 1000 = 1064 KB are taken. The largest block still equals the total, so what is left is in
  // one piece.
  EXPECT_EQ(free.ax(), 16384 - 1064);
  EXPECT_EQ(free.dx(), 16384 - 1064);
  Cpu any = Call(0x88);
  EXPECT_EQ(any.eax, 16384u - 1064);
  EXPECT_EQ(any.edx, 16384u - 1064);
  EXPECT_EQ(any.ecx, 0x10FFFFu + 16u * 1024 * 1024);  // above 1 MB and the 64 KB after it
  EXPECT_EQ(any.bl(), 0);

  Cpu info = Call(0x0E, first);
  EXPECT_EQ(info.ax(), 1);
  EXPECT_EQ(info.bh(), 0);   // not locked
  EXPECT_EQ(info.bl(), 30);  // of 32 handles
  EXPECT_EQ(info.dx(), 64);
  Cpu info3 = Call(0x8E, second);
  EXPECT_EQ(info3.ax(), 1);
  // Function 8Eh returns the free handles in CX and the size in EDX, where 0Eh uses BL and DX.
  EXPECT_EQ(info3.cx(), 30);
  EXPECT_EQ(info3.edx, 1000u);

  EXPECT_EQ(Call(0x0A, first).ax(), 1);
  // Checks the total alone: the freed 64 KB may lie apart from the remaining space, so the largest
  // block can be smaller.
  EXPECT_EQ(Call(0x08).dx(), 16384 - 1000);
  Cpu gone = Call(0x0E, first);
  EXPECT_EQ(gone.ax(), 0);
  EXPECT_EQ(gone.bl(), 0xA2);
}

TEST_F(XmsDriverTest, OddMovesBetweenConventionalMemoryAndBlocks) {
  uint16_t a = Allocate(1);
  uint16_t b = Allocate(1);
  // An odd length at odd addresses, so a copy that works in whole words would lose or add a byte.
  // At offset 7 it ends at 1008, inside the 1024 bytes of a block.
  const uint32_t length = 1001;
  std::vector<uint8_t> data = Pattern(length, 3);
  FarPtr source{0x2000, 0x0011};
  FarPtr target{0x3000, 0x0101};
  memory().Write(source, data.data(), length);
  std::vector<uint8_t> canaries(length + 32, kCanary);
  memory().Write(FarPtr{0x3000, 0x00F1}, canaries.data(), canaries.size());

  // The data passes through both blocks at different offsets before it returns, so a fault in one
  // of the three kinds of move shows in the final comparison.
  ExpectMoved({length, 0, XmsRealModeAddress(source), a, 3});
  ExpectMoved({length, a, 3, b, 7});
  ExpectMoved({length, b, 7, 0, XmsRealModeAddress(target)});

  EXPECT_EQ(Conventional(target, length), data);
  EXPECT_EQ(Conventional(FarPtr{0x3000, 0x00F1}, 16), std::vector<uint8_t>(16, kCanary));
  EXPECT_EQ(Conventional(FarPtr{0x3000, uint16_t(0x0101 + length)}, 15),
            std::vector<uint8_t>(15, kCanary));
  // The bytes of block b around the moved ones are untouched.
  EXPECT_EQ(BlockBytes(b, 0, 7), std::vector<uint8_t>(7, 0));
  EXPECT_EQ(BlockBytes(b, 7 + length, 1024 - 7 - length),
            std::vector<uint8_t>(1024 - 7 - length, 0));
}

TEST_F(XmsDriverTest, OverlappingMovesCopyAsThroughABuffer) {
  uint16_t block = Allocate(1);
  std::vector<uint8_t> data = Pattern(16, 1);
  FarPtr at{0x2000, 0};
  memory().Write(at, data.data(), data.size());
  ExpectMoved({16, 0, XmsRealModeAddress(at), block, 0});

  // Source and destination overlap by 14 bytes. A plain ascending byte copy would repeat data[0]
  // all the way up; the move back down catches a copy that always runs descending.
  ExpectMoved({15, block, 0, block, 1});  // upwards
  std::vector<uint8_t> up = BlockBytes(block, 1, 15);
  EXPECT_EQ(up, std::vector<uint8_t>(data.begin(), data.end() - 1));
  ExpectMoved({15, block, 1, block, 0});  // and back down
  EXPECT_EQ(BlockBytes(block, 0, 15), std::vector<uint8_t>(data.begin(), data.end() - 1));

  ExpectMoved({15, 0, XmsRealModeAddress(at), 0, XmsRealModeAddress(at + 1)});
  std::vector<uint8_t> shifted = Conventional(at, 16);
  EXPECT_EQ(shifted[0], data[0]);
  EXPECT_EQ(std::vector<uint8_t>(shifted.begin() + 1, shifted.end()),
            std::vector<uint8_t>(data.begin(), data.end() - 1));
}

TEST_F(XmsDriverTest, ZeroLengthMovesAndZeroSizedBlocksAreAllowed) {
  uint16_t empty = Allocate(0);
  EXPECT_NE(empty, 0);
  ExpectMoved({0, empty, 0, 0, XmsRealModeAddress(FarPtr{0x2000, 0})});
  // One byte is more than the whole block holds, so the length is named as the error and not the
  // offset.
  EXPECT_EQ(Move({1, empty, 0, 0, XmsRealModeAddress(FarPtr{0x2000, 0})}).bl(), 0xA7);
  EXPECT_EQ(Call(0x0E, empty).dx(), 0);
}

// Conventional ends see whatever the memory map shows there, here an EMS page.
TEST_F(XmsDriverTest, MovesReachTheExpandedMemoryFrameThroughItsMapping) {
  // Allocates one expanded memory page through interrupt 67h, then maps it at physical page 1.
  // Pages are 16 KB, or 400h paragraphs, so page 1 of the frame at D000h is segment D400h.
  Cpu ems;
  ems.eax = 0x4300;
  ems.ebx = 1;
  machine_.Interrupt(0x67, ems);
  ASSERT_EQ(ems.ah(), 0);
  uint16_t emsHandle = ems.dx();
  // Clears BX as well, which selects logical page 0 of the new handle.
  ems = Cpu{};
  ems.eax = 0x4401;
  ems.edx = emsHandle;
  machine_.Interrupt(0x67, ems);
  ASSERT_EQ(ems.ah(), 0);

  uint16_t block = Allocate(1);
  std::vector<uint8_t> data = Pattern(33, 9);
  memory().Write(FarPtr{0x2000, 0}, data.data(), data.size());
  ExpectMoved({33, 0, XmsRealModeAddress(FarPtr{0x2000, 0}), block, 0});
  ExpectMoved({33, block, 0, 0, XmsRealModeAddress(FarPtr{0xD400, 0x0100})});
  EXPECT_EQ(Conventional(FarPtr{0xD400, 0x0100}, 33), data);
  // Physical page 0 is unmapped: stores vanish, loads read open bus.
  ExpectMoved({33, block, 0, 0, XmsRealModeAddress(FarPtr{0xD000, 0})});
  ExpectMoved({4, 0, XmsRealModeAddress(FarPtr{0xD000, 0}), block, 0});
  // Four bytes of open bus replace the start of the block. The fifth is still data[4], which shows
  // that the move stopped at its length.
  EXPECT_EQ(BlockBytes(block, 0, 5), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, data[4]}));
}

TEST_F(XmsDriverTest, BadMovesGetTheStandardsCodeAndTouchNothing) {
  const uint16_t block = Allocate(4);  // 4096 bytes
  // The test makes a single allocation, so the next number belongs to no block.
  const uint16_t never = uint16_t(block + 1);
  const FarPtr conventional{0x2000, 0x0010};
  const uint32_t here = XmsRealModeAddress(conventional);
  std::vector<uint8_t> canaries(0x100, kCanary);
  memory().Write(FarPtr{0x2000, 0}, canaries.data(), canaries.size());
  struct Case {
    const char* what;
    XmsMoveRecord record;
    uint8_t error;  // 0: the move is done
  };
  // A length greater than the whole block gives A7h. A length that fits but runs past the end
  // gives the offset's code: 4081 + 16 = 4097 in a block of 4096. The values near 4 GB would wrap
  // to a small sum in 32 bits. FFFF:0010 is linear 100000h, the first byte past 1 MB, and
  // FFFF:000F the last below it. The valid rows must stay last, since they change the memory that
  // the refused rows expect untouched.
  const Case cases[] = {
      {"source handle never allocated", {16, never, 0, 0, here}, 0xA3},
      {"source handle FFFFh", {16, 0xFFFF, 0, 0, here}, 0xA3},
      {"destination handle never allocated", {16, 0, here, never, 0}, 0xA5},
      {"both handles bad: the source is named", {16, never, 0, never, 0}, 0xA3},
      {"length longer than the block", {4097, block, 0, 0, here}, 0xA7},
      {"length near 4 GB", {0xFFFFFFFF, block, 1, 0, here}, 0xA7},
      {"past the source block's end", {16, block, 4081, 0, here}, 0xA4},
      {"source offset near 4 GB", {2, block, 0xFFFFFFFF, 0, here}, 0xA4},
      {"past the destination block's end", {16, 0, here, block, 4081}, 0xA6},
      {"destination offset = block size", {1, 0, here, block, 4096}, 0xA6},
      {"destination offset near 4 GB", {2, 0, here, block, 0xFFFFFFFE}, 0xA6},
      {"conventional source at 1 MB", {1, 0, 0xFFFF0010, block, 0}, 0xA4},
      {"conventional source FFFF:FFFF", {1, 0, 0xFFFFFFFF, block, 0}, 0xA4},
      {"conventional destination across 1 MB", {17, block, 0, 0, 0xFFFF0000}, 0xA6},
      {"conventional length over 1 MB", {0x100001, 0, 0, block, 0}, 0xA7},
      // Valid requests at the very edges, so an over-strict check shows.
      {"last byte of the block", {1, block, 4095, 0, here}, 0},
      {"whole block", {4096, 0, XmsRealModeAddress(FarPtr{0x4000, 0}), block, 0}, 0},
      {"last byte below 1 MB", {1, 0, 0xFFFF000F, block, 0}, 0},
      {"ROM up to 1 MB", {16, block, 0, 0, 0xFFFF0000}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cpu cpu = Move(c.record);
    EXPECT_EQ(cpu.ax(), c.error ? 0 : 1);
    if (c.error) {
      EXPECT_EQ(cpu.bl(), c.error);
      EXPECT_EQ(Conventional(FarPtr{0x2000, 0}, 0x100), canaries);
      // The block was zero from its allocation, so a partial move into it would show. Reading it
      // back uses 7000:0000 and leaves the painted area alone.
      EXPECT_EQ(BlockBytes(block, 0, 4096), std::vector<uint8_t>(4096, 0));
    }
  }
}

TEST_F(XmsDriverTest, BadHandleAndMemoryRequests) {
  uint16_t block = Allocate(16);
  // Freed at once, so that the rows using this number present a handle that was valid before.
  ASSERT_EQ(Call(0x0A, block).ax(), 1);
  struct Case {
    const char* what;
    uint8_t function;
    uint32_t edx;
    uint8_t error;
  };
  // 16385 is one KB more than the machine has. FFFFFFFFh KB would overflow 32 bits when turned
  // into bytes, and must be refused and not wrap to a small size.
  const Case cases[] = {
      {"free handle 0", 0x0A, 0, 0xA2},
      {"free a freed handle", 0x0A, block, 0xA2},
      {"free handle FFFFh", 0x0A, 0xFFFF, 0xA2},
      {"information on handle 0", 0x0E, 0, 0xA2},
      {"information on a freed handle", 0x8E, block, 0xA2},
      {"allocate more than there is", 0x09, 16385, 0xA0},
      {"allocate near 4 GB of KB", 0x89, 0xFFFFFFFF, 0xA0},
      {"function not offered", 0x0F, 0, 0x80},
      {"function 99h", 0x99, 0, 0x80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cpu cpu = Call(c.function, c.edx);
    EXPECT_EQ(cpu.ax(), 0);
    EXPECT_EQ(cpu.bl(), c.error);
  }
  // None of the refused requests may have kept memory.
  EXPECT_EQ(Call(0x08).dx(), 16384);
}

TEST_F(XmsDriverTest, MemoryAndHandlesRunOut) {
  uint16_t all = Allocate(16384);
  Cpu free = Call(0x08);
  EXPECT_EQ(free.ax(), 0);
  EXPECT_EQ(free.dx(), 0);
  EXPECT_EQ(free.bl(), 0xA0);
  Cpu any = Call(0x88);
  EXPECT_EQ(any.eax, 0u);
  EXPECT_EQ(any.bl(), 0xA0);
  // Handles are still available here, so the error must name the memory.
  EXPECT_EQ(Call(0x09, 1).bl(), 0xA0);
  // Blocks of size 0 need no memory, so they can use up the other 31 of the 32 handles. The next
  // request then fails with A1h, out of handles, although it asks for no memory.
  for (int i = 1; i < 32; ++i) Allocate(0);
  EXPECT_EQ(Call(0x09, 0).bl(), 0xA1);
  EXPECT_EQ(Call(0x0E, all).bl(), 0);  // no handle left
  ASSERT_EQ(Call(0x0A, all).ax(), 1);
  // Succeeds only if the release gave back both the handle and the 16384 KB.
  EXPECT_EQ(Call(0x09, 16384).ax(), 1);
}

class XmsAbsentTest : public XmsDriverTest {
 protected:
  XmsAbsentTest() : XmsDriverTest(Absent()) {}
  // Static, because it is called for the base class's argument before the object exists.
  static XmsConfig Absent() {
    XmsConfig config;
    config.installed = false;
    return config;
  }
};

TEST_F(XmsAbsentTest, MultiplexRequestsChangeNothing) {
  Cpu detect = Multiplex(0x4300);
  EXPECT_EQ(detect.ax(), 0x4300);
  Cpu entry = Multiplex(0x4310);
  EXPECT_EQ(entry.bx(), 0x1234);
  EXPECT_EQ(entry.es, 0x5678);
  Cpu call;
  call.eax = 0x0800;
  // The entry address comes from the class, since the multiplex interrupt gives none here. A call
  // to it must return with AX as it was sent.
  machine_.FarCall(XmsDriver::Entry(), call);
  EXPECT_EQ(call.ax(), 0x0800);
}

}  // namespace
}  // namespace dravik13::platform
