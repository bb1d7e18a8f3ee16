/*
 * Copies bytes to and from a 64 KB segment window and fills it with a repeating four-byte pattern.
 * Each access asks for a cached host view of the window and uses it directly, or goes through the
 * machine's memory when there is none.
 */
#include "video/bank_window.h"

#include <cstring>

#include "platform/memory.h"

namespace dravik13::video {

namespace {

uint32_t RotateToPhase(uint32_t pattern, uint32_t phase) {
  // Phase 1 turns 44332211h into 11443322h, so byte 22h is stored first. Phase 0 is kept apart
  // because a shift by 32 bits is undefined.
  unsigned bits = (phase & 3) * 8;
  return bits ? (pattern >> bits | pattern << (32 - bits)) : pattern;
}

}  // namespace

void FillLongPattern(uint8_t* destination, uint32_t pattern, uint32_t length) {
  uint8_t bytes[4];
  std::memcpy(bytes, &pattern, 4);
  // The doubling below needs at least one whole pattern in place; with nothing done it would never
  // end.
  if (length < 4) {
    for (uint32_t i = 0; i < length; ++i) destination[i] = bytes[i & 3];
    return;
  }
  if (bytes[0] == bytes[1] && bytes[0] == bytes[2] && bytes[0] == bytes[3]) {
    std::memset(destination, bytes[0], length);
    return;
  }
  uint32_t done = 0;
  for (; done + 4 <= length && done < 64; done += 4) std::memcpy(destination + done, bytes, 4);
  // Double the filled part: few, long copies instead of many short stores.
  while (done * 2 <= length) {
    // The filled part is a multiple of four bytes, so each copy continues the pattern in phase.
    // For length 200: 64 bytes are seeded, doubled to 128, and the last 72 are copied from the
    // start.
    std::memcpy(destination + done, destination, done);
    done *= 2;
  }
  if (done >= 4) {
    std::memcpy(destination + done, destination, length - done);
  } else {
    for (; done < length; ++done) destination[done] = bytes[done & 3];
  }
}

void BankWindow::RefreshWritable(uint16_t segment) {
  // A null view is kept too, so a window without one is not looked up again until the segment or
  // the mappings change.
  write_ = {memory_.WritableSpan(platform::FarPtr{segment, 0}, kSize), segment,
            memory_.mappingGeneration()};
}

void BankWindow::RefreshReadable(uint16_t segment) {
  read_ = {memory_.ReadableSpan(platform::FarPtr{segment, 0}, kSize), segment,
           memory_.mappingGeneration()};
}

void BankWindow::Store(uint16_t segment, uint16_t offset, const uint8_t* source, uint32_t length) {
  if (uint8_t* window = Writable(segment))
    std::memcpy(window + offset, source, length);
  else
    memory_.Write(platform::FarPtr{segment, offset}, source, length);
}

void BankWindow::Load(uint16_t segment, uint16_t offset, uint8_t* destination, uint32_t length) {
  if (const uint8_t* window = Readable(segment))
    std::memcpy(destination, window + offset, length);
  else
    memory_.Read(platform::FarPtr{segment, offset}, destination, length);
}

void BankWindow::Fill(uint16_t segment, uint16_t offset, uint32_t pattern, uint32_t phase,
                      uint32_t length) {
  pattern = RotateToPhase(pattern, phase);
  if (uint8_t* window = Writable(segment)) {
    FillPattern(window + offset, pattern, length);
    return;
  }
  uint8_t bytes[4];
  std::memcpy(bytes, &pattern, 4);
  for (uint32_t i = 0; i < length; ++i)
    memory_.Write8(platform::FarPtr{segment, uint16_t(offset + i)}, bytes[i & 3]);
}

}  // namespace dravik13::video
