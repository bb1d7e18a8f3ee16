#pragma once

#include <exception>

namespace dravik13::platform {

// "The program ends": thrown through the layers and caught by main() or a test.
// Nothing below main() calls exit().
class ProgramEnd : public std::exception {
 public:
  explicit ProgramEnd(int status) : status_(status) {}
  int status() const { return status_; }
  const char* what() const noexcept override { return "program ended"; }

 private:
  int status_;
};

// Exit statuses of the programs.
constexpr int kExitNormal = 0;
constexpr int kExitFatal = 1;  // the system's own fatal errors
constexpr int kExitHost = 2;   // the host's failures: no display, bad script, script ran out

}  // namespace dravik13::platform
