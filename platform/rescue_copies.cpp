/*
 * Writes a block of bytes to a new file named for the local second, and picks the folder such
 * files go in from the environment. KeepRescueCopy takes the first free name, has the file listed
 * as scratch while it is filled, and leaves the writing, flushing and closing to FinishCopy. The
 * file comes off the scratch list only after that, and a failure comes back as text in the
 * RescueCopy.
 */
#include "platform/rescue_copies.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host_files.h"
#include "platform/scratch_files.h"

namespace dravik13::platform {

namespace fs = std::filesystem;

namespace {

std::string DateAndTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d-%H%M%S", &local);
  return text;
}

// Writes the open file whole and closes it; the errno of the first failure.
int FinishCopy(int fd, std::string_view bytes) {
  int error =
      WriteWhole(fd, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  // A failed write skips the flush but not the close, so the descriptor is released on every path.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

}  // namespace

RescueCopy KeepRescueCopy(const fs::path& folder, std::string_view stem, std::string_view extension,
                          std::string_view bytes, std::time_t when) {
  if (folder.empty()) return {{}, "no folder for rescue copies"};
  std::error_code made;
  fs::create_directories(folder, made);
  if (made) return {{}, folder.string() + ": " + made.message()};
  const std::string base = std::string(stem) + "-" + DateAndTime(when);
  constexpr int kTries = 100;
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    const std::string suffix = attempt == 1 ? "" : "-" + std::to_string(attempt);
    const fs::path path = folder / (base + suffix + std::string(extension));
    // Listed while it is not yet whole, so even a forced end leaves no part of it.
    int fd = scratch_files::CreateExclusive(path.c_str(), O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return {{}, path.string() + ": " + std::strerror(errno)};
    const int error = FinishCopy(fd, bytes);
    if (error != 0) ::unlink(path.c_str());
    // Unlisting waits until the file is whole or unlinked: the other way round, a process killed
    // in between could leave a partial file that no record names.
    scratch_files::Remove(path.c_str());
    if (error != 0) return {{}, path.string() + ": " + std::strerror(error)};
    return {path, ""};
  }
  return {{}, folder.string() + ": every name for this second is taken"};
}

fs::path RescueFolderFromEnvironment() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && fs::path(state).is_absolute()) return fs::path(state) / "dravik13";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local/state/dravik13";
  return {};
}

}  // namespace dravik13::platform
