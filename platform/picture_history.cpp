/*
 * Stores each picture about to be replaced as a file of its own and notes in a text list which
 * folder it came from. Keeping one writes the file, appends its line to the list, then reads
 * folder and list back sorted by age. Only when there are too many are the oldest deleted and the
 * list rewritten. The picture matters more than its note: a list that cannot be written costs the
 * origin, not the file.
 */
#include "platform/picture_history.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>

#include "platform/host_files.h"

namespace dravik13::platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kOriginsFile = "origins";

// Leaves no real tab or line end in the folder name, so the first tab of a line ends the file name
// and each record stays on one line.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

std::string Unescaped(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    // Any character other than t or n stands for itself, which also turns a doubled backslash back
    // into one.
    out += next == 't' ? '\t' : next == 'n' ? '\n' : next;
  }
  return out;
}

using Origins = std::map<std::string, fs::path>;

// A line cut short by a forced end, or one of no known shape, is passed over.
Origins ReadOrigins(const fs::path& folder) {
  Origins origins;
  std::ifstream in(folder / kOriginsFile, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0) continue;
    // When a name occurs twice, the later line wins.
    origins[line.substr(0, tab)] = Unescaped(std::string_view(line).substr(tab + 1));
  }
  return origins;
}

std::string OriginLine(const std::string& name, const fs::path& from) {
  return name + "\t" + Escaped(from.string()) + "\n";
}

bool WriteAll(int fd, const std::string& text) {
  return WriteWhole(fd, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())) == 0;
}

void AppendOrigin(const fs::path& folder, const std::string& name, const fs::path& from) {
  const fs::path list = folder / kOriginsFile;
  const int fd = ::open(list.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  // Without the list the picture is still kept; ListHistory then gives it an empty `from`.
  if (fd < 0) return;
  WriteAll(fd, OriginLine(name, from));
  ::fsync(fd);
  ::close(fd);
}

// The list again, of the pictures still there only: written beside the old
// one and renamed over it, so a forced end leaves one list or the other.
void RewriteOrigins(const fs::path& folder, const std::vector<HistoryEntry>& entries) {
  std::string text;
  // Entries come newest first; walking them backwards writes the oldest first, the order in which
  // AppendOrigin adds lines.
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
    if (!entry->from.empty()) text += OriginLine(entry->file.filename().string(), entry->from);
  const fs::path list = folder / kOriginsFile;
  const fs::path next = folder / (std::string(kOriginsFile) + ".new");
  const int fd = ::open(next.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // Synced before the rename, so that the new list's bytes are on disk before it takes the old
  // one's place.
  const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
  // close() stands first in the condition so that it runs even when writing failed. Any failure
  // removes the new file and leaves the old list in place.
  if (::close(fd) != 0 || !written || ::rename(next.c_str(), list.c_str()) != 0) {
    ::unlink(next.c_str());
    return;
  }
  SyncFolder(folder);
}

// Newest first: names carry the date and time, and a second number ("-2")
// when a name of that second was taken.
struct Age {
  std::string stamp;
  int sameSecond = 1;
  // Spelt out: not every standard library the programs are built with
  // compares strings with <=>.
  bool operator<(const Age& other) const {
    return std::tie(stamp, sameSecond) < std::tie(other.stamp, other.sameSecond);
  }
};

Age AgeOf(const fs::path& file) {
  const std::string stem = file.stem().string();
  const size_t dash = stem.rfind('-');
  const std::string tail = dash == std::string::npos ? "" : stem.substr(dash + 1);
  // At most three digits count as a second number, so the six-digit time is not taken for one:
  // "temp-2026-12-24-210513" keeps its whole stem with 1, while "temp-2026-12-24-210513-2" gives
  // the same stamp with 2. The limit also keeps stoi within range.
  const bool counted =
      !tail.empty() && tail.size() <= 3 &&
      std::all_of(tail.begin(), tail.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!counted) return {stem, 1};
  return {stem.substr(0, dash), std::stoi(tail)};
}

}  // namespace

std::vector<HistoryEntry> ListHistory(const fs::path& folder, std::string_view extension) {
  std::vector<std::pair<Age, HistoryEntry>> found;
  const Origins origins = ReadOrigins(folder);
  std::error_code error;
  // With an error code given, a missing folder yields an empty list instead of an exception.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const fs::path& file = entry.path();
    // The extension is compared with its dot, as in ".gfx". The list file has none, so it is not
    // mistaken for a picture.
    if (file.extension() != extension || !entry.is_regular_file(error)) continue;
    const auto origin = origins.find(file.filename().string());
    found.push_back(
        {AgeOf(file), HistoryEntry{file, origin == origins.end() ? fs::path() : origin->second}});
  }
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return b.first < a.first; });
  std::vector<HistoryEntry> entries;
  for (auto& [age, entry] : found) entries.push_back(std::move(entry));
  return entries;
}

RescueCopy KeepInHistory(const fs::path& folder, std::string_view stem, std::string_view extension,
                         std::string_view bytes, const fs::path& from, std::time_t when,
                         size_t kept) {
  RescueCopy copy = KeepRescueCopy(folder, stem, extension, bytes, when);
  // A failed copy returns before anything is noted or deleted.
  if (!copy.ok()) return copy;
  // Noted before the listing below, which reads the list: otherwise a rewrite would lose this
  // picture's folder.
  AppendOrigin(folder, copy.path.filename().string(), from);
  std::vector<HistoryEntry> entries = ListHistory(folder, extension);
  if (entries.size() <= kept) return copy;
  // The copy just made stays even when a clock set back dates it older.
  std::vector<HistoryEntry> staying;
  std::error_code ignored;
  for (size_t i = 0; i < entries.size(); ++i) {
    // With 200 kept and 201 found, the last is removed; if that one is the new copy, all 201 stay.
    if (staying.size() < kept || entries[i].file == copy.path)
      staying.push_back(std::move(entries[i]));
    else
      fs::remove(entries[i].file, ignored);
  }
  // A file that could not be removed loses its line here, but is listed again next time and can be
  // removed then.
  RewriteOrigins(folder, staying);
  return copy;
}

fs::path HistoryFolderFromEnvironment() {
  const fs::path state = RescueFolderFromEnvironment();
  // An empty path joined with "history" would name a folder in the working directory, so empty is
  // passed on.
  return state.empty() ? fs::path() : state / "history";
}

}  // namespace dravik13::platform
