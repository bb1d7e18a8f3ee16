/*
 * Turns SIGINT and SIGTERM into a polite request to leave, and into a forced end when that goes
 * unanswered. The counting handler only raises a shared counter, which TakeSignals compares at
 * each poll with the number already taken before passing news to Request. The other handler, for
 * work that does not poll, ends the process at the first signal.
 */
#include "platform/quit_signal.h"

#include <unistd.h>

#include <cstdio>

#include "platform/machine.h"
#include "platform/program_end.h"
#include "platform/scratch_files.h"

namespace dravik13::platform {
namespace {

void CountQuitSignal(int) {
  quitSignalCount = quitSignalCount + 1;
  if (quitSignalCount - quitSignalsTaken >= 3) {
    static constexpr char kMessage[] = "Dravik 13: not answering, ending now\n";
    // write() and _exit() are among the few calls a signal handler may make.
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    // _exit() runs no destructors, so the files must be removed first.
    scratch_files::RemoveAllNow();
    _exit(kExitHost);
  }
}

void EndAtOnce(int signal) {
  scratch_files::RemoveAllNow();
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void InstallHandler(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Restarts interrupted system calls where the system allows it, so a signal during a slow save
  // need not make it fail.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

void InstallQuitSignalHandlers() { InstallHandler(CountQuitSignal); }

void InstallEndingSignalHandlers() { InstallHandler(EndAtOnce); }

void QuitRequests::TakeSignals(Machine& machine, Clock::time_point now) {
  // Counted even when no signal is waiting, since Request tells one poll from the next by this
  // number.
  ++polls_;
  const std::sig_atomic_t count = quitSignalCount;
  if (quitSignalsTaken == count) return;
  quitSignalsTaken = count;
  Request(machine, now);
}

void QuitRequests::Request(Machine& machine, Clock::time_point now) {
  if (lastRequest_ && pollOfLastRequest_ == polls_) return;  // the same wait: one request
  pollOfLastRequest_ = polls_;
  // A second request 2 seconds later ends the run; one after 3 seconds or more counts as a first
  // again.
  if (lastRequest_ && now - *lastRequest_ < kGrace) {
    std::fputs("Dravik 13: asked to quit twice, ending now\n", stderr);
    throw ProgramEnd(kExitHost);
  }
  lastRequest_ = now;
  machine.RequestQuit();
}

}  // namespace dravik13::platform
