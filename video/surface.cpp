/*
 * Moves bytes, pixels and colours between callers and the current surface, and sets up video modes
 * and the surface itself. Positions are linear byte addresses, reached through a 64 KB window that
 * shows one bank at a time: the byte operations first ask for a direct pointer, and otherwise
 * split at bank edges and go through window_. They work from the shared surface state, where the
 * selected window and EMS bank are remembered so that repeats cost no request. InitMode fills in
 * the geometry that SetDrawPage later restores after an EMS surface.
 */
#include <algorithm>
#include <cstring>

#include "platform/machine.h"
#include "video/firmware_requests.h"
#include "video/keyed_pixels.h"
#include "video/library.h"
#include "video/library_rows.h"
#include "video/memory_driver_requests.h"
#include "video/mouse_driver_requests.h"

namespace dravik13::video {

namespace {

constexpr uint16_t kBiosMode320x200 = 0x13;
constexpr uint16_t kBiosMode640x480x16 = 0x12;
constexpr uint32_t kWindowBytes = 0x10000;

uint16_t WordAt(const std::array<uint8_t, 256>& block, uint16_t offset) {
  return uint16_t(block[offset] | block[offset + 1] << 8);
}

uint16_t WindowShiftFor(uint16_t granularityKb) {
  // Positions are counted in granularity units; a 64 KB bank is 2^shift of them.
  uint16_t value = 64, shift = 0;
  // A granularity of 4 KB halves 64 four times and gives shift 4; 64 KB or more gives 0. Zero is
  // taken as 1, which ends at shift 6.
  while (value > std::max<uint16_t>(granularityKb, 1) && shift < 6) {
    value /= 2;
    ++shift;
  }
  return shift;
}

// The bytes one pixel takes in the surface's stored format; 0 where the
// surface has no format a single pixel can be stored in.
uint32_t StoredPixelBytes(uint8_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 8:
      return 1;
    case 15:
    case 16:
      return 2;
    case 32:
      return 4;
    // Other depths, 24 bits among them, give 0, which makes PutPixel and PutPixelColumn store
    // nothing and GetPixel return -1.
    default:
      return 0;
  }
}

}  // namespace

// --- Addressing and banks.

void Library::SelectVesaBank(uint16_t bank) {
  // At shift 4, bank 3 is position 48. Selecting the position already in currentWindow makes no
  // firmware request.
  uint16_t position = uint16_t(bank << state().windowShift);
  if (position == state().currentWindow) return;
  state().currentWindow = position;
  // Both windows, so adapters with separate read and write windows agree.
  firmware::SetVbeWindow(machine_, 0, position);
  firmware::SetVbeWindow(machine_, 1, position);
}

void Library::MapEmsBank(uint16_t bank) {
  // Whoever changes the handle or the frame's pages must set emsBank to kNoEmsBank, or this test
  // keeps the old mapping.
  if (bank == state().emsBank) return;
  state().emsBank = bank;
  // Four 16 KB pages make one 64 KB bank: bank 2 puts logical pages 8 to 11 in physical pages 0 to
  // 3.
  for (uint8_t page = 0; page < 4; ++page)
    memory_driver::MapPage(machine_, page, uint16_t(bank * 4 + page), state().emsSurfaceHandle);
}

template <typename Piece>
void Library::ForEachBankPiece(uint32_t linear, uint32_t length, Piece piece) {
  for (uint32_t done = 0; done < length;) {
    const uint32_t at = linear + done;
    const uint16_t offset = uint16_t(at);
    // From 0xFFF0 with length 0x30, the first piece is 0x10 bytes at offset 0xFFF0 of bank 0 and
    // the second 0x20 bytes at offset 0 of bank 1. The bank must be selected before piece runs,
    // since a window offset means nothing without it; a length of 0 selects none.
    const uint32_t count = std::min(length - done, kWindowBytes - offset);
    SelectBank(uint16_t(at >> 16));
    piece(offset, done, count);
    done += count;
  }
}

