#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/drivers/xms_config.h"
#include "platform/drivers/xms_move_record.h"
#include "platform/far_ptr.h"

namespace dravik13::platform {

class Machine;
struct Cpu;

// The error code the driver returns in BL (with AX = 0), with the standard's numbers.
enum class XmsStatus : uint8_t {
  Success = 0x00,
  NotImplemented = 0x80,
  HmaDoesNotExist = 0x90,
  AllMemoryAllocated = 0xA0,
  NoHandlesLeft = 0xA1,
  InvalidHandle = 0xA2,
  InvalidSourceHandle = 0xA3,
  InvalidSourceOffset = 0xA4,
  InvalidDestinationHandle = 0xA5,
  InvalidDestinationOffset = 0xA6,
  InvalidLength = 0xA7,
  InvalidOverlap = 0xA8,
  ParityError = 0xA9,
  BlockNotLocked = 0xAA,
  BlockLocked = 0xAB,
};

// The extended-memory driver (XMS 3.0): found through interrupt 2Fh, then far
// calls to its entry with the function in AH.
//
// Each block is its own host buffer; moves copy between blocks and the 1 MB
// memory (whatever its slots show: RAM, the video window, the EMS frame).
// Overlapping moves copy as if through a buffer, in either direction. Odd
// lengths are accepted. There is no high memory area.
class XmsDriver {
 public:
  static constexpr uint16_t kMultiplexOffset = 0x0000;  // the 2Fh hook
  static constexpr uint16_t kEntryOffset = 0x0010;      // the far entry
  static constexpr uint16_t kVersion = 0x0300;
  static constexpr uint16_t kRevision = 0x0100;
  static constexpr uint8_t kInstalled = 0x80;

  explicit XmsDriver(const XmsConfig& config);
  ~XmsDriver();
  XmsDriver(const XmsDriver&) = delete;
  XmsDriver& operator=(const XmsDriver&) = delete;

  void Attach(Machine& machine);

  static FarPtr Entry();
  const XmsConfig& config() const { return config_; }

 private:
  struct Block {
    std::vector<uint8_t> bytes;
    uint32_t kb = 0;
  };
  // One end of a move: a block's bytes, or a linear range below 1 MB.
  struct MoveEnd {
    Block* block = nullptr;
    uint32_t offset = 0;  // in the block, or the linear address
  };

  void Multiplex(Cpu& cpu);
  void Serve(Cpu& cpu);
  XmsStatus GetVersion(Cpu& cpu);
  XmsStatus NoHighMemoryArea(Cpu& cpu);
  XmsStatus QueryFree(Cpu& cpu);
  XmsStatus Allocate(Cpu& cpu);
  XmsStatus AllocateAny(Cpu& cpu);
  XmsStatus Free(Cpu& cpu);
  XmsStatus Move(Cpu& cpu);
  XmsStatus HandleInformation(Cpu& cpu);
  XmsStatus QueryAnyFree(Cpu& cpu);
  XmsStatus HandleInformationAny(Cpu& cpu);

  XmsStatus AllocateKb(Cpu& cpu, uint32_t kb);
  XmsStatus ResolveEnd(uint16_t handle, uint32_t offset, uint32_t length, XmsStatus badHandle,
                       XmsStatus badOffset, MoveEnd& end);
  void Copy(const MoveEnd& source, const MoveEnd& destination, uint32_t length);
  Block* FindBlock(uint16_t handle);
  uint32_t FreeKb() const { return config_.totalKb - allocatedKb_; }
  uint16_t FreeHandles() const;

  XmsConfig config_;
  Machine* machine_ = nullptr;
  std::vector<std::optional<Block>> blocks_;  // handle n is blocks_[n - 1]
  uint32_t allocatedKb_ = 0;
};

}  // namespace dravik13::platform
