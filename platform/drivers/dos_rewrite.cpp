/*
 * Carries a file's replacement from the making of a copy to the rename that puts it in place.
 * Begin finds the file behind any links and opens a copy beside it. The caller writes to that
 * descriptor, then ends with either Replace or Discard, as both close it.
 */
#include "platform/drivers/dos_rewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/drivers/dos_host_file.h"
#include "platform/host_files.h"
#include "platform/scratch_files.h"

namespace dravik13::platform {

namespace fs = std::filesystem;

namespace {

// Where a write of `path` lands: the end of the chain of symbolic links it
// starts, or `path` itself. A chain that loops stops somewhere on the loop,
// and the open there fails as the host's would.
fs::path FinalTarget(fs::path path) {
  constexpr int kMostLinks = 40;
  for (int links = 0; links < kMostLinks; ++links) {
    std::error_code error;
    if (!fs::is_symlink(path, error)) break;
    fs::path next = fs::read_symlink(path, error);
    if (error) break;
    // A relative link counts from the folder that holds it: /a/b pointing to c gives /a/c.
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return path;
}

bool CopyContent(const fs::path& from, int to) {
  int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) return false;
  std::vector<uint8_t> buffer(64 * 1024);
  bool ok = true;
  for (;;) {
    ssize_t got = ::read(source, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    if (WriteWhole(to, std::span(buffer.data(), size_t(got))) != 0) {
      ok = false;
      break;
    }
  }
  ::close(source);
  // Copying left the position at the end, and the program has to start at byte 0.
  return ok && ::lseek(to, 0, SEEK_SET) == 0;
}

void RemoveCopy(const fs::path& copy) {
  ::unlink(copy.c_str());
  // Taken off the list after the unlink, so a process ended in between still has the copy listed.
  scratch_files::Remove(copy.c_str());
}

}  // namespace

std::optional<DosRewrite> DosRewrite::Begin(const fs::path& name, bool keepContent, int& fd) {
  const fs::path target = FinalTarget(name);
  struct stat status {};
  if (::lstat(target.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  // The copy goes in the target's own folder because a rename cannot cross file systems.
  std::string pattern =
      (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  fd = scratch_files::CreateUnique(pattern, O_RDWR | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  fs::path copy = pattern;
  if (::fchmod(fd, status.st_mode & 07777) != 0 || (keepContent && !CopyContent(target, fd))) {
    ::close(fd);
    RemoveCopy(copy);
    return std::nullopt;
  }
  return DosRewrite{target, copy};
}

DosError DosRewrite::Replace(int fd, bool synced, DosFaults& faults) const {
  // Synced before the rename, so a crash cannot leave the target's name on content that never
  // reached the disk.
  synced = synced || SyncToDisk(fd, faults);
  bool closed = ::close(fd) == 0;
  if (!synced || !closed) {
    RemoveCopy(copy);
    return DosError::kWriteFault;
  }
  if (::rename(copy.c_str(), target.c_str()) != 0) {
    // Saved first, as the unlink in RemoveCopy may change errno.
    int error = errno;
    RemoveCopy(copy);
    return DosErrorFromErrno(error);
  }
  // The rename used up the copy's name, so there is nothing to unlink, only the listing to end.
  scratch_files::Remove(copy.c_str());
  SyncFolder(target.parent_path());
  return DosError::kNone;
}

void DosRewrite::Discard(int fd) const {
  ::close(fd);
  RemoveCopy(copy);
}

}  // namespace dravik13::platform
