#pragma once

#include <chrono>

namespace dravik13::platform::window {

// When to present frames and when a poll may rest. Frames go out at the
// display's rate from whatever polls the program makes; once no input has
// come for kIdleAfter the program is idle, and its polls may sleep until the
// next frame is due. While an idle program leaves the screen as it is, the
// screen is looked at only every kIdleLook, so an idle program costs next to
// nothing; a program that animates by itself keeps the display's rate. Input
// ends idleness at once, and its answer goes out as soon as the screen shows
// it: from the input on, for one frame's time, every poll looks at the
// screen and presents the first change, unless a frame went out less than a
// frame ago (then the answer waits for that frame's time to end), so input
// arriving faster than the display still gets frames at the display's rate.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kIdleAfter{250};
  static constexpr std::chrono::milliseconds kIdleLook{100};

  FramePacer(Clock::duration frameInterval, Clock::time_point now);

  void NoteInput(Clock::time_point now);
  bool Idle(Clock::time_point now) const { return now - lastInput_ >= kIdleAfter; }
  bool PresentDue(Clock::time_point now) const { return now >= nextPresent_; }
  // A frame was due at `now`; `changed` tells whether the screen showed
  // anything new.
  void NoteFrame(Clock::time_point now, bool changed);
  // How long a poll may wait for input before the next frame is due.
  // Never more than kIdleLook.
  Clock::duration UntilNextPresent(Clock::time_point now) const;
  Clock::duration frameInterval() const { return frameInterval_; }

 private:
  Clock::duration frameInterval_;
  Clock::time_point nextPresent_;
  Clock::time_point lastInput_;
  Clock::time_point lastChange_;    // the last frame that showed something new
  Clock::time_point answerBefore_;  // input waits for its answer until then
};

}  // namespace dravik13::platform::window
