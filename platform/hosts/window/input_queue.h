#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "platform/hosts/headless/script.h"
#include "platform/hosts/window/picture_placement.h"

namespace dravik13::platform::window {

// The desktop's input lined up as the steps a script would give (keys,
// pointer moves, button changes, quit requests), in the order the user made
// them, for a program that takes one step a poll. Moves that come one after
// another fold into one step, since only where the pointer ended matters;
// a button change or a key between them keeps them apart, so a drag still
// presses and lets go where the user did.
class InputQueue {
 public:
  void Key(KeyCode key, uint8_t shiftFlags);
  // `x`, `y` in picture pixels.
  void Moved(int x, int y);
  // `button`: the driver's button bit (1 left, 2 right).
  void ButtonChanged(uint16_t button, bool down);
  void Quit();

  bool empty() const { return steps_.empty(); }
  size_t size() const { return steps_.size(); }
  // The next step, taken out of the queue; nothing when none waits.
  std::optional<ScriptStep> Next();

  // More steps than this waiting means the program has stopped looking at
  // its input; the oldest are then dropped.
  static constexpr size_t kMostWaiting = 256;

 private:
  ScriptStep& Add(ScriptStep::Kind kind);

  std::deque<ScriptStep> steps_;
  std::optional<Point> pointer_;  // where the pointer is once every waiting step is given
};

}  // namespace dravik13::platform::window
