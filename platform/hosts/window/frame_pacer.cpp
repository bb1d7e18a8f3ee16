#include "platform/hosts/window/frame_pacer.h"

#include <algorithm>

namespace dravik13::platform::window {

FramePacer::FramePacer(Clock::duration frameInterval, Clock::time_point now)
    : frameInterval_(std::max(frameInterval, Clock::duration(std::chrono::milliseconds(1)))),
      nextPresent_(now),
      lastInput_(now),
      lastChange_(now - frameInterval_),
      answerBefore_(now) {}

void FramePacer::NoteInput(Clock::time_point now) {
  lastInput_ = now;
  answerBefore_ = now + frameInterval_;
  nextPresent_ = std::min(nextPresent_, std::max(now, lastChange_ + frameInterval_));
}

void FramePacer::NoteFrame(Clock::time_point now, bool changed) {
  const bool answering = now < answerBefore_;
  if (changed) {
    lastChange_ = now;
    answerBefore_ = now;
  }
  if (changed && answering) {
    nextPresent_ = now + frameInterval_;  // a new cadence from the answer on
    return;
  }
  if (!changed && answering) {
    nextPresent_ = now;  // the program has not drawn its answer yet: look again at the next poll
    return;
  }
  Clock::duration interval = Idle(now) && !changed ? Clock::duration(kIdleLook) : frameInterval_;
  // Keep the cadence while the program polls often enough; a program that
  // fell behind starts a new one rather than getting a burst of frames.
  nextPresent_ += interval;
  if (nextPresent_ <= now) nextPresent_ = now + interval;
}

FramePacer::Clock::duration FramePacer::UntilNextPresent(Clock::time_point now) const {
  return std::clamp(nextPresent_ - now, Clock::duration::zero(), Clock::duration(kIdleLook));
}

}  // namespace dravik13::platform::window
