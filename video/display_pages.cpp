#include <algorithm>
#include <cstring>

#include "platform/machine.h"
#include "video/block_bytes.h"
#include "video/firmware_requests.h"
#include "video/library.h"
#include "video/mouse_driver_requests.h"
#include "video/screen_view.h"

namespace dravik13::video {

namespace {

// A card whose status bit never changes must not hang a page flip: the wait
// gives up after this many reads. A working card shows a whole frame, retrace
// included, in far fewer.
constexpr uint32_t kRetraceReadLimit = 1u << 20;

bool PageIsFixed(uint32_t fixedPages, int16_t page) {
  return (fixedPages >> (uint16_t(page) & 31)) & 1;
}

// Scroll positions never go below 0; above, they stop at the largest line
// or pixel number rather than wrapping round to the other end.
int16_t ScrollPosition(int32_t value) { return int16_t(std::clamp<int32_t>(value, 0, INT16_MAX)); }

}  // namespace

void Library::ProgramDisplayStart() {
  if (PageIsFixed(state_.fixedPages, state_.displayPage)) return;
  firmware::SetDisplayStart(machine_, uint16_t(state_.scrollX + state_.displayXOrigin),
                            uint16_t(state_.scrollY + state_.displayYOrigin));
}

void Library::WaitForRetraceStart() {
  uint32_t reads = 0;
  auto inRetrace = [&] {
    return (firmware::ReadInputStatus(machine_) & firmware::kVerticalRetrace) != 0;
  };
  // The end of the retrace now under way, then the start of the next.
  while (inRetrace() && ++reads < kRetraceReadLimit) {
  }
  while (!inRetrace() && ++reads < kRetraceReadLimit) {
  }
}

void Library::SetDisplayStart(int16_t x, int16_t y) {
  state_.scrollX = ScrollPosition(x);
  state_.scrollY = ScrollPosition(y);
  ProgramDisplayStart();
}

void Library::ScrollDisplayX(int16_t dx) {
  state_.scrollX = ScrollPosition(int32_t(state_.scrollX) + dx);
  ProgramDisplayStart();
}

void Library::ScrollDisplayY(int16_t dy) {
  state_.scrollY = ScrollPosition(int32_t(state_.scrollY) + dy);
  ProgramDisplayStart();
}

void Library::FixPage(int16_t page) { state_.fixedPages |= 1u << (uint16_t(page) & 31); }

void Library::UnfixPage(int16_t page) { state_.fixedPages &= ~(1u << (uint16_t(page) & 31)); }

bool Library::PageLinesFit16Bits(int16_t page) const {
  // Every line of the page needs a 16-bit line number, for the display start
  // and for the origins the pixels are addressed from.
  return page >= 0 && (uint32_t(page) + 1) * state_.savedHeight <= 0x10000;
}

bool Library::PageFitsCard(int16_t page) const {
  if (page < 0 || page > state_.pageCount || !PageLinesFit16Bits(page)) return false;
  if (page == 0) return true;
  const uint32_t memory = GetVideoMemory();
  const uint64_t pageEnd = uint64_t(page + 1) * state_.savedHeight * state_.savedBytesPerLine;
  return memory == 0 || pageEnd <= memory;
}

void Library::ShowPage(int16_t page) {
  if (page == state_.displayPage || !PageFitsCard(page)) return;
  state_.displayPage = page;
  const bool carried = state_.pointerVisible != 0;
  const int16_t oldXOrigin = state_.displayXOrigin, oldYOrigin = state_.displayYOrigin;
  const int16_t pointerX = state_.pointerX, pointerY = state_.pointerY;
  state_.displayXOrigin = 0;
  state_.displayYOrigin = int16_t(page * state_.savedHeight);
  const uint32_t pointerBytes =
      PointerBlock::kSide * PointerBlock::kSide * std::min<uint32_t>(state_.bytesPerPixel, 4);
  if (carried) {
    // The old page's pixels stay in hand until the new page is on display.
    std::memcpy(state_.pageFlipSave.pixels(), state_.pointerSave.pixels(), pointerBytes);
    state_.pointerVisible = 0;
    ShowMouse();
  }
  uint16_t firstPixel = uint16_t(state_.displayXOrigin);
  uint16_t firstLine = uint16_t(state_.displayYOrigin);
  if (!PageIsFixed(state_.fixedPages, page)) {
    firstPixel = uint16_t(firstPixel + state_.scrollX);
    firstLine = uint16_t(firstLine + state_.scrollY);
  }
  firmware::SetDisplayStart(machine_, firstPixel, firstLine);
  if (!carried) return;
  // The old page keeps the pointer until the new one is being shown.
  WaitForRetraceStart();
  // Its own origins and no key, for the duration of one put.
  ScreenView oldPage(state_, oldXOrigin, oldYOrigin, -1);
  BlockBytes save(state_.pageFlipSave.bytes.data(), uint32_t(state_.pageFlipSave.bytes.size()));
  PutSpriteFrom(pointerX, pointerY, save);
}

void Library::SetLogicalSize(int16_t width, int16_t height) {
  if (uint16_t(width) != state_.width) {
    // A length the card refuses leaves its lines, and so the surface, as they were.
    const firmware::ScanLineLength set = firmware::SetScanLineLength(machine_, uint16_t(width));
    if (set.status == firmware::kVbeSuccess) {
      state_.width = set.pixelsPerLine;
      state_.bytesPerLine = uint16_t(set.pixelsPerLine * state_.bytesPerPixel);
      state_.savedBytesPerLine = state_.bytesPerLine;
    }
  }
  const int32_t maximumLines = firmware::GetScanLineLength(machine_).maximumLines;
  if (int32_t(height) != state_.height) {
    int32_t lines = height;
    if (lines <= state_.modeHeight)
      lines = state_.modeHeight;
    else if (lines > maximumLines)
      lines = std::max<int32_t>(maximumLines, state_.modeHeight);
    state_.height = uint16_t(lines);
  }
  const int32_t pages = state_.height ? maximumLines / state_.height - 1 : 0;
  state_.pageCount = uint8_t(std::clamp<int32_t>(pages, 0, UINT8_MAX));
  state_.savedWidth = state_.width;
  state_.savedHeight = state_.height;
  mouse_driver::SetHorizontalRange(machine_, 0, state_.width);
  mouse_driver::SetVerticalRange(machine_, 0, state_.height);
}

}  // namespace dravik13::video
