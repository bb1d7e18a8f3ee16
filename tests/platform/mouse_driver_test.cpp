/*
 * Exercises the mouse driver from two sides: the program's, through interrupt 33h with a function
 * number in ax, and the host's, through MoveTo and SetButtons on the machine's mouse. The fixture
 * registers a machine callback and gives its far address to the driver as event handler, so what
 * the driver reports lands in calls_. Ranges and handler are set before the moves, since both
 * shape what is reported. The last test repeats the reset check against the machine's own
 * interrupt 10h.
 */
#include "platform/drivers/mouse_driver.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/machine.h"

namespace dravik13::platform {
namespace {

// As the handler gets them: ax holds the event bits, bx the buttons, cx and dx the position.
// Position() reuses the type with ax fixed at 0.
struct HandlerCall {
  uint16_t ax, bx, cx, dx;
  friend bool operator==(const HandlerCall&, const HandlerCall&) = default;
};

// Used by failure messages. Values are in hex, so a position of 100 shows as 64.
std::ostream& operator<<(std::ostream& out, const HandlerCall& call) {
  return out << std::hex << "{ax " << call.ax << ", bx " << call.bx << ", cx " << call.cx << ", dx "
             << call.dx << "}";
}

class MouseDriverTest : public ::testing::Test {
 protected:
  MouseDriverTest() {
    handler_ = machine_.AddCallback([this](Cpu& cpu) {
      calls_.push_back({cpu.ax(), cpu.bx(), cpu.cx(), cpu.dx()});
    });
  }

  // Starts from a fresh Cpu, so only the driver's own state carries over between calls. The
  // returned copy holds the driver's answers.
  Cpu Call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0, uint16_t es = 0) {
    Cpu cpu;
    cpu.set_ax(ax);
    cpu.set_bx(bx);
    cpu.set_cx(cx);
    cpu.set_dx(dx);
    cpu.es = es;
    machine_.Interrupt(0x33, cpu);
    return cpu;
  }
  void InstallHandler(uint16_t mask) { Call(0x000C, 0, mask, handler_.offset, handler_.segment); }
  // Both minimums are 0 and the maximums are inclusive: after SetRanges(640, 480) the pointer may
  // stand at 640.
  void SetRanges(int16_t maxX, int16_t maxY) {
    Call(0x0007, 0, 0, uint16_t(maxX));
    Call(0x0008, 0, 0, uint16_t(maxY));
  }
  HandlerCall Position() {
    Cpu cpu = Call(0x0003);
    return {0, cpu.bx(), cpu.cx(), cpu.dx()};
  }

  Machine machine_;
  FarPtr handler_;
  std::vector<HandlerCall> calls_;
};

TEST_F(MouseDriverTest, EventsCallTheHandlerWithEventsButtonsAndPosition) {
  SetRanges(640, 480);
  InstallHandler(0x1F);
  machine_.mouse().MoveTo(100, 50);
  machine_.mouse().SetButtons(1);  // left down
  machine_.mouse().MoveTo(101, 50);
  machine_.mouse().SetButtons(2);  // left up and right down at once
  machine_.mouse().SetButtons(0);  // right up
  // Event bits are 1 move, 2 left down, 4 left up, 8 right down, 10h right up. Going from buttons
  // 1 to 2 in one step gives one call with 4 + 8 = 0Ch, and bx holds the buttons after the change.
  std::vector<HandlerCall> expected = {
      {0x01, 0, 100, 50}, {0x02, 1, 100, 50}, {0x01, 1, 101, 50},
      {0x0C, 2, 101, 50}, {0x10, 0, 101, 50},
  };
  EXPECT_EQ(calls_, expected);
  EXPECT_EQ(Position(), (HandlerCall{0, 0, 101, 50}));
}

TEST_F(MouseDriverTest, OnlyEventsInTheMaskCallTheHandler) {
  SetRanges(640, 480);
  struct Case {
    uint16_t mask;
    size_t calls;  // of: a move, left press, left release, right press, right release
  } cases[] = {{0x00, 0}, {0x01, 1}, {0x02, 1}, {0x06, 2}, {0x18, 2}, {0x1F, 5}};
  // Runs on across the cases, because a MoveTo to the place already held would raise no move
  // event.
  int x = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    calls_.clear();
    InstallHandler(c.mask);
    machine_.mouse().MoveTo(++x, 20);
    machine_.mouse().SetButtons(1);
    machine_.mouse().SetButtons(0);
    machine_.mouse().SetButtons(2);
    machine_.mouse().SetButtons(0);
    EXPECT_EQ(calls_.size(), c.calls);
  }
}

