#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "platform/hosts/key_codes.h"
#include "platform/hosts/window/mouse_steps.h"

namespace platform {
class Machine;
}

namespace platform::window {

// The user's keys and mouse, handed to a program that looks at them once a
// pass, in the order the user gave them: the mouse as steps (MouseSteps),
// and keys in their place among those steps, so a key typed after a click
// reaches the program only once the click has. Each key keeps the modifiers
// it was typed with. The window host and the web host feed one each.
class InputOrder {
 public:
  void Moved(int x, int y) { mouse_.Moved(x, y); }
  void ButtonsChanged(uint16_t buttons) { mouse_.ButtonsChanged(buttons); }
  // A key goes to the keyboard at once when nothing waits before it.
  void Type(Machine& machine, KeyCode key, uint8_t shiftFlags);
  // At each poll: the keys whose turn has come, and the next mouse step.
  void Deliver(Machine& machine);
  bool MouseWaiting() const { return !mouse_.empty(); }

 private:
  void DeliverKeys(Machine& machine);
  void DeliverMouseStep(Machine& machine);

  struct TypedKey {
    KeyCode key;
    uint8_t shiftFlags;
    size_t stepsBefore;  // mouse steps still to reach the program first
  };

  // A pass that takes a key polls twice (look, then take), so a step stands
  // for two polls: a click is then never over within one pass.
  static constexpr int kPollsPerMouseStep = 2;

  MouseSteps mouse_;
  std::deque<TypedKey> keys_;
  std::optional<MouseStep> delivered_;
  int pollsSinceStep_ = kPollsPerMouseStep;
};

}  // namespace platform::window
