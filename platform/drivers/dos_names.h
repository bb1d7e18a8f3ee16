#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/drivers/dos_config.h"
#include "platform/drivers/dos_error.h"
#include "platform/far_ptr.h"

namespace dravik13::platform {

class Memory;

// Where a DOS name leads on the host.
struct HostName {
  std::filesystem::path path;
  bool exists = false;
  bool isDirectory = false;
};

// DOS names on the host's folders.
//
// Components are matched case-insensitively (ASCII letters) against the
// host's entries, an exact match first, else the first of the others in
// byte order, so the upper-cased names a DOS program makes find the lower-case
// files on disk. A last component that matches nothing keeps the case it was
// typed in, for creating it. `\` and `/` both separate.
//
// Every drive is a host folder that no name leaves (but see CurrentDrive). A name without a drive
// is on the current drive, the folder `currentDirectory`; "C:..." is drive C, the folder `driveC`.
// Each drive's current folder is its root, and a leading separator names that root too: "\X", "/X"
// and "X" are one file. A `..` above the root is "path not found". Other drives do not exist: "path
// not found", as DOS answers an open on a missing drive. Wildcards and control characters are not
// allowed in a name.
DosResult<HostName> ResolveDosName(std::string_view dosName,
                                   const std::filesystem::path& currentDirectory,
                                   const std::filesystem::path& driveC,
                                   CurrentDrive reach = CurrentDrive::kConfined);

// The longest name a program may pass, its terminating zero included.
constexpr size_t kDosNameLimit = 128;

// The zero-terminated name at `at`; nothing when no zero comes within the limit.
std::optional<std::string> ReadDosName(const Memory& memory, FarPtr at);

}  // namespace dravik13::platform
