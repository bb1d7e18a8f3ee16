/*
 * Works out the folder the editor runs in and the name it gets on its DOS command tail. With an
 * operand, StartWithPicture finds the file on the host, then checks that a DOS lookup of the name
 * leads to the same file. Without one, StartWithoutPicture goes through the environment, the
 * current folder and the pictures folder, and may create the editor's own folder. Both return a
 * DosStart, or print the reason through Fail and return a status without a start.
 */
#include "apps/editor_start.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string_view>
#include <system_error>

#include "apps/installed_data.h"
#include "editor/picture_format.h"
#include "platform/drivers/dos.h"
#include "platform/drivers/dos_names.h"

namespace dravik13::apps {
namespace {

namespace fs = std::filesystem;

// Status 2 is for a command line that makes no sense (two pictures, an empty name), 1 for a
// picture or folder that cannot be used.
constexpr int kFatalStatus = 1, kUsageStatus = 2;
constexpr std::string_view kOwnFolderName = "Dravik13";

// An unset variable and an empty one look the same to the callers. The view points at the
// environment's own text, so it must not be kept across a change to that variable.
std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

EditorStartChoice Fail(const ProgramInfo& program, int status, const std::string& text,
                       std::ostream& error) {
  Complain(program, text, error);
  return {std::nullopt, status};
}

// The name as the editor reads it from its command tail: the leading blanks
// dropped, the letters a to z in capitals.
std::string AsEditorReadsIt(const std::string& name) {
  // A name of blanks alone becomes empty. Only a to z change, so the bytes of an accented letter
  // in UTF-8 pass through as they are.
  const size_t first = name.find_first_not_of(' ');
  std::string text = first == std::string::npos ? "" : name.substr(first);
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

// Whether the editor, running in `folder`, reaches `file` by that name: DOS,
// matching names without regard to case, finds this file and not a twin whose
// name differs only in case, and takes every character of the name.
bool EditorReaches(const fs::path& folder, const std::string& name, const fs::path& file) {
  platform::DosResult<platform::HostName> found =
      platform::ResolveDosName(AsEditorReadsIt(name), folder, {});
  std::error_code error;
  // Two names may differ and still be one file, so the files are compared, not the paths. A failed
  // comparison gives false and counts as not reached.
  return found.ok() && found.value.exists && fs::equivalent(found.value.path, file, error);
}

// Links are followed, and an error, such as a missing file, counts as no file.
bool IsFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// The name of the picture in `folder` that `name` means: the file of that
// name, else name.gfx for a name without an extension; else, as the editor
// would find it, a file whose name differs only in case.
std::optional<std::string> FindPicture(const fs::path& folder, const std::string& name) {
  // All candidates are tried in their exact spelling before case is ignored: with CAT and cat.gfx
  // in the folder, the name cat means cat.gfx.
  std::vector<std::string> candidates{name};
  if (fs::path(name).extension().empty())
    candidates.push_back(name + std::string(editor::picture_format::kPictureExtension));
  for (const std::string& candidate : candidates)
    if (IsFile(folder / candidate)) return candidate;
  for (const std::string& candidate : candidates) {
    platform::DosResult<platform::HostName> found =
        platform::ResolveDosName(AsEditorReadsIt(candidate), folder, {});
    // Returns the spelling on disk, not the one given, so the caller can join it to the folder and
    // get a real path.
    if (found.ok() && found.value.exists && IsFile(found.value.path))
      return found.value.path.filename().string();
  }
  return std::nullopt;
}

EditorStartChoice StartWithPicture(const ProgramInfo& program, const std::string& operand,
                                   std::ostream& error) {
  if (operand.empty()) return Fail(program, kUsageStatus, "an empty name names no picture", error);
  std::error_code failure;
  const fs::path named = fs::absolute(operand, failure).lexically_normal();
  if (failure) return Fail(program, kFatalStatus, operand + ": " + failure.message(), error);
  // Links in the folder are resolved, but the picture keeps its own name. If the folder is
  // missing, no name is looked up and the run ends below with "no such file"; the messages use the
  // unresolved path.
  const fs::path folder = fs::canonical(named.parent_path(), failure);
  const std::optional<std::string> name =
      failure ? std::nullopt : FindPicture(folder, named.filename().string());
  // Asked only after the search failed, so a folder pics beside pics.gfx does not stop pics from
  // opening the picture.
  if (!name && fs::is_directory(named, failure))
    return Fail(program, kFatalStatus, named.string() + ": is a folder, not a picture", error);
  if (!name && fs::exists(named, failure))
    return Fail(program, kFatalStatus, named.string() + ": not a regular file", error);
  if (!name) {
    std::string text = named.string() + ": no such file";
    if (named.extension().empty()) text += " (nor " + named.string() + ".gfx)";
    return Fail(program, kFatalStatus, text, error);
  }
  // The tail holds the bare name, as the editor runs in the picture's folder; the length of the
  // path does not count.
  if (!platform::Dos::CommandTailFits({*name}))
    return Fail(program, kFatalStatus,
                (named.parent_path() / *name).string() + ": the name does not fit in the " +
                    std::to_string(platform::Dos::kCommandTailLimit) +
                    " characters of the DOS command line",
                error);
  if (!EditorReaches(folder, *name, folder / *name))
    return Fail(program, kFatalStatus,
                (named.parent_path() / *name).string() +
                    ": the editor cannot open this name; rename or copy the file",
                error);
  return {DosStart{folder, {*name}}, 0};
}

// HOME comes first, then the user's entry in the password database. An empty path means neither
// gave one, and the caller must check for it.
fs::path HomeFolder() {
  std::string_view home = Environment("HOME");
  if (!home.empty()) return fs::path(home);
  const passwd* user = getpwuid(getuid());
  return user && user->pw_dir ? fs::path(user->pw_dir) : fs::path();
}

// XDG_PICTURES_DIR from the user's user-dirs.dirs (a line such as
// XDG_PICTURES_DIR="$HOME/Pictures"), else ~/Pictures.
fs::path PicturesFolder(const fs::path& home) {
  std::string_view config = Environment("XDG_CONFIG_HOME");
  const fs::path dirs = (config.empty() ? home / ".config" : fs::path(config)) / "user-dirs.dirs";
  std::ifstream in(dirs);
  constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
  for (std::string line; std::getline(in, line);) {
    // The key is compared first, so back() is not reached on an empty line.
    if (line.rfind(kKey, 0) != 0 || line.back() != '"') continue;
    std::string value = line.substr(kKey.size(), line.size() - kKey.size() - 1);
    // The leading slash has to go: joining home with the absolute /Pictures would give /Pictures
    // and lose home.
    if (value.rfind("$HOME", 0) == 0) return home / fs::path(value.substr(5)).relative_path();
    if (fs::path(value).is_absolute()) return value;
  }
  return home / "Pictures";
}

// The folder made on first use, with copies of the sample palettes, so the
// palette command has something to load from the start.
bool MakeOwnFolder(const fs::path& folder, std::string& failure) {
  std::error_code error;
  // Palettes are copied only into a folder made here, so samples the user deletes later do not
  // come back.
  if (fs::is_directory(folder, error)) return true;
  if (!fs::create_directories(folder, error)) {
    // create_directories can return false without an error when it made nothing, hence the text of
    // its own.
    failure = error ? error.message() : "cannot make the folder";
    return false;
  }
  for (const fs::directory_entry& entry :
       fs::directory_iterator(InstalledDataFolder() / "drive_c" / "velmor~1", error))
    if (entry.path().extension() == ".pal")
      fs::copy_file(entry.path(), folder / entry.path().filename(), error);
  return true;
}

bool IsHomeOrRoot(const fs::path& folder, const fs::path& home) {
  std::error_code error;
  // An empty home matches nothing; otherwise the folders themselves are compared, so a link to the
  // home folder counts as home.
  return folder == folder.root_path() || (!home.empty() && fs::equivalent(folder, home, error));
}

EditorStartChoice StartWithoutPicture(const ProgramInfo& program, std::ostream& error) {
  std::error_code failure;
  const std::string_view chosen = Environment("DRAVIK13_HOME");
  fs::path folder;
  if (!chosen.empty()) {
    folder = fs::absolute(fs::path(chosen), failure).lexically_normal();
  } else {
    const fs::path current = fs::current_path(failure);
    const fs::path home = HomeFolder();
    // An unreadable current folder yields an empty path and falls through to the editor's own
    // folder. A usable one is taken as it is, with nothing created in it.
    if (!current.empty() && !IsHomeOrRoot(current, home)) return {DosStart{current, {}}, 0};
    if (home.empty()) return Fail(program, kFatalStatus, "cannot find the home folder", error);
    folder = PicturesFolder(home) / kOwnFolderName;
  }
  std::string reason;
  if (!MakeOwnFolder(folder, reason))
    return Fail(program, kFatalStatus, "cannot make " + folder.string() + ": " + reason, error);
  return {DosStart{folder, {}}, 0};
}

}  // namespace

EditorStartChoice ChooseEditorStart(const ProgramInfo& program,
                                    const std::vector<std::string>& operands, std::ostream& error) {
  if (operands.size() > 1)
    return Fail(program, kUsageStatus,
                "one picture at a time (see " + std::string(program.name) + " --help)", error);
  if (operands.empty()) return StartWithoutPicture(program, error);
  return StartWithPicture(program, operands.front(), error);
}

}  // namespace dravik13::apps
