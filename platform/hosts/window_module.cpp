/*
 * Finds the window module on disk, has the dynamic loader map it and hands back its table once
 * layout and version have been compared. LoadWindowModule walks the candidates in order, and both
 * of its ways of opening one end in EntryOf, which looks up the C entry function, calls it and
 * passes the table on to CheckWindowModule. A table that passed is kept for the rest of the
 * process; failures leave as std::runtime_error.
 */
#include "platform/hosts/window_module.h"

#include <dlfcn.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "dravik13/version.h"

namespace dravik13::platform {
namespace fs = std::filesystem;

bool WindowDisplayNamed() {
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
}

std::vector<fs::path> WindowModuleCandidates(const fs::path& builtModule) {
  std::vector<fs::path> candidates;
  std::error_code error;
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  // A program at /opt/game/bin/play gives /opt/game/lib/dravik13/ plus the module's name. If the
  // link cannot be read, this candidate is left out and the others still serve.
  if (!error)
    candidates.push_back(program.parent_path().parent_path() / "lib/dravik13" / kWindowModuleFile);
  if (!builtModule.empty()) candidates.push_back(builtModule);
  // Last, the bare name: the dynamic loader looks along the program's run
  // path, which a program built against an installed library is linked with.
  candidates.push_back(kWindowModuleFile);
  return candidates;
}

const WindowModuleEntry& CheckWindowModule(const WindowModuleEntry* table, const fs::path& file,
                                           const char* programVersion) {
  // The layout is compared before the version is read, since a table of another layout may hold
  // something else in that place.
  if (!table || table->layout != kWindowModuleLayout)
    throw std::runtime_error(file.string() + " is a window module of another version");
  const std::string moduleVersion = table->version ? table->version : "";
  if (moduleVersion != programVersion)
    throw std::runtime_error(file.string() + " is the window module of Dravik 13 " + moduleVersion +
                             ", and this program is built on Dravik 13 " + programVersion +
                             "; install the matching version of both");
  return *table;
}

namespace {

const WindowModuleEntry& EntryOf(void* module, const fs::path& file) {
  using EntryFunction = const WindowModuleEntry* (*)();
  auto entry = reinterpret_cast<EntryFunction>(dlsym(module, kWindowModuleEntryName));
  if (!entry) throw std::runtime_error(file.string() + " is no window module of this program");
  return CheckWindowModule(entry(), file, DRAVIK13_VERSION_STRING);
}

const WindowModuleEntry& Open(const fs::path& file) {
  // Never closed: the window host's code must outlive every host it made.
  void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) throw std::runtime_error(std::string("cannot load the window module: ") + dlerror());
  return EntryOf(module, file);
}

}  // namespace

const WindowModuleEntry& LoadWindowModule(const std::vector<fs::path>& candidates) {
  // Set only once the checks have passed, so a call that threw searches again next time; after a
  // success, later calls ignore their candidates.
  static const WindowModuleEntry* loaded = nullptr;
  if (loaded) return *loaded;
  std::string tried;
  for (const fs::path& file : candidates) {
    // A bare name has no folder to look in, so a failed dlopen just counts as not found. A path
    // that exists as a file is final: if it fails to load, Open throws and later candidates are
    // not tried.
    if (!file.has_parent_path()) {
      if (void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        loaded = &EntryOf(module, file);
        return *loaded;
      }
      tried += (tried.empty() ? "" : ", ") + file.string() + " along the run path";
      continue;
    }
    std::error_code error;
    if (fs::is_regular_file(file, error)) {
      loaded = &Open(file);
      return *loaded;
    }
    tried += (tried.empty() ? "" : ", ") + file.string();
  }
  throw std::runtime_error(std::string("the window module ") + kWindowModuleFile +
                           " is not installed (looked for " + tried + ")");
}

}  // namespace dravik13::platform
