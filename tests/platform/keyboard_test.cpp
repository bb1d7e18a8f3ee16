/*
 * Checks the emulated BIOS keyboard: a ring of keys filled by Push and emptied through interrupt
 * 16h, the shift flags that travel with the keys, and the reading helpers built on that interrupt.
 * Requests that look for a key poll the host first, and a read that finds the ring empty asks the
 * host to wait. If there is still no key after that, the run ends with ProgramEnd. The counting
 * host makes these polls and waits visible to the tests.
 */
#include "platform/drivers/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/keyboard_read.h"
#include "platform/machine.h"
#include "platform/program_end.h"

namespace dravik13::platform {
namespace {

// Counts the polls and hands out keys only when the program waits.
class CountingHost : public Host {
 public:
  void OnKeyboardPoll(Machine&) override { ++polls; }
  // Supplies at most one key per wait and returns even when it has none left. The ring is then
  // still empty, which is how a test reaches the end of the program.
  void WaitForKey(Machine& machine) override {
    ++waits;
    if (!keysForWaits.empty()) {
      machine.keyboard().Push(keysForWaits.front().first, keysForWaits.front().second);
      keysForWaits.erase(keysForWaits.begin());
    }
  }
  int polls = 0;
  int waits = 0;
  // Pairs of ascii and scan code, in the order Push takes them.
  std::vector<std::pair<uint8_t, uint8_t>> keysForWaits;
};

class KeyboardTest : public ::testing::Test {
 protected:
  KeyboardTest() : machine_({}, &host_) {}

  Cpu Call(uint8_t function) {
    Cpu cpu;
    cpu.set_ah(function);
    // The flags start clear, so a zero flag seen afterwards was set by the request.
    cpu.flags = 0;
    machine_.Interrupt(0x16, cpu);
    return cpu;
  }

