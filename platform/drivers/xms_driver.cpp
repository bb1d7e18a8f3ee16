#include "platform/drivers/xms_driver.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/machine.h"
#include "platform/memory_map.h"

namespace dravik13::platform {

namespace {

constexpr uint16_t kMaxKbIn16Bits = 0xFFFF;
// Blocks are reported as living above the first megabyte and the 64 KB after it.
constexpr uint64_t kFirstBlockAddress = 0x110000;

uint16_t Clamp16(uint32_t value) { return uint16_t(std::min<uint32_t>(value, kMaxKbIn16Bits)); }

// A conventional address from the record's offset field, without the 1 MB wrap.
uint32_t UnwrappedLinear(uint32_t segmentOffset) {
  return (segmentOffset >> 16) * 16 + (segmentOffset & 0xFFFF);
}

}  // namespace

XmsDriver::XmsDriver(const XmsConfig& config) : config_(config), blocks_(config.handleCount) {}

XmsDriver::~XmsDriver() = default;

FarPtr XmsDriver::Entry() { return FarPtr{driver_segments::kXms, kEntryOffset}; }

void XmsDriver::Attach(Machine& machine) {
  machine_ = &machine;
  if (!config_.installed) return;
  machine.InstallInterrupt(0x2F, FarPtr{driver_segments::kXms, kMultiplexOffset},
                           [this](Cpu& cpu) { Multiplex(cpu); });
  machine.InstallEntry(Entry(), [this](Cpu& cpu) { Serve(cpu); });
}

// Interrupt 2Fh: 4300h asks whether the driver is there, 4310h for its entry.
// Other multiplex requests are not ours and change nothing.
void XmsDriver::Multiplex(Cpu& cpu) {
  if (cpu.ax() == 0x4300) {
    cpu.set_al(kInstalled);
  } else if (cpu.ax() == 0x4310) {
    cpu.es = Entry().segment;
    cpu.set_bx(Entry().offset);
  }
}

// Most functions answer AX = 1 for success, or AX = 0 with the error in BL.
// Those that return a value in AX set it themselves and report success in BL.
void XmsDriver::Serve(Cpu& cpu) {
  enum class Answer { SuccessWord, ValueInAx, ValueAndStatus };
  struct Function {
    uint8_t number;
    XmsStatus (XmsDriver::*serve)(Cpu&);
    Answer answer;
  };
  static constexpr Function kFunctions[] = {
      {0x00, &XmsDriver::GetVersion, Answer::ValueInAx},
      {0x01, &XmsDriver::NoHighMemoryArea, Answer::SuccessWord},
      {0x02, &XmsDriver::NoHighMemoryArea, Answer::SuccessWord},
      {0x08, &XmsDriver::QueryFree, Answer::ValueAndStatus},
      {0x09, &XmsDriver::Allocate, Answer::SuccessWord},
      {0x0A, &XmsDriver::Free, Answer::SuccessWord},
      {0x0B, &XmsDriver::Move, Answer::SuccessWord},
      {0x0E, &XmsDriver::HandleInformation, Answer::SuccessWord},
      {0x88, &XmsDriver::QueryAnyFree, Answer::ValueAndStatus},
      {0x89, &XmsDriver::AllocateAny, Answer::SuccessWord},
      {0x8E, &XmsDriver::HandleInformationAny, Answer::SuccessWord},
  };
  const Function* function =
      std::find_if(std::begin(kFunctions), std::end(kFunctions),
                   [&cpu](const Function& f) { return f.number == cpu.ah(); });
  XmsStatus status = XmsStatus::NotImplemented;
  Answer answer = Answer::SuccessWord;
  if (function != std::end(kFunctions)) {
    status = (this->*function->serve)(cpu);
    answer = function->answer;
  }
  if (status != XmsStatus::Success) {
    cpu.set_ax(0);
    cpu.set_bl(uint8_t(status));
  } else if (answer == Answer::SuccessWord) {
    cpu.set_ax(1);
  } else if (answer == Answer::ValueAndStatus) {
    cpu.set_bl(0);
  }
}

XmsStatus XmsDriver::GetVersion(Cpu& cpu) {
  cpu.set_ax(kVersion);
  cpu.set_bx(kRevision);
  cpu.set_dx(0);  // no high memory area
  return XmsStatus::Success;
}

XmsStatus XmsDriver::NoHighMemoryArea(Cpu&) { return XmsStatus::HmaDoesNotExist; }

// AX = largest free block, DX = all free memory, in KB. The pool is not
// fragmented, so the two are the same.
XmsStatus XmsDriver::QueryFree(Cpu& cpu) {
  uint32_t free = FreeKb();
  cpu.set_ax(Clamp16(free));
  cpu.set_dx(Clamp16(free));
  return free == 0 ? XmsStatus::AllMemoryAllocated : XmsStatus::Success;
}

// EAX = largest free block, EDX = all free memory in KB, ECX = the highest
// address of the memory the driver manages.
XmsStatus XmsDriver::QueryAnyFree(Cpu& cpu) {
  uint32_t free = FreeKb();
  cpu.eax = free;
  cpu.edx = free;
  uint64_t highest = kFirstBlockAddress + uint64_t(config_.totalKb) * 1024 - 1;
  cpu.ecx = uint32_t(std::min<uint64_t>(highest, 0xFFFFFFFF));
  return free == 0 ? XmsStatus::AllMemoryAllocated : XmsStatus::Success;
}

XmsStatus XmsDriver::Allocate(Cpu& cpu) { return AllocateKb(cpu, cpu.dx()); }

XmsStatus XmsDriver::AllocateAny(Cpu& cpu) { return AllocateKb(cpu, cpu.edx); }

// A block of 0 KB is allowed: it takes a handle and no memory.
XmsStatus XmsDriver::AllocateKb(Cpu& cpu, uint32_t kb) {
  if (kb > FreeKb()) return XmsStatus::AllMemoryAllocated;
  auto free = std::find_if(blocks_.begin(), blocks_.end(),
                           [](const std::optional<Block>& block) { return !block; });
  if (free == blocks_.end()) return XmsStatus::NoHandlesLeft;
  // A configuration larger than the host can back fails here, not in the program.
  Block block;
  try {
    block.bytes.assign(size_t(kb) * 1024, 0);
  } catch (const std::bad_alloc&) {
    return XmsStatus::AllMemoryAllocated;
  }
  block.kb = kb;
  *free = std::move(block);
  allocatedKb_ += kb;
  cpu.set_dx(uint16_t(free - blocks_.begin() + 1));
  return XmsStatus::Success;
}

XmsStatus XmsDriver::Free(Cpu& cpu) {
  Block* block = FindBlock(cpu.dx());
  if (!block) return XmsStatus::InvalidHandle;
  allocatedKb_ -= block->kb;
  blocks_[cpu.dx() - 1].reset();
  return XmsStatus::Success;
}

// BH = lock count (blocks are never locked), BL = free handles, DX = size in KB.
XmsStatus XmsDriver::HandleInformation(Cpu& cpu) {
  Block* block = FindBlock(cpu.dx());
  if (!block) return XmsStatus::InvalidHandle;
  cpu.set_bh(0);
  cpu.set_bl(uint8_t(std::min<uint16_t>(FreeHandles(), 0xFF)));
  cpu.set_dx(Clamp16(block->kb));
  return XmsStatus::Success;
}

// The 3.0 form: BH = lock count, CX = free handles, EDX = size in KB.
XmsStatus XmsDriver::HandleInformationAny(Cpu& cpu) {
  Block* block = FindBlock(cpu.dx());
  if (!block) return XmsStatus::InvalidHandle;
  cpu.set_bh(0);
  cpu.set_cx(FreeHandles());
  cpu.edx = block->kb;
  return XmsStatus::Success;
}

// DS:SI = the move record. Both ends are checked before a byte moves: the
// handles first, then the length and offsets.
XmsStatus XmsDriver::Move(Cpu& cpu) {
  XmsMoveRecord record = ReadXmsMoveRecord(machine_->memory(), FarPtr{cpu.ds, cpu.si()});
  if (record.sourceHandle != 0 && !FindBlock(record.sourceHandle))
    return XmsStatus::InvalidSourceHandle;
  if (record.destinationHandle != 0 && !FindBlock(record.destinationHandle))
    return XmsStatus::InvalidDestinationHandle;
  MoveEnd source, destination;
  XmsStatus status =
      ResolveEnd(record.sourceHandle, record.sourceOffset, record.length,
                 XmsStatus::InvalidSourceHandle, XmsStatus::InvalidSourceOffset, source);
  if (status == XmsStatus::Success)
    status = ResolveEnd(record.destinationHandle, record.destinationOffset, record.length,
                        XmsStatus::InvalidDestinationHandle, XmsStatus::InvalidDestinationOffset,
                        destination);
  if (status == XmsStatus::Success) Copy(source, destination, record.length);
  return status;
}

// A length that no end of this kind could hold is an invalid length; one that
// fits but not from the given offset is an invalid offset. The comparisons are
// made as `length > size - offset`, so no sum can wrap. Conventional memory
// ends at 1 MB: there is no high memory area to run on into.
XmsStatus XmsDriver::ResolveEnd(uint16_t handle, uint32_t offset, uint32_t length,
                                XmsStatus badHandle, XmsStatus badOffset, MoveEnd& end) {
  uint64_t size = Memory::kSize;
  end = MoveEnd{nullptr, UnwrappedLinear(offset)};
  if (handle != 0) {
    end = MoveEnd{FindBlock(handle), offset};
    if (!end.block) return badHandle;
    size = end.block->bytes.size();
  }
  if (length > size) return XmsStatus::InvalidLength;
  if (end.offset > size - length) return badOffset;
  return XmsStatus::Success;
}

void XmsDriver::Copy(const MoveEnd& source, const MoveEnd& destination, uint32_t length) {
  if (length == 0) return;
  Memory& memory = machine_->memory();
  if (source.block && destination.block) {
    std::memmove(destination.block->bytes.data() + destination.offset,
                 source.block->bytes.data() + source.offset, length);
  } else if (source.block) {
    memory.WriteLinear(destination.offset, source.block->bytes.data() + source.offset, length);
  } else if (destination.block) {
    memory.ReadLinear(source.offset, destination.block->bytes.data() + destination.offset, length);
  } else {
    std::vector<uint8_t> staging(length);
    memory.ReadLinear(source.offset, staging.data(), length);
    memory.WriteLinear(destination.offset, staging.data(), length);
  }
}

XmsDriver::Block* XmsDriver::FindBlock(uint16_t handle) {
  if (handle == 0 || handle > blocks_.size() || !blocks_[handle - 1]) return nullptr;
  return &*blocks_[handle - 1];
}

uint16_t XmsDriver::FreeHandles() const {
  return uint16_t(std::count_if(blocks_.begin(), blocks_.end(),
                                [](const std::optional<Block>& block) { return !block; }));
}

}  // namespace dravik13::platform
