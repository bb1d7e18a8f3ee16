/*
 * Runs the expanded memory manager on an emulated machine, first with the machine's own driver and
 * then with a handler on interrupt 67h that answers whatever AX a test chooses. Successful
 * requests are checked through their results and through bytes read and written in the page frame.
 * Failed requests end the program by throwing ProgramEnd, which EndStatusOf turns into a status to
 * compare, while TeletypeLog gathers the message printed on the way out. Each test gets a new
 * machine, so page counts start from a full pool.
 */
#include "ems/manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/machine.h"
#include "platform/memory_map.h"
#include "platform/program_end.h"

using namespace dravik13;

namespace {

using platform::FarPtr;
using platform::Machine;
using platform::ProgramEnd;

// Collects the characters the program prints through the BIOS teletype.
class TeletypeLog {
 public:
  // The observer keeps this object's address, so the log must stay in place while the machine can
  // still raise interrupts.
  explicit TeletypeLog(Machine& machine) {
    machine.SetInterruptObserver([this](uint8_t vector, const platform::Cpu& in) {
      // In interrupt 10h, AH=0Eh prints the character in AL and AH=00h sets the video mode.
      if (vector == 0x10 && in.ah() == 0x0E) text_ += char(in.al());
      if (vector == 0x10 && in.ah() == 0x00) modeSets_ += 1;
    });
  }
  const std::string& text() const { return text_; }
  int modeSets() const { return modeSets_; }

 private:
  std::string text_;
  int modeSets_ = 0;
};

// Runs `operation`, which must end the program; answers its status.
int EndStatusOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const ProgramEnd& end) {
    return end.status();
  }
  // ADD_FAILURE records the failure without returning, which lets it stand in a function with a
  // result; the ASSERT macros need a void one.
  ADD_FAILURE() << "the program did not end";
  return -1;
}

struct ManagerOnRealDriver : ::testing::Test {
  // Must be declared before the manager, whose initialiser uses it.
  Machine machine;
  ems::Manager manager{machine};

  uint16_t Allocate(uint32_t bytes) { return manager.EmsAllocate(bytes); }
  void Map(uint16_t handle, uint16_t physical, uint16_t logical) {
    manager.EmsMapPage(handle, physical, logical);
  }
  FarPtr FramePage(uint16_t physical) {
    // A page is 16 KB, or 0x400 paragraphs, so with the frame at 0xD000 physical page 3 is at
    // 0xDC00:0000. Each call also sends a page frame request, which changes the manager's register
    // records.
    return FarPtr{uint16_t(manager.EmsPageFrame() + physical * 0x400), 0};
  }
};

TEST_F(ManagerOnRealDriver, ReportsTheDriversFigures) {
  EXPECT_EQ(manager.EmsPageFrame(), platform::segments::kEmsFrame);
  EXPECT_EQ(manager.EmsTotalPages(), 512);
  EXPECT_EQ(manager.EmsFreePages(), 512);
  EXPECT_EQ(manager.EmsMappableCount(), 4);
  EXPECT_FLOAT_EQ(manager.EmsVersion(), 4.0f);
}

TEST_F(ManagerOnRealDriver, AllocatesOnePageMoreThanWholePages) {
  struct Case {
    uint32_t bytes;
    uint16_t pages;
  };
  // The count is bytes / 16384 + 1, with no rounding up: 16383 gives 0 + 1, 16384 gives 1 + 1 and
  // 65536 gives 4 + 1. A request for zero bytes therefore still takes a page.
  for (Case c : {Case{0, 1}, Case{16383, 1}, Case{16384, 2}, Case{65536, 5}}) {
    uint16_t before = manager.EmsFreePages();
    uint16_t handle = Allocate(c.bytes);
    EXPECT_EQ(before - manager.EmsFreePages(), c.pages) << c.bytes << " bytes";
    manager.EmsRelease(handle);
    EXPECT_EQ(manager.EmsFreePages(), before);
  }
}

