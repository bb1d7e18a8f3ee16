#pragma once

#include <cstdint>
#include <iosfwd>

#include "platform/host.h"
#include "platform/hosts/headless/script.h"
#include "platform/hosts/step_delivery.h"

namespace dravik13::platform {

// Drives the machine from a script, with time counted in keyboard polls so that
// every run is repeatable.
//
// At each poll the host first takes the screenshots that come next in the
// script (they use no poll, so a screenshot shows everything the program did
// after the input before it), then performs one input step: a key, a mouse
// move, a button change, a quit request, or one poll of a wait. The following
// step waits for the next poll, and while a key the script gave is still
// unread the whole script waits for the program to read it (StepDelivery
// says why and for how long). Once the script has run out, the program has kIdlePollLimit
// more polls to end by itself; the next ends the run with kExitHost, as does a
// screenshot that cannot be written. SIGINT and SIGTERM reach the program as
// quit requests at its next poll. Messages go to `diagnostics`.
class HeadlessHost : public Host {
 public:
  static constexpr uint32_t kIdlePollLimit = 1000;

  HeadlessHost(Script script, std::ostream& diagnostics);

  void OnKeyboardPoll(Machine& machine) override;
  void WaitForKey(Machine& machine) override;

  uint64_t polls() const { return polls_; }
  bool ScriptDone() const { return next_ == script_.steps.size(); }

 private:
  // The scan steps at the script's current place, all at once.
  void TakeScans(Machine& machine);
  void TakeScreenshot(const Machine& machine, const ScriptStep& step);
  [[noreturn]] void Fail(const std::string& message);

  Script script_;
  std::ostream& diagnostics_;
  StepDelivery delivery_;
  size_t next_ = 0;           // the step the next poll begins with
  uint32_t waitLeft_ = 0;     // polls still to pass in the current wait
  bool waitStarted_ = false;  // the current wait step has counted its polls in waitLeft_
  uint64_t polls_ = 0;
  uint32_t idlePolls_ = 0;  // polls since the script ran out
};

}  // namespace dravik13::platform
