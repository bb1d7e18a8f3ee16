/*
 * Appends a timestamped line to a file for each frame presented, or does nothing when no file is
 * open.
 */
#include "platform/hosts/window/frame_log.h"

#include <chrono>

namespace dravik13::platform::window {

FrameLog::FrameLog(const char* path) {
  if (path && *path) file_ = std::fopen(path, "a");
  if (path && *path && !file_) std::fprintf(stderr, "Dravik 13: cannot write %s\n", path);
}

FrameLog::~FrameLog() {
  if (file_) std::fclose(file_);
}

void FrameLog::Presented(const Frame& frame) {
  if (!file_) return;
  auto now = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  std::fprintf(file_, "%lld %d %d\n", static_cast<long long>(now.count()), frame.width,
               frame.height);
  // Flushed line by line, so a reader outside sees each frame at once and a crash loses none
  // already logged.
  std::fflush(file_);
}

}  // namespace dravik13::platform::window
