#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace platform {

// The bytes of a run of writes at the end of one host file, held back and
// handed to the host a large piece at a time, as DOS gathers a file's writes
// in its sector buffers: a few hundred row writes cost a few host writes.
//
// Every byte held has its room on the disk taken before it is held
// (fallocate, the file's length unchanged), so the host can never later
// refuse it for want of space: when the disk would not give the room, Take
// refuses the bytes, and the owner writes them itself so the program gets
// the host's own answer at the same request. The room is taken a large step
// ahead while the disk gives it, else just as much as the bytes need; Finish
// gives back whatever lies past the file's end, so no file keeps more space
// than its bytes take.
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
  bool WriteHeld();

  // Made at the first start and left unset: only what was taken is written.
  std::unique_ptr<uint8_t[]> bytes_;
  int fd_ = -1;
  uint16_t handle_ = 0;
  int64_t runStart_ = 0;
  int64_t start_ = 0;  // where the first held byte goes
  size_t held_ = 0;
  int64_t length_ = 0;  // the host file's length
  int64_t room_ = 0;    // room is taken up to this offset
  bool stepRefused_ = false;
  bool failed_ = false;
  bool live_ = false;
};

}  // namespace platform
