#pragma once

#include <cstdint>
#include <utility>

#include "platform/result.h"
#include "video/library.h"

namespace dravik13::video {

/// A block of extended memory that frees itself: the handle of
/// Library::XmsAlloc, freed (XmsFree) when the block goes out of scope.
/// Moves, never copies. The library must outlive the block.
class XmsBlock {
 public:
  /// A block of size / 1024 + 1 KB, or why there is none.
  static platform::Result<XmsBlock> Allocate(Library& library, uint32_t size) {
    platform::Result<uint16_t> handle = library.TryXmsAlloc(size);
    if (!handle) return platform::Result<XmsBlock>::Failure(handle.message());
    return XmsBlock(library, *handle);
  }

  XmsBlock(XmsBlock&& other) noexcept
      : library_(other.library_), handle_(std::exchange(other.handle_, 0)) {}
  XmsBlock& operator=(XmsBlock&& other) noexcept {
    if (this != &other) {
      Free();
      library_ = other.library_;
      handle_ = std::exchange(other.handle_, 0);
    }
    return *this;
  }
  XmsBlock(const XmsBlock&) = delete;
  XmsBlock& operator=(const XmsBlock&) = delete;
  ~XmsBlock() { Free(); }

  /// The handle for Library::XmsPut, XmsGet, XmsToScreen and the like.
  uint16_t handle() const { return handle_; }

 private:
  XmsBlock(Library& library, uint16_t handle) : library_(&library), handle_(handle) {}
  void Free() noexcept {
    if (handle_ != 0) library_->XmsFree(handle_);
    handle_ = 0;
  }

  Library* library_;
  uint16_t handle_;  // 0: none (no driver hands out handle 0)
};

}  // namespace dravik13::video
