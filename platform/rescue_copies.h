#pragma once

#include <ctime>
#include <filesystem>
#include <string_view>

#include "platform/rescue_copy.h"

namespace dravik13::platform {

// Keeps `bytes` in a new file of `folder` (made, with the folders above it,
// when missing), named `stem`, the local date and time of `when` and
// `extension`, with "-2", "-3", ... before the extension when that name is
// taken: "temp-2026-12-24-210513.gfx". The file is created exclusively, so
// nothing there is ever replaced, and is flushed to the disk before it
// counts; one that cannot be written whole is removed.
RescueCopy KeepRescueCopy(const std::filesystem::path& folder, std::string_view stem,
                          std::string_view extension, std::string_view bytes, std::time_t when);

// The user's folder for rescue copies: $XDG_STATE_HOME/dravik13, else
// $HOME/.local/state/dravik13 (an XDG_STATE_HOME that is not an absolute
// path is ignored, as the XDG rules say); empty without either.
std::filesystem::path RescueFolderFromEnvironment();

}  // namespace dravik13::platform
