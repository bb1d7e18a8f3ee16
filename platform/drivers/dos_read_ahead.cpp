/*
 * Moves file bytes through one buffer: Start ties it to a file position, Take hands bytes out,
 * Fill replaces them once they are used up, and MoveTo seeks within them without a host call.
 */
#include "platform/drivers/dos_read_ahead.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace dravik13::platform {

void DosReadAhead::Start(int64_t at) {
  if (!bytes_) bytes_.reset(new uint8_t[kSize]);
  start_ = at;
  held_ = next_ = 0;
  live_ = true;
}

size_t DosReadAhead::Take(std::span<uint8_t> into) {
  size_t count = std::min(into.size(), held_ - next_);
  std::memcpy(into.data(), bytes_.get() + next_, count);
  next_ += count;
  return count;
}

ptrdiff_t DosReadAhead::Fill(int fd) {
  // The bytes already served are let go; a seek back into them reads again.
  start_ += int64_t(held_);
  held_ = next_ = 0;
  for (;;) {
    ssize_t got = ::read(fd, bytes_.get(), kSize);
    if (got < 0 && errno == EINTR) continue;
    if (got > 0) held_ = size_t(got);
    return got < 0 ? -1 : got;
  }
}

bool DosReadAhead::MoveTo(int64_t target) {
  // With 500 bytes held from 1000, targets 1000 to 1500 are accepted; at 1500 the next Take gives
  // 0 and Fill goes on from there.
  if (!live_ || target < start_ || target > start_ + int64_t(held_)) return false;
  next_ = size_t(target - start_);
  return true;
}

}  // namespace dravik13::platform
