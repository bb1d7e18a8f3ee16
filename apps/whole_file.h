#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/host_files.h"

// Whole files of the host, for the commands that run without the virtual PC.
namespace dravik13::apps {

using platform::ReadWholeFile;

// Writes the bytes under a temporary name in the target's folder, flushes them
// to the disk and renames them over the target, so the target is either its
// old self or the whole new file, never a part. A target that exists and is
// not a regular file is refused; a symbolic link is followed. False with the
// reason in *failure; no temporary file is left behind.
bool ReplaceWholeFile(const std::filesystem::path& target, std::span<const uint8_t> bytes,
                      std::string* failure);

}  // namespace dravik13::apps
