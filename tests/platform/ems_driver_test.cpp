/*
 * Sends requests to the expanded memory driver through interrupt 67h on a whole emulated machine
 * and checks both the answering registers and what guest memory then shows. Call issues a request,
 * and Allocate and Map are built on it. Fill and Ends write and read 16 KB pages by guest address,
 * so a mapping is judged by the bytes it exposes. Two derived fixtures change the EmsConfig: one
 * adds mappable pages outside the frame, the other leaves the driver out. Each test gets a new
 * machine, so handles and free pages start from the same state.
 */
#include "platform/drivers/ems_driver.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/memory_map.h"

namespace dravik13::platform {
namespace {

// Requests return their status in AH; the error codes expected below all have the top bit set.
constexpr uint8_t kOk = 0x00;
constexpr uint16_t kFrame = 0xD000;

class EmsDriverTest : public ::testing::Test {
 protected:
  // TEST_F constructs the fixture without arguments and so gets the default EmsConfig. A derived
  // fixture has to hand its own down here, because machine_ is built before the derived
  // constructor's body runs.
  explicit EmsDriverTest(EmsConfig ems = {}) : machine_(Config(std::move(ems))) {}

  static MachineConfig Config(EmsConfig ems) {
    MachineConfig config;
    config.ems = std::move(ems);
    return config;
  }

  // Registers that are not passed in keep the values Cpu starts with.
  Cpu Call(uint16_t ax, uint16_t bx = 0, uint16_t dx = 0) {
    Cpu cpu;
    cpu.eax = ax;
    cpu.ebx = bx;
    cpu.edx = dx;
    machine_.Interrupt(0x67, cpu);
    return cpu;
  }
  // Function 43h takes the page count in BX and returns the handle in DX. A failure is only
  // recorded and the test goes on; as a refused request leaves DX alone, the result is then 0, the
  // system's handle.
  uint16_t Allocate(uint16_t pages) {
    Cpu cpu = Call(0x4300, pages);
    EXPECT_EQ(cpu.ah(), kOk);
    return cpu.dx();
  }
  // The physical page goes in AL, the logical page in BX and the handle in DX: Map(handle, 3, 1)
  // sends AX=4403h and BX=1. The status is returned unchecked because some tests expect an error.
  uint8_t Map(uint16_t handle, uint8_t physical, uint16_t logical) {
    return Call(uint16_t(0x4400 | physical), logical, handle).ah();
  }
  // Writes by guest address, so the bytes go to whatever is mapped there at that moment.
  void Fill(uint16_t segment, uint8_t value, uint32_t length = EmsDriver::kPageSize) {
    std::vector<uint8_t> bytes(length, value);
    memory().Write(FarPtr{segment, 0}, bytes.data(), bytes.size());
  }
  // The first and the last byte of a 16 KB page, enough to tell pages apart.
  std::pair<uint8_t, uint8_t> Ends(uint16_t segment) {
    return {memory().Read8(FarPtr{segment, 0}), memory().Read8(FarPtr{segment, 0x3FFF})};
  }
  // Segments count in units of 16 bytes, so 400h of them make one 16 KB page: FramePage(3) is
  // DC00h.
  static uint16_t FramePage(unsigned n) { return uint16_t(kFrame + n * 0x400); }
  Memory& memory() { return machine_.memory(); }

