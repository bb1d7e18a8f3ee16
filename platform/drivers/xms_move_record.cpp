/*
 * Carries the 16-byte move record between emulated memory and the host struct, one field at a
 * time. Reader and writer must keep the same offsets. With `at` at offset FFFEh, `at + 4` wraps to
 * 0002h in the same segment.
 */
#include "platform/drivers/xms_move_record.h"

#include "platform/memory.h"

namespace dravik13::platform {

XmsMoveRecord ReadXmsMoveRecord(const Memory& memory, FarPtr at) {
  XmsMoveRecord record;
  record.length = memory.Read32(at);
  record.sourceHandle = memory.Read16(at + 4);
  record.sourceOffset = memory.Read32(at + 6);
  record.destinationHandle = memory.Read16(at + 10);
  record.destinationOffset = memory.Read32(at + 12);
  return record;
}

void WriteXmsMoveRecord(Memory& memory, FarPtr at, const XmsMoveRecord& record) {
  memory.Write32(at, record.length);
  memory.Write16(at + 4, record.sourceHandle);
  memory.Write32(at + 6, record.sourceOffset);
  memory.Write16(at + 10, record.destinationHandle);
  memory.Write32(at + 12, record.destinationOffset);
}

}  // namespace dravik13::platform
