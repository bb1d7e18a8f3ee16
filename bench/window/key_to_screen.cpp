// key_to_screen WINDOW PRESSES KEY [KEY...]: the time from a key event
// reaching the X server to the window's pixels changing, for PRESSES presses
// of the given keys in turn (X key names: bracketright, ctrl+z). Each press
// waits for the window to be quiet first, then sends the key through the
// XTest extension and waits for the DAMAGE extension to report new pixels
// in the window; the clock starts when the server has taken the key event,
// not when this program started, so neither a tool's start nor the window's
// earlier frames count. Prints one time a line, in milliseconds.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kQuietMs = 150;    // no new pixels for this long: the window is quiet
constexpr int kAnswerMs = 2000;  // no new pixels this long after a key: a failure

struct Connection {
  Display* display = nullptr;
  int damageEvent = 0;
};

// Waits up to `ms` for the window's next damage report; takes it and gives
// whether one came.
bool NextDamage(Connection& x, Damage damage, int ms) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    while (XPending(x.display)) {
      XEvent event;
      XNextEvent(x.display, &event);
      if (event.type == x.damageEvent + XDamageNotify) {
        XDamageSubtract(x.display, damage, None, None);
        XFlush(x.display);
        return true;
      }
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd connection{ConnectionNumber(x.display), POLLIN, 0};
    poll(&connection, 1, int(left));
  }
}

void WaitForQuiet(Connection& x, Damage damage) {
  while (NextDamage(x, damage, kQuietMs)) {
  }
}

// "ctrl+z" as the keycodes to hold, the last one the key that is timed.
std::vector<KeyCode> KeyCodesOf(Display* display, const std::string& name) {
  std::vector<KeyCode> codes;
  size_t start = 0;
  for (;;) {
    size_t plus = name.find('+', start);
    std::string part = name.substr(start, plus == std::string::npos ? plus : plus - start);
    if (part == "ctrl") part = "Control_L";
    if (part == "shift") part = "Shift_L";
    if (part == "alt") part = "Alt_L";
    KeySym sym = XStringToKeysym(part.c_str());
    KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
    if (code == 0) {
      std::fprintf(stderr, "key_to_screen: no key '%s'\n", part.c_str());
      std::exit(2);
    }
    codes.push_back(code);
    if (plus == std::string::npos) return codes;
    start = plus + 1;
  }
}

// Presses the key, timed from the moment the server has taken the event.
double TimedPress(Connection& x, Damage damage, const std::vector<KeyCode>& codes) {
  for (size_t i = 0; i + 1 < codes.size(); ++i) XTestFakeKeyEvent(x.display, codes[i], True, 0);
  XSync(x.display, False);
  WaitForQuiet(x, damage);
  XTestFakeKeyEvent(x.display, codes.back(), True, 0);
  XSync(x.display, False);
  const Clock::time_point sent = Clock::now();
  const bool answered = NextDamage(x, damage, kAnswerMs);
  const Clock::time_point shown = Clock::now();
  for (size_t i = codes.size(); i-- > 0;) XTestFakeKeyEvent(x.display, codes[i], False, 0);
  XSync(x.display, False);
  if (!answered) {
    std::fprintf(stderr, "key_to_screen: the window did not change within %d ms\n", kAnswerMs);
    std::exit(1);
  }
  return std::chrono::duration<double, std::milli>(shown - sent).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: key_to_screen WINDOW PRESSES KEY [KEY...]\n");
    return 2;
  }
  Connection x;
  x.display = XOpenDisplay(nullptr);
  if (!x.display) {
    std::fprintf(stderr, "key_to_screen: no display\n");
    return 2;
  }
  int damageError = 0, ignored = 0;
  if (!XDamageQueryExtension(x.display, &x.damageEvent, &damageError) ||
      !XTestQueryExtension(x.display, &ignored, &ignored, &ignored, &ignored)) {
    std::fprintf(stderr, "key_to_screen: the X server lacks DAMAGE or XTEST\n");
    return 2;
  }
  const Window window = Window(std::strtoul(argv[1], nullptr, 0));
  const int presses = std::atoi(argv[2]);
  std::vector<std::vector<KeyCode>> keys;
  for (int i = 3; i < argc; ++i) keys.push_back(KeyCodesOf(x.display, argv[i]));
  Damage damage = XDamageCreate(x.display, window, XDamageReportNonEmpty);
  XSync(x.display, False);
  for (int press = 0; press < presses; ++press)
    std::printf("%.3f\n", TimedPress(x, damage, keys[size_t(press) % keys.size()]));
  XDamageDestroy(x.display, damage);
  XCloseDisplay(x.display);
  return 0;
}
