#include "platform/hosts/window/mouse_steps.h"

namespace platform::window {

void MouseSteps::Moved(int x, int y) {
  if (x == latest_.x && y == latest_.y) return;
  latest_.x = x;
  latest_.y = y;
  if (CanFoldIntoLast())
    steps_.back().step = latest_;
  else
    Append(true);
}

void MouseSteps::ButtonsChanged(uint16_t buttons) {
  if (buttons == latest_.buttons) return;
  latest_.buttons = buttons;
  // A movement still waiting goes with this change: the driver sees the
  // pointer arrive and then the button, both in the same poll.
  if (CanFoldIntoLast())
    steps_.back() = {latest_, false};
  else
    Append(false);
}

void MouseSteps::Append(bool moveOnly) {
  steps_.push_back({latest_, moveOnly});
  sealed_ = false;
  if (steps_.size() > kMostWaiting) steps_.pop_front();
}

std::optional<MouseStep> MouseSteps::Next() {
  if (steps_.empty()) return std::nullopt;
  MouseStep step = steps_.front().step;
  steps_.pop_front();
  return step;
}

}  // namespace platform::window
