#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace dravik13::platform {

// The bytes of a run of writes at the end of one host file, held back and
// handed to the host a large piece at a time, as DOS gathers a file's writes
// in its sector buffers: a few hundred row writes cost a few host writes.
//
// A byte is held only where the host will not refuse it for want of space:
// while the disk has far more room free than the run could take before the
// next look (kPlentyFree), or else once its room has been taken on the disk
// (fallocate, the file's length unchanged). When the disk would give neither,
// Take refuses the bytes, and the owner writes them itself so the program
// gets the host's own answer at the same request. (Room taken ahead costs a
// sync dearly, as its blocks change state when written, so it is kept for a
// disk that is nearly full.) The room is taken a large step ahead while the
// disk gives it, else just as much as the bytes need; Finish gives back
// whatever lies past the file's end, so no file keeps more space than its
// bytes take.
//
// While live, the host file's own position is where the first held byte
// goes, and its length is length() without the held bytes.
class DosWriteBehind {
 public:
  static constexpr size_t kSize = 64 * 1024;
  // Room is taken ahead as much again as the run has taken, from kFirstRoom
  // up to kLargestRoom at a time.
  static constexpr int64_t kFirstRoom = 256 * 1024;
  static constexpr int64_t kLargestRoom = 16 << 20;
  // Free space on the disk beyond which bytes are held without taking room.
  static constexpr uint64_t kPlentyFree = uint64_t(256) << 20;

  bool live() const { return live_; }
  // The DOS handle whose writes are held.
  uint16_t handle() const { return handle_; }

  // Starts a run of `handle`, host file `fd`, at its position `at`: at its
  // end `length` or past it.
  void Start(uint16_t handle, int fd, int64_t at, int64_t length);
  // Holds the bytes after those already held. False, holding nothing more,
  // when the disk would not give them room (or a host write of the bytes
  // held before failed, see Finish): the owner ends the run and writes them
  // itself.
  bool Take(std::span<const uint8_t> bytes);
  // Hands the bytes held to the host, gives back the room taken past the
  // file's end, and ends the run, leaving the host position at the end of
  // the bytes taken. False when a host write failed after all, losing bytes
  // the program was told were written.
  bool Finish();

 private:
  bool TakeRoomUpTo(int64_t end);
  bool DiskHasPlentyFree() const;
  bool WriteHeld();

  // Made at the first start and left unset: only what was taken is written.
  std::unique_ptr<uint8_t[]> bytes_;
  int fd_ = -1;
  uint16_t handle_ = 0;
  int64_t runStart_ = 0;
  int64_t start_ = 0;  // where the first held byte goes
  size_t held_ = 0;
  int64_t length_ = 0;      // the host file's length
  int64_t room_ = 0;        // bytes may be held up to this offset
  bool roomTaken_ = false;  // some of that room was taken on the disk
  bool stepRefused_ = false;
  bool failed_ = false;
  bool live_ = false;
};

}  // namespace dravik13::platform
