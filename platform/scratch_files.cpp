#include "platform/scratch_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#include "platform/host_files.h"

namespace dravik13::platform::scratch_files {
namespace {

namespace fs = std::filesystem;

// A slot is filled before it is marked used and unmarked before it is reused,
// so a handler that interrupts either step sees a whole name or none.
struct Slot {
  std::atomic<bool> used{false};
  char path[PATH_MAX] = {};
};

Slot slots[kSlots];

// The record's lines: "? TIME PATH" before a file is made (TIME in
// nanoseconds of the coarse clock file times are taken from), "+ DEVICE INODE
// BIRTH PATH" once it is made and listed, "- PATH" when it is not made or no
// longer scratch (removed, or under a name of the user's).
constexpr char kRecordPrefix[] = "scratch-";

// What tells a file apart from any other made later under the same name, on a
// file system that may give it the same inode: the time it was made, in
// nanoseconds (0 where the file system does not keep it).
struct Identity {
  uint64_t device = 0, inode = 0, birth = 0;
  bool operator==(const Identity&) const = default;
};

// The identity of the regular file `path` (not followed if a link), or nothing.
#ifdef __EMSCRIPTEN__
// The web's C library has no statx, and its files keep no time of making.
std::optional<Identity> IdentityOf(const char* path) {
  struct stat status {};
  if (::lstat(path, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return Identity{uint64_t(status.st_dev), uint64_t(status.st_ino), 0};
}
#else
std::optional<Identity> IdentityOf(const char* path) {
  struct statx status {};
  if (::statx(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_BTIME, &status) !=
          0 ||
      !S_ISREG(status.stx_mode))
    return std::nullopt;
  Identity identity{uint64_t(makedev(status.stx_dev_major, status.stx_dev_minor)),
                    uint64_t(status.stx_ino), 0};
  if (status.stx_mask & STATX_BTIME)
    identity.birth = uint64_t(status.stx_btime.tv_sec) * 1000000000u + status.stx_btime.tv_nsec;
  return identity;
}
#endif

// Holds the folder locked, so that no start clears a record another process
// has made but not yet locked.
class FolderLock {
 public:
  explicit FolderLock(const fs::path& folder)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_;
};

// This run's record: made at the start, before any file is listed, so that
// listing one is a single write; held locked (flock) for as long as the
// process lives; removed at its normal end.
class Record {
 public:
  ~Record() {
    if (fd_ < 0) return;
    for (const Slot& slot : slots)
      if (slot.used.load()) return;  // left for the next start to clear
    ::unlink(path_);
    ::close(fd_);
  }

  const char* path() const { return path_; }

  // In `folder`, which the caller holds locked; once a run.
  void Open(const fs::path& folder) {
    if (fd_ >= 0) return;
    std::string pattern = (folder / (std::string(kRecordPrefix) + "XXXXXX")).string();
    if (pattern.size() >= sizeof path_) return;
    const int fd = ::mkostemp(pattern.data(), O_APPEND | O_CLOEXEC);
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::unlink(pattern.c_str());
      ::close(fd);
      return;
    }
    std::strcpy(path_, pattern.c_str());
    fd_ = fd;
  }

  void Note(const std::string& line) {
    if (fd_ >= 0)
      WriteWhole(fd_, std::span(reinterpret_cast<const uint8_t*>(line.data()), line.size()));
  }

 private:
  int fd_ = -1;
  char path_[PATH_MAX] = {};
};

Record record;

uint64_t CoarseNow() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec);
}

// What a record says of the files a run made and did not settle: those
// listed, by identity, and those it was making when it ended, by the time it
// began.
struct Unsettled {
  std::map<std::string, Identity> listed;
  std::map<std::string, uint64_t> beingMade;
};

Unsettled ReadRecord(const fs::path& file) {
  Unsettled left;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    unsigned long long device = 0, inode = 0, birth = 0;
    int pathAt = 0;
    if (line.starts_with("? ") && std::sscanf(line.c_str(), "? %llu %n", &birth, &pathAt) == 1 &&
        pathAt > 0) {
      left.beingMade[line.substr(size_t(pathAt))] = birth;
    } else if (line.starts_with("+ ") &&
               std::sscanf(line.c_str(), "+ %llu %llu %llu %n", &device, &inode, &birth, &pathAt) ==
                   3 &&
               pathAt > 0) {
      left.beingMade.erase(line.substr(size_t(pathAt)));
      left.listed[line.substr(size_t(pathAt))] = {device, inode, birth};
    } else if (line.starts_with("- ")) {
      left.beingMade.erase(line.substr(2));
      left.listed.erase(line.substr(2));
    }
  }
  return left;
}