TEST_F(MouseDriverTest, NoCallForANullHandlerAStillPointerOrAnUnchangedButton) {
  SetRanges(640, 480);
  Call(0x000C, 0, 0x1F, 0, 0);  // mask set, handler 0000:0000
  machine_.mouse().MoveTo(5, 5);
  machine_.mouse().SetButtons(1);
  EXPECT_TRUE(calls_.empty());
  InstallHandler(0x1F);
  // The earlier move and press were taken in although no handler could be called, so repeating
  // them changes nothing.
  machine_.mouse().MoveTo(5, 5);   // same place
  machine_.mouse().SetButtons(1);  // still held
  EXPECT_TRUE(calls_.empty());
  Call(0x000C, 0, 0, handler_.offset, handler_.segment);  // mask 0 stops the calls
  machine_.mouse().MoveTo(6, 6);
  EXPECT_TRUE(calls_.empty());
}

TEST_F(MouseDriverTest, PositionsAreClampedToTheRanges) {
  SetRanges(640, 480);
  InstallHandler(0x01);
  struct Case {
    int x, y;
    uint16_t cx, dx;
  } cases[] = {{700, 500, 640, 480}, {-5, -1, 0, 0}, {640, 480, 640, 480}, {320, 479, 320, 479}};
  for (const Case& c : cases) {
    machine_.mouse().MoveTo(c.x, c.y);
    EXPECT_EQ(Position(), (HandlerCall{0, 0, c.cx, c.dx})) << c.x << "," << c.y;
  }
  // (700, 500) and (-5, -1) moved it; (640, 480) after (0, 0) too; each reported clamped.
  ASSERT_EQ(calls_.size(), 4u);
  EXPECT_EQ(calls_[0], (HandlerCall{1, 0, 640, 480}));
  EXPECT_EQ(calls_[1], (HandlerCall{1, 0, 0, 0}));
}

TEST_F(MouseDriverTest, ASwappedRangeIsOrderedAndANarrowerRangePullsThePointerIn) {
  Call(0x0007, 0, 300, 100);  // min above max
  // Negative limits travel as 16-bit two's complement. Ordered, the ranges are 100 to 300 and -40
  // to -20, so (50, 0) lands on (100, -20).
  Call(0x0008, 0, uint16_t(-20), uint16_t(-40));
  machine_.mouse().MoveTo(50, 0);
  EXPECT_EQ(Position(), (HandlerCall{0, 0, 100, uint16_t(-20)}));
  machine_.mouse().MoveTo(1000, -1000);
  EXPECT_EQ(Position(), (HandlerCall{0, 0, 300, uint16_t(-40)}));
  // The pointer stood at 300; the new limit alone moves it, without a MoveTo.
  Call(0x0007, 0, 0, 200);
  EXPECT_EQ(Position().cx, 200);
}

TEST_F(MouseDriverTest, SetPositionClampsAndCallsNoHandler) {
  SetRanges(319, 199);
  InstallHandler(0x1F);
  // Function 4 places the pointer itself. The mask includes moves, yet only movement from the
  // host's side is reported.
  Call(0x0004, 0, 400, 20);
  EXPECT_EQ(Position(), (HandlerCall{0, 0, 319, 20}));
  EXPECT_TRUE(calls_.empty());
}

TEST_F(MouseDriverTest, SensitivityIsRecorded) {
  Call(0x001A, 30, 40, 64);
  Cpu cpu = Call(0x001B);
  EXPECT_EQ(cpu.bx(), 30);
  EXPECT_EQ(cpu.cx(), 40);
  EXPECT_EQ(cpu.dx(), 64);
}

