#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/dos_requests.h"
#include "platform/far_ptr.h"

namespace dravik13::gfx {

// The names the loaders look a file up under: a name without an extension
// gets ".bmp" (its trailing blanks gone first), ".PCX" or ".GIF".
std::string BmpFileName(std::string_view name);
std::string PcxFileName(std::string_view name);
std::string GifFileName(std::string_view name);

// A picture file opened the way the loaders open theirs: for reading; a
// missing file reads as empty and is not created. Every read goes through DOS
// into conventional memory; nothing past the end of the file is ever asked
// for, so no position or size taken from the file can lead a read astray.
class PictureFile {
 public:
  static constexpr uint32_t kLargestRead = 0xFFFF;

  PictureFile(DosRequests& dos, const std::string& name);
  ~PictureFile() { Close(); }
  PictureFile(const PictureFile&) = delete;
  PictureFile& operator=(const PictureFile&) = delete;

  uint32_t length() const { return length_; }
  DosRequests& dos() { return dos_; }
  void Close();

  // Reads up to count bytes from position with one DOS read into conventional
  // memory at `into`; answers how many arrived (none past the end).
  uint32_t ReadInto(uint32_t position, platform::FarPtr into, uint16_t count);
  // The same into host memory, a block at a time; what lies past the end of
  // the file reads as zeros. Answers how many bytes came from the file.
  uint32_t ReadAt(uint32_t position, std::span<uint8_t> into);
  // The same, leaving what lies past the end of the file as it was.
  uint32_t ReadSome(uint32_t position, std::span<uint8_t> into);

 private:
  DosRequests& dos_;
  std::optional<uint16_t> handle_;
  uint32_t length_ = 0;
  // Where DOS's file position stands, when known: a read that starts there
  // needs no seek first.
  std::optional<uint32_t> position_;
  std::optional<ConventionalBlock> transfer_;
};

// The file's bytes in order from a position, fetched a block at a time. Past
// the end of the file every byte reads as 0 and ended() is true.
class ByteStream {
 public:
  static constexpr uint32_t kBlockBytes = 0x4000;

  ByteStream(PictureFile& file, uint32_t position)
      : file_(file), next_(position), block_(new uint8_t[kBlockBytes]) {}

  uint8_t Next() {
    if (index_ == filled_ && !Refill()) return 0;
    return block_[index_++];
  }
  uint16_t NextWord() {
    uint8_t low = Next();
    return uint16_t(low | Next() << 8);
  }
  bool ended() const { return ended_; }
  // The bytes fetched and not yet taken: taking them with Skip asks the file
  // for nothing, so a reader may look ahead within them freely.
  std::span<const uint8_t> buffered() const { return {block_.get() + index_, filled_ - index_}; }
  void Skip(uint32_t count) {
    assert(count <= filled_ - index_);
    index_ += count;
  }

 private:
  bool Refill();

  PictureFile& file_;
  uint32_t next_;  // file position of the byte after the block
  // Left unset: only the bytes a refill brought are ever read.
  std::unique_ptr<uint8_t[]> block_;
  uint32_t index_ = 0, filled_ = 0;
  bool ended_ = false;
};

}  // namespace dravik13::gfx
