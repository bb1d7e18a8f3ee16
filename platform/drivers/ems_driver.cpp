#include "platform/drivers/ems_driver.h"

#include <algorithm>
#include <new>
#include <string_view>

#include "platform/machine.h"
#include "platform/memory_map.h"

namespace dravik13::platform {

namespace {

constexpr std::string_view kDeviceName = "EMMXXXX0";

bool IsUsableExtraSegment(uint16_t segment) {
  bool pageAligned = segment % (EmsDriver::kPageSize >> 4) == 0;
  bool inFrame =
      segment >= segments::kEmsFrame &&
      segment < segments::kEmsFrame + EmsDriver::kFramePages * (EmsDriver::kPageSize >> 4);
  return pageAligned && !inFrame && segment >= segments::kVesaWindow && segment < segments::kBios;
}

unsigned SlotOfSegment(uint16_t segment) { return Memory::SlotOf(uint32_t(segment) << 4); }

}  // namespace

EmsDriver::EmsDriver(const EmsConfig& config) : config_(config) {
  // Handle 0 belongs to the system and starts with no pages.
  handles_[0] = std::make_unique<Handle>();
}

EmsDriver::~EmsDriver() = default;

void EmsDriver::Attach(Machine& machine) {
  machine_ = &machine;
  if (!config_.installed) return;
  AddPhysicalPages();
  for (unsigned page = 0; page < physicalPages_.size(); ++page) Map(page, std::nullopt);
  InstallDeviceHeader();
  machine.InstallInterrupt(0x67, FarPtr{driver_segments::kEms, kEntryOffset},
                           [this](Cpu& cpu) { Serve(cpu); });
}

// The frame's pages are 0 to 3; configured extra pages follow. A segment that is
// not a free 16 KB page above the video window (misaligned, inside the frame,
// in the BIOS, or given twice) is left out.
void EmsDriver::AddPhysicalPages() {
  for (unsigned page = 0; page < kFramePages; ++page)
    physicalPages_.push_back({uint16_t(segments::kEmsFrame + page * (kPageSize >> 4)), {}});
  for (uint16_t segment : config_.extraMappableSegments) {
    bool taken =
        std::any_of(physicalPages_.begin(), physicalPages_.end(),
                    [segment](const PhysicalPage& page) { return page.segment == segment; });
    if (IsUsableExtraSegment(segment) && !taken) physicalPages_.push_back({segment, {}});
  }
}

// A character-device header: next driver FFFF:FFFFh, attributes, strategy and
// interrupt entries, then the eight-character device name programs look for.
void EmsDriver::InstallDeviceHeader() {
  Memory& memory = machine_->memory();
  FarPtr header{driver_segments::kEms, 0};
  memory.Write32(header, 0xFFFFFFFF);
  memory.Write16(header + 4, 0x8000);
  memory.Write16(header + 6, kEntryOffset);
  memory.Write16(header + 8, kEntryOffset);
  memory.Write(header + kHeaderNameOffset, kDeviceName.data(), kDeviceName.size());
}

void EmsDriver::Serve(Cpu& cpu) { cpu.set_ah(uint8_t(Dispatch(cpu))); }

EmsStatus EmsDriver::Dispatch(Cpu& cpu) {
  struct Function {
    uint8_t number;
    EmsStatus (EmsDriver::*serve)(Cpu&);
  };
  static constexpr Function kFunctions[] = {
      {0x40, &EmsDriver::GetStatus},      {0x41, &EmsDriver::GetPageFrame},
      {0x42, &EmsDriver::GetPageCounts},  {0x43, &EmsDriver::AllocatePages},
      {0x44, &EmsDriver::MapPage},        {0x45, &EmsDriver::ReleasePages},
      {0x46, &EmsDriver::GetVersion},     {0x47, &EmsDriver::SavePageMap},
      {0x48, &EmsDriver::RestorePageMap}, {0x4B, &EmsDriver::GetHandleCount},
      {0x4C, &EmsDriver::GetHandlePages}, {0x58, &EmsDriver::GetMappableArray},
  };
  for (const Function& function : kFunctions) {
    if (function.number == cpu.ah()) return (this->*function.serve)(cpu);
  }
  return EmsStatus::UndefinedFunction;
}

EmsStatus EmsDriver::GetStatus(Cpu&) { return EmsStatus::Success; }

EmsStatus EmsDriver::GetPageFrame(Cpu& cpu) {
  cpu.set_bx(segments::kEmsFrame);
  return EmsStatus::Success;
}

EmsStatus EmsDriver::GetPageCounts(Cpu& cpu) {
  cpu.set_bx(FreePages());
  cpu.set_dx(config_.totalPages);
  return EmsStatus::Success;
}

// Zero pages are refused here; only the 4.0 raw-page allocation allows them.
EmsStatus EmsDriver::AllocatePages(Cpu& cpu) {
  uint16_t count = cpu.bx();
  if (count == 0) return EmsStatus::ZeroPagesAsked;
  if (count > config_.totalPages) return EmsStatus::MorePagesThanExist;
  if (count > FreePages()) return EmsStatus::MorePagesThanFree;
  auto slot = std::find(handles_.begin() + 1, handles_.end(), nullptr);
  if (slot == handles_.end()) return EmsStatus::NoHandlesLeft;
  auto handle = std::make_unique<Handle>();
  try {
    handle->storage.assign(size_t(count) * kPageSize, 0);
  } catch (const std::bad_alloc&) {
    return EmsStatus::InternalError;  // the host cannot back the configured memory
  }
  *slot = std::move(handle);
  allocatedPages_ = uint16_t(allocatedPages_ + count);
  cpu.set_dx(uint16_t(slot - handles_.begin()));
  return EmsStatus::Success;
}

// AL = physical page, BX = logical page (FFFFh unmaps), DX = handle. A refused
// request leaves the physical page as it was.
EmsStatus EmsDriver::MapPage(Cpu& cpu) {
  Handle* handle = FindHandle(cpu.dx());
  if (!handle) return EmsStatus::InvalidHandle;
  unsigned physicalPage = cpu.al();
  if (physicalPage >= physicalPages_.size()) return EmsStatus::PhysicalPageOutOfRange;
  uint16_t logicalPage = cpu.bx();
  if (logicalPage == kUnmapPage) {
    Map(physicalPage, std::nullopt);
    return EmsStatus::Success;
  }
  if (logicalPage >= handle->PageCount()) return EmsStatus::LogicalPageOutOfRange;
  Map(physicalPage, Mapping{cpu.dx(), logicalPage});
  return EmsStatus::Success;
}

// A handle whose page map is still saved cannot go (the saved map must be
// restored first). Pages of the handle that are mapped are unmapped, and saved
// maps of other handles forget them, so nothing points at freed storage.
EmsStatus EmsDriver::ReleasePages(Cpu& cpu) {
  uint16_t number = cpu.dx();
  Handle* handle = FindHandle(number);
  if (!handle) return EmsStatus::InvalidHandle;
  if (handle->savedFrame) return EmsStatus::MapContextSaveError;
  for (unsigned page = 0; page < physicalPages_.size(); ++page) {
    const auto& mapping = physicalPages_[page].mapping;
    if (mapping && mapping->handle == number) Map(page, std::nullopt);
  }
  for (auto& other : handles_) {
    if (!other || !other->savedFrame) continue;
    for (auto& saved : *other->savedFrame) {
      if (saved && saved->handle == number) saved.reset();
    }
  }
  allocatedPages_ = uint16_t(allocatedPages_ - handle->PageCount());
  // The system's handle 0 gives back its pages but stays open.
  if (number == 0)
    handle->storage.clear();
  else
    handles_[number].reset();
  return EmsStatus::Success;
}

EmsStatus EmsDriver::GetVersion(Cpu& cpu) {
  cpu.set_al(kVersion);
  return EmsStatus::Success;
}

EmsStatus EmsDriver::SavePageMap(Cpu& cpu) {
  Handle* handle = FindHandle(cpu.dx());
  if (!handle) return EmsStatus::InvalidHandle;
  if (handle->savedFrame) return EmsStatus::MapAlreadySaved;
  SavedFrame frame;
  for (unsigned page = 0; page < kFramePages; ++page) frame[page] = physicalPages_[page].mapping;
  handle->savedFrame = frame;
  return EmsStatus::Success;
}

EmsStatus EmsDriver::RestorePageMap(Cpu& cpu) {
  Handle* handle = FindHandle(cpu.dx());
  if (!handle) return EmsStatus::InvalidHandle;
  if (!handle->savedFrame) return EmsStatus::NoSavedMap;
  for (unsigned page = 0; page < kFramePages; ++page) Map(page, (*handle->savedFrame)[page]);
  handle->savedFrame.reset();
  return EmsStatus::Success;
}

EmsStatus EmsDriver::GetHandleCount(Cpu& cpu) {
  cpu.set_bx(uint16_t(std::count_if(handles_.begin(), handles_.end(),
                                    [](const auto& handle) { return handle != nullptr; })));
  return EmsStatus::Success;
}

EmsStatus EmsDriver::GetHandlePages(Cpu& cpu) {
  Handle* handle = FindHandle(cpu.dx());
  if (!handle) return EmsStatus::InvalidHandle;
  cpu.set_bx(handle->PageCount());
  return EmsStatus::Success;
}

// AL = 00h: the (segment, physical page) word pairs at ES:DI in ascending
// segment order, CX = their number; AL = 01h: only the number.
EmsStatus EmsDriver::GetMappableArray(Cpu& cpu) {
  if (cpu.al() > 0x01) return EmsStatus::UndefinedSubfunction;
  cpu.set_cx(uint16_t(physicalPages_.size()));
  if (cpu.al() == 0x01) return EmsStatus::Success;
  std::vector<std::pair<uint16_t, uint16_t>> entries;
  for (unsigned page = 0; page < physicalPages_.size(); ++page)
    entries.emplace_back(physicalPages_[page].segment, uint16_t(page));
  std::sort(entries.begin(), entries.end());
  FarPtr at{cpu.es, cpu.di()};
  for (const auto& [segment, page] : entries) {
    machine_->memory().Write16(at, segment);
    machine_->memory().Write16(at + 2, page);
    at = at + 4;
  }
  return EmsStatus::Success;
}

EmsDriver::Handle* EmsDriver::FindHandle(uint16_t number) {
  return number < handles_.size() ? handles_[number].get() : nullptr;
}

uint16_t EmsDriver::FreePages() const { return uint16_t(config_.totalPages - allocatedPages_); }

void EmsDriver::Map(unsigned physicalPage, std::optional<Mapping> mapping) {
  PhysicalPage& page = physicalPages_[physicalPage];
  page.mapping = mapping;
  unsigned slot = SlotOfSegment(page.segment);
  if (!mapping) {
    machine_->memory().Unmap(slot);
    return;
  }
  uint8_t* storage =
      handles_[mapping->handle]->storage.data() + size_t(mapping->logicalPage) * kPageSize;
  machine_->memory().MapSlot(slot, storage, storage);
}

}  // namespace dravik13::platform
