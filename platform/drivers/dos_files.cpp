#include "platform/drivers/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/host_files.h"
#include "platform/scratch_files.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr uint16_t kReadOnly = 0x01;
constexpr uint16_t kVolumeLabel = 0x08;
constexpr uint16_t kDirectory = 0x10;
constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

DosError FromErrno(int error) {
  switch (error) {
    case ENOENT:
      return DosError::kFileNotFound;
    case ENOTDIR:
      return DosError::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return DosError::kTooManyOpenFiles;
    case EXDEV:
      return DosError::kNotSameDevice;
    case EIO:
      return DosError::kGeneralFailure;
    default:
      return DosError::kAccessDenied;  // EACCES, EPERM, EROFS, EISDIR, ENOSPC, ...
  }
}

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

// Where a write of `path` lands: the end of the chain of symbolic links it
// starts, or `path` itself. A chain that loops stops somewhere on the loop,
// and the open there fails as the host's would.
fs::path FinalTarget(fs::path path) {
  constexpr int kMostLinks = 40;
  for (int links = 0; links < kMostLinks; ++links) {
    std::error_code error;
    if (!fs::is_symlink(path, error)) break;
    fs::path next = fs::read_symlink(path, error);
    if (error) break;
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return path;
}

bool CopyContent(const fs::path& from, int to) {
  int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) return false;
  std::vector<uint8_t> buffer(64 * 1024);
  bool ok = true;
  for (;;) {
    ssize_t got = ::read(source, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    if (WriteWhole(to, std::span(buffer.data(), size_t(got))) != 0) {
      ok = false;
      break;
    }
  }
  ::close(source);
  return ok && ::lseek(to, 0, SEEK_SET) == 0;
}

// A temporary file beside the regular file `target` with its permissions,
// holding its bytes when `keepContent`; nothing when none can be made there.
std::optional<fs::path> MakeCopy(const fs::path& target, bool keepContent, int& fd) {
  struct stat status {};
  if (::lstat(target.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  std::string pattern =
      (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  fd = scratch_files::CreateUnique(pattern, O_RDWR | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  fs::path copy = pattern;
  if (::fchmod(fd, status.st_mode & 07777) != 0 || (keepContent && !CopyContent(target, fd))) {
    ::close(fd);
    ::unlink(copy.c_str());
    scratch_files::Remove(copy.c_str());
    return std::nullopt;
  }
  return copy;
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
    if (!handle.copy.empty())
      Discard(handle);
    else
      ::close(handle.fd);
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
    int fd = handles_[handle.value].fd;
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
    if (fd < 0) return FromErrno(errno);
    temporaries_.push_back(path);
    Handle handle = Handle::Opened(Kind::kFile, true, true);
    handle.fd = fd;
    handle.temporary = path;
    handle.holdsBack = true;
    NoteHostFile(handle);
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
    if (handle.temporary == normal) handle.holdsBack = false;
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
  if (write && name.exists) {
    const fs::path target = FinalTarget(name.path);
    if (std::optional<fs::path> copy = MakeCopy(target, !create, handle.fd)) {
      handle.target = target;
      handle.copy = *copy;
      handle.holdsBack = true;
      handle.unsynced = true;
    }
  }
  if (handle.copy.empty()) {
    // Not waiting: a FIFO put in the file's place since the name was looked
    // up is refused below instead of holding the program in open().
    int flags = read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    if (create) flags |= O_CREAT | O_TRUNC;
    handle.fd = ::open(name.path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (handle.fd < 0) return errno == ENXIO ? DosError::kNotAFile : FromErrno(errno);
    ::fcntl(handle.fd, F_SETFL, ::fcntl(handle.fd, F_GETFL) & ~O_NONBLOCK);
  }
  NoteHostFile(handle);
  if (!handle.regular) {
    ::close(handle.fd);
    return DosError::kNotAFile;
  }
  // Emptied in place: what other handles read of it is gone.
  if (create && handle.copy.empty()) BeforeChangeOf(handle);
  Place(*free, std::move(handle));
  return *free;
}

void DosFiles::NoteHostFile(Handle& handle) {
  struct stat status {};
  if (::fstat(handle.fd, &status) != 0 || !S_ISREG(status.st_mode)) return;
  handle.regular = true;
  handle.device = uint64_t(status.st_dev);
  handle.inode = uint64_t(status.st_ino);
}

// The buffer is let go and the host position goes back to the program's, so
// a write or a truncation lands where the program is.
void DosFiles::Settle(Handle& handle) {
  if (!handle.ahead.live()) return;
  handle.ahead.Drop();
  // A regular file takes any position the program could be at.
  ::lseek(handle.fd, off_t(handle.ahead.position()), SEEK_SET);
}

void DosFiles::BeforeChangeOf(const Handle& writer) {
  if (!writer.regular) return;
  for (Handle& handle : handles_)
    if (handle.kind == Kind::kFile && handle.regular && handle.device == writer.device &&
        handle.inode == writer.inode) {
      Settle(handle);
      handle.unsynced = true;
    }
}

int64_t DosFiles::Position(const Handle& handle) {
  if (handle.ahead.live()) return handle.ahead.position();
  return ::lseek(handle.fd, 0, SEEK_CUR);
}

int64_t DosFiles::Length(const Handle& handle) {
  if (!handle.regular) return ::lseek(handle.fd, 0, SEEK_END);
  struct stat status {};
  if (::fstat(handle.fd, &status) != 0) return -1;
  return int64_t(status.st_size);
}

DosError DosFiles::Close(uint16_t number) {
  Handle* handle = Find(number);
  if (!handle) return DosError::kInvalidHandle;
  DosError result = DosError::kNone;
  if (handle->kind == Kind::kFile) {
    if (handle->copy.empty()) {
      const std::pair<uint64_t, uint64_t> id{handle->device, handle->inode};
      if (handle->unsynced && handle->regular &&
          std::find(unsynced_.begin(), unsynced_.end(), id) == unsynced_.end()) {
        if (unsynced_.size() == kUnsyncedKept) unsynced_.erase(unsynced_.begin());
        unsynced_.push_back(id);
      }
      if (::close(handle->fd) != 0 && errno != EINTR) result = DosError::kWriteFault;
    } else if (handle->writeFailed) {
      Discard(*handle);  // the old file stays as it was
    } else {
      result = Replace(*handle);
    }
    if (handle->heldWriteLost) result = DosError::kWriteFault;
  }
  Place(number, Handle{});
  return result;
}

// The read-ahead bytes stay with the handle number, for the next file opened
// on it: most programs open, read and close one file after another.
void DosFiles::Place(uint16_t number, Handle&& handle) {
  DosReadAhead ahead = std::move(handles_[number].ahead);
  ahead.Drop();
  handles_[number] = std::move(handle);
  handles_[number].ahead = std::move(ahead);
}

DosError DosFiles::Replace(Handle& handle) {
  // A commit with nothing written since has made the bytes durable already.
  bool synced = !handle.unsynced || SyncToDisk(handle.fd);
  bool closed = ::close(handle.fd) == 0;
  if (!synced || !closed) {
    ::unlink(handle.copy.c_str());
    scratch_files::Remove(handle.copy.c_str());
    return DosError::kWriteFault;
  }
  if (::rename(handle.copy.c_str(), handle.target.c_str()) != 0) {
    int error = errno;
    ::unlink(handle.copy.c_str());
    scratch_files::Remove(handle.copy.c_str());
    return FromErrno(error);
  }
  scratch_files::Remove(handle.copy.c_str());
  SyncFolder(handle.target.parent_path());
  return DosError::kNone;
}

void DosFiles::Discard(Handle& handle) {
  ::close(handle.fd);
  ::unlink(handle.copy.c_str());
  scratch_files::Remove(handle.copy.c_str());
}

DosResult<uint16_t> DosFiles::Read(uint16_t number, std::span<uint8_t> into) {
  Handle* handle = Find(number);
  if (!handle) return DosError::kInvalidHandle;
  if (!handle->canRead) return DosError::kAccessDenied;
  if (handle->kind != Kind::kFile) return uint16_t(0);
  return ReadAhead(*handle, into);
}

DosResult<uint16_t> DosFiles::ReadAhead(Handle& handle, std::span<uint8_t> into) {
  DosReadAhead& ahead = handle.ahead;
  if (!ahead.live()) {
    off_t at = ::lseek(handle.fd, 0, SEEK_CUR);
    if (at < 0) return DosError::kReadFault;
    ahead.Start(at);
  }
  size_t done = 0;
  while (done < into.size()) {
    size_t taken = ahead.Take(into.subspan(done));
    done += taken;
    if (taken > 0) continue;
    ptrdiff_t got = ahead.Fill(handle.fd);
    if (got < 0 && done == 0) return DosError::kReadFault;
    if (got <= 0) break;
  }
  return uint16_t(done);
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
  if (!InRunOf(number)) SettleWrites();
  Handle& handle = handles_[number];
  if (faults_.duringWrite) faults_.duringWrite();
  BeforeChangeOf(handle);
  size_t room = bytes.size();
  if (faults_.diskSpace) room = size_t(std::min<uint64_t>(room, *faults_.diskSpace));
  const std::span<const uint8_t> fitting = bytes.first(room);
  std::optional<size_t> done =
      HoldBack(number, fitting) ? fitting.size() : WriteNow(handle, fitting);
  if (!done) {
    handle.writeFailed = true;
    return DosError::kWriteFault;
  }
  if (faults_.diskSpace) *faults_.diskSpace -= *done;
  if (*done < bytes.size()) handle.writeFailed = true;
  return uint16_t(*done);
}

// The count written, short on a full disk; nothing when the host failed
// before any byte moved.
std::optional<size_t> DosFiles::WriteNow(Handle& handle, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t written = ::write(handle.fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno != ENOSPC && errno != EDQUOT && done == 0) return std::nullopt;
    if (written <= 0) break;
    done += size_t(written);
  }
  return done;
}

// The first write of a run goes to the host at once, as a file written in
// one piece gains nothing from being held; the run is held from the next
// write at the file's end (or past it) on. A write inside the file goes to
// the host at once.
bool DosFiles::HoldBack(uint16_t number, std::span<const uint8_t> bytes) {
  Handle& handle = handles_[number];
  const bool goesOn = InRunOf(number);
  runOf_ = number;
  if (!handle.holdsBack || bytes.empty() || !goesOn) return false;
  if (!behind_.live()) {
    struct stat status {};
    const off_t at = ::lseek(handle.fd, 0, SEEK_CUR);
    if (at < 0 || ::fstat(handle.fd, &status) != 0 || at < status.st_size) return false;
    behind_.Start(number, handle.fd, at, int64_t(status.st_size));
  }
  if (behind_.Take(bytes)) return true;
  // The disk is (nearly) full: this write and every later one of the handle
  // meet it themselves.
  handle.holdsBack = false;
  SettleWrites();
  return false;
}

void DosFiles::SettleWrites() {
  runOf_.reset();
  if (!behind_.live()) return;
  Handle& handle = handles_[behind_.handle()];
  if (!behind_.Finish()) handle.writeFailed = handle.heldWriteLost = true;
}

DosError DosFiles::Truncate(uint16_t number) {
  Handle* handle = Find(number);
  if (!handle) return DosError::kInvalidHandle;
  if (!handle->canWrite) return DosError::kAccessDenied;
  if (handle->kind != Kind::kFile) return DosError::kNone;
  BeforeChangeOf(*handle);
  off_t position = ::lseek(handle->fd, 0, SEEK_CUR);
  if (position < 0 || ::ftruncate(handle->fd, position) != 0) return DosError::kWriteFault;
  return DosError::kNone;
}

DosError DosFiles::Flush(uint16_t number) {
  Handle* handle = Find(number);
  if (!handle) return DosError::kInvalidHandle;
  if (handle->kind != Kind::kFile) return DosError::kNone;
  if (handle->heldWriteLost) return DosError::kWriteFault;
  if (!SyncToDisk(handle->fd)) {
    handle->writeFailed = true;
    return DosError::kWriteFault;
  }
  handle->unsynced = false;
  return DosError::kNone;
}

void DosFiles::MarkWriteFailed(uint16_t number) {
  if (Handle* handle = Find(number)) handle->writeFailed = true;
}

DosResult<uint32_t> DosFiles::Seek(uint16_t number, uint8_t origin, uint32_t offset) {
  Handle* handle = Find(number);
  if (!handle) return DosError::kInvalidHandle;
  if (origin > 2) return DosError::kInvalidFunction;
  if (handle->kind != Kind::kFile) return uint32_t(0);
  int64_t base = 0;
  if (origin == 1) base = Position(*handle);
  if (origin == 2) base = Length(*handle);
  if (base < 0) return DosError::kSeekError;
  // From the start the offset is unsigned; from elsewhere it may go back.
  int64_t target = origin == 0 ? int64_t(offset) : base + int32_t(offset);
  if (target < 0 || target > int64_t(UINT32_MAX)) return DosError::kSeekError;
  if (handle->ahead.MoveTo(target)) return uint32_t(target);
  if (::lseek(handle->fd, off_t(target), SEEK_SET) < 0) return DosError::kSeekError;
  handle->ahead.Drop();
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
  if (::stat(name.path.c_str(), &status) != 0) return FromErrno(errno);
  mode_t mode = status.st_mode & 07777;
  mode = (attributes & kReadOnly) ? mode & ~kAnyWrite : mode | S_IWUSR;
  if (::chmod(name.path.c_str(), mode) != 0) return FromErrno(errno);
  return DosError::kNone;
}

DosError DosFiles::Delete(const HostName& name) {
  if (!name.exists) return DosError::kFileNotFound;
  if (name.isDirectory || IsReadOnly(name.path)) return DosError::kAccessDenied;
  if (::unlink(name.path.c_str()) != 0) return FromErrno(errno);
  ForgetTemporary(name.path);
  return DosError::kNone;
}

DosError DosFiles::Rename(const HostName& from, const HostName& to) {
  if (!from.exists) return DosError::kFileNotFound;
  if (from.isDirectory || to.exists) return DosError::kAccessDenied;
  if (DosError synced = SyncWritesTo(from.path); synced != DosError::kNone) return synced;
  if (::rename(from.path.c_str(), to.path.c_str()) != 0) return FromErrno(errno);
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

bool DosFiles::SyncToDisk(int fd) {
  if (faults_.beforeSync) faults_.beforeSync();
  return ::fsync(fd) == 0;
}

// A name is usually moved onto a file just written in its place: its bytes
// must be on the disk before the new name is, or a crash between the two
// could leave that name on an empty file and the old one gone.
DosError DosFiles::SyncWritesTo(const fs::path& file) {
  const bool anyOpen = std::any_of(handles_.begin(), handles_.end(),
                                   [](const Handle& handle) { return handle.unsynced; });
  if (unsynced_.empty() && !anyOpen) return DosError::kNone;
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return DosError::kNone;
  const std::pair<uint64_t, uint64_t> id{uint64_t(status.st_dev), uint64_t(status.st_ino)};
  // One sync serves every handle on the file.
  bool synced = false;
  for (Handle& handle : handles_) {
    if (!handle.unsynced || !handle.regular || handle.device != id.first ||
        handle.inode != id.second)
      continue;
    if (!synced && !SyncToDisk(handle.fd)) return DosError::kWriteFault;
    synced = true;
    handle.unsynced = false;
  }
  auto closed = std::find(unsynced_.begin(), unsynced_.end(), id);
  if (closed == unsynced_.end()) return DosError::kNone;
  unsynced_.erase(closed);
  // A file the program may write but not read is opened for writing; one it
  // can no longer open at all moves as it is.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return DosError::kNone;
  synced = SyncToDisk(fd);
  ::close(fd);
  return synced ? DosError::kNone : DosError::kWriteFault;
}

}  // namespace platform
