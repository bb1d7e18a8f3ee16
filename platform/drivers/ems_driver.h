#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/drivers/ems_config.h"
#include "platform/far_ptr.h"

namespace dravik13::platform {

class Machine;
struct Cpu;

// The status byte the driver returns in AH, with the standard's numbers.
enum class EmsStatus : uint8_t {
  Success = 0x00,
  InternalError = 0x80,
  HardwareMalfunction = 0x81,
  Busy = 0x82,
  InvalidHandle = 0x83,
  UndefinedFunction = 0x84,
  NoHandlesLeft = 0x85,
  MapContextSaveError = 0x86,  // releasing a handle whose page map is still saved
  MorePagesThanExist = 0x87,
  MorePagesThanFree = 0x88,
  ZeroPagesAsked = 0x89,
  LogicalPageOutOfRange = 0x8A,
  PhysicalPageOutOfRange = 0x8B,
  SaveAreaFull = 0x8C,
  MapAlreadySaved = 0x8D,
  NoSavedMap = 0x8E,
  UndefinedSubfunction = 0x8F,
  HandleNameNotFound = 0xA0,
  HandleNameExists = 0xA1,
  AddressWrapsAt1MB = 0xA2,
  InvalidSourceArray = 0xA3,
  AccessDenied = 0xA4,
};

// The expanded-memory manager (LIM EMS 4.0, interrupt 67h).
//
// Expanded memory is host memory outside the 1 MB map: one buffer per handle,
// its logical pages side by side, so consecutive logical pages mapped into
// consecutive physical pages form one contiguous span. Mapping a page points the
// physical page's 16 KB memory slot straight at the logical page; an unmapped
// physical page is open bus.
class EmsDriver {
 public:
  static constexpr uint32_t kPageSize = 16 * 1024;
  static constexpr unsigned kFramePages = 4;
  static constexpr uint16_t kVersion = 0x40;  // 4.0, one decimal digit per nibble
  static constexpr uint16_t kUnmapPage = 0xFFFF;
  static constexpr uint16_t kHeaderNameOffset = 10;  // "EMMXXXX0" in the device header
  static constexpr uint16_t kEntryOffset = 0x0020;   // the 67h vector's offset
  static constexpr unsigned kMaxHandles = 255;       // handle 0 is the system's own

  explicit EmsDriver(const EmsConfig& config);
  ~EmsDriver();
  EmsDriver(const EmsDriver&) = delete;
  EmsDriver& operator=(const EmsDriver&) = delete;

  void Attach(Machine& machine);

  const EmsConfig& config() const { return config_; }

 private:
  struct Mapping {
    uint16_t handle;
    uint16_t logicalPage;
  };
  // What 47h keeps: the page frame's four mappings.
  using SavedFrame = std::array<std::optional<Mapping>, kFramePages>;
  struct Handle {
    std::vector<uint8_t> storage;  // logical page n at n * kPageSize
    std::optional<SavedFrame> savedFrame;
    uint16_t PageCount() const { return uint16_t(storage.size() / kPageSize); }
  };
  struct PhysicalPage {
    uint16_t segment;
    std::optional<Mapping> mapping;
  };

  void Serve(Cpu& cpu);
  EmsStatus Dispatch(Cpu& cpu);
  EmsStatus GetStatus(Cpu& cpu);
  EmsStatus GetPageFrame(Cpu& cpu);
  EmsStatus GetPageCounts(Cpu& cpu);
  EmsStatus AllocatePages(Cpu& cpu);
  EmsStatus MapPage(Cpu& cpu);
  EmsStatus ReleasePages(Cpu& cpu);
  EmsStatus GetVersion(Cpu& cpu);
  EmsStatus SavePageMap(Cpu& cpu);
  EmsStatus RestorePageMap(Cpu& cpu);
  EmsStatus GetHandleCount(Cpu& cpu);
  EmsStatus GetHandlePages(Cpu& cpu);
  EmsStatus GetMappableArray(Cpu& cpu);

  Handle* FindHandle(uint16_t number);
  uint16_t FreePages() const;
  void Map(unsigned physicalPage, std::optional<Mapping> mapping);
  void InstallDeviceHeader();
  void AddPhysicalPages();

  EmsConfig config_;
  Machine* machine_ = nullptr;
  std::array<std::unique_ptr<Handle>, kMaxHandles> handles_;
  std::vector<PhysicalPage> physicalPages_;  // 0..3 the frame, then the extra pages
  uint16_t allocatedPages_ = 0;
};

}  // namespace dravik13::platform
