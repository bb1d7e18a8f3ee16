#include "platform/drivers/dos_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <system_error>
#include <utility>
#include <vector>

#include "platform/memory.h"

namespace dravik13::platform {

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

bool IsAllowedCharacter(char c) {
  constexpr std::string_view kRefused = "*?\"<>|:";
  // The cast keeps bytes from 80h up, which are negative where char is signed, from being refused
  // as control characters.
  return uint8_t(c) >= 0x20 && kRefused.find(c) == std::string_view::npos;
}

std::vector<std::string_view> SplitComponents(std::string_view path) {
  std::vector<std::string_view> components;
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    // The end of the path closes a component just as a separator does, so the result is never
    // empty: "\A\" gives "", "A" and "", and an empty path gives one empty component.
    if (i == path.size() || IsSeparator(path[i])) {
      components.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return components;
}

// Hands `visit` the name of every entry of `folder` but "." and "..", until it
// answers false; none when the folder cannot be listed. The listing is read
// into a buffer on the stack: a name looked up allocates nothing for it.
template <typename Visit>
void VisitEntries(const fs::path& folder, const Visit& visit) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  alignas(dirent64) char listing[8192];
  bool more = true;
  while (more) {
    // The cast serves the C libraries whose getdents64 takes a dirent64
    // pointer rather than glibc's void pointer (the web's).
    const ssize_t got = ::getdents64(fd, reinterpret_cast<dirent64*>(listing), sizeof listing);
    if (got <= 0) break;
    for (ssize_t at = 0; at < got && more;) {
      const auto* entry = reinterpret_cast<const dirent64*>(listing + at);
      at += entry->d_reclen;
      const std::string_view name(entry->d_name);
      if (name != "." && name != "..") more = visit(name);
    }
  }
  ::close(fd);
}

// The host entry of `folder` that `component` names, or nothing.
std::optional<std::string> MatchEntry(const fs::path& folder, std::string_view component) {
  std::optional<std::string> best;
  bool exact = false;
  VisitEntries(folder, [&](std::string_view name) {
    exact = name == component;
    // An exact name replaces any earlier find and ends the search. Otherwise the smallest wins,
    // whatever order the host lists them in: for README, "Readme" beats "readme" because 'R' is
    // 52h and 'r' is 72h.
    if (exact || (SameIgnoringCase(name, component) && (!best || name < *best)))
      best = std::string(name);
    return !exact;
  });
  return best;
}

bool IsFolder(const fs::path& path) {
  std::error_code error;
  // With an error code passed in, a path that is missing or cannot be examined answers false
  // instead of throwing.
  return fs::is_directory(path, error);
}

// The root of the drive a name is on, and the name from that root on. Every
// drive's current folder is its root, so a leading separator changes nothing;
// `confined` says whether `..` may climb above it.
struct Start {
  fs::path root;
  std::string_view rest;
  bool confined = true;
};

DosResult<Start> FindStart(std::string_view name, const fs::path& currentDirectory,
                           const fs::path& driveC, CurrentDrive reach) {
  if (name.size() >= 2 && name[1] == ':') {
    if (AsciiLower(name[0]) != 'c' || driveC.empty()) return DosError::kPathNotFound;
    return Start{driveC, name.substr(2)};
  }
  const bool confined = reach == CurrentDrive::kConfined;
  if (!confined && !name.empty() && IsSeparator(name[0])) return Start{"/", name, false};
  return Start{currentDirectory.empty() ? fs::path(".") : currentDirectory, name, confined};
}

}  // namespace

DosResult<HostName> ResolveDosName(std::string_view dosName, const fs::path& currentDirectory,
                                   const fs::path& driveC, CurrentDrive reach) {
  if (dosName.empty()) return DosError::kPathNotFound;
  DosResult<Start> start = FindStart(dosName, currentDirectory, driveC, reach);
  if (!start.ok()) return start.error;
  for (char c : start.value.rest)
    if (!IsSeparator(c) && !IsAllowedCharacter(c)) return DosError::kPathNotFound;

  // `..` is taken lexically: it leaves the last folder matched, never the
  // folder a link points into, and never the drive's root.
  fs::path base = std::move(start.value.root);
  std::vector<std::string> matched;
  auto folder = [&] {
    fs::path path = base;
    for (const std::string& name : matched) path /= name;
    return path;
  };
  std::vector<std::string_view> components = SplitComponents(start.value.rest);
  for (size_t i = 0; i < components.size(); ++i) {
    std::string_view component = components[i];
    bool last = i + 1 == components.size();
    if (component == "..") {
      if (!matched.empty())
        matched.pop_back();
      else if (start.value.confined)
        return DosError::kPathNotFound;
      else
        base /= "..";
      if (!IsFolder(folder())) return DosError::kPathNotFound;
      component = ".";
    }
    if (component.empty() || component == ".") {
      if (last) return HostName{folder(), IsFolder(folder()), IsFolder(folder())};
      continue;
    }
    const fs::path here = folder();
    std::optional<std::string> match = MatchEntry(here, component);
    if (last) {
      if (!match) return HostName{here / std::string(component), false, false};
      fs::path path = here / *match;
      const bool isFolder = IsFolder(path);
      return HostName{std::move(path), true, isFolder};
    }
    if (!match || !IsFolder(here / *match)) return DosError::kPathNotFound;
    matched.push_back(*match);
  }
  return DosError::kPathNotFound;
}

std::optional<std::string> ReadDosName(const Memory& memory, FarPtr at) {
  std::string name;
  // The zero counts towards the limit: 127 characters with a zero at index 127 are accepted, 128
  // characters without one are not.
  for (uint16_t i = 0; i < kDosNameLimit; ++i) {
    char c = char(memory.Read8(at + i));
    if (c == '\0') return name;
    name.push_back(c);
  }
  return std::nullopt;
}

}  // namespace dravik13::platform
