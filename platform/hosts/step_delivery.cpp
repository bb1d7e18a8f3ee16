/*
 * Turns input steps into calls on the machine's keyboard and mouse, and tells a host when the next
 * step must hold off. A host asks TakeSignals and WaitingForKeyToBeRead before it calls Perform; a
 * live one also asks SpacingAfterButton and reports the step through Gave. Perform arms the wait
 * for a key, Gave the spacing after a button.
 */
#include "platform/hosts/step_delivery.h"

#include "platform/drivers/keyboard.h"
#include "platform/drivers/mouse_driver.h"
#include "platform/machine.h"

namespace dravik13::platform {

// The count rises only while the key is still there: 999 polls answer true, the 1000th gives up.
// Giving up clears the flag, so later polls pass until another Key step.
bool StepDelivery::WaitingForKeyToBeRead(Machine& machine) {
  if (keyUnread_ && machine.keyboard().HasKey() && ++keyWaitPolls_ < kKeyWaitPolls) return true;
  keyUnread_ = false;
  keyWaitPolls_ = 0;
  return false;
}

bool StepDelivery::TakeSignals(Machine& machine) {
  const bool before = machine.QuitRequested();
  quitRequests_.TakeSignals(machine, QuitRequests::Clock::now());
  const bool requested = !before && machine.QuitRequested();
  if (requested) spacingPolls_ = 0;
  return requested;
}

void StepDelivery::Gave(const ScriptStep& step) {
  const bool button =
      step.kind == ScriptStep::Kind::Press || step.kind == ScriptStep::Kind::Release;
  // The poll that gave the step is the first of its two, so 2 - 1 = 1 later poll is held back.
  spacingPolls_ = button ? kPollsPerButtonStep - 1 : 0;
}

bool StepDelivery::SpacingAfterButton() {
  if (spacingPolls_ == 0) return false;
  --spacingPolls_;
  return true;
}

void StepDelivery::Perform(Machine& machine, const ScriptStep& step) {
  switch (step.kind) {
    case ScriptStep::Kind::Key:
      machine.keyboard().SetShiftFlags(step.shiftFlags);
      machine.keyboard().Push(step.key.ascii, step.key.scan, step.shiftFlags);
      keyUnread_ = true;
      break;
    case ScriptStep::Kind::KeyDown:
      // Nonzero shift flags mark a modifier: it joins those already held and types nothing.
      heldModifiers_ = uint8_t(heldModifiers_ | step.shiftFlags);
      machine.keyboard().SetShiftFlags(heldModifiers_);
      machine.keyboard().KeyEvent(step.makeCode, true, step.grey);
      // Typed once; a game that only asks which keys are held never takes
      // it, so the next step does not wait for it to be read.
      if (step.shiftFlags == 0)
        machine.keyboard().Push(step.key.ascii, step.key.scan, heldModifiers_);
      break;
    case ScriptStep::Kind::KeyUp:
      heldModifiers_ = uint8_t(heldModifiers_ & ~step.shiftFlags);
      machine.keyboard().SetShiftFlags(heldModifiers_);
      machine.keyboard().KeyEvent(step.makeCode, false, step.grey);
      break;
    case ScriptStep::Kind::Scan:
      machine.keyboard().KeyEvent(step.makeCode, step.goesDown, step.grey);
      break;
    case ScriptStep::Kind::Move:
      machine.mouse().MoveTo(step.x, step.y);
      break;
    case ScriptStep::Kind::Press:
      // SetButtons takes the whole state, not the change: with bits 1 and 2 down it gets 3, and
      // releasing 1 leaves 2.
      buttons_ = uint16_t(buttons_ | step.button);
      machine.mouse().SetButtons(buttons_);
      break;
    case ScriptStep::Kind::Release:
      buttons_ = uint16_t(buttons_ & ~step.button);
      machine.mouse().SetButtons(buttons_);
      break;
    case ScriptStep::Kind::Quit:
      quitRequests_.Request(machine, QuitRequests::Clock::now());
      break;
    case ScriptStep::Kind::Wait:
    case ScriptStep::Kind::Screenshot:
      break;  // the host's own: they give the machine nothing
  }
}

}  // namespace dravik13::platform
