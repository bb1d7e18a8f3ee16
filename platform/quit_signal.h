#pragma once

#include <chrono>
#include <csignal>
#include <cstdint>
#include <optional>

namespace dravik13::platform {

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
// and can no longer be asked: the handler itself then ends the process, after
// removing the machine's scratch files (scratch_files.h).
void InstallQuitSignalHandlers();

// Handlers for SIGINT and SIGTERM for work that never polls (the programs'
// commands that run before any virtual PC): the first signal removes the
// scratch files and ends the process as the signal itself would.
void InstallEndingSignalHandlers();

// Turns quit requests (signals, the window's close button) into what the
// program sees. The first asks it to leave the way its own exit command does
// (Machine::RequestQuit). A program busy with one slow operation (a save to
// a slow disk) does not poll, so requests made meanwhile all reach it at its
// next poll: they count as one. A request taken at a later poll, within
// kGrace of the one before, comes after the program has had its chance to
// answer and ends the run at once with status kExitHost, saying so on
// standard error.
class QuitRequests {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kGrace{3};

  // At every poll of the program, before the host's own requests of that
  // poll: the signals not yet taken, as one request.
  void TakeSignals(Machine& machine, Clock::time_point now);
  void Request(Machine& machine, Clock::time_point now);

 private:
  std::optional<Clock::time_point> lastRequest_;
  uint64_t polls_ = 0;  // TakeSignals calls so far
  uint64_t pollOfLastRequest_ = 0;
};

}  // namespace dravik13::platform
