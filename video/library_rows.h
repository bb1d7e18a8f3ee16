/*
 * Turns a linear surface address into a pointer through the bank window: the high 16 bits choose
 * the bank, the low 16 the offset in it. The bank is selected before the window is asked for its
 * pointer. Null tells the caller to take another path, as FillBytes does.
 */
#pragma once

#include <cstdint>

#include "video/bank_window.h"
#include "video/library_addressing.h"

namespace dravik13::video {

// The library's row access through the bank window, kept inline for the
// drawing loops of the library's own units; the window itself stays out of
// the public header.

inline uint8_t* Library::WritableRow(uint32_t linear, uint32_t length) {
  const uint16_t offset = uint16_t(linear);
  if (offset + length > BankWindow::kSize) return nullptr;
  SelectBank(uint16_t(linear >> 16));
  uint8_t* window = window_->Writable(state().surfaceSegment);
  return window ? window + offset : nullptr;
}

// Rows that stay in one bank reuse the held pointer until the window's generation changes.
inline uint8_t* Library::HeldRow(HeldBank& held, uint32_t linear, uint32_t length) {
  const uint32_t offset = uint16_t(linear);
  if (linear >> 16 == held.bank && offset + length <= BankWindow::kSize &&
      held.generation == window_->generation())
    return held.window + offset;
  uint8_t* row = WritableRow(linear, length);
  // The high half of an address is at most 0xFFFF, so ~0u never matches and a failed row is tried
  // afresh.
  held.bank = row ? linear >> 16 : ~0u;
  held.window = row ? row - offset : nullptr;
  held.generation = window_->generation();
  return row;
}

inline const uint8_t* Library::ReadableRow(uint32_t linear, uint32_t length) {
  const uint16_t offset = uint16_t(linear);
  if (offset + length > BankWindow::kSize) return nullptr;
  SelectBank(uint16_t(linear >> 16));
  const uint8_t* window = window_->Readable(state().surfaceSegment);
  return window ? window + offset : nullptr;
}

inline void Library::FillBytes(HeldBank& held, uint32_t linear, uint32_t pattern, uint32_t length) {
  if (uint8_t* row = HeldRow(held, linear, length))
    FillPattern(row, pattern, length);
  else
    FillBytes(linear, pattern, length);
}
// count must be at least 1, as count - 1 is unsigned. With 640 bytes per line, first at 0x1F000,
// 10 rows and 100 row bytes, end is 0x206E4: banks 1 and 2 differ, hence null.
inline uint8_t* Library::OneBankRows(int16_t x, int16_t y, uint32_t count, uint32_t rowBytes) {
  if (uint32_t(uint16_t(y + state().yOrigin)) + count > 0x10000) return nullptr;
  const uint32_t first = LinearAddress(x, y);
  const uint64_t end = uint64_t(first) + uint64_t(count - 1) * state().bytesPerLine + rowBytes;
  if (first >> 16 != (end - 1) >> 16) return nullptr;
  return WritableRow(first, uint32_t(end - first));
}

}  // namespace dravik13::video