  // Declared before machine_, so the host exists before the machine is given its address and
  // outlives it.
  CountingHost host_;
  Machine machine_;
};

// A key as pushed and AX as the two kinds of read return it. They differ only for the grey key,
// whose ascii E0h the standard read turns into 0.
struct KeyCase {
  const char* name;
  uint8_t ascii, scan;
  uint16_t enhanced;  // AX from 10h
  uint16_t standard;  // AX from 00h
};

// Scan codes of the PC keyboard's set 1 as the BIOS reports them.
constexpr KeyCase kKeys[] = {
    {"a", 'a', 0x1E, 0x1E61, 0x1E61},   {"Enter", 13, 0x1C, 0x1C0D, 0x1C0D},
    {"Esc", 27, 0x01, 0x011B, 0x011B},  {"Up", 0, 0x48, 0x4800, 0x4800},
    {"Down", 0, 0x50, 0x5000, 0x5000},  {"Left", 0, 0x4B, 0x4B00, 0x4B00},
    {"Right", 0, 0x4D, 0x4D00, 0x4D00}, {"PgUp", 0, 0x49, 0x4900, 0x4900},
    {"PgDn", 0, 0x51, 0x5100, 0x5100},  {"Home", 0, 0x47, 0x4700, 0x4700},
    {"End", 0, 0x4F, 0x4F00, 0x4F00},   {"Ins", 0, 0x52, 0x5200, 0x5200},
    {"Del", 0, 0x53, 0x5300, 0x5300},   {"F1", 0, 0x3B, 0x3B00, 0x3B00},
    {"F10", 0, 0x44, 0x4400, 0x4400},   {"grey Up", 0xE0, 0x48, 0x48E0, 0x4800},
};

TEST_F(KeyboardTest, ShiftFlagsAreThoseTheTakenKeyWasTypedWithAndAskingIsNoPoll) {
  machine_.keyboard().Push(0x1A, 0x2C, shift_flags::kCtrl | shift_flags::kLeftShift);
  machine_.keyboard().Push('z', 0x2C, 0);
  machine_.keyboard().SetShiftFlags(0);  // let go before the program looks
  // Taking the key brings back the flags stored with it, 04h for Ctrl and 02h for left Shift, over
  // the 0 set just before.
  EXPECT_EQ(Call(0x10).ax(), 0x2C1A);
  // Asking for the flags must not poll, since a poll lets the host change what is held.
  const int polls = host_.polls;
  EXPECT_EQ(Call(0x02).al(), 0x06);
  EXPECT_EQ(Call(0x12).ax(), 0x0106);  // AH: the left Ctrl
  EXPECT_TRUE(ShiftHeld(machine_));
  EXPECT_EQ(host_.polls, polls);
  EXPECT_EQ(Call(0x00).ax(), 0x2C7A);
  EXPECT_EQ(Call(0x02).al(), 0x00);
  EXPECT_FALSE(ShiftHeld(machine_));
  // The host's word on what is held now stands until the next key is taken.
  machine_.keyboard().SetShiftFlags(shift_flags::kAlt | shift_flags::kRightShift);
  // AL is 08h for Alt plus 01h for right Shift; the 02h in AH stands for the left Alt.
  EXPECT_EQ(Call(0x12).ax(), 0x0209);
  EXPECT_TRUE(ShiftHeld(machine_));
}

TEST_F(KeyboardTest, EnhancedAndStandardReadsGiveScanInAhAndAsciiInAl) {
  for (const KeyCase& key : kKeys) {
    SCOPED_TRACE(key.name);
    // Pushed twice because each of the two reads takes one key away.
    machine_.keyboard().Push(key.ascii, key.scan);
    machine_.keyboard().Push(key.ascii, key.scan);
    EXPECT_EQ(Call(0x10).ax(), key.enhanced);
    EXPECT_EQ(Call(0x00).ax(), key.standard);
    EXPECT_FALSE(machine_.keyboard().HasKey());
  }
}

TEST_F(KeyboardTest, StandardFunctionsSkipKeysThe83KeyBoardLacks) {
  machine_.keyboard().Push(0, 0x85);  // F11
  machine_.keyboard().Push(0, 0x86);  // F12
  machine_.keyboard().Push('x', 0x2D);
  // The standard functions answer with the x behind the two keys they pass over. Those are dropped
  // and not kept for later: once the x is read, the ring is empty.
  Cpu peek = Call(0x01);
  EXPECT_FALSE(peek.flags & kZeroFlag);
  EXPECT_EQ(peek.ax(), 0x2D78);
  EXPECT_EQ(Call(0x00).ax(), 0x2D78);
  EXPECT_FALSE(machine_.keyboard().HasKey());
  machine_.keyboard().Push(0, 0x85);
  machine_.keyboard().Push(0, 0x86);
  // The enhanced read does return the keys that the standard one skips.
  EXPECT_EQ(Call(0x10).ax(), 0x8500);
  EXPECT_EQ(Call(0x10).ax(), 0x8600);
}

TEST_F(KeyboardTest, PeekLeavesTheKeyAndSetsZeroFlagOnlyWhenEmpty) {
  Cpu empty = Call(0x11);
  EXPECT_TRUE(empty.flags & kZeroFlag);
  machine_.keyboard().Push('q', 0x10);
  for (int i = 0; i < 3; ++i) {
    Cpu peek = Call(0x11);
    EXPECT_FALSE(peek.flags & kZeroFlag);
    EXPECT_EQ(peek.ax(), 0x1071);
  }
  EXPECT_EQ(Call(0x10).ax(), 0x1071);
  EXPECT_TRUE(Call(0x01).flags & kZeroFlag);
}

TEST_F(KeyboardTest, KeysComeOutInOrderAndAFullBufferDropsTheNewest) {
  // The first kBufferKeys keys come out in order; those pushed once the ring was full are lost.
  for (int i = 0; i < 20; ++i) machine_.keyboard().Push(uint8_t('A' + i), uint8_t(i + 1));
  for (int i = 0; i < int(Keyboard::kBufferKeys); ++i) EXPECT_EQ(Call(0x10).al(), 'A' + i) << i;
  EXPECT_FALSE(machine_.keyboard().HasKey());
  // The ring goes on working after wrapping round.
  machine_.keyboard().Push('z', 0x2C);
  EXPECT_EQ(Call(0x00).ax(), 0x2C7A);
}

TEST_F(KeyboardTest, EveryRequestIsAPollAndAWaitAsksTheHost) {
  Call(0x01);
  Call(0x11);
  EXPECT_EQ(host_.polls, 2);
  host_.keysForWaits = {{'k', 0x25}};
  // The ring is empty, so this read makes one poll and then one wait, in which the host pushes the
  // k.
  EXPECT_EQ(Call(0x00).ax(), 0x256B);
  EXPECT_EQ(host_.polls, 3);
  EXPECT_EQ(host_.waits, 1);
  machine_.keyboard().Push('m', 0x32);
  Call(0x10);  // a key is there: no wait
  EXPECT_EQ(host_.waits, 1);
}

TEST_F(KeyboardTest, WaitingForAKeyThatNeverComesEndsTheProgramAsAHostFailure) {
  // Caught by hand because the status has to be checked too; FAIL covers a read that returns
  // without a key.
  try {
    Call(0x10);
    FAIL() << "the wait returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status(), kExitHost);
  }
}

TEST(KeyboardWithoutHostTest, NullHostEndsAWaitToo) {
  // No host is set here, and the read must still end instead of looping for ever.
  Machine machine;
  Cpu cpu;
  cpu.set_ah(0x00);
  EXPECT_THROW(machine.Interrupt(0x16, cpu), ProgramEnd);
}

TEST_F(KeyboardTest, ReadWithoutWaitingGivesNothingOneCharacterOrZeroAndScanCode) {
  EXPECT_EQ(ReadKeyWithoutWaiting(machine_), "");
  machine_.keyboard().Push('S', 0x1F);
  machine_.keyboard().Push(0, 0x49);     // PgUp
  machine_.keyboard().Push(0xE0, 0x50);  // grey Down
  machine_.keyboard().Push(0, 0x86);     // F12
  EXPECT_EQ(ReadKeyWithoutWaiting(machine_), "S");
  // The length is passed because the text begins with a zero byte, which would otherwise end the
  // string at once.
  EXPECT_EQ(ReadKeyWithoutWaiting(machine_), std::string("\0\x49", 2));
  // The E0h of the grey key is not handed on; it reads as 0 and the scan code, like a plain arrow
  // key.
  EXPECT_EQ(ReadKeyWithoutWaiting(machine_), std::string("\0\x50", 2));
  // This key arrives only because the helper uses the enhanced functions.
  EXPECT_EQ(ReadKeyWithoutWaiting(machine_), std::string("\0\x86", 2));
  EXPECT_EQ(ReadKeyWithoutWaiting(machine_), "");
}

TEST_F(KeyboardTest, ReadsGoThroughInterrupt16hSoTheHostSeesThem) {
  std::vector<uint8_t> functions;
  machine_.SetInterruptObserver([&](uint8_t vector, const Cpu& in) {
    if (vector == 0x16) functions.push_back(in.ah());
  });
  ReadKeyWithoutWaiting(machine_);
  machine_.keyboard().Push('a', 0x1E);
  ReadKeyWithoutWaiting(machine_);
  // On an empty ring the helper only peeks (11h); with a key there it peeks and then reads (10h).
  // Each of the three requests is one poll.
  EXPECT_EQ(functions, (std::vector<uint8_t>{0x11, 0x11, 0x10}));
  EXPECT_EQ(host_.polls, 3);
}

TEST_F(KeyboardTest, KeyReaderGivesAnExtendedKeyAsTwoSuccessiveReads) {
  KeyReader reader(machine_);
  EXPECT_EQ(reader.Read(), std::nullopt);
  machine_.keyboard().Push(0, 0x48);  // Up
  machine_.keyboard().Push('b', 0x30);
  EXPECT_EQ(reader.Read(), '\0');
  // Noted between the two halves of the key: the reader keeps the scan code from the first call
  // and returns it without another request.
  int pollsBefore = host_.polls;
  EXPECT_EQ(reader.Read(), '\x48');
  EXPECT_EQ(host_.polls, pollsBefore);  // the second half was already read
  EXPECT_EQ(reader.Read(), 'b');
  EXPECT_EQ(reader.Read(), std::nullopt);
}

}  // namespace
}  // namespace dravik13::platform
