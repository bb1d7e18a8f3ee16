#include "platform/drivers/dos_write_behind.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>

#include "platform/host_files.h"

namespace dravik13::platform {

void DosWriteBehind::Start(uint16_t handle, int fd, int64_t at, int64_t length) {
  assert(!live_ && at >= length);
  if (!bytes_) bytes_.reset(new uint8_t[kSize]);
  handle_ = handle;
  fd_ = fd;
  runStart_ = start_ = room_ = at;
  length_ = length;
  held_ = 0;
  stepRefused_ = failed_ = roomTaken_ = false;
  live_ = true;
}

bool DosWriteBehind::Take(std::span<const uint8_t> bytes) {
  assert(live_ && bytes.size() <= kSize);
  if (failed_) return false;
  const int64_t end = start_ + int64_t(held_ + bytes.size());
  if (end > room_ && !TakeRoomUpTo(end)) return false;
  if (held_ + bytes.size() > kSize && !WriteHeld()) return false;
  std::memcpy(bytes_.get() + held_, bytes.data(), bytes.size());
  held_ += bytes.size();
  return true;
}

bool DosWriteBehind::Finish() {
  assert(live_);
  const bool written = !failed_ && WriteHeld();
  // A file keeps only the room its bytes take.
  if (roomTaken_ && room_ > length_) ::ftruncate(fd_, off_t(length_));
  live_ = false;
  return written;
}

// Room on the disk for the bytes at [offset, offset + length), the file's
// length unchanged. A C library without fallocate (the web's) takes none,
// and the bytes then go to the host as they come.
namespace {

int TakeDiskRoom(int fd, off_t offset, off_t length) {
#ifdef __EMSCRIPTEN__
  (void)fd, (void)offset, (void)length;
  errno = EOPNOTSUPP;
  return -1;
#else
  return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, offset, length);
#endif
}

}  // namespace

bool DosWriteBehind::TakeRoomUpTo(int64_t end) {
  // A write past a file size limit stops the process (SIGXFSZ) or comes back
  // short, at the request that makes it: such files are not held back.
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur != RLIM_INFINITY) return false;
  // One look at the free space serves the next buffer's worth of bytes.
  if (DiskHasPlentyFree()) {
    room_ = end + int64_t(kSize);
    return true;
  }
  auto take = [this](int64_t to) {
    for (;;) {
      if (TakeDiskRoom(fd_, off_t(room_), off_t(to - room_)) == 0) {
        room_ = to;
        roomTaken_ = true;
        return true;
      }
      if (errno != EINTR) return false;
    }
  };
  // Room a step ahead costs the host one allocation for many writes; a disk
  // too full for the step still gives each write the room it needs, as it
  // would give the write itself. (A refused allocation may leave part of its
  // room taken past the end: it is the file's own, and Finish gives it back.)
  const int64_t step = std::clamp(room_ - runStart_, kFirstRoom, kLargestRoom);
  if (!stepRefused_ && take(std::max(end, room_ + step))) return true;
  stepRefused_ = true;
  return take(end);
}

// Space free to this user (not the blocks kept for the administrator).
bool DosWriteBehind::DiskHasPlentyFree() const {
  struct statfs disk {};
  if (::fstatfs(fd_, &disk) != 0) return false;
  return uint64_t(disk.f_bavail) * uint64_t(disk.f_bsize) >= kPlentyFree;
}

bool DosWriteBehind::WriteHeld() {
  if (held_ == 0) return true;
  const int error = WriteWhole(fd_, std::span<const uint8_t>(bytes_.get(), held_));
  const int64_t end = start_ + int64_t(held_);
  held_ = 0;
  start_ = end;
  if (error == 0) {
    length_ = std::max(length_, end);
    return true;
  }
  // Some of the bytes may be in the file: its length is the host's, and the
  // host position goes to where the program is.
  failed_ = true;
  struct stat status {};
  if (::fstat(fd_, &status) == 0) length_ = int64_t(status.st_size);
  ::lseek(fd_, off_t(end), SEEK_SET);
  return false;
}

}  // namespace dravik13::platform
