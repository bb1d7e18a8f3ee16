#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace dravik13::platform {

// Writes every byte to the host file, going on after interrupted and short
// writes. 0 when all were written, else the errno of the failure (ENOSPC for a
// write that took nothing).
int WriteWhole(int fd, std::span<const uint8_t> bytes);

// The bytes of a regular file of at most `largest` bytes, or nothing with the
// reason in *failure ("No such file or directory", "not a regular file",
// "larger than N bytes"). A FIFO or a device is refused without waiting on it
// or reading from it.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path, size_t largest,
                                                  std::string* failure);

// Makes a rename or a new name in the folder durable ("" is the current
// folder). A folder that cannot be opened or synced is left as it is: the
// names in it are already in place.
void SyncFolder(const std::filesystem::path& folder);

}  // namespace dravik13::platform
