#pragma once

#include <cstdint>
#include <optional>

#include "platform/drivers/dos_error.h"

namespace dravik13::platform {

class Memory;

// Conventional memory as DOS hands it out: a chain of memory control blocks
// kept in the memory itself, so a program that overwrites one is caught the
// way DOS catches it. Each block is one paragraph of header, then the block:
//
//   offset 0   'M', or 'Z' for the last block of the chain
//   offset 1   owner: the PSP segment, 0 while the block is free
//   offset 3   the block's size in paragraphs, the header not counted
//   offset 8   the owner's name (unused here)
//
// The chain starts with the program's own block (its PSP) and ends where
// video memory begins. Free blocks are taken first-fit; neighbouring free
// blocks are joined as the chain is walked.
class DosMemory {
 public:
  DosMemory(Memory& memory, uint16_t pspSegment, uint16_t pspParagraphs, uint16_t end);

  // Writes the chain: the program's block, then one free block up to `end`.
  void Initialise();
  // The segment of a new block of `paragraphs`; on failure `largestFree`
  // holds the biggest block that could be had.
  DosResult<uint16_t> Allocate(uint16_t paragraphs, uint16_t& largestFree);
  DosError Free(uint16_t blockSegment);
  // Grows or shrinks a block in place; on failure `largestFree` holds the
  // biggest size it could have.
  DosError Resize(uint16_t blockSegment, uint16_t paragraphs, uint16_t& largestFree);

 private:
  struct Header {
    uint16_t segment;  // of the header itself
    char kind;
    uint16_t owner;
    uint16_t size;
    uint32_t Next() const { return uint32_t(segment) + 1 + size; }
  };

  std::optional<Header> ReadHeader(uint16_t segment) const;
  void WriteHeader(const Header& header);
  // Joins the free blocks that follow `header` into it.
  DosError JoinFollowingFree(Header& header);
  void Split(Header& header, uint16_t paragraphs);
  // The header whose block starts at `blockSegment`.
  DosResult<Header> FindBlock(uint16_t blockSegment) const;

  Memory& memory_;
  uint16_t pspSegment_;
  uint16_t pspParagraphs_;
  uint16_t end_;
};

}  // namespace dravik13::platform
