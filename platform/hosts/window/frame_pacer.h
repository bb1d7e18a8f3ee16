#pragma once

#include <chrono>

namespace platform::window {

// When to present frames and when a poll may rest. Frames go out at the
// display's rate from whatever polls the program makes; once no input has
// come for kIdleAfter the program is idle, and its polls may sleep until the
// next frame is due, which caps an idle program at one pass a frame. Input
// ends idleness at once.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kIdleAfter{250};

  FramePacer(Clock::duration frameInterval, Clock::time_point now);

  void NoteInput(Clock::time_point now) { lastInput_ = now; }
  bool Idle(Clock::time_point now) const { return now - lastInput_ >= kIdleAfter; }
  bool PresentDue(Clock::time_point now) const { return now >= nextPresent_; }
  void NotePresented(Clock::time_point now);
  // How long a poll may wait for input before the next frame is due.
  Clock::duration UntilNextPresent(Clock::time_point now) const;
  Clock::duration frameInterval() const { return frameInterval_; }

 private:
  Clock::duration frameInterval_;
  Clock::time_point nextPresent_;
  Clock::time_point lastInput_;
};

}  // namespace platform::window
