#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registers.h"

namespace dravik13::platform {
class Machine;
}

namespace dravik13::editor {

// Why a file request failed: DOS's error codes, and two of the editor's own
// for what DOS reports without a code.
enum class FileError : uint16_t {
  kNone = 0x00,
  kFileNotFound = 0x02,
  kPathNotFound = 0x03,
  kTooManyOpenFiles = 0x04,
  kAccessDenied = 0x05,
  kInsufficientMemory = 0x08,
  kInvalidFunction = 0x01,
  kWriteFault = 0x1D,
  kReadFault = 0x1E,
  kGeneralFailure = 0x1F,
  kNotAFile = 0xF0,  // this machine's DOS: a FIFO, device or socket
  // DOS answers a full disk with a short write count; this is the extended
  // error code later versions give it (platform::kDiskFullCode).
  kDiskFull = 0x27,
  kTooLarge = 0xFF00,  // longer than the reader takes
};

// "Disk full", "Permission denied", ...: the words the editor's messages use.
std::string FailureText(FileError error);
// A file that is simply not there, as opposed to one that cannot be reached.
constexpr bool IsMissing(FileError error) {
  return error == FileError::kFileNotFound || error == FileError::kPathNotFound;
}
// A name whose folders are there but not the file: a name that leads out of
// its drive or through a folder that is missing names no file at all.
constexpr bool IsMissingFile(FileError error) { return error == FileError::kFileNotFound; }

template <typename T>
struct FileResult {
  T value{};
  FileError error = FileError::kNone;
  bool ok() const { return error == FileError::kNone; }
};

// Whole-file reads and safe rewrites, through DOS (interrupt 21h). Names and
// data pass through one block of conventional memory that lives as long as
// this object.
class DosFileAccess {
 public:
  explicit DosFileAccess(platform::Machine& machine);
  ~DosFileAccess();
  DosFileAccess(const DosFileAccess&) = delete;
  DosFileAccess& operator=(const DosFileAccess&) = delete;

  // The length of an existing file. Only opens it for reading, so the file
  // system stays as it was whatever the answer.
  FileResult<uint32_t> Length(std::string_view name);
  // The whole file; one longer than `limit` bytes is refused with kTooLarge.
  FileResult<std::string> ReadAll(std::string_view name, size_t limit);
  // The file's first `limit` bytes at most.
  FileResult<std::string> ReadStart(std::string_view name, size_t limit);
  // Puts `bytes` in the place of the file `name`. The bytes go to a
  // temporary file of DOS's in the same folder first (a name of its own, so
  // no file of the user's is touched), flushed and closed; then it takes the
  // name, or it is removed and an existing file is rewritten, which this
  // machine's DOS commits only at a clean close. A failure on the way (a full
  // disk, a refused file) leaves the old file whole and no temporary file.
  FileError Replace(std::string_view name, std::string_view bytes);
  // Writes `text` to the program's standard output.
  void Say(std::string_view text);

 private:
  FileResult<std::string> Read(std::string_view name, size_t limit, bool refuseLonger);
  FileError WriteWhole(std::string_view name, std::string_view bytes);
  FileError WriteScratch(std::string_view name, std::string_view bytes, std::string& scratch);
  FileError WriteAndClose(FileResult<uint16_t> handle, std::string_view bytes);
  // A short count is a full disk.
  FileError WriteAll(uint16_t handle, std::string_view bytes);
  FileError WriteAndFlush(uint16_t handle, std::string_view bytes);
  FileError Rename(std::string_view from, std::string_view to);

  // The requests themselves; each gives the DOS error, kNone on success.
  FileError Call(uint8_t function);
  bool PutName(std::string_view name, uint16_t offset);
  FileResult<uint16_t> Open(std::string_view name);
  FileResult<uint16_t> Create(std::string_view name);
  // A temporary file in the folder of `name`; its whole name in `scratch`.
  FileResult<uint16_t> CreateScratchBeside(std::string_view name, std::string& scratch);
  FileError Close(uint16_t handle);
  FileError Delete(std::string_view name);

  platform::Machine& machine_;
  platform::RegisterRecord in_, out_;
  uint16_t segment_ = 0;  // the block; 0 when DOS had no memory
};

}  // namespace dravik13::editor
