/*
 * Walks and edits a chain of block headers that lives in the program's memory; no copy of it is
 * kept here. A walk starts at the paragraph before the PSP and goes on through ReadHeader, which
 * stops it at a damaged header. Allocate and Resize first join a block with the free ones after
 * it, then cut it to size with Split. Initialise has to run first, since the others read what it
 * writes.
 */
#include "platform/drivers/dos_memory.h"

#include <algorithm>

#include "platform/memory.h"

namespace dravik13::platform {

namespace {

constexpr char kMiddle = 'M';
constexpr char kLast = 'Z';
constexpr uint16_t kFree = 0;

}  // namespace

DosMemory::DosMemory(Memory& memory, uint16_t pspSegment, uint16_t pspParagraphs, uint16_t end)
    : memory_(memory), pspSegment_(pspSegment), pspParagraphs_(pspParagraphs), end_(end) {}

void DosMemory::Initialise() {
  uint16_t first = uint16_t(pspSegment_ - 1);
  Header program{first, kMiddle, pspSegment_, pspParagraphs_};
  WriteHeader(program);
  // With the PSP at 1000h, 100h paragraphs and an end of A000h, the first header is at 0FFFh, the
  // free one at 1100h with size 8EFFh, and its Next() is exactly A000h.
  uint16_t rest = uint16_t(program.Next());
  WriteHeader(Header{rest, kLast, kFree, uint16_t(end_ - rest - 1)});
}

std::optional<DosMemory::Header> DosMemory::ReadHeader(uint16_t segment) const {
  Header header{segment, char(memory_.Read8(FarPtr{segment, 0})),
                memory_.Read16(FarPtr{segment, 1}), memory_.Read16(FarPtr{segment, 3})};
  if (header.kind != kMiddle && header.kind != kLast) return std::nullopt;
  if (header.Next() > end_) return std::nullopt;
  // A middle block needs another header before `end_`. Next() is also past the block's own
  // segment, so a walk moves forward and ends.
  if (header.kind == kMiddle && header.Next() >= end_) return std::nullopt;
  return header;
}

void DosMemory::WriteHeader(const Header& header) {
  memory_.Write8(FarPtr{header.segment, 0}, uint8_t(header.kind));
  memory_.Write16(FarPtr{header.segment, 1}, header.owner);
  memory_.Write16(FarPtr{header.segment, 3}, header.size);
}

DosError DosMemory::JoinFollowingFree(Header& header) {
  while (header.kind == kMiddle) {
    std::optional<Header> next = ReadHeader(uint16_t(header.Next()));
    if (!next) return DosError::kMemoryBlocksDestroyed;
    if (next->owner != kFree) break;
    // The swallowed header's paragraph becomes usable too: 4 paragraphs followed by a free 5 make
    // 10. Its kind is taken over so the chain still ends when the last block is swallowed.
    header.size = uint16_t(header.size + 1 + next->size);
    header.kind = next->kind;
  }
  WriteHeader(header);
  return DosError::kNone;
}

// Needs `paragraphs` no larger than the block. Cutting 10 to 4 leaves a free 5, one paragraph
// going to its header; cutting 10 to 9 leaves a free block of size 0. The caller still has to
// write `header`.
void DosMemory::Split(Header& header, uint16_t paragraphs) {
  if (header.size == paragraphs) return;
  Header rest{uint16_t(header.segment + 1 + paragraphs), header.kind, kFree,
              uint16_t(header.size - paragraphs - 1)};
  WriteHeader(rest);
  header.kind = kMiddle;
  header.size = paragraphs;
}

DosResult<uint16_t> DosMemory::Allocate(uint16_t paragraphs, uint16_t& largestFree) {
  largestFree = 0;
  uint32_t segment = uint16_t(pspSegment_ - 1);
  for (;;) {
    std::optional<Header> header = ReadHeader(uint16_t(segment));
    if (!header) return DosError::kMemoryBlocksDestroyed;
    if (header->owner == kFree) {
      if (DosError error = JoinFollowingFree(*header); error != DosError::kNone) return error;
      if (header->size >= paragraphs) {
        Split(*header, paragraphs);
        header->owner = pspSegment_;
        WriteHeader(*header);
        return uint16_t(header->segment + 1);
      }
      // A request for FFFFh paragraphs, which no block can meet, thus reports the biggest free
      // block after joining.
      largestFree = std::max(largestFree, header->size);
    }
    if (header->kind == kLast) return DosError::kInsufficientMemory;
    segment = header->Next();
  }
}

DosResult<DosMemory::Header> DosMemory::FindBlock(uint16_t blockSegment) const {
  uint32_t segment = uint16_t(pspSegment_ - 1);
  for (;;) {
    std::optional<Header> header = ReadHeader(uint16_t(segment));
    if (!header) return DosError::kMemoryBlocksDestroyed;
    if (header->segment + 1u == blockSegment) return *header;
    if (header->kind == kLast || header->segment + 1u > blockSegment)
      return DosError::kInvalidMemoryBlock;
    segment = header->Next();
  }
}

DosError DosMemory::Free(uint16_t blockSegment) {
  DosResult<Header> found = FindBlock(blockSegment);
  if (!found.ok()) return found.error;
  // Free neighbours stay separate until an Allocate or Resize reaches them.
  found.value.owner = kFree;
  WriteHeader(found.value);
  return DosError::kNone;
}

DosError DosMemory::Resize(uint16_t blockSegment, uint16_t paragraphs, uint16_t& largestFree) {
  DosResult<Header> found = FindBlock(blockSegment);
  if (!found.ok()) return found.error;
  Header header = found.value;
  uint16_t owner = header.owner;
  uint16_t oldSize = header.size;
  header.owner = kFree;  // joined with the free blocks after it, then taken back
  if (DosError error = JoinFollowingFree(header); error != DosError::kNone) return error;
  header.owner = owner;
  DosError result = DosError::kNone;
  if (header.size < paragraphs) {
    largestFree = header.size;
    result = DosError::kInsufficientMemory;
    // Growing 4 to 20 with a free 5 behind it reports 10, and Split then cuts the block back to 4.
    paragraphs = oldSize;  // a block that cannot grow stays as it was
  }
  Split(header, paragraphs);
  WriteHeader(header);
  return result;
}

}  // namespace dravik13::platform
