#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/far_ptr.h"
#include "platform/registers.h"

namespace dravik13::platform {
class Machine;
}

namespace dravik13::gfx {

// The DOS requests (interrupt 21h) the graphics services make, through the
// services' own register records. Each answers whether DOS did what was asked
// (carry clear); the callers decide what a refusal means.
class DosRequests {
 public:
  DosRequests(platform::Machine& machine, platform::RegisterRecord& in,
              platform::RegisterRecord& out)
      : machine_(machine), in_(in), out_(out) {}

  std::optional<uint16_t> AllocateParagraphs(uint16_t paragraphs);  // 48h
  void FreeBlock(uint16_t segment);                                 // 49h
  // The name is passed as a zero-terminated string in a block of its own.
  std::optional<uint16_t> CreateFile(std::string_view name);  // 3Ch
  // A new file under a name of DOS's making in the folder of `beside` (its
  // text up to the last separator); the whole name in `name`.
  std::optional<uint16_t> CreateTemporaryFile(std::string_view beside, std::string& name);  // 5Ah
  std::optional<uint16_t> OpenFile(std::string_view name, uint8_t accessMode);              // 3Dh
  bool CloseFile(uint16_t handle);                                                          // 3Eh
  std::optional<uint16_t> ReadFile(uint16_t handle, platform::FarPtr buffer, uint16_t count);
  std::optional<uint16_t> WriteFile(uint16_t handle, platform::FarPtr buffer, uint16_t count);
  bool DeleteFile(std::string_view name);                         // 41h
  bool RenameFile(std::string_view from, std::string_view to);    // 56h
  std::optional<uint16_t> FileAttributes(std::string_view name);  // 4300h
  // Moves the file position to offset from the origin (0 start, 1 current,
  // 2 end); answers the new position.
  std::optional<uint32_t> Seek(uint16_t handle, uint8_t origin, uint32_t offset);  // 42h

  platform::Machine& machine() { return machine_; }
  // The DOS error code of the latest refused request; 0 while none was.
  uint16_t lastError() const { return lastError_; }
  // Records a refusal the caller decided on itself.
  void Refuse(uint16_t error) { lastError_ = error; }

 private:
  bool Call();
  // Read (3Fh) or write (40h) `count` bytes at `buffer`.
  std::optional<uint16_t> Transfer(uint8_t function, uint16_t handle, platform::FarPtr buffer,
                                   uint16_t count);
  // A request that takes a zero-terminated name at DS:DX, in a block of its
  // own; `setRegisters` sets the rest. The registers DOS gave back, or
  // nothing when it refused or no block was to be had.
  std::optional<platform::RegisterRecord> CallWithName(
      std::string_view name, const std::function<void(platform::RegisterRecord&)>& setRegisters);

  platform::Machine& machine_;
  platform::RegisterRecord& in_;
  platform::RegisterRecord& out_;
  uint16_t lastError_ = 0;
};

constexpr uint8_t kOpenForReading = 0x00;
constexpr uint8_t kOpenForReadingAndWriting = 0x02;
constexpr uint16_t kDosFileNotFound = 0x02;
constexpr uint8_t kSeekFromStart = 0;
constexpr uint8_t kSeekFromEnd = 2;

// A block of conventional memory from the DOS heap, given back when the block
// goes out of scope: the buffers the services hand to the library and to the
// drivers by segment and offset. Zero-filled on request. valid() is false when
// DOS had no memory left.
class ConventionalBlock {
 public:
  ConventionalBlock(DosRequests& dos, uint32_t bytes, bool zeroFilled = true);
  ~ConventionalBlock();
  ConventionalBlock(const ConventionalBlock&) = delete;
  ConventionalBlock& operator=(const ConventionalBlock&) = delete;

  bool valid() const { return segment_.has_value(); }
  uint32_t size() const { return size_; }
  platform::FarPtr at(uint16_t offset = 0) const { return platform::FarPtr{*segment_, offset}; }
  uint16_t segment() const { return *segment_; }

 private:
  DosRequests& dos_;
  std::optional<uint16_t> segment_;
  uint32_t size_;
};

}  // namespace dravik13::gfx
