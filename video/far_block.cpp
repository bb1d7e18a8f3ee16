/*
 * Holds a block of DOS memory for as long as its C++ object lives, and copies bytes in and out
 * within its bounds. A refused or oversized request leaves the object invalid: writes then do
 * nothing and reads come back empty, so the factories can fill a block without checking it first.
 */
#include "video/far_block.h"

#include <algorithm>

#include "platform/machine.h"
#include "video/dos_requests.h"

namespace dravik13::video {

FarBlock::FarBlock(platform::Machine& machine, uint32_t bytes) : machine_(machine) {
  if (bytes > kLargest) return;
  // Rounded up to 16-byte paragraphs, at least one: 17 bytes take 2, 0 bytes take 1 and 65536 take
  // 4096, which still fits the 16-bit request.
  const uint32_t paragraphs = std::max<uint32_t>((bytes + 15) / 16, 1);
  const std::optional<uint16_t> segment = dos::AllocateParagraphs(machine, uint16_t(paragraphs));
  if (!segment) return;
  segment_ = *segment;
  size_ = bytes;
  valid_ = true;
  const std::vector<uint8_t> zeros(bytes, 0);
  machine_.memory().Write(at(), zeros.data(), zeros.size());
}

FarBlock FarBlock::String(platform::Machine& machine, std::string_view text) {
  // With no zero byte, find gives the largest size_t and the limit wins, leaving one byte for the
  // terminator that the zero fill supplies.
  text = text.substr(0, std::min(text.find('\0'), size_t(kLargest - 1)));
  FarBlock block(machine, uint32_t(text.size()) + 1);
  block.Write(0, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  return block;
}

FarBlock FarBlock::Bytes(platform::Machine& machine, std::span<const uint8_t> bytes) {
  // Capped here, since the constructor refuses a larger size outright.
  FarBlock block(machine, uint32_t(std::min<size_t>(bytes.size(), kLargest)));
  block.Write(0, bytes);
  return block;
}

FarBlock::FarBlock(FarBlock&& other) noexcept
    : machine_(other.machine_), segment_(other.segment_), size_(other.size_), valid_(other.valid_) {
  // Only one of the two objects may free the segment.
  other.valid_ = false;
}

FarBlock::~FarBlock() {
  if (valid_) dos::FreeParagraphs(machine_, segment_);
}

void FarBlock::Write(uint32_t offset, std::span<const uint8_t> bytes) {
  if (!valid_ || offset >= size_) return;
  const uint32_t count = std::min<uint32_t>(uint32_t(bytes.size()), size_ - offset);
  machine_.memory().Write(at(uint16_t(offset)), bytes.data(), count);
}

std::vector<uint8_t> FarBlock::Read(uint32_t offset, uint32_t count) const {
  if (!valid_ || offset >= size_) return {};
  std::vector<uint8_t> bytes(std::min(count, size_ - offset));
  machine_.memory().Read(at(uint16_t(offset)), bytes.data(), bytes.size());
  return bytes;
}

std::vector<uint8_t> SpriteBlock(uint16_t width, uint16_t height, uint32_t bytesPerPixel,
                                 std::span<const uint8_t> pixels) {
  // Little-endian words, so a width of 320 is stored as 319, bytes 3Fh 01h.
  const uint16_t w = uint16_t(width - 1), h = uint16_t(height - 1);
  std::vector<uint8_t> block = {uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8)};
  const size_t bytes = size_t(width) * height * bytesPerPixel;
  block.resize(4 + bytes, 0);
  std::copy_n(pixels.begin(), std::min(bytes, pixels.size()), block.begin() + 4);
  return block;
}

}  // namespace dravik13::video
