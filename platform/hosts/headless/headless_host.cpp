/*
 * Plays a parsed script into the machine one keyboard poll at a time. `next_` marks the place in
 * the script and moves on only when a step is finished, so a wait holds back what follows it, and
 * an unread key holds back all but scan steps. WaitForKey simply polls until the keyboard holds a
 * key. Failures print a message and leave by throwing ProgramEnd, through whatever loop is
 * running.
 */
#include "platform/hosts/headless/headless_host.h"

#include <ostream>

#include "platform/drivers/keyboard.h"
#include "platform/hosts/screenshot_bmp.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "platform/video_card/display.h"

namespace dravik13::platform {

HeadlessHost::HeadlessHost(Script script, std::ostream& diagnostics)
    : script_(std::move(script)), diagnostics_(diagnostics) {}

void HeadlessHost::OnKeyboardPoll(Machine& machine) {
  ++polls_;
  delivery_.TakeSignals(machine);
  // A window hands on key events at the poll they come in, even one that
  // waits for a key to be read.
  TakeScans(machine);
  // Returning here also keeps polls with an unread key out of the idle count below.
  if (delivery_.WaitingForKeyToBeRead(machine)) return;
  // The modifiers held with a key are let go once the program has read it.
  machine.keyboard().SetShiftFlags(0);
  while (next_ < script_.steps.size()) {
    const ScriptStep& step = script_.steps[next_];
    if (step.kind == ScriptStep::Kind::Screenshot) {
      TakeScreenshot(machine, step);
      ++next_;
      continue;
    }
    // TakeScans moves `next_` itself, so it must not be stepped again here.
    if (step.kind == ScriptStep::Kind::Scan) {
      TakeScans(machine);
      continue;
    }
    if (step.kind == ScriptStep::Kind::Wait) {
      if (!waitStarted_) {
        waitLeft_ = step.polls;
        waitStarted_ = true;
      }
      // For "wait 2" two polls return, with 1 and then 0 left; the third ends the wait and goes
      // straight on to the next step.
      if (waitLeft_ == 0) {
        waitStarted_ = false;
        ++next_;
        continue;
      }
      --waitLeft_;
      return;
    }
    delivery_.Perform(machine, step);
    ++next_;
    return;
  }
  if (++idlePolls_ >= kIdlePollLimit)
    Fail(script_.name + ": the script ran out and the program went on for " +
         std::to_string(kIdlePollLimit) + " polls without ending");
}

void HeadlessHost::TakeScans(Machine& machine) {
  while (next_ < script_.steps.size() && script_.steps[next_].kind == ScriptStep::Kind::Scan)
    delivery_.Perform(machine, script_.steps[next_++]);
}

void HeadlessHost::WaitForKey(Machine& machine) {
  do OnKeyboardPoll(machine);
  while (!machine.keyboard().HasKey());
}

void HeadlessHost::TakeScreenshot(const Machine& machine, const ScriptStep& step) {
  Frame frame;
  RenderDisplay(machine, frame);
  std::string error;
  if (!WriteBmp24(frame, step.file, error))
    Fail(FormatScriptError(script_.name,
                           {step.line, "cannot write screenshot '" + step.file + "': " + error}));
}

void HeadlessHost::Fail(const std::string& message) {
  diagnostics_ << message << '\n';
  throw ProgramEnd(kExitHost);
}

}  // namespace dravik13::platform