// Whether the file at `path` is the one a run ended while making, after
// `began`: the make had not gone past the create, so it is empty, and it was
// made no earlier (a clock tick's leeway) than the attempt.
bool MadeSince(const std::string& path, uint64_t began) {
  constexpr uint64_t kLeeway = 20'000'000;  // 20 ms
  struct stat status {};
  const std::optional<Identity> identity = IdentityOf(path.c_str());
  return identity && ::lstat(path.c_str(), &status) == 0 && status.st_size == 0 &&
         (identity->birth == 0 || identity->birth + kLeeway >= began);
}

// Removes what the record of a run that has ended lists, then the record.
void ClearRecord(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  // Held by a process still running: its files are still in use.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    const Unsettled left = ReadRecord(file);
    for (const auto& [path, identity] : left.listed)
      if (IdentityOf(path.c_str()) == identity) ::unlink(path.c_str());
    for (const auto& [path, began] : left.beingMade)
      if (MadeSince(path, began)) ::unlink(path.c_str());
    ::unlink(file.c_str());
  }
  ::close(fd);
}

}  // namespace

void KeepRecordIn(const fs::path& folder) {
  if (folder.empty()) return;
  std::error_code error;
  fs::create_directories(folder, error);
  const FolderLock lock(folder);
  if (!lock.held()) return;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(kRecordPrefix) && entry.path() != fs::path(record.path()))
      ClearRecord(entry.path());
  }
  record.Open(folder);
}

void Add(const char* path) {
  if (std::strlen(path) >= PATH_MAX) return;
  for (Slot& slot : slots) {
    if (slot.used.load()) continue;
    std::strcpy(slot.path, path);
    slot.used.store(true);
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    if (const std::optional<Identity> identity = IdentityOf(path); identity && !error)
      record.Note("+ " + std::to_string(identity->device) + " " + std::to_string(identity->inode) +
                  " " + std::to_string(identity->birth) + " " + absolute.string() + "\n");
    return;
  }
}

int CreateExclusive(const char* path, int flags, mode_t mode) {
  std::error_code error;
  const std::string absolute = fs::absolute(path, error).string();
  record.Note("? " + std::to_string(CoarseNow()) + " " + absolute + "\n");
  const int fd = ::open(path, flags | O_CREAT | O_EXCL, mode);
  if (fd < 0) {
    const int reason = errno;
    record.Note("- " + absolute + "\n");
    errno = reason;
    return fd;
  }
  Add(path);
  return fd;
}

int CreateUnique(std::string& pattern, int flags, mode_t mode) {
  static std::mt19937_64 generator{std::random_device{}()};
  static constexpr char kCharacters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  constexpr std::string_view kPlaceholder = "XXXXXX";
  if (!std::string_view(pattern).ends_with(kPlaceholder)) {
    errno = EINVAL;
    return -1;
  }
  constexpr int kTries = 100;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    uint64_t bits = generator();
    for (size_t i = pattern.size() - kPlaceholder.size(); i < pattern.size(); ++i, bits >>= 6)
      pattern[i] = kCharacters[bits % (sizeof kCharacters - 1)];
    const int fd = CreateExclusive(pattern.c_str(), flags, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

void Remove(const char* path) {
  for (Slot& slot : slots) {
    if (!slot.used.load() || std::strcmp(slot.path, path) != 0) continue;
    slot.used.store(false);
    std::error_code error;
    record.Note("- " + fs::absolute(path, error).string() + "\n");
  }
}

void RemoveAllNow() {
  for (Slot& slot : slots)
    if (slot.used.load()) ::unlink(slot.path);
  if (record.path()[0] != '\0') ::unlink(record.path());
}

}  // namespace dravik13::platform::scratch_files
