#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace platform {

// Writes every byte to the host file, going on after interrupted and short
// writes. 0 when all were written, else the errno of the failure (ENOSPC for a
// write that took nothing).
int WriteWhole(int fd, std::span<const uint8_t> bytes);

// Makes a rename or a new name in the folder durable ("" is the current
// folder). A folder that cannot be opened or synced is left as it is: the
// names in it are already in place.
void SyncFolder(const std::filesystem::path& folder);

}  // namespace platform
