#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/far_ptr.h"

namespace dravik13::platform {

class Memory;

// The Extended Memory Move Structure that function 0Bh reads at DS:SI.
//
//   offset  width  field
//      0     32    length in bytes
//      4     16    source handle; 0 = conventional memory
//      6     32    source offset in the block; with handle 0 a real-mode
//                  address, offset in the low word, segment in the high word
//     10     16    destination handle; 0 = conventional memory
//     12     32    destination offset, the same rule
#pragma pack(push, 1)
struct XmsMoveRecord {
  uint32_t length = 0;
  uint16_t sourceHandle = 0;
  uint32_t sourceOffset = 0;
  uint16_t destinationHandle = 0;
  uint32_t destinationOffset = 0;
};
#pragma pack(pop)
static_assert(sizeof(XmsMoveRecord) == 16);
static_assert(offsetof(XmsMoveRecord, sourceHandle) == 4);
static_assert(offsetof(XmsMoveRecord, sourceOffset) == 6);
static_assert(offsetof(XmsMoveRecord, destinationHandle) == 10);
static_assert(offsetof(XmsMoveRecord, destinationOffset) == 12);

// A conventional-memory address as the record holds it.
constexpr uint32_t XmsRealModeAddress(FarPtr at) { return uint32_t(at.segment) << 16 | at.offset; }

// The record as it lies in the 1 MB memory (its offsets wrap inside the segment).
XmsMoveRecord ReadXmsMoveRecord(const Memory& memory, FarPtr at);
void WriteXmsMoveRecord(Memory& memory, FarPtr at, const XmsMoveRecord& record);

}  // namespace dravik13::platform
