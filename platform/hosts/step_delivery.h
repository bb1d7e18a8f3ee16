#pragma once

#include <cstdint>

#include "platform/hosts/headless/script.h"
#include "platform/quit_signal.h"

namespace dravik13::platform {

class Machine;

// Hands the user's input to the machine one step at a poll, the same way for
// every host, so that what a window session gave can be given again by a
// script at the same polls. After a key, the next step waits while the key
// is still unread in the keyboard buffer (for at most kKeyWaitPolls polls):
// a pass that peeks and then takes a key polls twice, and without the pause a
// click typed after a hotkey would reach the same pass as the hotkey. Polls
// spent so are not counted in a recording's waits (ScriptRecorder::Idle).
class StepDelivery {
 public:
  static constexpr uint32_t kKeyWaitPolls = 1000;

  // At the start of a poll: whether the last key is still unread, so that no
  // step may come at this poll.
  bool WaitingForKeyToBeRead(Machine& machine);
  void Perform(Machine& machine, const ScriptStep& step);
  // At every poll, before any step: SIGINT and SIGTERM as one quit request.
  // Gives whether one was made; a quit request ends any spacing below.
  bool TakeSignals(Machine& machine);

  // A live host's input (window, page) stands each button step for
  // kPollsPerButtonStep polls: a pass that takes a key polls twice (look,
  // then take), and a click must never be over within one pass. After a live
  // host has given `step`, Gave notes it; at each later poll SpacingAfterButton
  // says whether that poll is still the button step's (and counts it off).
  static constexpr int kPollsPerButtonStep = 2;
  void Gave(const ScriptStep& step);
  bool SpacingAfterButton();
  bool SpacingPending() const { return spacingPolls_ > 0; }

 private:
  QuitRequests quitRequests_;
  uint16_t buttons_ = 0;
  uint8_t heldModifiers_ = 0;  // the shift flags of the modifiers `down` holds
  bool keyUnread_ = false;     // the last key step's key may still be in the buffer
  uint32_t keyWaitPolls_ = 0;  // polls the steps have waited for it
  int spacingPolls_ = 0;       // polls the last button step still stands for
};

}  // namespace dravik13::platform
