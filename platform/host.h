#pragma once

#include <string_view>

namespace dravik13::platform {

class Machine;

// What drives the machine from outside: the window or the headless script.
// The machine calls it whenever the program looks at the keyboard, since a
// polling program gives the host its only chances to deliver input, present a
// frame and let time pass.
class Host {
 public:
  virtual ~Host() = default;
  // The program asked whether a key is waiting (a read that does not wait).
  virtual void OnKeyboardPoll(Machine& machine) = 0;
  // The program waits for a key; return once the keyboard buffer holds one.
  virtual void WaitForKey(Machine& machine) = 0;
  // The program has ended with this exit status; the screen is still as it left it.
  virtual void OnProgramEnd(Machine& /*machine*/, int /*status*/) {}
  // What the program is showing, for a window's title; hosts without one ignore it.
  virtual void SetTitle(std::string_view /*title*/) {}
  // A host that shows the screen as it goes (a window) gives its display's
  // refresh rate: the retrace and the BIOS tick then follow real time. 0:
  // time is counted in keyboard polls, one frame and one tick a poll.
  virtual double DisplayRefreshHz() const { return 0; }
};

// A host with no input at all, for unit tests: waiting for a key that can
// never come ends the program with the host's failure status.
class NullHost : public Host {
 public:
  void OnKeyboardPoll(Machine&) override {}
  void WaitForKey(Machine& machine) override;
};

}  // namespace dravik13::platform
