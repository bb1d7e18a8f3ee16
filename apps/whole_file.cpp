/*
 * Replaces a host file as a unit: the bytes go into a uniquely named file in the target's own
 * folder, are flushed, and take the target's place by rename. A scope object owns that file's
 * descriptor and name, so an early return after its creation closes and unlinks it in the
 * destructor. Only a successful rename marks it as kept.
 */
#include "apps/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host_files.h"
#include "platform/scratch_files.h"

namespace dravik13::apps {
namespace fs = std::filesystem;
namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

// Closes the descriptor and removes the temporary file unless told it is done.
class TemporaryFile {
 public:
  explicit TemporaryFile(const fs::path& folder) : name_((folder / ".dravik13-XXXXXX").string()) {
    // Listed, so a signal or the next start takes it away.
    descriptor_ = platform::scratch_files::CreateUnique(name_, O_RDWR | O_CLOEXEC);
    // Saved at once, before another call can change errno. A non-zero value also tells the
    // destructor that there is no file to unlink or unlist.
    if (descriptor_ < 0) error_ = errno;
  }
  ~TemporaryFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
    if (error_ == 0 && !kept_) ::unlink(name_.c_str());
    if (error_ == 0) platform::scratch_files::Remove(name_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // The reason mkstemp gave; 0 once the file is made.
  int error() const { return error_; }
  int descriptor() const { return descriptor_; }
  const std::string& name() const { return name_; }
  int Close() {
    const int result = ::close(descriptor_);
    // Given up even when close fails, so the destructor cannot close the same number a second
    // time.
    descriptor_ = -1;
    return result;
  }
  void Keep() { kept_ = true; }

 private:
  std::string name_;
  int descriptor_ = -1;
  int error_ = 0;
  bool kept_ = false;
};

// The permissions a new file gets, or the target's own when it is there.
mode_t ModeFor(const fs::path& target) {
  struct stat status {};
  if (::stat(target.c_str(), &status) == 0) return status.st_mode & 07777;
  // umask can only be read by setting it, hence the second call that puts it back. A mask of 022
  // gives 0666 & ~022 = 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool ReplaceWholeFile(const fs::path& target, std::span<const uint8_t> bytes,
                      std::string* failure) {
  std::error_code error;
  fs::path final = target;
  if (fs::exists(target, error)) {
    // Links are resolved first because rename would otherwise replace the link itself, not the
    // file it leads to.
    final = fs::canonical(target, error);
    if (error || !fs::is_regular_file(final, error)) {
      *failure = "not a regular file";
      return false;
    }
  }
  const fs::path folder = final.has_parent_path() ? final.parent_path() : fs::path(".");
  TemporaryFile temporary(folder);
  if (temporary.error()) {
    *failure = ErrnoText(temporary.error());
    return false;
  }
  int fault = 0;
  if (::fchmod(temporary.descriptor(), ModeFor(final)) != 0) fault = errno;
  if (!fault) fault = platform::WriteWhole(temporary.descriptor(), bytes);
  // The data must reach the disk before the rename; otherwise a crash could leave the new name on
  // an incomplete file.
  if (!fault && ::fsync(temporary.descriptor()) != 0) fault = errno;
  if (!fault && temporary.Close() != 0) fault = errno;
  if (!fault && ::rename(temporary.name().c_str(), final.c_str()) != 0) fault = errno;
  if (fault) {
    *failure = ErrnoText(fault);
    return false;
  }
  temporary.Keep();
  platform::SyncFolder(folder);
  return true;
}

}  // namespace dravik13::apps
