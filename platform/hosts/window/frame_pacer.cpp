#include "platform/hosts/window/frame_pacer.h"

#include <algorithm>

namespace platform::window {

FramePacer::FramePacer(Clock::duration frameInterval, Clock::time_point now)
    : frameInterval_(std::max(frameInterval, Clock::duration(std::chrono::milliseconds(1)))),
      nextPresent_(now),
      lastInput_(now) {}

void FramePacer::NoteInput(Clock::time_point now) {
  lastInput_ = now;
  nextPresent_ = std::min(nextPresent_, now + frameInterval_);
}

void FramePacer::NoteFrame(Clock::time_point now, bool changed) {
  Clock::duration interval = Idle(now) && !changed ? Clock::duration(kIdleLook) : frameInterval_;
  // Keep the cadence while the program polls often enough; a program that
  // fell behind starts a new one rather than getting a burst of frames.
  nextPresent_ += interval;
  if (nextPresent_ <= now) nextPresent_ = now + interval;
}

FramePacer::Clock::duration FramePacer::UntilNextPresent(Clock::time_point now) const {
  return std::clamp(nextPresent_ - now, Clock::duration::zero(), Clock::duration(kIdleLook));
}

}  // namespace platform::window
