/*
 * Hands keys and mouse steps to the machine in the order they came, each waiting key counting the
 * mouse steps still ahead of it.
 */
#include "platform/hosts/window/input_order.h"

#include "platform/machine.h"

namespace platform::window {

void InputOrder::Type(Machine& machine, KeyCode key, uint8_t shiftFlags) {
  if (mouse_.empty() && keys_.empty()) {
    machine.keyboard().Push(key.ascii, key.scan, shiftFlags);
    return;
  }
  mouse_.Seal();
  keys_.push_back({key, shiftFlags, mouse_.size()});
}

// Keys go first, so a key freed by this poll's mouse step arrives at the next poll, after the
// click.
void InputOrder::Deliver(Machine& machine) {
  DeliverKeys(machine);
  DeliverMouseStep(machine);
}

void InputOrder::DeliverKeys(Machine& machine) {
  while (!keys_.empty() && (keys_.front().stepsBefore == 0 || mouse_.empty())) {
    const TypedKey& typed = keys_.front();
    machine.keyboard().Push(typed.key.ascii, typed.key.scan, typed.shiftFlags);
    keys_.pop_front();
  }
}

void InputOrder::DeliverMouseStep(Machine& machine) {
  // The count keeps growing while no step waits, so the first step after a pause goes out at once.
  if (++pollsSinceStep_ < kPollsPerMouseStep) return;
  std::optional<MouseStep> step = mouse_.Next();
  if (!step) return;
  if (!delivered_ || step->x != delivered_->x || step->y != delivered_->y)
    machine.mouse().MoveTo(step->x, step->y);
  if (!delivered_ || step->buttons != delivered_->buttons)
    machine.mouse().SetButtons(step->buttons);
  delivered_ = step;
  pollsSinceStep_ = 0;
  for (TypedKey& typed : keys_)
    if (typed.stepsBefore > 0) --typed.stepsBefore;
}

}  // namespace platform::window
