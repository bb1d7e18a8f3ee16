#pragma once

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/rescue_copies.h"

namespace dravik13::platform {

// The pictures a program's own scratch file held before the program replaced
// them, kept in a folder of their own so that no replaced picture is lost:
// one file a picture, named as rescue copies are ("temp-2026-12-24-210513.gfx"),
// and beside them the list "origins" of the folder each came from, one line
// a picture (its file name, a tab, the folder, with "\\", "\t" and "\n" for
// a backslash, a tab and a line end in it). Only the newest `kept` stay.
struct HistoryEntry {
  std::filesystem::path file;
  std::filesystem::path from;  // empty when the list does not know it
};

inline constexpr size_t kHistoryKept = 200;

// Keeps `bytes` as the newest picture of `folder` (made when missing), notes
// `from` for it, and removes the oldest pictures beyond `kept`.
RescueCopy KeepInHistory(const std::filesystem::path& folder, std::string_view stem,
                         std::string_view extension, std::string_view bytes,
                         const std::filesystem::path& from, std::time_t when,
                         size_t kept = kHistoryKept);

// The pictures of `folder` with the extension, newest first.
std::vector<HistoryEntry> ListHistory(const std::filesystem::path& folder,
                                      std::string_view extension);

// history/ in the user's folder for rescue copies; empty without one.
std::filesystem::path HistoryFolderFromEnvironment();

}  // namespace dravik13::platform