void Library::StoreBytes(uint32_t linear, const uint8_t* source, uint32_t length) {
  if (uint8_t* row = WritableRow(linear, length)) {
    std::memcpy(row, source, length);
    return;
  }
  ForEachBankPiece(linear, length, [&](uint16_t offset, uint32_t done, uint32_t count) {
    window_->Store(state().surfaceSegment, offset, source + done, count);
  });
}

void Library::LoadBytes(uint32_t linear, uint8_t* destination, uint32_t length) {
  if (const uint8_t* row = ReadableRow(linear, length)) {
    std::memcpy(destination, row, length);
    return;
  }
  ForEachBankPiece(linear, length, [&](uint16_t offset, uint32_t done, uint32_t count) {
    window_->Load(state().surfaceSegment, offset, destination + done, count);
  });
}

void Library::FillBytes(uint32_t linear, uint32_t pattern, uint32_t length) {
  if (uint8_t* row = WritableRow(linear, length)) {
    FillPattern(row, pattern, length);
    return;
  }
  // The pattern's phase runs on across the pieces.
  ForEachBankPiece(linear, length, [&](uint16_t offset, uint32_t done, uint32_t count) {
    window_->Fill(state().surfaceSegment, offset, pattern, done, count);
  });
}

void Library::StorePixel(uint32_t linear, uint32_t value) {
  uint8_t bytes[4];
  std::memcpy(bytes, &value, 4);
  StoreBytes(linear, bytes, std::min<uint32_t>(state().bytesPerPixel, 4));
}

uint32_t Library::LoadPixel(uint32_t linear) {
  uint8_t bytes[4] = {};
  LoadBytes(linear, bytes, std::min<uint32_t>(state().bytesPerPixel, 4));
  uint32_t value;
  std::memcpy(&value, bytes, 4);
  return value;
}

void Library::StorePixels(uint32_t linear, const uint8_t* source, uint32_t count, int32_t key) {
  const uint32_t size = std::min<uint32_t>(state().bytesPerPixel, 4);
  // A negative key means no pixel is left out. A count of 0 goes this way too, as the last address
  // worked out at the end needs at least one pixel.
  if (key < 0 || count == 0) {
    StoreBytes(linear, source, count * size);
    return;
  }
  if (uint8_t* row = WritableRow(linear, count * size)) {
    switch (size) {
      case 1:
        return StoreKeyed<uint8_t>(row, source, count, uint32_t(key));
      case 2:
        return StoreKeyed<uint16_t>(row, source, count, uint32_t(key));
      case 4:
        return StoreKeyed<uint32_t>(row, source, count, uint32_t(key));
    }
  }
  // Runs of pixels that differ from the key are stored as blocks; the banks
  // the row passes are selected in order whatever the key leaves out.
  SelectBank(uint16_t(linear >> 16));
  const uint32_t keyValue = uint32_t(key);
  auto pixelAt = [&](uint32_t index) {
    uint32_t value = 0;
    std::memcpy(&value, source + index * size, size);
    return value;
  };
  uint32_t index = 0;
  // With key 0 the pixels 0 0 7 8 0 9 become two stores, two pixels from index 2 and one from
  // index 5.
  while (index < count) {
    while (index < count && pixelAt(index) == keyValue) ++index;
    uint32_t start = index;
    while (index < count && pixelAt(index) != keyValue) ++index;
    if (index > start)
      StoreBytes(linear + start * size, source + start * size, (index - start) * size);
  }
  // A row that ends in key pixels may have stored nothing in its last bank, so that bank is
  // selected here.
  SelectBank(uint16_t((linear + count * size - 1) >> 16));
}

// --- Colours.

uint32_t Library::UnpackColor(uint32_t stored) const {
  switch (state().bitsPerPixel) {
    case 8:
      return stored & 0xFF;
    case 15:
      return (stored >> 10 & 0x3F) << 16 | (stored >> 5 & 0x1F) << 8 | (stored & 0x1F);
    case 16:
      // Fields keep their stored widths and are not scaled to eight bits: 0xFFFF gives 0x1F3F1F.
      return (stored >> 11 & 0x1F) << 16 | (stored >> 5 & 0x3F) << 8 | (stored & 0x1F);
    default:
      return stored;
  }
}

