#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace dravik13::platform {

// DOS error codes, as AX carries them with the carry flag set.
enum class DosError : uint16_t {
  kNone = 0x00,
  kInvalidFunction = 0x01,
  kFileNotFound = 0x02,
  kPathNotFound = 0x03,
  kTooManyOpenFiles = 0x04,
  kAccessDenied = 0x05,
  kInvalidHandle = 0x06,
  kMemoryBlocksDestroyed = 0x07,
  kInsufficientMemory = 0x08,
  kInvalidMemoryBlock = 0x09,  // also: a transfer buffer that runs past 1 MB
  kInvalidAccessCode = 0x0C,
  kInvalidDrive = 0x0F,
  kNotSameDevice = 0x11,
  kSeekError = 0x19,
  kWriteFault = 0x1D,
  kReadFault = 0x1E,
  kGeneralFailure = 0x1F,
  kFileExists = 0x50,
  // This machine's own: the name leads to a host FIFO, device or socket, which
  // DOS programs cannot use as files.
  kNotAFile = 0xF0,
};

// The extended error code later versions of DOS give a full disk, which DOS
// itself answers with a short write count.
constexpr uint16_t kDiskFullCode = 0x27;

// The words for a DOS error code (one of DosError, or kDiskFullCode) that
// messages to the user are made of: "File not found", "Disk full", ...;
// "DOS error 1Ch" for one without words of its own.
std::string DosErrorText(uint16_t code);

// A value, or the error that stopped it.
template <typename T>
struct DosResult {
  DosResult(T result) : value(std::move(result)) {}  // NOLINT: a value converts implicitly
  DosResult(DosError failure) : error(failure) {}    // NOLINT
  bool ok() const { return error == DosError::kNone; }

  T value{};
  DosError error = DosError::kNone;
};

}  // namespace dravik13::platform
