/*
 * Reads and writes the image size tables inside an extended-memory block. The public methods turn
 * a handle or slot into a byte offset, and the private ones carry one or two words between that
 * offset and a small conventional buffer. That buffer is shared by all transfers, so a value must
 * be taken out of it before the next transfer starts.
 */
#include "gfx/image_size_tables.h"

#include "platform/machine.h"
#include "video/library.h"

namespace dravik13::gfx {

namespace {

// The entry of handle 3 starts at 4100 + 12 = 4112, with the height word there and the width word
// at 4114.
constexpr uint32_t kEmsSizes = 4100;  // 4 bytes an entry: height - 1, width - 1
constexpr uint32_t kSlots = 5124;     // 2 bytes an entry
constexpr uint32_t kXmsWidths = 5636;
constexpr uint32_t kXmsHeights = 6148;
constexpr uint32_t kTablesEnd = kXmsHeights + 2 * 256;
// The block is asked for with 65536 bytes; every entry lies well inside it.
static_assert(kTablesEnd <= 65536);
// Each table must begin where the one before it ends: 4100 + 1024 = 5124, 5124 + 512 = 5636, 5636
// + 512 = 6148.
static_assert(kEmsSizes + 4 * 256 == kSlots && kSlots + 2 * 256 == kXmsWidths &&
              kXmsWidths + 2 * 256 == kXmsHeights);

// Negative slots are folded in as well: slot -1 is FFFFh as a word and uses entry 255.
uint32_t Entry(uint16_t handleOrSlot) { return uint8_t(handleOrSlot); }

// Packs the segment above the offset instead of computing a flat address: 2000h:0010h becomes
// 20000010h.
uint32_t Linear32(platform::FarPtr at) { return uint32_t(at.segment) << 16 | at.offset; }

}  // namespace

ImageSizeTables::ImageSizeTables(video::Library& library, DosRequests& dos, uint16_t xmsHandle)
    : library_(library), dos_(dos), xmsHandle_(xmsHandle), buffer_(dos, 4) {}

void ImageSizeTables::SetEmsSize(uint16_t handle, Size size) {
  Put(kEmsSizes + 4 * Entry(handle), uint16_t(size.heightMinus1), uint16_t(size.widthMinus1));
}

std::optional<ImageSizeTables::Size> ImageSizeTables::EmsSize(uint16_t handle) {
  // The EMS table keeps the height first.
  std::optional<WordPair> stored = GetWordPair(kEmsSizes + 4 * Entry(handle));
  if (!stored) return std::nullopt;
  return Size{int16_t(stored->second), int16_t(stored->first)};
}

void ImageSizeTables::SetSlotHandle(int16_t slot, uint16_t handle) {
  Put(kSlots + 2 * Entry(uint16_t(slot)), handle);
}

std::optional<uint16_t> ImageSizeTables::SlotHandle(int16_t slot) {
  return GetWord(kSlots + 2 * Entry(uint16_t(slot)));
}

void ImageSizeTables::SetXmsSize(uint16_t handle, Size size) {
  Put(kXmsWidths + 2 * Entry(handle), uint16_t(size.widthMinus1));
  Put(kXmsHeights + 2 * Entry(handle), uint16_t(size.heightMinus1));
}

std::optional<ImageSizeTables::Size> ImageSizeTables::XmsSize(uint16_t handle) {
  std::optional<uint16_t> width = GetWord(kXmsWidths + 2 * Entry(handle));
  std::optional<uint16_t> height = GetWord(kXmsHeights + 2 * Entry(handle));
  // The two words come from separate transfers, and half a size is of no use, so either failure
  // means no entry.
  if (!width || !height) return std::nullopt;
  return Size{int16_t(*width), int16_t(*height)};
}

void ImageSizeTables::Put(uint32_t offset, uint16_t first, std::optional<uint16_t> second) {
  // Handle 0 would make the driver write to a conventional address instead.
  if (xmsHandle_ == 0 || !buffer_.valid()) return;
  platform::Memory& memory = dos_.machine().memory();
  memory.Write16(buffer_.at(0), first);
  if (second) memory.Write16(buffer_.at(2), *second);
  library_.XmsPut(xmsHandle_, Linear32(buffer_.at()), second ? 4 : 2, offset);
}

std::optional<uint16_t> ImageSizeTables::GetWord(uint32_t offset) {
  if (xmsHandle_ == 0 || !buffer_.valid()) return std::nullopt;
  // A zero result counts as a failed transfer, and the buffer is then not read, since it may still
  // hold an earlier value.
  if (library_.XmsGet(xmsHandle_, Linear32(buffer_.at()), 2, offset) == 0) return std::nullopt;
  return dos_.machine().memory().Read16(buffer_.at(0));
}

std::optional<ImageSizeTables::WordPair> ImageSizeTables::GetWordPair(uint32_t offset) {
  if (xmsHandle_ == 0 || !buffer_.valid()) return std::nullopt;
  if (library_.XmsGet(xmsHandle_, Linear32(buffer_.at()), 4, offset) == 0) return std::nullopt;
  platform::Memory& memory = dos_.machine().memory();
  return WordPair{memory.Read16(buffer_.at(0)), memory.Read16(buffer_.at(2))};
}

}  // namespace dravik13::gfx
