/*
 * Wraps POSIX reads and writes so that callers get whole results despite short counts and
 * interrupting signals. ReadWholeFile opens and checks a file, then ReadUpTo gathers its bytes in
 * chunks of at most 64 KB under the same size limit. Reads and writes report their failures;
 * SyncFolder reports none.
 */
#include "platform/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dravik13::platform {

int WriteWhole(int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    // A write that took nothing leaves the span unchanged, so going on could loop for ever.
    if (written == 0) return ENOSPC;
    bytes = bytes.subspan(size_t(written));
  }
  return 0;
}

namespace {

// The open file's bytes up to `largest`, or nothing with the reason.
std::optional<std::vector<uint8_t>> ReadUpTo(int fd, size_t largest, std::string* failure) {
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      *failure = std::strerror(errno);
      return std::nullopt;
    }
    if (count == 0) return bytes;
    // The size is tested again here because the file can grow after fstat; exactly `largest` bytes
    // still pass.
    if (bytes.size() + size_t(count) > largest) {
      *failure = "larger than " + std::to_string(largest) + " bytes";
      return std::nullopt;
    }
    bytes.insert(bytes.end(), buffer, buffer + count);
  }
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path, size_t largest,
                                                  std::string* failure) {
  // Opened without waiting, so a FIFO with no writer does not hold the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *failure = std::strerror(errno);
    return std::nullopt;
  }
  // The open descriptor is examined, not the path, so the file checked is the file read.
  struct stat status {};
  std::optional<std::vector<uint8_t>> bytes;
  if (::fstat(fd, &status) != 0)
    *failure = std::strerror(errno);
  else if (!S_ISREG(status.st_mode))
    *failure = "not a regular file";
  else if (uint64_t(status.st_size) > largest)
    *failure = "larger than " + std::to_string(largest) + " bytes";
  else
    bytes = ReadUpTo(fd, largest, failure);
  ::close(fd);
  return bytes;
}

void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace dravik13::platform
