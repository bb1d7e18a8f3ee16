// The window host end to end on SDL's display-less video driver: desktop
// events in, what the program's keyboard and mouse driver see out.
#include "platform/hosts/window/window_host.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "platform/machine.h"
#include "platform/program_end.h"

namespace dravik13::platform {
namespace {

struct Key {
  uint8_t ascii, scan;
  bool operator==(const Key&) const = default;
};

struct MouseState {
  uint16_t buttons, x, y;
  bool operator==(const MouseState&) const = default;
};

class WindowHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("DRAVIK13_SCALE", "2", 1);
    ASSERT_TRUE(WindowDisplayAvailable());
    host = MakeWindowHost("window host test");
    machine = std::make_unique<Machine>(MachineConfig{}, host.get());
    Call(0x10, 0x0013);  // 320 x 200, shown twice the size: a 640 x 400 window
    Call(0x33, 0x0000);
    Call(0x33, 0x0007, 0, 319);
    Call(0x33, 0x0008, 0, 199);
    Poll();  // the first frame: the window takes the mode's size
  }
  void TearDown() override {
    machine.reset();
    host.reset();
    unsetenv("DRAVIK13_SCALE");
  }

  Cpu Call(uint8_t vector, uint16_t ax, uint16_t cx = 0, uint16_t dx = 0) {
    Cpu cpu;
    cpu.eax = ax;
    cpu.ecx = cx;
    cpu.edx = dx;
    machine->Interrupt(vector, cpu);
    return cpu;
  }
  // One look at the keyboard that does not wait, as a program's pass makes.
  void Poll() { Call(0x16, 0x1100); }
  std::optional<Key> TakeKey() {
    if (Call(0x16, 0x1100).flags & kZeroFlag) return std::nullopt;
    Cpu key = Call(0x16, 0x1000);
    return Key{key.al(), key.ah()};
  }
  MouseState Mouse() {
    Cpu state = Call(0x33, 0x0003);
    return MouseState{state.bx(), state.cx(), state.dx()};
  }

  static void PushKey(SDL_Keycode key, SDL_Scancode where, uint16_t modifiers = 0) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = where;
    event.key.keysym.mod = modifiers;
    SDL_PushEvent(&event);
  }
  static void PushText(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
    SDL_PushEvent(&event);
  }
  static void PushMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
  }
  static void PushButton(uint8_t button, bool down, int x, int y) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
  }
  static void PushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
  }

  std::unique_ptr<Host> host;
  std::unique_ptr<Machine> machine;
};

TEST_F(WindowHostTest, KeysReachTheProgramAsThePcKeyboardGivesThem) {
  PushKey(SDLK_e, SDL_SCANCODE_E);
  PushText("\xC3\xA9");  // the layout typed é on that key
  PushKey(SDLK_F12, SDL_SCANCODE_F12);
  PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
  PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);  // full screen, no key
  PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(TakeKey(), (Key{0x82, 0x12}));
  EXPECT_EQ(TakeKey(), (Key{0x00, 0x86}));
  EXPECT_EQ(TakeKey(), (Key{13, 0x1C}));
  EXPECT_EQ(TakeKey(), (Key{27, 0x01}));
  EXPECT_EQ(TakeKey(), std::nullopt);
}

TEST_F(WindowHostTest, ThePointerIsMappedBackToModePixelsAndClamped) {
  PushMotion(101, 51);  // inside picture pixel (50, 25), shown at twice the size
  Poll();
  EXPECT_EQ(Mouse(), (MouseState{0, 50, 25}));
  PushMotion(639, 399);
  Poll(), Poll();
  EXPECT_EQ(Mouse(), (MouseState{0, 319, 199}));
  PushMotion(-20, 900);  // dragged out of the window: the nearest edge
  Poll(), Poll();
  EXPECT_EQ(Mouse(), (MouseState{0, 0, 199}));
}

TEST_F(WindowHostTest, AClickThatCameAndWentBetweenPassesStillLastsAPass) {
  PushButton(SDL_BUTTON_LEFT, true, 20, 20);
  PushButton(SDL_BUTTON_LEFT, false, 20, 20);
  PushButton(SDL_BUTTON_RIGHT, true, 20, 20);
  PushButton(SDL_BUTTON_RIGHT, false, 20, 20);
  Poll();  // first the pointer comes to where the click was
  EXPECT_EQ(Mouse(), (MouseState{0, 10, 10}));
  // A pass that reads a key polls twice; every button state stands for both.
  for (uint16_t buttons : {1, 0, 2, 0}) {
    Poll();
    EXPECT_EQ(Mouse(), (MouseState{buttons, 10, 10}));
    Poll();
    EXPECT_EQ(Mouse(), (MouseState{buttons, 10, 10}));
  }
}

TEST_F(WindowHostTest, AKeyTypedAfterAClickWaitsForTheClick) {
  PushButton(SDL_BUTTON_LEFT, true, 20, 20);
  PushButton(SDL_BUTTON_LEFT, false, 20, 20);
  PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  Poll(), Poll();
  EXPECT_EQ(Mouse().buttons, 1);
  EXPECT_EQ(TakeKey(), std::nullopt);  // the button is still down for the program
  Poll(), Poll();
  EXPECT_EQ(Mouse().buttons, 0);
  EXPECT_EQ(TakeKey(), (Key{27, 0x01}));
}

TEST_F(WindowHostTest, ClosingTheWindowAsksOnceAndEndsOnTheSecondTime) {
  PushQuit();
  Poll();
  EXPECT_TRUE(machine->QuitRequested());
  PushQuit();
  try {
    Poll();
    FAIL() << "a second close soon after must end the run";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status(), kExitHost);
  }
}

// The session's input as the headless script that gives it at the same
// polls: every step, a key going down as a scan line at its poll before the
// key it types, the polls between them as waits.
TEST_F(WindowHostTest, ARecordedSessionIsTheScriptOfItsSteps) {
  const std::string file =
      ::testing::TempDir() + "window_host_record_" + std::to_string(getpid()) + ".script";
  setenv("DRAVIK13_RECORD", file.c_str(), 1);
  machine.reset();
  host = MakeWindowHost("window host test");
  unsetenv("DRAVIK13_RECORD");
  machine = std::make_unique<Machine>(MachineConfig{}, host.get());
  Call(0x10, 0x0013);
  Poll();
  PushMotion(101, 51);
  PushButton(SDL_BUTTON_LEFT, true, 101, 51);
  PushButton(SDL_BUTTON_LEFT, false, 101, 51);
  Poll(), Poll(), Poll(), Poll(), Poll();
  PushKey(SDLK_z, SDL_SCANCODE_Z, KMOD_LCTRL);
  Poll();
  EXPECT_EQ(TakeKey(), (Key{0x1A, 0x2C}));  // the look and the take wait for it: no wait
  PushQuit();
  Poll();
  host.reset();
  std::ifstream in(file);
  std::string line, lines;
  while (std::getline(in, line))
    if (line[0] != '#') lines += line + "\n";
  std::remove(file.c_str());
  EXPECT_EQ(lines,
            "wait 1\nmove 50 25\npress left\nwait 1\nrelease left\nwait 1\nscan 2c\nkey "
            "ctrl+z\nquit\n");
}

}  // namespace
}  // namespace dravik13::platform