// --- Pixels.

void Library::PutPixel(int16_t x, int16_t y, Color colour) {
  if (!InsideSurface(x, y)) return;
  const uint32_t size = StoredPixelBytes(state().bitsPerPixel);
  if (size == 0) return;
  uint8_t bytes[4];
  uint32_t value = PackColor(colour);
  std::memcpy(bytes, &value, 4);
  StoreBytes(LinearAddress(x, y), bytes, size);
}

void Library::PutPixelColumn(int16_t x, int16_t y, const Color* colours, uint16_t count) {
  if (referencePaths_) return ReferencePutPixelColumn(x, y, colours, count);
  const uint32_t size = StoredPixelBytes(state().bitsPerPixel);
  if (size == 0) return;
  // A column wholly on the surface and in one bank: one bank selection, as
  // its first pixel would make it, then a store a line apart.
  if (count > 0 && uint16_t(x) < state().width && y >= 0 && y + count <= state().height) {
    if (uint8_t* at = OneBankRows(x, y, count, size)) {
      for (uint16_t i = 0; i < count; ++i, at += state().bytesPerLine)
        PutPixelBytes(at, PackColor(colours[i]), size);
      return;
    }
  }
  // Elsewhere the bank of the last pixel is kept while the column stays in
  // it: the stores and their bank selections are those of PutPixel, one by one.
  HeldBank held;
  for (uint16_t i = 0; i < count; ++i) {
    const int16_t row = int16_t(y + i);
    if (!InsideSurface(x, row)) continue;
    const uint32_t value = PackColor(colours[i]);
    const uint32_t linear = LinearAddress(x, row);
    if (uint8_t* pixel = HeldRow(held, linear, size)) {
      PutPixelBytes(pixel, value, size);
    } else {
      uint8_t bytes[4];
      std::memcpy(bytes, &value, 4);
      StoreBytes(linear, bytes, size);
    }
  }
}

int32_t Library::GetPixel(int16_t x, int16_t y) {
  if (!InsideSurface(x, y)) return -1;
  const uint32_t size = StoredPixelBytes(state().bitsPerPixel);
  if (size == 0) return -1;  // no pixel format to read in
  uint8_t bytes[4] = {};
  LoadBytes(LinearAddress(x, y), bytes, size);
  uint32_t stored;
  std::memcpy(&stored, bytes, 4);
  return int32_t(UnpackColor(stored));
}

// --- Detection and modes.

int16_t Library::DetectVesa() {
  platform::Memory& memory = machine_.memory();
  memory.Write(records_, state().vbeInfo.data(), state().vbeInfo.size());
  firmware::GetVbeControllerInfo(machine_, records_);
  memory.Read(records_, state().vbeInfo.data(), state().vbeInfo.size());
  return std::memcmp(state().vbeInfo.data(), "VESA", 4) == 0 ? -1 : 0;
}

uint32_t Library::GetVideoMemory() const {
  // The word counts 64 KB blocks, so 16 gives 1 MB. It comes from the block DetectVesa last saved;
  // no firmware request is made here.
  return uint32_t(WordAt(state().vbeInfo, vbe_info::kTotalMemory)) << 16;
}

void Library::SetPixelSize(int16_t code) {
  static constexpr struct {
    uint8_t shift;
    uint16_t bytes;
  } kSizes[] = {{0, 1}, {1, 2}, {1, 2}, {2, 4}};
  // An unknown code keeps the earlier size. Sprite and row transfers go by bytesPerPixel, set
  // here, while PutPixel and GetPixel go by bitsPerPixel, set in InitMode; neither method sets the
  // other's field.
  if (code < 0 || code > 3) return;
  state().pixelShift = kSizes[code].shift;
  state().bytesPerPixel = kSizes[code].bytes;
}

