#include "platform/drivers/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/host_files.h"
#include "platform/scratch_files.h"

namespace dravik13::platform {

namespace fs = std::filesystem;

namespace {

constexpr uint16_t kReadOnly = 0x01;
constexpr uint16_t kVolumeLabel = 0x08;
constexpr uint16_t kDirectory = 0x10;
constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

bool IsReadOnly(const fs::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return false;
  return (status.st_mode & kAnyWrite) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// A host entry that is there but is neither a regular file nor a folder: a
// FIFO, a device or a socket, which an open could wait on for ever.
bool IsSpecial(const fs::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return false;
  return !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

// Eight hexadecimal digits from a generator seeded by the host, so two runs
// in one folder do not try the same names.
std::string RandomTemporaryName() {
  static std::mt19937_64 generator{std::random_device{}()};
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string name;
  uint64_t bits = generator();
  for (int i = 0; i < 8; ++i, bits >>= 4) name += kDigits[bits & 0xF];
  return name + ".$$$";
}

}  // namespace

DosFiles::DosFiles(DosFaults& faults) : faults_(faults) {
  handles_[0] = Handle::Opened(Kind::kInput, true, true);
  handles_[1] = Handle::Opened(Kind::kOutput, true, true);
  handles_[2] = Handle::Opened(Kind::kError, true, true);
  handles_[3] = Handle::Opened(Kind::kDiscard, true, true);
  handles_[4] = Handle::Opened(Kind::kDiscard, true, true);
}

// A program that ends without closing a rewritten file keeps the old one,
// and leaves none of its temporary files behind.
DosFiles::~DosFiles() {
  SettleWrites();
  SettleFolderSync();
  for (Handle& handle : handles_) {
    if (handle.kind != Kind::kFile) continue;
    if (handle.file.rewrite)
      handle.file.rewrite->Discard(handle.file.fd);
    else
      ::close(handle.file.fd);
  }
  for (const fs::path& temporary : temporaries_) {
    ::unlink(temporary.c_str());
    scratch_files::Remove(temporary.c_str());
  }
}

std::optional<uint16_t> DosFiles::FreeHandle() const {
  for (uint16_t i = 0; i < kHandleCount; ++i)
    if (handles_[i].kind == Kind::kClosed) return i;
  return std::nullopt;
}

DosFiles::Handle* DosFiles::Find(uint16_t handle) {
  if (handle >= kHandleCount || handles_[handle].kind == Kind::kClosed) return nullptr;
  return &handles_[handle];
}

const DosFiles::Handle* DosFiles::Find(uint16_t handle) const {
  return const_cast<DosFiles*>(this)->Find(handle);
}

bool DosFiles::IsOpen(uint16_t handle) const { return Find(handle) != nullptr; }
bool DosFiles::CanRead(uint16_t handle) const {
  const Handle* found = Find(handle);
  return found && found->canRead;
}
bool DosFiles::CanWrite(uint16_t handle) const {
  const Handle* found = Find(handle);
  return found && found->canWrite;
}

int DosFiles::OpenFileCount() const {
  return int(std::count_if(handles_.begin(), handles_.end(),
                           [](const Handle& handle) { return handle.kind == Kind::kFile; }));
}

DosResult<uint16_t> DosFiles::Create(const HostName& name, uint16_t attributes) {
  if ((attributes & (kVolumeLabel | kDirectory)) || name.isDirectory)
    return DosError::kAccessDenied;
  if (name.exists && IsSpecial(name.path)) return DosError::kNotAFile;
  if (name.exists && IsReadOnly(name.path)) return DosError::kAccessDenied;
  DosResult<uint16_t> handle = OpenHostFile(name, true, true, true);
  if (handle.ok() && (attributes & kReadOnly)) {
    // The new file is read-only on disk; this handle may still write it.
    struct stat status {};
    int fd = handles_[handle.value].file.fd;
    if (::fstat(fd, &status) == 0) ::fchmod(fd, status.st_mode & 07777 & ~kAnyWrite);
  }
  return handle;
}

DosResult<uint16_t> DosFiles::CreateNew(const HostName& name, uint16_t attributes) {
  if (name.exists) return DosError::kFileExists;
  return Create(name, attributes);
}

DosResult<uint16_t> DosFiles::CreateTemporary(const HostName& folder, uint16_t attributes,
                                              std::string& fileName) {
  if (attributes & (kVolumeLabel | kDirectory)) return DosError::kAccessDenied;
  if (!folder.exists || !folder.isDirectory) return DosError::kPathNotFound;
  std::optional<uint16_t> free = FreeHandle();
  if (!free) return DosError::kTooManyOpenFiles;
  constexpr int kTries = 100;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    const std::string name = RandomTemporaryName();
    const fs::path path = (folder.path / name).lexically_normal();
    int fd = scratch_files::CreateExclusive(path.c_str(), O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;  // a file or folder of the user's: never touched
    if (fd < 0) return DosErrorFromErrno(errno);
    Handle handle = Handle::Opened(Kind::kFile, true, true);
    handle.file.fd = fd;
    if (!handle.file.Identify()) {  // a host that cannot tell what it just made
      ::close(fd);
      ::unlink(path.c_str());
      scratch_files::Remove(path.c_str());
      return DosError::kNotAFile;
    }
    temporaries_.push_back(path);
    handle.file.temporary = path;
    handle.file.holdsBack = true;
    if (attributes & kReadOnly) ::fchmod(fd, 0444);
    Place(*free, std::move(handle));
    fileName = name;
    return *free;
  }
  return DosError::kAccessDenied;
}

void DosFiles::ForgetTemporary(const fs::path& path) {
  const fs::path normal = path.lexically_normal();
  auto found = std::find(temporaries_.begin(), temporaries_.end(), normal);
  if (found == temporaries_.end()) return;
  scratch_files::Remove(found->c_str());
  temporaries_.erase(found);
  // Under a name of the user's, or none, the file is no longer one the end
  // of the program takes away: its writes go to the host at once.
  for (Handle& handle : handles_)
    if (handle.file.temporary == normal) handle.file.holdsBack = false;
}

DosResult<uint16_t> DosFiles::Open(const HostName& name, uint8_t accessMode) {
  if (accessMode > 2) return DosError::kInvalidAccessCode;
  if (!name.exists) return DosError::kFileNotFound;
  if (name.isDirectory) return DosError::kAccessDenied;
  if (IsSpecial(name.path)) return DosError::kNotAFile;
  bool write = accessMode != 0;
  if (write && IsReadOnly(name.path)) return DosError::kAccessDenied;
  return OpenHostFile(name, accessMode != 1, write, false);
}

DosResult<uint16_t> DosFiles::OpenHostFile(const HostName& name, bool read, bool write,
                                           bool create) {
  std::optional<uint16_t> free = FreeHandle();
  if (!free) return DosError::kTooManyOpenFiles;
  Handle handle = Handle::Opened(Kind::kFile, read, write);
  DosHostFile& file = handle.file;
  if (write && name.exists) {
    file.rewrite = DosRewrite::Begin(name.path, !create, file.fd);
    file.holdsBack = file.unsynced = file.rewrite.has_value();
  }
  if (!file.rewrite) {
    // Not waiting: a FIFO put in the file's place since the name was looked
    // up is refused below instead of holding the program in open().
    int flags = read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    if (create) flags |= O_CREAT | O_TRUNC;
    file.fd = ::open(name.path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (file.fd < 0) return errno == ENXIO ? DosError::kNotAFile : DosErrorFromErrno(errno);
    ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
  }
  if (!file.Identify()) {
    ::close(file.fd);
    return DosError::kNotAFile;
  }
  // Emptied in place: what other handles read of it is gone.
  if (create && !file.rewrite) BeforeChangeOf(file);
  Place(*free, std::move(handle));
  return *free;
}

void DosFiles::BeforeChangeOf(const DosHostFile& writer) {
  for (Handle& handle : handles_)
    if (handle.kind == Kind::kFile && handle.file.SameFileAs(writer)) {
      handle.file.Settle();
      handle.file.unsynced = true;
    }
}

DosError DosFiles::Close(uint16_t number) {
  Handle* handle = Find(number);
  if (!handle) return DosError::kInvalidHandle;
  DosError result = DosError::kNone;
  if (handle->kind == Kind::kFile) {
    DosHostFile& file = handle->file;
    if (!file.rewrite) {
      const std::pair<uint64_t, uint64_t> id{file.device, file.inode};
      if (file.unsynced && std::find(unsynced_.begin(), unsynced_.end(), id) == unsynced_.end()) {
        if (unsynced_.size() == kUnsyncedKept) unsynced_.erase(unsynced_.begin());
        unsynced_.push_back(id);
      }
      if (::close(file.fd) != 0 && errno != EINTR) result = DosError::kWriteFault;
    } else if (file.writeFailed) {
      file.rewrite->Discard(file.fd);  // the old file stays as it was
    } else {
      // A commit with nothing written since has made the bytes durable already.
      result = file.rewrite->Replace(file.fd, !file.unsynced, faults_);
    }
    if (file.heldWriteLost) result = DosError::kWriteFault;
  }
  Place(number, Handle{});
  return result;
}

// The read-ahead bytes stay with the handle number, for the next file opened
// on it: most programs open, read and close one file after another.
void DosFiles::Place(uint16_t number, Handle&& handle) {
  DosReadAhead ahead = std::move(handles_[number].file.ahead);
  ahead.Drop();
  handles_[number] = std::move(handle);
  handles_[number].file.ahead = std::move(ahead);
}

DosResult<uint16_t> DosFiles::Read(uint16_t number, std::span<uint8_t> into) {
  Handle* handle = Find(number);
  if (!handle) return DosError::kInvalidHandle;
  if (!handle->canRead) return DosError::kAccessDenied;
  if (handle->kind != Kind::kFile) return uint16_t(0);
  return handle->file.Read(into);
}

DosResult<uint16_t> DosFiles::Write(uint16_t number, std::span<const uint8_t> bytes) {
  Handle* handle = Find(number);
  if (!handle) return DosError::kInvalidHandle;
  if (!handle->canWrite) return DosError::kAccessDenied;
  switch (handle->kind) {
    case Kind::kInput:
    case Kind::kOutput:
    case Kind::kError: {
      std::FILE* stream = handle->kind == Kind::kError ? stderr : stdout;
      std::fwrite(bytes.data(), 1, bytes.size(), stream);
      std::fflush(stream);
      return uint16_t(bytes.size());
    }
    case Kind::kFile:
      return WriteToFile(number, bytes);
    default:
      return uint16_t(bytes.size());
  }
}

DosResult<uint16_t> DosFiles::WriteToFile(uint16_t number, std::span<const uint8_t> bytes) {
  // Held writes of any other run have reached the host before this request.
  DosHostFile& file = handles_[number].file;
  if (faults_.duringWrite) faults_.duringWrite();
  BeforeChangeOf(file);
  size_t room = bytes.size();
  if (faults_.diskSpace) room = size_t(std::min<uint64_t>(room, *faults_.diskSpace));
  const std::span<const uint8_t> fitting = bytes.first(room);
  std::optional<size_t> done = HoldBack(number, fitting) ? fitting.size() : file.WriteNow(fitting);
  if (!done) {
    file.writeFailed = true;
    return DosError::kWriteFault;
  }
  if (faults_.diskSpace) *faults_.diskSpace -= *done;
  if (*done < bytes.size()) file.writeFailed = true;
  return uint16_t(*done);
}

// The first write of a run goes to the host at once, as a file written in
// one piece gains nothing from being held; the run is held from the next
// write at the file's end (or past it) on. A write inside the file goes to
// the host at once.
bool DosFiles::HoldBack(uint16_t number, std::span<const uint8_t> bytes) {
  DosHostFile& file = handles_[number].file;
  const bool goesOn = InRunOf(number);
  runOf_ = number;
  if (!file.holdsBack || bytes.empty() || !goesOn) return false;
  if (!behind_.live()) {
    const int64_t at = ::lseek(file.fd, 0, SEEK_CUR), length = file.Length();
    if (at < 0 || length < 0 || at < length) return false;
    behind_.Start(number, file.fd, at, length);
  }
  if (behind_.Take(bytes)) return true;
  // The disk is (nearly) full: this write and every later one of the handle
  // meet it themselves.
  file.holdsBack = false;
  SettleWrites();
  return false;
}

void DosFiles::SettleWrites() {
  runOf_.reset();
  if (!behind_.live()) return;
  DosHostFile& file = handles_[behind_.handle()].file;
  if (!behind_.Finish()) file.writeFailed = file.heldWriteLost = true;
}

DosError DosFiles::Truncate(uint16_t number) {
  Handle* handle = Find(number);
  if (!handle) return DosError::kInvalidHandle;
  if (!handle->canWrite) return DosError::kAccessDenied;
  if (handle->kind != Kind::kFile) return DosError::kNone;
  BeforeChangeOf(handle->file);
  off_t position = ::lseek(handle->file.fd, 0, SEEK_CUR);
  if (position < 0 || ::ftruncate(handle->file.fd, position) != 0) return DosError::kWriteFault;
  return DosError::kNone;
}

DosError DosFiles::Flush(uint16_t number) {
  Handle* handle = Find(number);
  if (!handle) return DosError::kInvalidHandle;
  if (handle->kind != Kind::kFile) return DosError::kNone;
  DosHostFile& file = handle->file;
  if (file.heldWriteLost) return DosError::kWriteFault;
  if (!SyncToDisk(file.fd, faults_)) {
    file.writeFailed = true;
    return DosError::kWriteFault;
  }
  file.unsynced = false;
  return DosError::kNone;
}

void DosFiles::MarkWriteFailed(uint16_t number) {
  if (Handle* handle = Find(number)) handle->file.writeFailed = true;
}

DosResult<uint32_t> DosFiles::Seek(uint16_t number, uint8_t origin, uint32_t offset) {
  Handle* handle = Find(number);
  if (!handle) return DosError::kInvalidHandle;
  if (origin > 2) return DosError::kInvalidFunction;
  if (handle->kind != Kind::kFile) return uint32_t(0);
  int64_t base = 0;
  if (origin == 1) base = handle->file.Position();
  if (origin == 2) base = handle->file.Length();
  if (base < 0) return DosError::kSeekError;
  // From the start the offset is unsigned; from elsewhere it may go back.
  int64_t target = origin == 0 ? int64_t(offset) : base + int32_t(offset);
  if (target < 0 || target > int64_t(UINT32_MAX)) return DosError::kSeekError;
  if (handle->file.ahead.MoveTo(target)) return uint32_t(target);
  if (::lseek(handle->file.fd, off_t(target), SEEK_SET) < 0) return DosError::kSeekError;
  handle->file.ahead.Drop();
  return uint32_t(target);
}

DosResult<uint16_t> DosFiles::Attributes(const HostName& name) {
  if (!name.exists) return DosError::kFileNotFound;
  if (name.isDirectory) return kDirectory;
  return IsReadOnly(name.path) ? kReadOnly : uint16_t(0);
}

DosError DosFiles::SetAttributes(const HostName& name, uint16_t attributes) {
  if (!name.exists) return DosError::kFileNotFound;
  if (name.isDirectory || (attributes & (kVolumeLabel | kDirectory)))
    return DosError::kAccessDenied;
  struct stat status {};
  if (::stat(name.path.c_str(), &status) != 0) return DosErrorFromErrno(errno);
  mode_t mode = status.st_mode & 07777;
  mode = (attributes & kReadOnly) ? mode & ~kAnyWrite : mode | S_IWUSR;
  if (::chmod(name.path.c_str(), mode) != 0) return DosErrorFromErrno(errno);
  return DosError::kNone;
}

DosError DosFiles::Delete(const HostName& name) {
  if (!name.exists) return DosError::kFileNotFound;
  if (name.isDirectory || IsReadOnly(name.path)) return DosError::kAccessDenied;
  if (::unlink(name.path.c_str()) != 0) return DosErrorFromErrno(errno);
  ForgetTemporary(name.path);
  return DosError::kNone;
}

DosError DosFiles::Rename(const HostName& from, const HostName& to) {
  if (!from.exists) return DosError::kFileNotFound;
  if (from.isDirectory || to.exists) return DosError::kAccessDenied;
  if (DosError synced = SyncWritesTo(from.path); synced != DosError::kNone) return synced;
  if (::rename(from.path.c_str(), to.path.c_str()) != 0) return DosErrorFromErrno(errno);
  ForgetTemporary(from.path);
  const fs::path folder = to.path.parent_path();
  if (owedFolderSync_ && *owedFolderSync_ != folder) SettleFolderSync();
  owedFolderSync_ = folder;
  return DosError::kNone;
}

void DosFiles::SettleFolderSync() {
  if (!owedFolderSync_) return;
  SyncFolder(*owedFolderSync_);
  owedFolderSync_.reset();
}

// A name is usually moved onto a file just written in its place: its bytes
// must be on the disk before the new name is, or a crash between the two
// could leave that name on an empty file and the old one gone.
DosError DosFiles::SyncWritesTo(const fs::path& file) {
  const bool anyOpen = std::any_of(handles_.begin(), handles_.end(),
                                   [](const Handle& handle) { return handle.file.unsynced; });
  if (unsynced_.empty() && !anyOpen) return DosError::kNone;
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return DosError::kNone;
  const std::pair<uint64_t, uint64_t> id{uint64_t(status.st_dev), uint64_t(status.st_ino)};
  // One sync serves every handle on the file.
  bool synced = false;
  for (Handle& handle : handles_) {
    DosHostFile& open = handle.file;
    if (!open.unsynced || open.device != id.first || open.inode != id.second) continue;
    if (!synced && !SyncToDisk(open.fd, faults_)) return DosError::kWriteFault;
    synced = true;
    open.unsynced = false;
  }
  auto closed = std::find(unsynced_.begin(), unsynced_.end(), id);
  if (closed == unsynced_.end()) return DosError::kNone;
  unsynced_.erase(closed);
  // A file the program may write but not read is opened for writing; one it
  // can no longer open at all moves as it is.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return DosError::kNone;
  synced = SyncToDisk(fd, faults_);
  ::close(fd);
  return synced ? DosError::kNone : DosError::kWriteFault;
}

}  // namespace dravik13::platform
