/*
 * Tests how DOS hands out conventional memory and what it places in the program's prefix (PSP).
 * Each block has a header one paragraph below it, and the tests allocate, free and resize through
 * interrupt 21h, then read these headers straight from memory to check the chain. One test damages
 * a header on purpose to see that the chain is checked. The last tests cover the command tail and
 * the vector table.
 */
#include <string>

#include "tests/platform/dos_fixture.h"

namespace dravik13::platform {
namespace {

// One block header as stored in memory. `M` means that another block follows and `Z` marks the
// last one, owner 0 means free, and the size is in paragraphs of 16 bytes without the header
// itself.
struct Mcb {
  char kind;
  uint16_t owner;
  uint16_t size;
  friend bool operator==(const Mcb&, const Mcb&) = default;
};

// Lets a failed comparison print the header in hex, as the expected values are written.
std::ostream& operator<<(std::ostream& out, const Mcb& mcb) {
  return out << std::hex << "{" << mcb.kind << ", owner " << mcb.owner << ", size " << mcb.size
             << "}";
}

class DosMemoryTest : public DosTest {
 protected:
  // Takes the segment of the header, which is one below the segment that DOS returned for the
  // block.
  Mcb HeaderAt(uint16_t segment) {
    Memory& memory = machine().memory();
    return {char(memory.Read8(FarPtr{segment, 0})), memory.Read16(FarPtr{segment, 1}),
            memory.Read16(FarPtr{segment, 3})};
  }
  Cpu Allocate(uint16_t paragraphs) { return Call(0x48, 0, paragraphs); }
  uint16_t AllocateOk(uint16_t paragraphs) {
    Cpu cpu = Allocate(paragraphs);
    EXPECT_FALSE(cpu.carry()) << "error " << cpu.ax();
    return cpu.ax();
  }
  Cpu Free(uint16_t segment) { return Call(0x49, 0, 0, 0, 0, 0, segment); }
};

// The PSP at 0060h has its block header at 005Fh; the free memory after it
// runs from 0071h to the start of video memory at A000h.
TEST_F(DosMemoryTest, TheChainStartsWithTheProgramAndOneFreeBlockUpToVideoMemory) {
  EXPECT_EQ(HeaderAt(0x005F), (Mcb{'M', 0x0060, 0x0010}));
  // Header 0070h + 1 + 9F8Fh = A000h, so the free block ends exactly where video memory starts.
  EXPECT_EQ(HeaderAt(0x0070), (Mcb{'Z', 0x0000, 0x9F8F}));
  EXPECT_EQ(Call(0x62).bx(), 0x0060);
}

TEST_F(DosMemoryTest, AllocationsSplitTheFreeBlockFirstFit) {
  EXPECT_EQ(AllocateOk(0x100), 0x0071);
  // The first block fills 0071h to 0170h, the next header sits at 0171h and its block starts at
  // 0172h. The rest is 9E6Dh paragraphs, from 0193h up to A000h.
  EXPECT_EQ(AllocateOk(0x20), 0x0172);
  EXPECT_EQ(HeaderAt(0x0070), (Mcb{'M', 0x0060, 0x0100}));
  EXPECT_EQ(HeaderAt(0x0171), (Mcb{'M', 0x0060, 0x0020}));
  EXPECT_EQ(HeaderAt(0x0192), (Mcb{'Z', 0x0000, 0x9E6D}));
}

TEST_F(DosMemoryTest, AFailedAllocationReportsTheLargestFreeBlock) {
  // No block can be this large, so the call fails with 08h and BX tells how much could be had.
  Cpu cpu = Allocate(0xFFFF);
  EXPECT_TRUE(cpu.carry());
  EXPECT_EQ(cpu.ax(), 0x08);
  EXPECT_EQ(cpu.bx(), 0x9F8F);
  // With an exact fit nothing remains, not even room for a header, so the largest free block is
  // then 0.
  AllocateOk(0x9F8F);  // exactly all of it
  cpu = Allocate(1);
  EXPECT_EQ(cpu.ax(), 0x08);
  EXPECT_EQ(cpu.bx(), 0);
}

TEST_F(DosMemoryTest, FreedNeighboursAreJoinedForTheNextAllocation) {
  uint16_t a = AllocateOk(0x10);
  uint16_t b = AllocateOk(0x10);
  uint16_t c = AllocateOk(0x10);
  EXPECT_FALSE(Free(a).carry());
  EXPECT_FALSE(Free(b).carry());
  // a and b together with b's header: 0x21 paragraphs in front of c.
  EXPECT_EQ(AllocateOk(0x21), a);
  // Taking the joined space must not disturb the block behind it.
  EXPECT_EQ(HeaderAt(uint16_t(c - 1)), (Mcb{'M', 0x0060, 0x10}));
}

TEST_F(DosMemoryTest, ResizeShrinksAndGrowsInPlace) {
  uint16_t a = AllocateOk(0x40);
  // Limits how far the first block can grow.
  AllocateOk(0x10);  // b, right after a
  Cpu shrink = Call(0x4A, 0, 0x20, 0, 0, 0, a);
  EXPECT_FALSE(shrink.carry());
  EXPECT_EQ(HeaderAt(uint16_t(a - 1)), (Mcb{'M', 0x0060, 0x20}));
  // The shrink left a header and 1Fh free paragraphs behind the block. Growing takes in both, 20h
  // + 1 + 1Fh = 40h, while 41h would run into b's header.
  Cpu grow = Call(0x4A, 0, 0x40, 0, 0, 0, a);
  EXPECT_FALSE(grow.carry());
  Cpu tooFar = Call(0x4A, 0, 0x41, 0, 0, 0, a);
  EXPECT_TRUE(tooFar.carry());
  EXPECT_EQ(tooFar.ax(), 0x08);
  EXPECT_EQ(tooFar.bx(), 0x40);
  EXPECT_EQ(HeaderAt(uint16_t(a - 1)), (Mcb{'M', 0x0060, 0x40}));
}

TEST_F(DosMemoryTest, FreeingWhatIsNoBlockIsRefused) {
  uint16_t a = AllocateOk(0x10);
  // A segment inside a block, one in free memory, one in video memory and zero. None of them has a
  // block header just below it.
  for (uint16_t segment : {uint16_t(a + 1), uint16_t(0x1234), uint16_t(0xB800), uint16_t(0)}) {
    Cpu cpu = Free(segment);
    EXPECT_TRUE(cpu.carry()) << segment;
    EXPECT_EQ(cpu.ax(), 0x09) << segment;
  }
  EXPECT_EQ(HeaderAt(uint16_t(a - 1)).owner, 0x0060);
}

TEST_F(DosMemoryTest, AnOverwrittenHeaderIsCaughtAsADestroyedChain) {
  uint16_t a = AllocateOk(0x10);
  uint16_t b = AllocateOk(0x10);
  machine().memory().Write8(FarPtr{uint16_t(b - 1), 0}, 'X');
  // The search passes the used first block and meets the damaged header, so the answer is 07h and
  // not 08h.
  Cpu cpu = Allocate(0x10);
  EXPECT_TRUE(cpu.carry());
  EXPECT_EQ(cpu.ax(), 0x07);
  EXPECT_EQ(Free(b).ax(), 0x07);
  EXPECT_FALSE(Free(a).carry());  // found before the damage
  // A size that would run the chain past video memory is damage too.
  machine().memory().Write8(FarPtr{uint16_t(b - 1), 0}, 'M');
  // Block a is free again but has only 10h paragraphs, so a request for 100h must go on to the
  // damaged header.
  machine().memory().Write16(FarPtr{uint16_t(b - 1), 3}, 0xFFF0);
  EXPECT_EQ(Allocate(0x100).ax(), 0x07);
}

TEST_F(DosMemoryTest, TheCommandTailHoldsTheArgumentsAfterBlanksAndACarriageReturn) {
  // The arguments are placed in memory when the machine is built, so they are set before machine()
  // is first called.
  config_.dos.arguments = {"CAT.GFX", "x"};
  Memory& memory = machine().memory();
  std::string tail(12, '\0');
  memory.Read(FarPtr{0x0060, 0x80}, tail.data(), tail.size());
  // The first byte counts the 10 characters of ` CAT.GFX x`. The carriage return follows but is
  // not counted.
  EXPECT_EQ(tail, std::string("\x0A CAT.GFX x\r", 12));
}

TEST_F(DosMemoryTest, ALongCommandTailIsCutAt126Characters) {
  config_.dos.arguments = {std::string(200, 'A')};
  Memory& memory = machine().memory();
  // The tail has 128 bytes, 80h to FFh. Less the length byte and the carriage return, 126 remain,
  // and the leading blank is one of them.
  EXPECT_EQ(memory.Read8(FarPtr{0x0060, 0x80}), 126);
  EXPECT_EQ(memory.Read8(FarPtr{0x0060, 0x81}), ' ');
  EXPECT_EQ(memory.Read8(FarPtr{0x0060, 0xFE}), 'A');
  EXPECT_EQ(memory.Read8(FarPtr{0x0060, 0xFF}), '\r');
  // Nothing past the PSP: the program's memory header stays.
  EXPECT_EQ(HeaderAt(0x0070).kind, 'Z');
}

TEST_F(DosMemoryTest, NoArgumentsGiveAnEmptyTail) {
  // The count is 0, but the carriage return is still there for programs that look for the end.
  EXPECT_EQ(machine().memory().Read8(FarPtr{0x0060, 0x80}), 0);
  EXPECT_EQ(machine().memory().Read8(FarPtr{0x0060, 0x81}), '\r');
}

TEST_F(DosMemoryTest, GetVectorReadsTheVectorTable) {
  // Vector n lies at address n * 4, offset first and then segment, so 67h is at 19Ch. The call
  // returns it in ES:BX.
  machine().memory().Write16(FarPtr{0, 0x67 * 4}, 0x1234);
  machine().memory().Write16(FarPtr{0, 0x67 * 4 + 2}, 0xE000);
  Cpu cpu = Call(0x35, 0x67);
  EXPECT_FALSE(cpu.carry());
  EXPECT_EQ(cpu.es, 0xE000);
  EXPECT_EQ(cpu.bx(), 0x1234);
}

}  // namespace
}  // namespace dravik13::platform
