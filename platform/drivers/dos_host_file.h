#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "platform/drivers/dos_error.h"
#include "platform/drivers/dos_faults.h"
#include "platform/drivers/dos_read_ahead.h"
#include "platform/drivers/dos_rewrite.h"

namespace dravik13::platform {

// The DOS error a host error is reported as.
DosError DosErrorFromErrno(int error);

// The bytes written to `fd` made durable (fsync), the test's hook run first.
bool SyncToDisk(int fd, DosFaults& faults);

// A regular host file open behind a DOS handle: its descriptor, the bytes
// read ahead of the program, the copy it writes when it rewrites a file, and
// what is known of its writes and their durability. Only regular files are
// files to DOS, so every one has a device and an inode, which tell the
// handles that share a file.
struct DosHostFile {
  int fd = -1;
  uint64_t device = 0;
  uint64_t inode = 0;
  // Reads are served from here.
  DosReadAhead ahead;
  // Set while the handle writes a copy that replaces a file at close.
  std::optional<DosRewrite> rewrite;
  // The name CreateTemporary gave the file, while it is one.
  std::filesystem::path temporary;
  // A write or flush failed or came up short: a copy is then not the file
  // the program meant, so the close keeps the old one.
  bool writeFailed = false;
  // Writes go through the write-behind buffer (dos_write_behind.h): a
  // scratch file (a copy, or a temporary file under its own name) on a disk
  // that gives room ahead.
  bool holdsBack = false;
  // Bytes held back did not reach the host after all, though the program
  // was told they were written: its close and commit fail.
  bool heldWriteLost = false;
  // The host file holds bytes no sync has made durable: it was written or
  // truncated, through any handle, since this handle's last commit (68h), or
  // it is a copy just made.
  bool unsynced = false;

  // Takes the device and inode from the descriptor; false when it is not a
  // regular file.
  bool Identify();
  bool SameFileAs(const DosHostFile& other) const {
    return device == other.device && inode == other.inode;
  }
  // The bytes read ahead are let go and the host position goes back to the
  // program's, so a write or a truncation lands where the program is.
  void Settle();
  // The program's position; its length; -1 when the host cannot tell.
  int64_t Position() const;
  int64_t Length() const;
  // The count read, 0 at the end of the file.
  DosResult<uint16_t> Read(std::span<uint8_t> into);
  // The count written, short on a full disk; nothing when the host failed
  // before any byte moved.
  std::optional<size_t> WriteNow(std::span<const uint8_t> bytes) const;
};

}  // namespace dravik13::platform
