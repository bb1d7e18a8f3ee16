/*
 * Keeps the user's input as a queue of script steps, added at the back and taken from the front by
 * Next, one a call.
 */
#include "platform/hosts/window/input_queue.h"

namespace dravik13::platform::window {

using Kind = ScriptStep::Kind;

ScriptStep& InputQueue::Add(Kind kind) {
  // A full queue drops its oldest step, so it never holds more than kMostWaiting.
  if (steps_.size() == kMostWaiting) steps_.pop_front();
  ScriptStep& step = steps_.emplace_back();
  step.kind = kind;
  return step;
}

void InputQueue::Key(KeyCode key, uint8_t shiftFlags) {
  ScriptStep& step = Add(Kind::Key);
  step.key = key;
  step.shiftFlags = shiftFlags;
}

void InputQueue::Moved(int x, int y) {
  if (pointer_ == Point{x, y}) return;
  pointer_ = Point{x, y};
  // Moves in a row merge into one with the latest position; a press between two keeps them apart.
  ScriptStep& step =
      !steps_.empty() && steps_.back().kind == Kind::Move ? steps_.back() : Add(Kind::Move);
  step.x = x;
  step.y = y;
}

void InputQueue::ButtonChanged(uint16_t button, bool down) {
  Add(down ? Kind::Press : Kind::Release).button = button;
}

void InputQueue::Quit() { Add(Kind::Quit); }

std::optional<ScriptStep> InputQueue::Next() {
  if (steps_.empty()) return std::nullopt;
  ScriptStep step = std::move(steps_.front());
  steps_.pop_front();
  return step;
}

}  // namespace dravik13::platform::window
