/*
 * Finishes host file writes and flushes folder changes through POSIX calls.
 */
#include "platform/host_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

int WriteWhole(int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    // Without this exit the span would never shrink and the loop would not end.
    if (written == 0) return ENOSPC;
    // After 3 of 10 bytes, the next pass starts at byte 3.
    bytes = bytes.subspan(size_t(written));
  }
  return 0;
}

void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace platform