TEST_F(ManagerOnRealDriver, MappedPagesKeepWhatWasWrittenThroughTheFrame) {
  uint16_t handle = Allocate(3 * 16384);  // 4 pages
  // All four logical pages are written through the same window, then read back through another
  // order of windows (logical 0 in window 3, logical 3 in window 0), so the bytes must follow the
  // logical page and not the window.
  for (uint16_t logical = 0; logical < 4; ++logical) {
    Map(handle, 0, logical);
    machine.memory().Write8(FramePage(0), uint8_t(0xA0 + logical));
  }
  for (uint16_t logical = 0; logical < 4; ++logical) {
    Map(handle, uint16_t(3 - logical), logical);
    EXPECT_EQ(machine.memory().Read8(FramePage(uint16_t(3 - logical))), 0xA0 + logical);
  }
}

TEST_F(ManagerOnRealDriver, RestoringThePageMapBringsBackTheSavedMapping) {
  uint16_t owner = Allocate(2 * 16384), other = Allocate(2 * 16384);
  Map(owner, 0, 0);
  Map(owner, 1, 1);
  machine.memory().Write8(FramePage(0), 0x11);
  machine.memory().Write8(FramePage(1), 0x22);
  // The saved map is filed under this handle, and the restore below has to name the same one.
  manager.EmsSavePageMap(owner);

  Map(other, 0, 0);
  Map(other, 1, 1);
  machine.memory().Write8(FramePage(0), 0x33);
  machine.memory().Write8(FramePage(1), 0x44);

  manager.EmsRestorePageMap(owner);
  EXPECT_EQ(machine.memory().Read8(FramePage(0)), 0x11);
  EXPECT_EQ(machine.memory().Read8(FramePage(1)), 0x22);
  // The other block kept its own bytes.
  Map(other, 0, 1);
  // 0x44 was written through window 1; it is found in window 0 now because logical page 1 of this
  // block has been mapped there.
  EXPECT_EQ(machine.memory().Read8(FramePage(0)), 0x44);
}

TEST_F(ManagerOnRealDriver, FillsTheCallersMappableArray) {
  const FarPtr array{0x2000, 0x0010};
  // The offset comes first and the segment second, the reverse of FarPtr's order.
  manager.EmsGetMappableArray(0x0010, 0x2000);
  for (uint16_t page = 0; page < 4; ++page) {
    // An entry is two words, the window's segment and then its physical page number. Page 2 is at
    // offset 0x10 + 8 = 0x18 and holds 0xD800, 2.
    FarPtr entry = array + uint16_t(page * 4);
    EXPECT_EQ(machine.memory().Read16(entry), platform::segments::kEmsFrame + page * 0x400);
    EXPECT_EQ(machine.memory().Read16(entry + 2), page);
  }
  EXPECT_EQ(machine.memory().Read16(array + 16), 0) << "nothing past the driver's entries";
}

TEST_F(ManagerOnRealDriver, LiteralsAndTemporariesServeAsArguments) {
  const uint16_t handle = manager.EmsAllocate(2 * 16384);
  manager.EmsMapPage(handle, 3, 2);
  machine.memory().Write8(FramePage(3), 0x5A);
  manager.EmsSavePageMap(handle);
  // Puts another logical page in window 3, so that only a working restore can bring 0x5A back into
  // view.
  manager.EmsMapPage(handle, 3, 0);
  manager.EmsRestorePageMap(handle);
  EXPECT_EQ(machine.memory().Read8(FramePage(3)), 0x5A);
  manager.EmsRelease(handle);
  EXPECT_EQ(manager.EmsFreePages(), 512);
}

TEST_F(ManagerOnRealDriver, FieldsARequestDoesNotSetKeepThePreviousValues) {
  uint16_t handle = Allocate(16384);
  uint16_t physical = 2, logical = 1;
  manager.EmsMapPage(handle, physical, logical);
  manager.EmsPageFrame();
  // Read after the page frame request: AX is new, while BX and DX still hold what the map request
  // put there. Using FramePage in this test would add requests of its own.
  const platform::RegisterRecord& in = manager.inputRecord();
  EXPECT_EQ(in.ax, 0x4100);
  EXPECT_EQ(in.bx, logical) << "left by the map request";
  EXPECT_EQ(in.dx, handle);
  EXPECT_EQ(manager.outputRecord().bx, platform::segments::kEmsFrame);
}