void Library::InitMode(uint16_t mode) {
  state().xOrigin = state().yOrigin = 0;
  state().displayXOrigin = state().displayYOrigin = 0;
  state().scrollX = state().scrollY = 0;

  if (mode == kBiosMode320x200) {
    if (firmware::GetVbeMode(machine_) != kBiosMode320x200)
      firmware::SetVideoMode(machine_, kBiosMode320x200);
    // windowShift keeps its old value in this mode: the 64000 bytes all lie in bank 0, whose
    // position is 0 at any shift.
    state().bytesPerLine = 320;
    state().width = 320;
    state().height = 200;
    state().bitsPerPixel = 8;
    state().pageCount = 0;
  } else {
    // The mode block uses the 256 bytes after the controller block, so records_ must have room for
    // both.
    platform::FarPtr block = records_ + 256;
    machine_.memory().Write(block, state().modeInfo.data(), state().modeInfo.size());
    firmware::GetVbeModeInfo(machine_, mode, block);
    machine_.memory().Read(block, state().modeInfo.data(), state().modeInfo.size());
    if (firmware::GetVbeMode(machine_) != mode) {
      firmware::SetVideoMode(machine_, kBiosMode640x480x16);
      firmware::SetVbeMode(machine_, mode);
    }
    state().bytesPerLine = WordAt(state().modeInfo, mode_info::kBytesPerScanLine);
    state().width = WordAt(state().modeInfo, mode_info::kXResolution);
    state().height = WordAt(state().modeInfo, mode_info::kYResolution);
    state().bitsPerPixel = state().modeInfo[mode_info::kBitsPerPixel];
    state().pageCount = state().modeInfo[mode_info::kNumberOfImagePages];
    state().windowShift = WindowShiftFor(WordAt(state().modeInfo, mode_info::kWinGranularity));
  }

  // The screen's own geometry, from which SetDrawPage and ScreenView restore it when width and
  // height describe an EMS surface.
  state().savedWidth = state().width;
  state().savedHeight = state().height;
  state().modeHeight = state().height;
  state().savedBytesPerLine = state().bytesPerLine;

  mouse_driver::SetEventHandler(machine_, mouse_driver::kAllEvents, mouseHandlerEntry_);
  mouse_driver::SetHorizontalRange(machine_, 0, state().width);
  mouse_driver::SetVerticalRange(machine_, 0, state().height);

  state().surfaceSegment = kScreenSegment;
  state().emsBank = kNoEmsBank;
  memory_driver::EmsAnswer frame = memory_driver::GetPageFrame(machine_);
  if (frame.status == 0) state().emsFrame = frame.value;

  BuildPointerImage();
}

// --- The current surface.

void Library::SetDrawPage(int16_t page) {
  // Only the low byte counts, and as a signed number: 257 asks for page 1, while 200 becomes -56
  // and then page 0.
  int16_t chosen = int8_t(page & 0xFF);
  if (chosen > state().pageCount) chosen = state().pageCount;
  if (chosen < 0) chosen = 0;
  // A page whose origin would wrap round 16 bits would be drawn over another.
  if (!PageLinesFit16Bits(chosen)) return;
  state().surfaceSegment = kScreenSegment;
  state().width = state().savedWidth;
  state().height = state().savedHeight;
  state().bytesPerLine = state().savedBytesPerLine;
  state().drawPage = chosen;
  // height must already be the screen's again, since an EMS surface may have changed it. Page 2 at
  // 480 lines starts at 960.
  state().yOrigin = int16_t(chosen * state().height);
  state().xOrigin = 0;
}

void Library::SetEmsSurface(uint16_t handle, int16_t width, int16_t height) {
  memory_driver::EmsAnswer frame = memory_driver::GetPageFrame(machine_);
  // On an error the current surface stays as it was.
  if (frame.status != 0) return;
  state().surfaceSegment = frame.value;
  state().emsSurfaceHandle = handle;
  // Another handle's pages may be in the frame, so the next access to this surface has to map its
  // bank.
  state().emsBank = kNoEmsBank;
  state().xOrigin = state().yOrigin = 0;
  state().width = uint16_t(width);
  // pixelShift comes from SetPixelSize, which has to be called first: 320 pixels at shift 1 make a
  // line of 640 bytes.
  state().bytesPerLine = uint16_t(uint16_t(width) << state().pixelShift);
  state().height = uint16_t(height);
}

}  // namespace dravik13::video
