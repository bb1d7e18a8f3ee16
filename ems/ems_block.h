#pragma once

#include <cstdint>
#include <utility>

#include "ems/manager.h"
#include "platform/result.h"

namespace dravik13::ems {

/// A block of expanded memory that frees itself: the handle of
/// Manager::EmsAllocate, released (EmsRelease) when the block goes out of
/// scope. Moves, never copies. The manager must outlive the block.
class EmsBlock {
 public:
  /// A block of byteCount / 16384 + 1 pages, or the line the allocation was
  /// refused with ("Error:Out of expanded memory").
  static platform::Result<EmsBlock> Allocate(Manager& manager, uint32_t byteCount) {
    platform::Result<uint16_t> handle = manager.TryEmsAllocate(byteCount);
    if (!handle) return platform::Result<EmsBlock>::Failure(handle.message());
    return EmsBlock(manager, *handle);
  }

  EmsBlock(EmsBlock&& other) noexcept
      : manager_(other.manager_),
        handle_(std::exchange(other.handle_, 0)),
        owned_(std::exchange(other.owned_, false)) {}
  EmsBlock& operator=(EmsBlock&& other) noexcept {
    if (this != &other) {
      Release();
      manager_ = other.manager_;
      handle_ = std::exchange(other.handle_, 0);
      owned_ = std::exchange(other.owned_, false);
    }
    return *this;
  }
  EmsBlock(const EmsBlock&) = delete;
  EmsBlock& operator=(const EmsBlock&) = delete;
  ~EmsBlock() { Release(); }

  uint16_t handle() const { return handle_; }
  /// Shows logical page `logicalPage` of the block at physical page 0 to 3.
  void MapPage(uint16_t physicalPage, uint16_t logicalPage) {
    manager_->EmsMapPage(handle_, physicalPage, logicalPage);
  }

 private:
  EmsBlock(Manager& manager, uint16_t handle) : manager_(&manager), handle_(handle), owned_(true) {}
  // A destructor must not end the program: a refused release is left be.
  void Release() noexcept {
    if (owned_) (void)manager_->TryEmsRelease(handle_);
    owned_ = false;
  }

  Manager* manager_;
  uint16_t handle_;
  bool owned_;
};

}  // namespace dravik13::ems
