#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/hosts/headless/script.h"

namespace dravik13::platform {

// Writes the input a host hands the program, poll by poll, as a headless
// script that hands it the same at the same polls: each step on a line of
// its own, the polls between two steps as a wait. Polls that a script would
// not count (those the steps spend waiting for a key to be read, see
// StepDelivery) are left out of the waits. Each step is on disk as soon as it
// is given, so a session that ends in a crash is still whole up to there.
class ScriptRecorder {
 public:
  // Throws std::runtime_error when `file` cannot be made.
  explicit ScriptRecorder(const std::filesystem::path& file);

  // A poll that gave no step; `counted` false for one spent waiting for a key.
  void Idle(bool counted);
  void Step(const ScriptStep& step);

 private:
  void Write(const std::string& line);

  std::filesystem::path file_;
  std::ofstream out_;
  uint32_t idlePolls_ = 0;
  bool failed_ = false;
};

}  // namespace dravik13::platform
