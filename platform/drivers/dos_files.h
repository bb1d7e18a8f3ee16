#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/drivers/dos_error.h"
#include "platform/drivers/dos_faults.h"
#include "platform/drivers/dos_host_file.h"
#include "platform/drivers/dos_names.h"
#include "platform/drivers/dos_write_behind.h"

namespace dravik13::platform {

// The process's file handles and the host files behind them.
//
// Handles 0 to 4 are the standard devices: 0 input (reads give nothing), 1
// output and 2 error (to the host's standard output and error), 3 auxiliary
// and 4 printer (writes are taken and dropped). Files get 5 and up.
//
// Rewriting a file never loses it: it is written as a copy that replaces it
// at close (dos_rewrite.h).
//
// Only regular host files are files to DOS: a FIFO, a device or a socket
// under a DOS name is refused ("not a file") without waiting on it.
//
// Temporary files (CreateTemporary) get a name of their own with a random
// part, created exclusively, so no file of the user's is ever opened in their
// place. Those the program has not renamed or deleted when it ends are
// removed, as are the copies of files being rewritten; both are listed in
// scratch_files.h for a process ended from a signal handler.
//
// A file with no write permission for anyone, or one the process may not
// write, is read-only: attribute 01h, and refused for writing even to root.
//
// Reads of a regular file are served from a read-ahead buffer per handle.
// The buffers stay true to the file: a write or truncation through any
// handle drops the buffers of every handle on the same host file before it
// touches the file, so a second handle never serves bytes the first one has
// since changed. (A rewritten file's copy is a host file of its own.)
//
// Writes to the copy of a file being rewritten, or to a temporary file, are
// held back (dos_write_behind.h) while the program goes on writing at the
// file's end through the same handle, and reach the host before any other
// request (SettleWrites; the DOS function table says which requests those
// are): what a program sees through DOS, every answer to
// every request and the bytes any handle reads, stays as if each write went
// to the host at once. Such a file is removed if the program does not end
// normally, so a process ended meanwhile loses nothing anyone could see.
// Other files take every write at once.
class DosFiles {
 public:
  static constexpr uint16_t kHandleCount = 20;
  static constexpr uint16_t kFirstFileHandle = 5;

  explicit DosFiles(DosFaults& faults);
  ~DosFiles();
  DosFiles(const DosFiles&) = delete;
  DosFiles& operator=(const DosFiles&) = delete;

  DosResult<uint16_t> Create(const HostName& name, uint16_t attributes);
  // As Create, but an existing file is refused: "file exists".
  DosResult<uint16_t> CreateNew(const HostName& name, uint16_t attributes);
  // A new empty file in `folder` under a name no file there holds; the name
  // (its last component) is written to `fileName`.
  DosResult<uint16_t> CreateTemporary(const HostName& folder, uint16_t attributes,
                                      std::string& fileName);
  // accessMode: 0 read, 1 write, 2 both.
  DosResult<uint16_t> Open(const HostName& name, uint8_t accessMode);
  DosError Close(uint16_t handle);
  // The count read (0 at the end of the file).
  DosResult<uint16_t> Read(uint16_t handle, std::span<uint8_t> into);
  // The count written; less than asked means the disk is full.
  DosResult<uint16_t> Write(uint16_t handle, std::span<const uint8_t> bytes);
  // The file ends at its current position.
  DosError Truncate(uint16_t handle);
  // What the handle wrote is on the disk (a rewritten file is still replaced
  // only at close).
  DosError Flush(uint16_t handle);
  // A write to the handle failed outside this class (an injected fault), as a
  // failing disk would have made it fail here.
  void MarkWriteFailed(uint16_t handle);
  // The writes held back reach the host, and the run of writes ends. Called
  // before every request but a write that goes on with the run.
  void SettleWrites();
  // The latest request was a write of the handle, and the run goes on.
  bool InRunOf(uint16_t handle) const { return runOf_ == handle; }
  // origin: 0 start, 1 current position, 2 end. The new position.
  DosResult<uint32_t> Seek(uint16_t handle, uint8_t origin, uint32_t offset);

  static DosResult<uint16_t> Attributes(const HostName& name);
  static DosError SetAttributes(const HostName& name, uint16_t attributes);
  DosError Delete(const HostName& name);
  // A file gets a new name; an existing file of that name is not replaced.
  // Bytes written to the file through DOS are made durable before the name
  // moves, so a file renamed into place after a crash never stands there
  // empty or in part.
  DosError Rename(const HostName& from, const HostName& to);
  // The folder sync a rename owes is made: called before every request but
  // a further rename, so names moved one after another in one folder (a file
  // stepping aside for the one that takes its place) cost one sync.
  void SettleFolderSync();

  // Checks before the handle is touched, so a bad handle is refused first.
  bool IsOpen(uint16_t handle) const;
  bool CanRead(uint16_t handle) const;
  bool CanWrite(uint16_t handle) const;
  int OpenFileCount() const;

 private:
  enum class Kind : uint8_t { kClosed, kInput, kOutput, kError, kDiscard, kFile };
  struct Handle {
    Kind kind = Kind::kClosed;
    bool canRead = false;
    bool canWrite = false;
    DosHostFile file;  // for kFile

    static Handle Opened(Kind kind, bool read, bool write) {
      Handle handle;
      handle.kind = kind;
      handle.canRead = read;
      handle.canWrite = write;
      return handle;
    }
  };

  std::optional<uint16_t> FreeHandle() const;
  Handle* Find(uint16_t handle);
  const Handle* Find(uint16_t handle) const;
  DosResult<uint16_t> OpenHostFile(const HostName& name, bool read, bool write, bool truncate);
  DosResult<uint16_t> WriteToFile(uint16_t number, std::span<const uint8_t> bytes);
  bool HoldBack(uint16_t number, std::span<const uint8_t> bytes);
  // `handle` takes the slot `number`, and the read-ahead buffer already there.
  void Place(uint16_t number, Handle&& handle);
  // Before `writer` changes its host file: what the handles on it read ahead
  // no longer holds, and none of them is synced any more.
  void BeforeChangeOf(const DosHostFile& writer);
  // Makes durable what this program wrote to `file` and no commit covered.
  DosError SyncWritesTo(const std::filesystem::path& file);

  void ForgetTemporary(const std::filesystem::path& path);

  DosFaults& faults_;
  std::array<Handle, kHandleCount> handles_{};
  // The folder of the latest rename, its sync still owed.
  std::optional<std::filesystem::path> owedFolderSync_;
  // Host files (device, inode) closed with bytes no commit made durable;
  // the oldest are forgotten past kUnsyncedKept.
  static constexpr size_t kUnsyncedKept = 64;
  std::vector<std::pair<uint64_t, uint64_t>> unsynced_;
  // Temporary files still under the name CreateTemporary gave them.
  std::vector<std::filesystem::path> temporaries_;
  // The handle whose writes were the latest requests, if any; from the
  // second write of the run on, a scratch file's writes are held back.
  std::optional<uint16_t> runOf_;
  DosWriteBehind behind_;
};

}  // namespace dravik13::platform
