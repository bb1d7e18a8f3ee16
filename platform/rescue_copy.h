#pragma once

#include <filesystem>
#include <string>

namespace dravik13::platform {

// Where a rescue copy went, or why it could not be made.
struct RescueCopy {
  std::filesystem::path path;
  std::string failure;  // "" when the copy was made
  bool ok() const { return failure.empty(); }
};

}  // namespace dravik13::platform
