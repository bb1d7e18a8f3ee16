/*
 * Checks the thin request functions for expanded (EMS) and extended (XMS) memory from both sides.
 * Watch records the registers as they reach the driver, by interrupt 67h for EMS and by a far call
 * to the driver's entry point for XMS, and the other tests read the answers that the emulated
 * drivers return. The two report success in opposite ways: an EMS status of 0 is good, while XMS
 * returns 1 in AX and a separate error code when it refuses. An XMS request needs the entry point
 * from XmsEntry first.
 */
#include "ems/memory_driver_requests.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/drivers/xms_move_record.h"
#include "platform/machine.h"

namespace dravik13::ems {
namespace {

using platform::Cpu;
using platform::FarPtr;
using platform::Machine;
using platform::MachineConfig;

MachineConfig WithDrivers(bool ems, bool xms) {
  MachineConfig config;
  config.ems.installed = ems;
  config.xms.installed = xms;
  return config;
}

// What reached the driver: the registers of the last interrupt or far call.
struct Watch {
  explicit Watch(Machine& machine) {
    machine.SetInterruptObserver([this](uint8_t number, const Cpu& in) {
      vector = number;
      cpu = in;
    });
    // A far call has no interrupt number, so 0 stands for it. Both observers write the same
    // fields, and the latest event wins.
    machine.SetFarCallObserver([this](FarPtr, const Cpu& in) {
      vector = 0;
      cpu = in;
    });
  }
  // Stays -1 until something reaches a driver, which keeps "nothing seen" apart from the 0 of a
  // far call.
  int vector = -1;
  Cpu cpu;
};

TEST(MemoryDriverRequestsTest, EachEmsRequestSetsTheStandardsRegisters) {
  Machine machine;
  Watch watch(machine);
  struct Case {
    const char* what;
    std::function<void()> request;
    uint16_t ax, bx, dx, es, di;
  };
  // Registers a request has no use for are expected to be zero. In the map row AL is physical page
  // 3, BX the logical page and DX the handle, with values distinct enough that a swap would show.
  const Case cases[] = {
      {"page frame", [&] { EmsPageFrame(machine); }, 0x4100, 0, 0, 0, 0},
      {"page counts", [&] { EmsPageCounts(machine); }, 0x4200, 0, 0, 0, 0},
      {"allocate", [&] { EmsAllocate(machine, 7); }, 0x4300, 7, 0, 0, 0},
      {"map", [&] { EmsMapPage(machine, 0x0102, 3, 0x0405); }, 0x4403, 0x0405, 0x0102, 0, 0},
      {"unmap", [&] { EmsMapPage(machine, 9, 1, kEmsUnmapPage); }, 0x4401, 0xFFFF, 9, 0, 0},
      {"release", [&] { EmsRelease(machine, 0x0033); }, 0x4500, 0, 0x0033, 0, 0},
      {"version", [&] { EmsVersion(machine); }, 0x4600, 0, 0, 0, 0},
      {"mappable array",
       [&] {
         // The array's address travels in ES:DI.
         EmsMappableAddresses(machine, FarPtr{0x2345, 0x0678});
       },
       0x5800, 0, 0, 0x2345, 0x0678},
      {"mappable count", [&] { EmsMappableCount(machine); }, 0x5801, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.request();
    EXPECT_EQ(watch.vector, 0x67);
    EXPECT_EQ(watch.cpu.ax(), c.ax);
    EXPECT_EQ(watch.cpu.bx(), c.bx);
    EXPECT_EQ(watch.cpu.dx(), c.dx);
    EXPECT_EQ(watch.cpu.es, c.es);
    EXPECT_EQ(watch.cpu.di(), c.di);
  }
}

TEST(MemoryDriverRequestsTest, EmsAnswersComeBackFromTheDriver) {
  Machine machine;
  EmsPageFrameAnswer frame = EmsPageFrame(machine);
  EXPECT_EQ(frame.ax, 0x0000);  // AH status 0, AL left as sent
  EXPECT_EQ(frame.segment, 0xD000);
  EmsVersionAnswer version = EmsVersion(machine);
  EXPECT_EQ(version.status(), 0);
  EXPECT_EQ(version.version(), 0x40);

  EmsAllocateAnswer block = EmsAllocate(machine, 3);
  ASSERT_EQ(block.status(), 0);
  EmsPageCountsAnswer counts = EmsPageCounts(machine);
  EXPECT_EQ(counts.freePages, 512 - 3);
  EXPECT_EQ(counts.totalPages, 512);

  // Physical page 2 is at 0xD000 + 2 * 0x400 = 0xD800, where the next line writes.
  ASSERT_EQ(EmsMapPage(machine, block.handle, 2, 1).status(), 0);
  machine.memory().Write8(FarPtr{0xD800, 0x10}, 0x6B);
  // Maps the same logical page into window 0 as well, so the byte must appear at 0xD000:0010.
  ASSERT_EQ(EmsMapPage(machine, block.handle, 0, 1).status(), 0);
  EXPECT_EQ(machine.memory().Read8(FarPtr{0xD000, 0x10}), 0x6B);
  // Three pages were allocated, so logical pages run from 0 to 2 and 3 is refused.
  EXPECT_EQ(EmsMapPage(machine, block.handle, 0, 3).status(), 0x8A);
  EXPECT_EQ(EmsMapPage(machine, block.handle, 0, kEmsUnmapPage).status(), 0);
  // A window with nothing mapped reads as 0xFF.
  EXPECT_EQ(machine.memory().Read8(FarPtr{0xD000, 0x10}), 0xFF);

  EXPECT_EQ(EmsRelease(machine, block.handle).ax, 0x0000);
  // The handle stopped being valid with the first release, so a second one gets status 83h.
  EXPECT_EQ(EmsRelease(machine, block.handle).status(), 0x83);
  // One page more than the driver has in total, so it fails although all the pages are free again.
  EXPECT_EQ(EmsAllocate(machine, 513).status(), 0x87);
}

// The spare-window search reads one entry past the driver's: a zero-filled
// array of 65 entries must keep its zeros after the last one written.
TEST(MemoryDriverRequestsTest, MappableArrayFillsOneEntryPerPage) {
  MachineConfig config;
  // Adds a fifth window below the page frame. It takes physical page number 4, after the frame's 0
  // to 3.
  config.ems.extraMappableSegments = {0xC800};
  Machine machine(config);
  FarPtr array{0x3000, 0x0000};
  // Room for 64 entries of four bytes and one more that stays zero.
  std::vector<uint8_t> zeros(65 * 4, 0);
  machine.memory().Write(array, zeros.data(), zeros.size());

  EmsCountAnswer filled = EmsMappableAddresses(machine, array);
  ASSERT_EQ(filled.ax, 0x0000);
  ASSERT_EQ(filled.count, 5);
  EmsCountAnswer count = EmsMappableCount(machine);
  EXPECT_EQ(count.status(), 0);
  EXPECT_EQ(count.count, 5);
  // Entries come in order of segment, not of page number, so page 4 at 0xC800 is first. The sixth
  // pair is the untouched end of the array.
  const uint16_t expected[][2] = {{0xC800, 4}, {0xD000, 0}, {0xD400, 1},
                                  {0xD800, 2}, {0xDC00, 3}, {0, 0}};
  for (unsigned i = 0; i < 6; ++i) {
    EXPECT_EQ(machine.memory().Read16(array + uint16_t(4 * i)), expected[i][0]) << i;
    EXPECT_EQ(machine.memory().Read16(array + uint16_t(4 * i + 2)), expected[i][1]) << i;
  }
}

TEST(MemoryDriverRequestsTest, WithoutEmsTheRequestsComeBackUnanswered) {
  Machine machine(WithDrivers(false, true));
  EmsPageFrameAnswer frame = EmsPageFrame(machine);
  // With no driver AX comes back as it was sent, and its high byte, 41h, reads as a failed status.
  // That is how a caller can tell, since the other answer fields are just zero.
  EXPECT_EQ(frame.ax, 0x4100);
  EXPECT_NE(frame.status(), 0);
  EXPECT_EQ(frame.segment, 0);
  EXPECT_EQ(EmsMappableCount(machine).count, 0);
  EXPECT_EQ(EmsAllocate(machine, 1).handle, 0);
}

TEST(MemoryDriverRequestsTest, EachXmsRequestSetsTheStandardsRegisters) {
  Machine machine;
  FarPtr entry = XmsEntry(machine);
  Watch watch(machine);
  struct Case {
    const char* what;
    std::function<void()> request;
    uint8_t ah;
    uint32_t edx;
    uint16_t ds, si;
  };
  // Allocation takes a 32-bit size in EDX, and 0x00012345 would lose its top part in DX alone. The
  // move passes the address of its record in DS:SI.
  const Case cases[] = {
      {"allocate", [&] { XmsAllocate(machine, entry, 0x00012345); }, 0x89, 0x00012345, 0, 0},
      {"free", [&] { XmsFree(machine, entry, 0x0042); }, 0x0A, 0x0042, 0, 0},
      {"free memory", [&] { XmsFreeMemory(machine, entry); }, 0x08, 0, 0, 0},
      {"move",
       [&] {
         XmsMove(machine, entry, FarPtr{0x1357, 0x2468});
       },
       0x0B, 0, 0x1357, 0x2468},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.request();
    EXPECT_EQ(watch.vector, 0);
    EXPECT_EQ(watch.cpu.ah(), c.ah);
    // Compares all 32 bits, so a 16-bit handle must arrive with the upper half clear.
    EXPECT_EQ(watch.cpu.edx, c.edx);
    EXPECT_EQ(watch.cpu.ds, c.ds);
    EXPECT_EQ(watch.cpu.si(), c.si);
  }
}

TEST(MemoryDriverRequestsTest, XmsAnswersComeBackFromTheDriver) {
  MachineConfig config;
  config.xms.totalKb = 3000;
  Machine machine(config);
  ASSERT_EQ(XmsDetect(machine), kXmsInstalled);
  FarPtr entry = XmsEntry(machine);

  XmsFreeMemoryAnswer free = XmsFreeMemory(machine, entry);
  EXPECT_EQ(free.totalKb, 3000);
  EXPECT_EQ(free.largestKb, 3000);
  // 65 KB makes the block reach past 64 KB, so the moves below can cross that boundary.
  XmsAllocateAnswer block = XmsAllocate(machine, entry, 65);
  ASSERT_EQ(block.ax, 1);
  EXPECT_NE(block.handle, 0);
  EXPECT_EQ(XmsFreeMemory(machine, entry).totalKb, 3000 - 65);

  const std::string text = "odd-length row";  // moved with its NUL: 15 bytes
  FarPtr source{0x2000, 0x0001};
  FarPtr back{0x2100, 0x0000};
  FarPtr record{0x2200, 0x0000};
  machine.memory().Write(source, text.data(), text.size() + 1);
  // The fields are length, source handle and offset, then destination handle and offset. Handle 0
  // marks conventional memory, whose offset field is a real-mode address. The 15 bytes go to 65535
  // through 65549, across the 64 KB mark and from an odd source address.
  platform::WriteXmsMoveRecord(
      machine.memory(), record,
      {uint32_t(text.size() + 1), 0, platform::XmsRealModeAddress(source), block.handle, 65535});
  EXPECT_EQ(XmsMove(machine, entry, record).ax, 1);
  platform::WriteXmsMoveRecord(
      machine.memory(), record,
      {uint32_t(text.size() + 1), block.handle, 65535, 0, platform::XmsRealModeAddress(back)});
  EXPECT_EQ(XmsMove(machine, entry, record).ax, 1);
  // Filled with question marks so that a byte the move failed to bring back would show.
  std::string copy(text.size() + 1, '?');
  machine.memory().Read(back, copy.data(), copy.size());
  EXPECT_EQ(copy, text + '\0');

  // Past the block's end, and a release of handle 0: refused, nothing done.
  platform::WriteXmsMoveRecord(machine.memory(), record,
                               {2, block.handle, 65 * 1024 - 1, 0, 0x20000000});
  // The block is 66560 bytes long; two bytes from offset 66559 would end one byte beyond it.
  XmsAnswer past = XmsMove(machine, entry, record);
  EXPECT_EQ(past.ax, 0);
  EXPECT_EQ(past.error, 0xA4);
  XmsAnswer none = XmsFree(machine, entry, 0);
  EXPECT_EQ(none.ax, 0);
  EXPECT_EQ(none.error, 0xA2);
  EXPECT_EQ(XmsFree(machine, entry, block.handle).ax, 1);
  // The refused calls took nothing and the release returned all 65 KB.
  EXPECT_EQ(XmsFreeMemory(machine, entry).totalKb, 3000);
}

TEST(MemoryDriverRequestsTest, WithoutXmsDetectionFindsNothing) {
  Machine machine(WithDrivers(true, false));
  EXPECT_EQ(XmsDetect(machine), 0x00);
}

}  // namespace
}  // namespace dravik13::ems
