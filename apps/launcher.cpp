#include "apps/launcher.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apps/installed_data.h"
#include "platform/hosts/headless/headless_host.h"
#include "platform/hosts/program_runner.h"
#include "platform/hosts/window_module.h"
#if D13_WEB_HOST
#include "platform/hosts/web/web_host.h"
#endif
#include "platform/drivers/dos.h"
#include "platform/machine.h"
#include "platform/picture_history.h"
#include "platform/program_end.h"
#include "platform/quit_signal.h"
#include "platform/rescue_copies.h"
#include "platform/scratch_files.h"

namespace dravik13::apps {
namespace {

namespace fs = std::filesystem;

// The launcher of programs linked to run headless only starts headless
// unless DRAVIK13_HOST asks for the window.
#ifdef D13_HEADLESS_BY_DEFAULT
constexpr bool kHeadlessByDefault = true;
#else
constexpr bool kHeadlessByDefault = false;
#endif

// An unset variable and one set to nothing both come back as "", so callers need only test for
// empty. The view points into the environment's own storage and is not a copy.
std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

platform::MachineConfig ConfigFor(const DosStart& start) {
  platform::MachineConfig config;
  config.dos.currentDirectory = start.folder;
  config.dos.currentDrive = start.currentDrive;
  std::string_view driveC = Environment("DRAVIK13_DRIVE_C");
  config.dos.driveC = driveC.empty() ? InstalledDataFolder() / "drive_c" : fs::path(driveC);
  config.dos.arguments = start.arguments;
  config.rescueFolder = platform::RescueFolderFromEnvironment();
  config.historyFolder = platform::HistoryFolderFromEnvironment();
  return config;
}

std::unique_ptr<platform::Host> MakeHeadlessHost() {
  std::string_view file = Environment("DRAVIK13_SCRIPT");
  // Without a script file the host gets an empty script under a placeholder name; null is returned
  // only when a named file fails to load.
  if (file.empty())
    return std::make_unique<platform::HeadlessHost>(platform::Script{"(no DRAVIK13_SCRIPT)", {}},
                                                    std::cerr);
  std::optional<platform::Script> script = platform::LoadScript(fs::path(file), std::cerr);
  if (!script) return nullptr;
  return std::make_unique<platform::HeadlessHost>(std::move(*script), std::cerr);
}

// The window host from its module, or nothing: `told` says whether a
// failure was told (a desktop that is not there is left to the caller).
std::unique_ptr<platform::Host> MakeWindowHostOrSay(const std::string& name, bool& told) {
  try {
    const platform::WindowModuleEntry& module =
        platform::LoadWindowModule(platform::WindowModuleCandidates(D13_WINDOW_MODULE_BUILT));
    if (!module.displayAvailable()) return nullptr;
    return module.makeHost(name);
  } catch (const std::exception& failure) {
    std::cerr << name << ": cannot open a window: " << failure.what() << '\n';
    told = true;
    return nullptr;
  }
}

// The desktop the environment names, for messages: "DISPLAY=:1".
std::string NamedDisplay() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
    if (const char* value = std::getenv(variable)) return std::string(variable) + "=" + value;
  return "";
}

// The host the environment asks for, or nothing once the reason is told. A
// window needs a display, whether asked for or chosen.
std::unique_ptr<platform::Host> ChooseHost(const std::string& name) {
  std::string_view wanted = Environment("DRAVIK13_HOST");
  if (wanted == "headless" || (wanted.empty() && kHeadlessByDefault)) return MakeHeadlessHost();
#if D13_WEB_HOST
  // A web page's program has the page and nothing else.
  return platform::MakeWebHost();
#endif
  if (!wanted.empty() && wanted != "window") {
    std::cerr << name << ": unknown DRAVIK13_HOST '" << wanted
              << "' (expected headless or window)\n";
    return nullptr;
  }
  const char* kHeadless = "; to run without one: DRAVIK13_HOST=headless DRAVIK13_SCRIPT=FILE ";
  if (platform::WindowDisplayNamed()) {
    bool told = false;
    std::unique_ptr<platform::Host> window = MakeWindowHostOrSay(name, told);
    if (window || told) return window;
    std::cerr << name << ": cannot reach the display " << NamedDisplay() << kHeadless << name
              << '\n';
    return nullptr;
  }
  std::cerr << name << ": no display to open a window on" << kHeadless << name << '\n';
  return nullptr;
}

}  // namespace

int Launch(int argc, char** argv, const platform::Program& program) {
  const std::string name = argc > 0 ? fs::path(argv[0]).filename().string() : "dravik13";
  DosStart start;
  std::error_code error;
  start.folder = fs::current_path(error);
  // The error_code overload leaves the path empty on failure, so the folder falls back to ".".
  if (error) start.folder = ".";
  for (int i = 1; i < argc; ++i) start.arguments.emplace_back(argv[i]);
  return Launch(name, start, program);
}

int Launch(const std::string& name, const DosStart& start, const platform::Program& program) {
  platform::InstallQuitSignalHandlers();
  platform::MachineConfig config = ConfigFor(start);
  platform::scratch_files::KeepRecordIn(config.rescueFolder);
  // A cut name could open another file than the one asked for.
  if (!platform::Dos::CommandTailFits(config.dos.arguments)) {
    std::cerr << name << ": the command line is longer than the "
              << platform::Dos::kCommandTailLimit << " characters DOS takes\n";
    return platform::kExitFatal;
  }
  std::unique_ptr<platform::Host> host = ChooseHost(name);
  if (!host) return platform::kExitHost;
  platform::Machine machine(std::move(config), host.get());
  // The window opened under the program's own name, until the program gives another.
  machine.SetTitle(name);
  return platform::RunProgram(machine, program, std::cout, std::cerr);
}

int Launch(int argc, char** argv, const ProgramWithArguments& program) {
  // The bounds skip the program's name and hold for an empty argv: argc 3 gives argv + 1 to argv +
  // 3, two arguments, and argc 0 gives argv to argv, none.
  const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + std::max(argc, 0));
  return Launch(argc, argv, platform::Program([&](platform::Machine& machine) {
                  program(machine, arguments);
                }));
}

}  // namespace dravik13::apps
