#include "apps/installed_data.h"

#include <system_error>

namespace dravik13::apps {

namespace fs = std::filesystem;

namespace {

bool IsWithin(const fs::path& path, const fs::path& folder) {
  const fs::path relative = path.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

fs::path InstalledDataFolder() {
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error) return D13_DATA_DIR;
  // A program in the build tree has no installed data; an installed one never
  // falls back on the source tree, which may be gone or of another version.
  if (IsWithin(executable, fs::weakly_canonical(D13_BUILD_DIR, error))) return D13_DATA_DIR;
  return (executable.parent_path() / D13_DATA_FROM_PROGRAM).lexically_normal();
}

}  // namespace dravik13::apps
