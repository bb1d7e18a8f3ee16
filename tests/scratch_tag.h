#pragma once

#include <unistd.h>

#include <random>
#include <string>

namespace dravik13::testing_support {

// What makes a scratch file's name this test process's own when suites run
// side by side: the process id, and a random number beside it for machines
// where every process has the same id (the web's).
inline const std::string& ScratchTag() {
  static const std::string tag =
      std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}());
  return tag;
}

}  // namespace dravik13::testing_support
