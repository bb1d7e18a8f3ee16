#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace dravik13::platform {

// The bytes of a host file read ahead of the program, as DOS keeps disk
// sectors in its buffers: many small reads cost one host read.
//
// While live it holds the file's bytes [start, start + held) and the host
// file's own position is just past them; the program's position is start +
// next. Dropping it forgets the bytes; the owner then puts the host position
// back at position().
class DosReadAhead {
 public:
  static constexpr size_t kSize = 64 * 1024;

  bool live() const { return live_; }
  // The program's position in the file.
  int64_t position() const { return start_ + int64_t(next_); }

  // Starts empty at the host file's position `at`.
  void Start(int64_t at);
  void Drop() { live_ = false; }
  // Copies what it holds from the program's position; the count copied.
  size_t Take(std::span<uint8_t> into);
  // Once all it holds is taken: reads the next piece of the file from the
  // host file `fd`, which is at the end of what it held. The count read, 0 at
  // the end of the file, -1 when the host read failed.
  ptrdiff_t Fill(int fd);
  // The program's position becomes `target` if the bytes held reach it
  // (their end included); false, and nothing changes, if not.
  bool MoveTo(int64_t target);

 private:
  // Made at the first start and left unset: only what the host reads is ever
  // looked at, and a small file touches only the pages it fills.
  std::unique_ptr<uint8_t[]> bytes_;
  int64_t start_ = 0;
  size_t held_ = 0;
  size_t next_ = 0;
  bool live_ = false;
};

}  // namespace dravik13::platform