TEST_F(ManagerOnRealDriver, AFailedRequestEndsWithTheCriticalErrorAfterShuttingDown) {
  TeletypeLog log(machine);
  std::string order;
  manager.SetShutdown([&] { order += "shutdown;"; });
  uint16_t bogus = 77;
  EXPECT_EQ(EndStatusOf([&] { manager.EmsRelease(bogus); }), platform::kExitFatal);
  // The hook appends on each run, so this equality also shows that it ran exactly once.
  EXPECT_EQ(order, "shutdown;");
  EXPECT_EQ(log.text(), "EMM:Critical Error\r\n");
}

TEST_F(ManagerOnRealDriver, WithoutAShutdownHookTheManagerReturnsToTextModeItself) {
  TeletypeLog log(machine);
  uint16_t bogus = 77, physical = 0, logical = 0;
  EXPECT_EQ(EndStatusOf([&] { manager.EmsMapPage(bogus, physical, logical); }),
            platform::kExitFatal);
  // With no hook set, the manager itself must make the one video mode call.
  EXPECT_EQ(log.modeSets(), 1);
  EXPECT_EQ(log.text(), "EMM:Critical Error\r\n");
}

TEST_F(ManagerOnRealDriver, AskingForMorePagesThanExistEndsOutOfExpandedMemory) {
  TeletypeLog log(machine);
  bool shutDown = false;
  manager.SetShutdown([&] { shutDown = true; });
  // Comes to 601 pages, more than the driver's 512.
  uint32_t tooMany = 600 * 16384;
  EXPECT_EQ(EndStatusOf([&] { manager.EmsAllocate(tooMany); }), platform::kExitFatal);
  EXPECT_TRUE(shutDown);
  EXPECT_EQ(log.text(), "Error:Out of expanded memory\r\n");
}

TEST_F(ManagerOnRealDriver, APageCountBeyondSixteenBitsIsOutOfExpandedMemoryToo) {
  TeletypeLog log(machine);
  // 0xFFFFFFFF / 16384 + 1 is 262144, or 0x40000, whose low sixteen bits are zero. Cut to a word,
  // the count would ask for no pages instead of failing.
  uint32_t huge = 0xFFFFFFFF;
  EXPECT_EQ(EndStatusOf([&] { manager.EmsAllocate(huge); }), platform::kExitFatal);
  EXPECT_EQ(log.text(), "Error:Out of expanded memory\r\n");
}

// A driver that answers every request with the same AX, for the statuses and
// version bytes the real one never gives.
struct ManagerOnScriptedDriver : ::testing::Test {
  Machine machine;
  ems::Manager manager{machine};
  uint16_t answerAx = 0;

  // The manager already exists when this handler is installed, so its requests have to go through
  // the current vector. Only AX is changed; the other registers go back as they were sent.
  void SetUp() override {
    machine.InstallInterrupt(0x67, FarPtr{0xE000, 0x0020},
                             [this](platform::Cpu& cpu) { cpu.set_ax(answerAx); });
  }
};

TEST_F(ManagerOnScriptedDriver, ReadsTheVersionDigitsAsANumber) {
  struct Case {
    uint16_t ax;
    float version;
  };
  // AL holds the whole number in its high nibble and the tenths in its low one: 0x32 is 3 + 2 /
  // 10. AH stays zero, which means success.
  for (Case c : {Case{0x0032, 3.2f}, Case{0x0040, 4.0f}, Case{0x0041, 4.1f}}) {
    answerAx = c.ax;
    EXPECT_FLOAT_EQ(manager.EmsVersion(), c.version) << std::hex << c.ax;
  }
}

