#include "apps/installed_data.h"

#include <system_error>

namespace apps {

namespace fs = std::filesystem;

fs::path InstalledDataFolder() {
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    fs::path installed = executable.parent_path().parent_path() / "share/dravik13";
    if (fs::is_directory(installed, error)) return installed;
  }
  return D13_DATA_DIR;
}

}  // namespace apps
