#include <algorithm>
#include <cstring>

#include "platform/machine.h"
#include "video/block_bytes.h"
#include "video/firmware_requests.h"
#include "video/library.h"
#include "video/library_addressing.h"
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
  if (PageIsFixed(state().fixedPages, state().displayPage)) return;
  firmware::SetDisplayStart(machine_, uint16_t(state().scrollX + state().displayXOrigin),
                            uint16_t(state().scrollY + state().displayYOrigin));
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
  state().scrollX = ScrollPosition(x);
  state().scrollY = ScrollPosition(y);
  ProgramDisplayStart();
}

void Library::ScrollDisplayX(int16_t dx) {
  state().scrollX = ScrollPosition(int32_t(state().scrollX) + dx);
  ProgramDisplayStart();
}

void Library::ScrollDisplayY(int16_t dy) {
  state().scrollY = ScrollPosition(int32_t(state().scrollY) + dy);
  ProgramDisplayStart();
}

void Library::FixPage(int16_t page) { state().fixedPages |= 1u << (uint16_t(page) & 31); }

void Library::UnfixPage(int16_t page) { state().fixedPages &= ~(1u << (uint16_t(page) & 31)); }

bool Library::PageLinesFit16Bits(int16_t page) const {
  // Every line of the page needs a 16-bit line number, for the display start
  // and for the origins the pixels are addressed from.
  return page >= 0 && (uint32_t(page) + 1) * state().savedHeight <= 0x10000;
}

bool Library::PageFitsCard(int16_t page) const {
  if (page < 0 || page > state().pageCount || !PageLinesFit16Bits(page)) return false;
  if (page == 0) return true;
  const uint32_t memory = GetVideoMemory();
  const uint64_t pageEnd = uint64_t(page + 1) * state().savedHeight * state().savedBytesPerLine;
  return memory == 0 || pageEnd <= memory;
}

void Library::ShowPage(int16_t page) {
  if (page == state().displayPage || !PageFitsCard(page)) return;
  state().displayPage = page;
  const bool carried = state().pointerVisible != 0;
  const int16_t oldXOrigin = state().displayXOrigin, oldYOrigin = state().displayYOrigin;
  const int16_t pointerX = state().pointerX, pointerY = state().pointerY;
  state().displayXOrigin = 0;
  state().displayYOrigin = int16_t(page * state().savedHeight);
  const uint32_t pointerBytes =
      PointerBlock::kSide * PointerBlock::kSide * std::min<uint32_t>(state().bytesPerPixel, 4);
  if (carried) {
    // The old page's pixels stay in hand until the new page is on display.
    std::memcpy(state().pageFlipSave.pixels(), state().pointerSave.pixels(), pointerBytes);
    state().pointerVisible = 0;
    ShowMouse();
  }
  uint16_t firstPixel = uint16_t(state().displayXOrigin);
  uint16_t firstLine = uint16_t(state().displayYOrigin);
  if (!PageIsFixed(state().fixedPages, page)) {
    firstPixel = uint16_t(firstPixel + state().scrollX);
    firstLine = uint16_t(firstLine + state().scrollY);
  }
  firmware::SetDisplayStart(machine_, firstPixel, firstLine);
  if (!carried) return;
  // The old page keeps the pointer until the new one is being shown.
  WaitForRetraceStart();
  // Its own origins and no key, for the duration of one put.
  ScreenView oldPage(state(), oldXOrigin, oldYOrigin, -1);
  BlockBytes save(state().pageFlipSave.bytes.data(), uint32_t(state().pageFlipSave.bytes.size()));
  PutSpriteFrom(pointerX, pointerY, save);
}

void Library::SetLogicalSize(int16_t width, int16_t height) {
  if (uint16_t(width) != state().width) {
    // A length the card refuses leaves its lines, and so the surface, as they were.
    const firmware::ScanLineLength set = firmware::SetScanLineLength(machine_, uint16_t(width));
    if (set.status == firmware::kVbeSuccess) {
      state().width = set.pixelsPerLine;
      state().bytesPerLine = uint16_t(set.pixelsPerLine * state().bytesPerPixel);
      state().savedBytesPerLine = state().bytesPerLine;
    }
  }
  const int32_t maximumLines = firmware::GetScanLineLength(machine_).maximumLines;
  if (int32_t(height) != state().height) {
    int32_t lines = height;
    if (lines <= state().modeHeight)
      lines = state().modeHeight;
    else if (lines > maximumLines)
      lines = std::max<int32_t>(maximumLines, state().modeHeight);
    state().height = uint16_t(lines);
  }
  const int32_t pages = state().height ? maximumLines / state().height - 1 : 0;
  state().pageCount = uint8_t(std::clamp<int32_t>(pages, 0, UINT8_MAX));
  state().savedWidth = state().width;
  state().savedHeight = state().height;
  mouse_driver::SetHorizontalRange(machine_, 0, state().width);
  mouse_driver::SetVerticalRange(machine_, 0, state().height);
}

}  // namespace dravik13::video