TEST_F(ManagerOnScriptedDriver, EveryStatusTestEndsTheProgram) {
  struct Case {
    const char* name;
    uint16_t ax;
    std::function<void(ems::Manager&)> call;
  };
  uint16_t a = 1, b = 0, c = 0;
  uint32_t bytes = 1;
  // Two rows answer 0x0001, where AH is zero and AL is not. The program must end there too, so
  // page frame and free pages test the whole of AX, unlike the version request, which returns its
  // digits in AL.
  const Case cases[] = {
      {"page frame, AL set", 0x0001, [](ems::Manager& m) { m.EmsPageFrame(); }},
      {"mappable count", 0x8400, [](ems::Manager& m) { m.EmsMappableCount(); }},
      {"mappable array (no function 58h)", 0x8400,
       [&](ems::Manager& m) { m.EmsGetMappableArray(b, c); }},
      {"allocate, no handles left", 0x8500, [&](ems::Manager& m) { m.EmsAllocate(bytes); }},
      {"release", 0x8300, [&](ems::Manager& m) { m.EmsRelease(a); }},
      {"map", 0x8A00, [&](ems::Manager& m) { m.EmsMapPage(a, b, c); }},
      {"version", 0x8000, [](ems::Manager& m) { m.EmsVersion(); }},
      {"total pages", 0x8000, [](ems::Manager& m) { m.EmsTotalPages(); }},
      {"free pages", 0x0001, [](ems::Manager& m) { m.EmsFreePages(); }},
      {"save map", 0x8D00, [&](ems::Manager& m) { m.EmsSavePageMap(a); }},
      {"restore map", 0x8E00, [&](ems::Manager& m) { m.EmsRestorePageMap(a); }},
  };
  for (const Case& test : cases) {
    // A new log for each row starts with empty text; the manager is used again after each caught
    // end.
    TeletypeLog log(machine);
    answerAx = test.ax;
    EXPECT_EQ(EndStatusOf([&] { test.call(manager); }), platform::kExitFatal) << test.name;
    EXPECT_EQ(log.text(), "EMM:Critical Error\r\n") << test.name;
  }
}

TEST_F(ManagerOnScriptedDriver, MapsThePhysicalPageThroughAlOnly) {
  // The high byte of the physical page must be dropped. Combined whole with 0x4400 it would give
  // 0x4502, turning the map request into function 45h, a release.
  uint16_t handle = 5, physical = 0x0102, logical = 9;
  platform::RegisterRecord seen;
  machine.InstallInterrupt(0x67, FarPtr{0xE000, 0x0020}, [&](platform::Cpu& cpu) {
    seen.ax = cpu.ax();
    seen.bx = cpu.bx();
    seen.dx = cpu.dx();
    // Reports success; otherwise AH would still hold 44h and the manager would end the program.
    cpu.set_ah(0);
  });
  manager.EmsMapPage(handle, physical, logical);
  EXPECT_EQ(seen.ax, 0x4402);
  EXPECT_EQ(seen.bx, 9);
  EXPECT_EQ(seen.dx, 5);
}

}  // namespace

namespace {

TEST(EmsPresence, TheDriverCountsOnlyWhenItsHeaderNameIsExact) {
  {
    Machine machine;
    ems::Manager manager(machine);
    EXPECT_EQ(manager.EmsPresent(), -1);
    // The driver's eight-character device name lies at offset 0Ah of the segment that the
    // interrupt 67h vector points to.
    FarPtr name = FarPtr{machine.InterruptVector(0x67).segment, 0x000A};
    // These differ from the right name in case, in the last character and in one middle character,
    // so a comparison that ignores case or stops early fails.
    for (const char* other : {"emmxxxx0", "EMMXXXX1", "EMMQXXX0"}) {
      machine.memory().Write(name, other, 8);
      EXPECT_EQ(manager.EmsPresent(), 0) << other;
    }
  }
  platform::MachineConfig config;
  config.ems.installed = false;
  Machine machine(config);
  ems::Manager manager(machine);
  EXPECT_EQ(manager.EmsPresent(), 0);
}

}  // namespace
