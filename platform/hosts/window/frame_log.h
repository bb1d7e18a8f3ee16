#pragma once

#include <cstdio>

#include "platform/video_card/display.h"

namespace dravik13::platform::window {

// One line per presented frame, "microseconds-since-epoch width height", for
// measuring frame rates and the time to the first frame from outside. Wall
// clock time, so a script can compare it with the moment it started us.
class FrameLog {
 public:
  // No path: logs nothing.
  explicit FrameLog(const char* path);
  ~FrameLog();
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;

  void Presented(const Frame& frame);

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace dravik13::platform::window
