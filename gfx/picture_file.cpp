/*
 * Reads picture files through DOS, and reports a picture that cannot be shown. Data passes through
 * a conventional block that DOS can fill and is then copied to the caller's memory; ByteStream
 * takes its blocks the same way. The file remembers its length and DOS position, so consecutive
 * reads need no seek.
 */
#include "gfx/picture_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "gfx/refusal.h"
#include "gfx/services.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "video/library.h"

namespace dravik13::gfx {

namespace {

constexpr uint8_t kKeyboardVector = 0x16;

}  // namespace

PictureFile::PictureFile(DosRequests& dos, const std::string& name) : dos_(dos) {
  // A file that is missing or that DOS will not open (read-protected, a
  // folder) reads as empty. Nothing is created: loading a picture never
  // changes the file system.
  handle_ = dos_.OpenFile(name, kOpenForReading);
  if (!handle_) return;
  // Seeking to the end yields the length. If it fails, the length is not set from the file and the
  // position is not recorded.
  if (auto end = dos_.Seek(*handle_, kSeekFromEnd, 0)) {
    length_ = *end;
    position_ = length_;
  }
}

// May be called repeatedly, since the handle is dropped after the first time.
void PictureFile::Close() {
  if (handle_) dos_.CloseFile(*handle_);
  handle_.reset();
}

uint32_t PictureFile::ReadInto(uint32_t position, platform::FarPtr into, uint16_t count) {
  if (!handle_ || position >= length_) return 0;
  // With a length of 1000 and position 900, a request for 512 bytes becomes one for 100.
  count = uint16_t(std::min<uint32_t>(count, length_ - position));
  if (count == 0) return 0;
  if (position != position_) {
    // Forgotten before the seek, so that a failed seek cannot leave a stale position and the next
    // read seeks again.
    position_.reset();
    if (!dos_.Seek(*handle_, kSeekFromStart, position)) return 0;
  }
  auto read = dos_.ReadFile(*handle_, into, count);
  const uint32_t arrived = read ? std::min<uint32_t>(*read, count) : 0;
  if (read) position_ = position + *read;
  return arrived;
}

// Whatever the file could not supply becomes zero, so a caller may examine a whole header even
// when the file is shorter.
uint32_t PictureFile::ReadAt(uint32_t position, std::span<uint8_t> into) {
  const uint32_t arrived = ReadSome(position, into);
  std::fill(into.begin() + arrived, into.end(), uint8_t(0));
  return arrived;
}

uint32_t PictureFile::ReadSome(uint32_t position, std::span<uint8_t> into) {
  // The block is allocated on the first read and kept for later ones.
  if (!transfer_) transfer_.emplace(dos_, ByteStream::kBlockBytes, false);
  uint32_t arrived = 0;
  while (transfer_->valid() && arrived < into.size()) {
    if (position >= length_) break;
    uint32_t wanted =
        std::min({uint32_t(into.size()) - arrived, transfer_->size(), length_ - position});
    uint32_t got = ReadInto(position, transfer_->at(), uint16_t(wanted));
    if (got == 0) break;
    dos_.machine().memory().Read(transfer_->at(), into.data() + arrived, got);
    arrived += got;
    position += got;
  }
  return arrived;
}

bool ByteStream::Refill() {
  index_ = 0;
  // Once the end has been met, no further read is tried.
  filled_ = ended_ ? 0 : file_.ReadSome(next_, std::span(block_.get(), kBlockBytes));
  next_ += filled_;
  if (filled_ == 0) {
    ended_ = true;
    return false;
  }
  return true;
}

void Services::RefusePicture(std::string message, PictureFile& file) {
  if (quietFailures_) {
    file.Close();
    throw Refusal{std::move(message)};
  }
  int16_t x = 0, y = 0;
  int32_t foreground = 15, background = 0;
  PrintText(x, y, message, foreground, background);
  file.Close();
  // Waits for a key while the message is still on the graphics screen, which the shutdown below
  // replaces.
  in_.ax = 0x0000;
  CallInterrupt(kKeyboardVector);
  ShutdownGraphics();
  // Again on the text screen, which the host copies to standard error when
  // the program ends, so the reason outlives the graphics screen.
  PrintTextScreenLine(message);
  throw platform::ProgramEnd(platform::kExitFatal);
}

}  // namespace dravik13::gfx
