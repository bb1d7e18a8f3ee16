#pragma once

#include <filesystem>
#include <optional>

#include "platform/drivers/dos_error.h"
#include "platform/drivers/dos_faults.h"

namespace dravik13::platform {

// A file rewritten by copy. Creating over an existing file, or opening one
// for writing, gives the program a copy in a temporary file beside it;
// closing the handle makes the copy durable (fsync) and renames it over the
// file. Until then the old file stays whole, so a write that finds the disk
// full, a failed close, or a program that ends without closing leaves it as
// it was. A symbolic link is written through: the copy is made beside the
// file at the end of its chain of links and renamed over that file, so the
// link stays a link to a whole file. The copy is listed in scratch_files.h
// while it is there, for a process ended from a signal handler.
struct DosRewrite {
  std::filesystem::path target;  // the file the copy replaces
  std::filesystem::path copy;

  // A copy of the regular file `name` leads to, with its permissions, and
  // its bytes when `keepContent`, open in `fd`; nothing when none can be
  // made there (a folder that refuses new files), and the file is then
  // written in place.
  static std::optional<DosRewrite> Begin(const std::filesystem::path& name, bool keepContent,
                                         int& fd);
  // The copy at `fd` made durable (unless `synced` says a commit did since
  // the last write), closed and renamed over the target, the folder synced;
  // on any failure the copy goes and the target stays as it was.
  DosError Replace(int fd, bool synced, DosFaults& faults) const;
  // The copy closed and removed: the target stays as it was.
  void Discard(int fd) const;
};

}  // namespace dravik13::platform
