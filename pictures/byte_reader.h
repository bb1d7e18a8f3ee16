#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace dravik13::pictures {

// Little-endian reads from a byte span, each bounds-checked: a read past the
// end gives 0 and marks the reader as overrun, so a reader can go through a
// header and check once at the end.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes, size_t position = 0)
      : bytes_(bytes), position_(position) {}

  size_t position() const { return position_; }
  size_t size() const { return bytes_.size(); }
  size_t remaining() const { return position_ < bytes_.size() ? bytes_.size() - position_ : 0; }
  bool overrun() const { return overrun_; }
  bool AtEnd() const { return position_ >= bytes_.size(); }

  void Seek(size_t position) { position_ = position; }
  void Skip(size_t count) {
    position_ = count > remaining() ? bytes_.size() + 1 : position_ + count;
  }

  uint8_t U8() {
    if (position_ >= bytes_.size()) {
      overrun_ = true;
      return 0;
    }
    return bytes_[position_++];
  }
  uint16_t U16() {
    const uint16_t low = U8();
    return uint16_t(low | U8() << 8);
  }
  uint32_t U32() {
    const uint32_t low = U16();
    return low | uint32_t(U16()) << 16;
  }
  int16_t S16() { return int16_t(U16()); }
  int32_t S32() { return int32_t(U32()); }

  // The next count bytes, or an empty span (and overrun) when fewer are left.
  std::span<const uint8_t> Take(size_t count) {
    if (count > remaining()) {
      overrun_ = true;
      position_ = bytes_.size();
      return {};
    }
    std::span<const uint8_t> taken = bytes_.subspan(position_, count);
    position_ += count;
    return taken;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t position_;
  bool overrun_ = false;
};

}  // namespace dravik13::pictures
