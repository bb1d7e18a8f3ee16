#include "platform/hosts/headless/headless_host.h"

#include <ostream>

#include "platform/hosts/screenshot_bmp.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "platform/video_card/display.h"

namespace platform {

HeadlessHost::HeadlessHost(Script script, std::ostream& diagnostics)
    : script_(std::move(script)), diagnostics_(diagnostics) {}

void HeadlessHost::OnKeyboardPoll(Machine& machine) {
  ++polls_;
  quitRequests_.TakeSignals(machine, QuitRequests::Clock::now());
  if (WaitingForKeyToBeRead(machine)) return;
  // The modifiers held with a key are let go once the program has read it.
  machine.keyboard().SetShiftFlags(0);
  while (next_ < script_.steps.size()) {
    const ScriptStep& step = script_.steps[next_];
    if (step.kind == ScriptStep::Kind::Screenshot) {
      TakeScreenshot(machine, step);
      ++next_;
      continue;
    }
    if (step.kind == ScriptStep::Kind::Wait) {
      if (!waitStarted_) {
        waitLeft_ = step.polls;
        waitStarted_ = true;
      }
      if (waitLeft_ == 0) {
        waitStarted_ = false;
        ++next_;
        continue;
      }
      --waitLeft_;
      return;
    }
    Perform(machine, step);
    ++next_;
    return;
  }
  if (++idlePolls_ >= kIdlePollLimit)
    Fail(script_.name + ": the script ran out and the program went on for " +
         std::to_string(kIdlePollLimit) + " polls without ending");
}

void HeadlessHost::WaitForKey(Machine& machine) {
  do OnKeyboardPoll(machine);
  while (!machine.keyboard().HasKey());
}

bool HeadlessHost::WaitingForKeyToBeRead(Machine& machine) {
  if (keyUnread_ && machine.keyboard().HasKey() && ++keyWaitPolls_ < kIdlePollLimit) return true;
  keyUnread_ = false;
  keyWaitPolls_ = 0;
  return false;
}

void HeadlessHost::TakeScreenshot(const Machine& machine, const ScriptStep& step) {
  Frame frame;
  RenderDisplay(machine, frame);
  std::string error;
  if (!WriteBmp24(frame, step.file, error))
    Fail(FormatScriptError(script_.name,
                           {step.line, "cannot write screenshot '" + step.file + "': " + error}));
}

void HeadlessHost::Perform(Machine& machine, const ScriptStep& step) {
  switch (step.kind) {
    case ScriptStep::Kind::Key:
      machine.keyboard().SetShiftFlags(step.shiftFlags);
      machine.keyboard().Push(step.key.ascii, step.key.scan, step.shiftFlags);
      keyUnread_ = true;
      break;
    case ScriptStep::Kind::KeyDown:
      heldModifiers_ = uint8_t(heldModifiers_ | step.shiftFlags);
      machine.keyboard().SetShiftFlags(heldModifiers_);
      machine.keyboard().KeyEvent(step.makeCode, true);
      // Typed once; a game that only asks which keys are held never takes
      // it, so the script does not wait for it to be read.
      if (step.shiftFlags == 0)
        machine.keyboard().Push(step.key.ascii, step.key.scan, heldModifiers_);
      break;
    case ScriptStep::Kind::KeyUp:
      heldModifiers_ = uint8_t(heldModifiers_ & ~step.shiftFlags);
      machine.keyboard().SetShiftFlags(heldModifiers_);
      machine.keyboard().KeyEvent(step.makeCode, false);
      break;
    case ScriptStep::Kind::Move:
      machine.mouse().MoveTo(step.x, step.y);
      break;
    case ScriptStep::Kind::Press:
      buttons_ = uint16_t(buttons_ | step.button);
      machine.mouse().SetButtons(buttons_);
      break;
    case ScriptStep::Kind::Release:
      buttons_ = uint16_t(buttons_ & ~step.button);
      machine.mouse().SetButtons(buttons_);
      break;
    case ScriptStep::Kind::Wait:
    case ScriptStep::Kind::Screenshot:
      break;  // handled by the poll itself
  }
}

void HeadlessHost::Fail(const std::string& message) {
  diagnostics_ << message << '\n';
  throw ProgramEnd(kExitHost);
}

}  // namespace platform
