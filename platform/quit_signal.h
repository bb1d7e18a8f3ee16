#pragma once

#include <chrono>
#include <csignal>
#include <optional>

namespace platform {

class Machine;

// How many SIGINT and SIGTERM the process has received, and how many of them a
// host has taken. A signal handler may do little more than bump a flag, and it
// has no object to reach, so these two counters are shared by the whole
// process: the handlers bump the first, the hosts read it at the program's
// polls and bump the second.
inline volatile std::sig_atomic_t quitSignalCount = 0;
inline volatile std::sig_atomic_t quitSignalsTaken = 0;

// Handlers for SIGINT and SIGTERM that count into quitSignalCount. When three
// signals are waiting that no host has taken, the program has stopped polling
// and can no longer be asked: the handler itself then ends the process.
void InstallQuitSignalHandlers();

// Turns quit requests (signals, the window's close button) into what the
// program sees. The first asks it to leave the way its own exit command does
// (Machine::RequestQuit); a second within kGrace of the first ends the run at
// once with status kExitHost, saying so on standard error.
class QuitRequests {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kGrace{3};

  // One request for each signal not yet taken.
  void TakeSignals(Machine& machine, Clock::time_point now);
  void Request(Machine& machine, Clock::time_point now);

 private:
  std::optional<Clock::time_point> lastRequest_;
};

}  // namespace platform