  Machine machine_;
};

using Bytes = std::pair<uint8_t, uint8_t>;

TEST_F(EmsDriverTest, DeviceHeaderNamesTheDriverAtTheVectorSegment) {
  FarPtr vector = machine_.InterruptVector(0x67);
  EXPECT_EQ(vector.segment, driver_segments::kEms);
  char name[8];
  // In a DOS device header the name follows 10 bytes of link, attributes and entry points.
  // Programs detect the driver by comparing these eight characters.
  memory().Read(FarPtr{vector.segment, 10}, name, sizeof name);
  EXPECT_EQ(std::string(name, 8), "EMMXXXX0");
}

TEST_F(EmsDriverTest, InformationRequestsAnswerAsTheStandardSays) {
  struct Case {
    uint16_t ax;
    uint16_t bx, cx, dx;  // expected
    // AL carries the answer of 46h, version 4.0 as 40h; for 5801h it is just the subfunction
    // number left in place.
    uint8_t al;
  };
  // A fresh 512-page driver: only the system's handle 0 is open, all pages free.
  const Case cases[] = {
      {0x4000, 0, 0, 0, 0x00}, {0x4100, kFrame, 0, 0, 0x00}, {0x4200, 512, 0, 512, 0x00},
      {0x4600, 0, 0, 0, 0x40}, {0x4B00, 1, 0, 0, 0x00},      {0x5801, 0, 4, 0, 0x01},
  };
  for (const Case& c : cases) {
    Cpu cpu = Call(c.ax);
    SCOPED_TRACE(c.ax);
    EXPECT_EQ(cpu.ah(), kOk);
    EXPECT_EQ(cpu.al(), c.al);
    EXPECT_EQ(cpu.bx(), c.bx);
    EXPECT_EQ(cpu.cx(), c.cx);
    EXPECT_EQ(cpu.dx(), c.dx);
  }
}

TEST_F(EmsDriverTest, UnmappedFramePagesAreOpenBus) {
  EXPECT_EQ(Ends(FramePage(0)), Bytes(0xFF, 0xFF));
  // The write has to be dropped, so that the next read still gives FFh.
  Fill(FramePage(3), 0x12);
  EXPECT_EQ(Ends(FramePage(3)), Bytes(0xFF, 0xFF));
}

TEST_F(EmsDriverTest, WhatIsWrittenThroughTheFrameStaysInTheLogicalPage) {
  uint16_t handle = Allocate(3);
  ASSERT_EQ(Map(handle, 0, 1), kOk);
  Fill(FramePage(0), 0xA1);
  ASSERT_EQ(Map(handle, 0, 2), kOk);
  EXPECT_EQ(Ends(FramePage(0)), Bytes(0x00, 0x00));  // another page, never written
  Fill(FramePage(0), 0xA2);

  ASSERT_EQ(Map(handle, 0, EmsDriver::kUnmapPage), kOk);
  EXPECT_EQ(Ends(FramePage(0)), Bytes(0xFF, 0xFF));
  Fill(FramePage(0), 0x55);  // goes nowhere

  // Remapped elsewhere, each logical page shows what was written into it.
  ASSERT_EQ(Map(handle, 3, 1), kOk);
  ASSERT_EQ(Map(handle, 2, 2), kOk);
  EXPECT_EQ(Ends(FramePage(3)), Bytes(0xA1, 0xA1));
  EXPECT_EQ(Ends(FramePage(2)), Bytes(0xA2, 0xA2));
  EXPECT_EQ(Ends(FramePage(0)), Bytes(0xFF, 0xFF));
}

TEST_F(EmsDriverTest, OneLogicalPageInTwoPhysicalPagesIsOneStore) {
  uint16_t handle = Allocate(1);
  ASSERT_EQ(Map(handle, 0, 0), kOk);
  ASSERT_EQ(Map(handle, 1, 0), kOk);
  // Written through one window and read through the other: a driver that copied pages when mapping
  // them would fail here.
  memory().Write8(FarPtr{FramePage(0), 0x1234}, 0x77);
  EXPECT_EQ(memory().Read8(FarPtr{FramePage(1), 0x1234}), 0x77);
}

TEST_F(EmsDriverTest, FourConsecutiveLogicalPagesFormOneContiguousWindow) {
  uint16_t handle = Allocate(8);
  // Physical pages 0 to 3 receive logical pages 4 to 7, so frame offset 7FFFh is offset 17FFFh in
  // the handle's storage, the end of logical page 5.
  for (uint8_t page = 0; page < 4; ++page) ASSERT_EQ(Map(handle, page, uint16_t(4 + page)), kOk);
  // A span over all 64 KB exists only while the four pages lie next to one another in host memory.
  uint8_t* window = memory().WritableSpan(FarPtr{kFrame, 0}, 0x10000);
  ASSERT_NE(window, nullptr);
  window[0x7FFF] = 0x31;  // last byte of logical page 5
  window[0x8000] = 0x32;  // first byte of logical page 6
  // Bytes stored through the raw pointer are looked up through new mappings, which shows that the
  // span was the pages themselves and not a copy.
  ASSERT_EQ(Map(handle, 0, 5), kOk);
  EXPECT_EQ(memory().Read8(FarPtr{FramePage(0), 0x3FFF}), 0x31);
  ASSERT_EQ(Map(handle, 0, 6), kOk);
  EXPECT_EQ(memory().Read8(FarPtr{FramePage(0), 0}), 0x32);

  // Out of order, the pages are no longer one piece of host memory.
  ASSERT_EQ(Map(handle, 0, 7), kOk);
  // The windows now hold logical pages 7, 5, 6 and 7, so the first no longer runs on into the
  // second.
  EXPECT_EQ(memory().WritableSpan(FarPtr{kFrame, 0}, 0x10000), nullptr);
}

TEST_F(EmsDriverTest, TwoHandlesKeepTheirOwnPagesAndCounts) {
  uint16_t first = Allocate(2);
  uint16_t second = Allocate(5);
  EXPECT_NE(first, second);
  // Handle 0 is the system's and open from the start, so an allocation must not give it out.
  EXPECT_NE(first, 0);
  EXPECT_NE(second, 0);

  ASSERT_EQ(Map(first, 0, 0), kOk);
  ASSERT_EQ(Map(second, 1, 0), kOk);
  Fill(FramePage(0), 0x11);
  Fill(FramePage(1), 0x22);
  // The handles swap windows, and logical page 0 of each has to bring its own bytes along.
  ASSERT_EQ(Map(second, 0, 0), kOk);
  ASSERT_EQ(Map(first, 1, 0), kOk);
  EXPECT_EQ(Ends(FramePage(0)), Bytes(0x22, 0x22));
  EXPECT_EQ(Ends(FramePage(1)), Bytes(0x11, 0x11));

  EXPECT_EQ(Call(0x4C00, 0, first).bx(), 2);
  EXPECT_EQ(Call(0x4C00, 0, second).bx(), 5);
  // The system's handle counts as open, which makes 3 with the two allocated here.
  EXPECT_EQ(Call(0x4B00).bx(), 3);
  Cpu counts = Call(0x4200);
  EXPECT_EQ(counts.bx(), 512 - 7);
  EXPECT_EQ(counts.dx(), 512);

  ASSERT_EQ(Call(0x4500, 0, first).ah(), kOk);
  EXPECT_EQ(Call(0x4200).bx(), 512 - 5);
  EXPECT_EQ(Call(0x4B00).bx(), 2);
}

TEST_F(EmsDriverTest, ReleasingAMappedHandleUnmapsItsPages) {
  // This handle is mapped between the two windows of the released one, so unmapping too much shows
  // up as well as unmapping too little.
  uint16_t kept = Allocate(1);
  uint16_t released = Allocate(2);
  ASSERT_EQ(Map(released, 0, 1), kOk);
  ASSERT_EQ(Map(released, 2, 0), kOk);
  ASSERT_EQ(Map(kept, 1, 0), kOk);
  Fill(FramePage(1), 0x44);
  ASSERT_EQ(Call(0x4500, 0, released).ah(), kOk);
  EXPECT_EQ(Ends(FramePage(0)), Bytes(0xFF, 0xFF));
  EXPECT_EQ(Ends(FramePage(2)), Bytes(0xFF, 0xFF));
  EXPECT_EQ(Ends(FramePage(1)), Bytes(0x44, 0x44));
  Fill(FramePage(0), 0x99);  // must reach no freed storage
  // A released handle gets the same status as one that was never allocated.
  EXPECT_EQ(Map(released, 0, 0), 0x83);
}

TEST_F(EmsDriverTest, SavedPageMapComesBackOnRestore) {
  uint16_t owner = Allocate(2);
  uint16_t other = Allocate(1);
  ASSERT_EQ(Map(owner, 0, 0), kOk);
  ASSERT_EQ(Map(owner, 1, 1), kOk);
  Fill(FramePage(0), 0x10);
  Fill(FramePage(1), 0x20);

  // A handle has room for one saved map, so a second save before the restore is refused.
  ASSERT_EQ(Call(0x4700, 0, owner).ah(), kOk);
  EXPECT_EQ(Call(0x4700, 0, owner).ah(), 0x8D);  // already saved
  // The restore has three kinds of change to undo: another handle's page in window 0, window 1
  // unmapped and window 2 newly mapped.
  ASSERT_EQ(Map(other, 0, 0), kOk);
  ASSERT_EQ(Map(owner, 1, EmsDriver::kUnmapPage), kOk);
  ASSERT_EQ(Map(owner, 2, 0), kOk);
  // This lands in the other handle's page, which is looked at near the end; the owner's page must
  // keep its 10h.
  Fill(FramePage(0), 0x30);
  EXPECT_EQ(Call(0x4500, 0, owner).ah(), 0x86);  // its map is still saved

  ASSERT_EQ(Call(0x4800, 0, owner).ah(), kOk);
  EXPECT_EQ(Ends(FramePage(0)), Bytes(0x10, 0x10));
  EXPECT_EQ(Ends(FramePage(1)), Bytes(0x20, 0x20));
  EXPECT_EQ(Ends(FramePage(2)), Bytes(0xFF, 0xFF));  // unmapped when saved
  EXPECT_EQ(Call(0x4800, 0, owner).ah(), 0x8E);      // the saved map was used up
  EXPECT_EQ(Call(0x4800, 0, other).ah(), 0x8E);

  ASSERT_EQ(Map(other, 3, 0), kOk);
  EXPECT_EQ(Ends(FramePage(3)), Bytes(0x30, 0x30));
  // With the saved map used up, the release that was refused with 86h goes through.
  EXPECT_EQ(Call(0x4500, 0, owner).ah(), kOk);
}

TEST_F(EmsDriverTest, SavedMapForgetsPagesOfAHandleReleasedMeanwhile) {
  uint16_t owner = Allocate(1);
  uint16_t gone = Allocate(1);
  ASSERT_EQ(Map(gone, 0, 0), kOk);
  ASSERT_EQ(Map(owner, 1, 0), kOk);
  // The map saved under this handle also records the other handle's page in window 0. Restoring it
  // as it stands after the release would map storage that is gone.
  ASSERT_EQ(Call(0x4700, 0, owner).ah(), kOk);
  ASSERT_EQ(Call(0x4500, 0, gone).ah(), kOk);
  ASSERT_EQ(Call(0x4800, 0, owner).ah(), kOk);
  // The restore still succeeds, but the released handle's window comes back unmapped. Window 1
  // returns to the owner's page, which reads 0 because nothing was written to it.
  EXPECT_EQ(Ends(FramePage(0)), Bytes(0xFF, 0xFF));
  Fill(FramePage(0), 0x66);  // reaches no freed storage
  EXPECT_EQ(Ends(FramePage(1)), Bytes(0x00, 0x00));
}

TEST_F(EmsDriverTest, BadRequestsGetTheStandardsCodeAndChangeNothing) {
  uint16_t handle = Allocate(2);
  ASSERT_EQ(Map(handle, 0, 1), kOk);
  Fill(FramePage(0), 0x5A);
  // Only handle 0 and this one are open, so the next number cannot be in use.
  uint16_t never = uint16_t(handle + 1);
  struct Case {
    const char* what;
    uint16_t ax, bx, dx;
    uint8_t status;
  };
  // The limits follow from 2 pages taken out of 512. Logical page 2 is the first past the handle's
  // end; 513 pages exceed the total (87h), while 511 fit the total but not the 510 still free
  // (88h). Unmapping has its handle and physical page checked just as mapping does.
  const Case cases[] = {
      {"map, handle never allocated", 0x4400, 0, never, 0x83},
      {"map, handle past the table", 0x4400, 0, 0xFFFF, 0x83},
      {"map, handle 255", 0x4400, 0, 255, 0x83},
      {"map, logical page = page count", 0x4400, 2, handle, 0x8A},
      {"map, logical page FFFEh", 0x4400, 0xFFFE, handle, 0x8A},
      {"map, handle 0 has no pages", 0x4400, 0, 0, 0x8A},
      {"map, physical page 4", 0x4404, 0, handle, 0x8B},
      {"map, physical page FFh", 0x44FF, 0, handle, 0x8B},
      {"unmap, physical page 4", 0x4404, 0xFFFF, handle, 0x8B},
      {"unmap, invalid handle", 0x4400, 0xFFFF, never, 0x83},
      {"allocate 0 pages", 0x4300, 0, 0, 0x89},
      {"allocate more than exist", 0x4300, 513, 0, 0x87},
      {"allocate more than free", 0x4300, 511, 0, 0x88},
      {"release, invalid handle", 0x4500, 0, never, 0x83},
      {"pages of invalid handle", 0x4C00, 0, never, 0x83},
      {"save, invalid handle", 0x4700, 0, 0x1234, 0x83},
      {"restore, invalid handle", 0x4800, 0, 0x1234, 0x83},
      {"restore, nothing saved", 0x4800, 0, handle, 0x8E},
      {"undefined function 4Ah", 0x4A00, 0, 0, 0x84},
      {"undefined function 00h", 0x0000, 0, 0, 0x84},
      {"mappable array subfunction 02h", 0x5802, 0, 0, 0x8F},
  };
  // The rows share one machine, so a refused request that changed something would also disturb
  // later rows or the counts after the loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cpu cpu = Call(c.ax, c.bx, c.dx);
    EXPECT_EQ(cpu.ah(), c.status);
    EXPECT_EQ(cpu.al(), Low(c.ax));  // nothing else answered
    EXPECT_EQ(cpu.bx(), c.bx);
    EXPECT_EQ(cpu.dx(), c.dx);
    EXPECT_EQ(Ends(FramePage(0)), Bytes(0x5A, 0x5A));  // the old mapping stands
  }
  Cpu counts = Call(0x4200);
  EXPECT_EQ(counts.bx(), 510);
  EXPECT_EQ(Call(0x4B00).bx(), 2);
}

TEST_F(EmsDriverTest, AllPagesTakenThenHandlesRunOut) {
  // Taking 259 pages leaves 253, just enough for the one-page handles below, so that pages and
  // handles run out together.
  uint16_t big = Allocate(512 - 253);
  EXPECT_EQ(Call(0x4300, 254).ah(), 0x88);
  for (int i = 0; i < 253; ++i) Allocate(1);  // handles 0, big and 253 more: 255
  EXPECT_EQ(Call(0x4200).bx(), 0);
  // Neither a page nor a handle is left here, and the lack of pages is what gets reported.
  EXPECT_EQ(Call(0x4300, 1).ah(), 0x88);
  // This frees 259 pages but only one handle. The next allocation takes that handle, and the one
  // after fails with 85h although 258 pages are free.
  ASSERT_EQ(Call(0x4500, 0, big).ah(), kOk);
  EXPECT_EQ(Call(0x4300, 1).ah(), kOk);  // takes the released handle's place
  EXPECT_EQ(Call(0x4300, 1).ah(), 0x85);
}

// ES:DI array: (segment, physical page) word pairs in ascending segment order.
std::vector<std::pair<uint16_t, uint16_t>> ReadArray(const Memory& memory, FarPtr at,
                                                     unsigned count) {
  std::vector<std::pair<uint16_t, uint16_t>> entries;
  // An entry takes 4 bytes: entry 2 has its segment at offset 8 and its physical page at offset
  // 10.
  for (unsigned i = 0; i < count; ++i)
    entries.emplace_back(memory.Read16(at + uint16_t(4 * i)),
                         memory.Read16(at + uint16_t(4 * i + 2)));
  return entries;
}

TEST_F(EmsDriverTest, MappableArrayListsTheFrameAndLeavesTheRestAlone) {
  FarPtr array{0x2000, 0x0100};
  // The canary covers 00F8h to 0117h, 8 bytes on either side of the 16 that four entries fill, so
  // a write past either end shows.
  std::vector<uint8_t> canary(32, 0xCC);
  memory().Write(FarPtr{0x2000, 0x00F8}, canary.data(), canary.size());
  // The request needs the array's address in ES:DI, which Call does not set.
  Cpu cpu;
  cpu.eax = 0x5800;
  cpu.es = array.segment;
  cpu.edi = array.offset;
  machine_.Interrupt(0x67, cpu);
  ASSERT_EQ(cpu.ah(), kOk);
  ASSERT_EQ(cpu.cx(), 4);
  using Entries = std::vector<std::pair<uint16_t, uint16_t>>;
  EXPECT_EQ(ReadArray(memory(), array, 4),
            (Entries{{0xD000, 0}, {0xD400, 1}, {0xD800, 2}, {0xDC00, 3}}));
  for (uint16_t offset = 0x00F8; offset < 0x0118; ++offset) {
    if (offset < 0x0100 || offset >= 0x0110) {
      EXPECT_EQ(memory().Read8(FarPtr{0x2000, offset}), 0xCC) << offset;
    }
  }
}

class EmsExtraPagesTest : public EmsDriverTest {
 protected:
  // ExtraPages runs before the base class is constructed, so it has to be static and use no
  // members.
  EmsExtraPagesTest() : EmsDriverTest(ExtraPages()) {}
  static EmsConfig ExtraPages() {
    EmsConfig config;
    // Two usable pages given out of order, plus ones the driver must leave out:
    // misaligned, inside the frame, given twice, below the video window, in the BIOS.
    config.extraMappableSegments = {0xCC00, 0xC800, 0xC900, 0xD400, 0xCC00, 0x9000, 0xF000};
    return config;
  }
};

TEST_F(EmsExtraPagesTest, ExtraPagesAreListedAndMappable) {
  EXPECT_EQ(Call(0x5801).cx(), 6);
  Cpu cpu;
  cpu.eax = 0x5800;
  cpu.es = 0x3000;
  cpu.edi = 0;
  machine_.Interrupt(0x67, cpu);
  ASSERT_EQ(cpu.ah(), kOk);
  ASSERT_EQ(cpu.cx(), 6);
  using Entries = std::vector<std::pair<uint16_t, uint16_t>>;
  // The list is sorted by segment and not by page number, so page 5 comes first.
  EXPECT_EQ(
      ReadArray(memory(), FarPtr{0x3000, 0}, 6),
      (Entries{{0xC800, 5}, {0xCC00, 4}, {0xD000, 0}, {0xD400, 1}, {0xD800, 2}, {0xDC00, 3}}));

  uint16_t handle = Allocate(1);
  EXPECT_EQ(Ends(0xC800), Bytes(0xFF, 0xFF));
  ASSERT_EQ(Map(handle, 5, 0), kOk);
  Fill(0xC800, 0x3C);
  ASSERT_EQ(Map(handle, 4, 0), kOk);
  EXPECT_EQ(Ends(0xCC00), Bytes(0x3C, 0x3C));
  // The pages are numbered 0 to 5, so this is the first number past the end.
  EXPECT_EQ(Map(handle, 6, 0), 0x8B);
  EXPECT_EQ(memory().Read8(FarPtr{0x9000, 0}), 0x00);  // conventional RAM untouched
}

class EmsAbsentTest : public EmsDriverTest {
 protected:
  EmsAbsentTest() : EmsDriverTest(Absent()) {}
  static EmsConfig Absent() {
    EmsConfig config;
    config.installed = false;
    return config;
  }
};

TEST_F(EmsAbsentTest, NoVectorNoHeaderAndRequestsChangeNothing) {
  FarPtr vector = machine_.InterruptVector(0x67);
  char name[8];
  memory().Read(FarPtr{vector.segment, 10}, name, sizeof name);
  EXPECT_NE(std::string(name, 8), "EMMXXXX0");
  // The segment where an installed driver has its header is checked too, wherever the vector
  // points.
  memory().Read(FarPtr{driver_segments::kEms, 10}, name, sizeof name);
  EXPECT_NE(std::string(name, 8), "EMMXXXX0");

  // With nothing answering, AH still holds the function number, so a program cannot take it for
  // the success status 0.
  for (uint16_t ax : {0x4100, 0x4300, 0x4400, 0x5801}) {
    Cpu cpu = Call(ax, 0x1111, 0x2222);
    EXPECT_EQ(cpu.ax(), ax);
    EXPECT_EQ(cpu.bx(), 0x1111);
    EXPECT_EQ(cpu.dx(), 0x2222);
    EXPECT_EQ(cpu.cx(), 0);
  }
  // The frame's addresses are plain memory on a machine without the driver.
  memory().Write8(FarPtr{kFrame, 0}, 0x42);
  EXPECT_EQ(memory().Read8(FarPtr{kFrame, 0}), 0x42);
}

}  // namespace
}  // namespace dravik13::platform
