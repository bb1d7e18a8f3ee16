/*
 * Caches the environment's choice in a function-local static, so later changes to the variable
 * have no effect.
 */
#include "video/reference_paths.h"

#include <cstdlib>
#include <cstring>

namespace dravik13::video {

bool ReferencePathsChosen() {
  static const bool chosen = [] {
    const char* value = std::getenv("DRAVIK13_REFERENCE");
    return value != nullptr && std::strcmp(value, "1") == 0;
  }();
  return chosen;
}

}  // namespace dravik13::video
