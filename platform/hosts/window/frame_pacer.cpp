#include "platform/hosts/window/frame_pacer.h"

#include <algorithm>

namespace platform::window {

FramePacer::FramePacer(Clock::duration frameInterval, Clock::time_point now)
    : frameInterval_(std::max(frameInterval, Clock::duration(std::chrono::milliseconds(1)))),
      nextPresent_(now),
      lastInput_(now) {}

void FramePacer::NotePresented(Clock::time_point now) {
  // Keep the cadence while the program polls often enough; a program that
  // fell behind starts a new one rather than getting a burst of frames.
  nextPresent_ += frameInterval_;
  if (nextPresent_ <= now) nextPresent_ = now + frameInterval_;
}

FramePacer::Clock::duration FramePacer::UntilNextPresent(Clock::time_point now) const {
  return std::clamp(nextPresent_ - now, Clock::duration::zero(), frameInterval_);
}

}  // namespace platform::window