// A stand-in for the video firmware, answering only what the driver asks.
void InstallFirmware(Machine& machine, uint16_t vbeMode, uint16_t width, uint16_t height) {
  // The mode and sizes are captured by value because the callback runs after this function has
  // returned.
  machine.InstallInterrupt(0x10, FarPtr{0xF000, 0x0100}, [=, &machine](Cpu& cpu) {
    if (cpu.ax() == 0x4F03) {
      cpu.set_ax(0x004F);
      cpu.set_bx(vbeMode);
    } else if (cpu.ax() == 0x4F01 && cpu.cx() == (vbeMode & 0x3FFF)) {
      // Answers only for the mode number without its top two bits: 4105h is asked for as 0105h.
      // Otherwise ax stays as it was, without the 004Fh of success.
      machine.memory().Write16(FarPtr{cpu.es, uint16_t(cpu.di() + 0x12)}, width);
      machine.memory().Write16(FarPtr{cpu.es, uint16_t(cpu.di() + 0x14)}, height);
      cpu.set_ax(0x004F);
    } else if (cpu.ah() == 0x0F) {
      cpu.set_al(uint8_t(vbeMode));
    }
  });
}

TEST_F(MouseDriverTest, ResetReportsTheDriverAndFitsTheRangesToTheScreen) {
  struct Case {
    uint16_t mode, width, height;
    uint16_t maxX, maxY;
  } cases[] = {
      {0x0101, 640, 480, 639, 479},    // VBE 640x480x8
      {0x4105, 1024, 768, 1023, 767},  // linear-frame-buffer bit ignored
      {0x0013, 0, 0, 319, 199},        // BIOS modes come from the mode number
      {0x0012, 0, 0, 639, 479},
      {0x0003, 0, 0, 639, 199},  // text: 8 positions a character cell
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    InstallFirmware(machine_, c.mode, c.width, c.height);
    // Set before the reset so that the reset has a handler to drop; the move to (5000, 5000) below
    // would otherwise be reported.
    InstallHandler(0x1F);
    Cpu cpu = Call(0x0000);
    EXPECT_EQ(cpu.ax(), 0xFFFF);
    EXPECT_EQ(cpu.bx(), 2);
    // Reset centres the pointer: maxima of 639 and 199 give (320, 100).
    EXPECT_EQ(Position(),
              (HandlerCall{0, 0, uint16_t((c.maxX + 1) / 2), uint16_t((c.maxY + 1) / 2)}));
    machine_.mouse().MoveTo(5000, 5000);
    EXPECT_EQ(Position(), (HandlerCall{0, 0, c.maxX, c.maxY}));
    EXPECT_TRUE(calls_.empty()) << "reset leaves no handler";
  }
}

TEST_F(MouseDriverTest, TheDriverIsReachedThroughItsVector) {
  FarPtr vector = machine_.InterruptVector(0x33);
  EXPECT_NE(vector, FarPtr{});
}

}  // namespace
}  // namespace dravik13::platform

namespace dravik13::platform {
namespace {

// The same answers from the machine's own video card.
TEST(MouseDriverOnTheVideoCardTest, ResetFitsTheRangesToTheModeSet) {
  Machine machine;
  auto call = [&](uint8_t vector, uint16_t ax, uint16_t bx = 0) {
    Cpu cpu;
    cpu.set_ax(ax);
    cpu.set_bx(bx);
    machine.Interrupt(vector, cpu);
    return cpu;
  };
  struct Case {
    uint16_t ax, bx;  // the mode set
    uint16_t maxX, maxY;
  } cases[] = {{0x0013, 0, 319, 199}, {0x4F02, 0x0101, 639, 479}, {0x0003, 0, 639, 199}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bx ? c.bx : c.ax);
    // The mode comes before the reset, which takes the ranges from it. One machine serves all
    // cases, so limits left from the previous mode would show.
    call(0x10, c.ax, c.bx);
    EXPECT_EQ(call(0x33, 0x0000).ax(), 0xFFFF);
    machine.mouse().MoveTo(5000, 5000);
    Cpu position = call(0x33, 0x0003);
    EXPECT_EQ(position.cx(), c.maxX);
    EXPECT_EQ(position.dx(), c.maxY);
  }
}

}  // namespace
}  // namespace dravik13::platform
