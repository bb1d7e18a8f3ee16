#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/registers.h"
#include "platform/result.h"

namespace dravik13::platform {
class Machine;
}

namespace dravik13::ems {

// One entry of the driver's mappable physical address array (function 5800h).
struct MappablePageEntry {
  uint16_t segment;
  uint16_t physicalPage;
};
static_assert(sizeof(MappablePageEntry) == 4);

constexpr uint32_t kPageBytes = 16384;

// The expanded-memory manager: one operation per driver request, each checking
// the driver's status and handing one result back. A failed request never
// returns to the caller: the program ends with "EMM:Critical Error" (or
// "Error:Out of expanded memory" for an allocation) after the graphics have
// been shut down, as platform::ProgramEnd(platform::kExitFatal).
//
// Every request goes through the manager's own input and output register
// records; a field that a request does not set keeps what the previous request
// left there, as the driver saw it.
//
// Arguments are taken by value, so literals serve; none is changed.
class Manager {
 public:
  // `machine` must outlive the manager.
  explicit Manager(platform::Machine& machine);
  Manager(const Manager&) = delete;
  Manager& operator=(const Manager&) = delete;

  // The graphics services hook their shut-down in here, so a fatal exit leaves
  // the display readable. Without a hook the manager sets 80x25 text mode itself.
  void SetShutdown(std::function<void()> shutdown) { shutdown_ = std::move(shutdown); }

  // -1 when an "EMMXXXX0" driver owns interrupt 67h, else 0. Calls no driver
  // function, so it is safe without a driver; call it before any other.
  int16_t EmsPresent();
  // The segment of the page frame: four 16 KB physical pages, 0 to 3.
  uint16_t EmsPageFrame();
  // How many mappable physical pages the driver has (function 5801h).
  int16_t EmsMappableCount();
  // The driver fills the caller's array of MappablePageEntry (4 bytes each,
  // EmsMappableCount of them) at segment:offset in conventional memory.
  void EmsGetMappableArray(uint16_t offset, uint16_t segment);
  // A block of byteCount / 16384 + 1 pages of 16 KB; returns its handle.
  // Fatal "Error:Out of expanded memory" when the driver has too few.
  uint16_t EmsAllocate(uint32_t byteCount);
  // The same request; a refusal comes back as its line, the program running.
  platform::Result<uint16_t> TryEmsAllocate(uint32_t byteCount);
  // Frees the block; the handle means nothing afterwards.
  void EmsRelease(uint16_t handle);
  // The same request, a refusal given back instead of ending the program.
  platform::Status TryEmsRelease(uint16_t handle);
  // Shows the block's logical page (16 KB units from 0) at the physical page
  // (0 to 3 in the frame).
  void EmsMapPage(uint16_t handle, uint16_t physicalPage, uint16_t logicalPage);
  // The driver's version, 4.0 for LIM 4.0.
  float EmsVersion();
  // All pages and the pages not yet allocated, 16 KB each.
  uint16_t EmsTotalPages();
  uint16_t EmsFreePages();
  // Keeps the mapping of the page frame under the handle (function 47h) and
  // puts it back (48h), for code that maps pages behind another user's back.
  void EmsSavePageMap(uint16_t handle);
  void EmsRestorePageMap(uint16_t handle);

  // The common failure exit: shut down, "EMM:Critical Error", the program ends.
  [[noreturn]] void EmsFail();

  const platform::RegisterRecord& inputRecord() const { return in_; }
  const platform::RegisterRecord& outputRecord() const { return out_; }

 private:
  // Asks for the pages; the line a refusal ends with, or nothing (handle in DX).
  std::optional<std::string_view> AllocatePages(uint32_t byteCount);
  void CallDriver();
  uint8_t Status() const { return platform::High(out_.ax); }
  void FailUnlessAxIsZero();
  void FailUnlessAhIsZero();
  [[noreturn]] void EndWith(std::string_view message);

  platform::Machine& machine_;
  platform::RegisterRecord in_;
  platform::RegisterRecord out_;
  std::function<void()> shutdown_;
};

}  // namespace dravik13::ems
