/*
 * Keeps the program's file position right while reads are buffered. Read serves bytes from the
 * read-ahead buffer and refills it from the host, which leaves the host position past the
 * program's. Settle closes that gap, so it has to run before WriteNow, which writes at the host
 * position without looking at the buffer.
 */
#include "platform/drivers/dos_host_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace dravik13::platform {

DosError DosErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return DosError::kFileNotFound;
    case ENOTDIR:
      return DosError::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return DosError::kTooManyOpenFiles;
    case EXDEV:
      return DosError::kNotSameDevice;
    case EIO:
      return DosError::kGeneralFailure;
    default:
      return DosError::kAccessDenied;  // EACCES, EPERM, EROFS, EISDIR, ENOSPC, ...
  }
}

bool SyncToDisk(int fd, DosFaults& faults) {
  if (faults.beforeSync) faults.beforeSync();
  return ::fsync(fd) == 0;
}

bool DosHostFile::Identify() {
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  device = uint64_t(status.st_dev);
  inode = uint64_t(status.st_ino);
  return true;
}

void DosHostFile::Settle() {
  if (!ahead.live()) return;
  // Drop clears only the live flag, so position() still answers: with start 1000 and 20 bytes
  // taken, the host goes back to 1020.
  ahead.Drop();
  // A regular file takes any position the program could be at.
  ::lseek(fd, off_t(ahead.position()), SEEK_SET);
}

int64_t DosHostFile::Position() const {
  if (ahead.live()) return ahead.position();
  return ::lseek(fd, 0, SEEK_CUR);
}

int64_t DosHostFile::Length() const {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return -1;
  return int64_t(status.st_size);
}

DosResult<uint16_t> DosHostFile::Read(std::span<uint8_t> into) {
  if (!ahead.live()) {
    off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at < 0) return DosError::kReadFault;
    ahead.Start(at);
  }
  size_t done = 0;
  while (done < into.size()) {
    size_t taken = ahead.Take(into.subspan(done));
    done += taken;
    if (taken > 0) continue;
    ptrdiff_t got = ahead.Fill(fd);
    // A host failure after some bytes were served ends as a short count; the buffer stays live, so
    // the next Read tries the host again.
    if (got < 0 && done == 0) return DosError::kReadFault;
    if (got <= 0) break;
  }
  // The count has 16 bits, so `into` may hold at most 65535 bytes.
  return uint16_t(done);
}

std::optional<size_t> DosHostFile::WriteNow(std::span<const uint8_t> bytes) const {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    // A full disk or quota gives a count, even 0, rather than nothing.
    if (written < 0 && errno != ENOSPC && errno != EDQUOT && done == 0) return std::nullopt;
    if (written <= 0) break;
    done += size_t(written);
  }
  return done;
}

}  // namespace dravik13::platform
