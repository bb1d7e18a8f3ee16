#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/drivers/dos_config.h"
#include "platform/program.h"

namespace dravik13::apps {

// What every program's main() does: builds the virtual PC the environment
// describes, drives it with the host the environment chooses, runs `program`
// on it and gives the exit status.
//
//   DRAVIK13_HOST=headless   no window; input from DRAVIK13_SCRIPT=FILE (none: no input)
//   DRAVIK13_HOST=window     the window; unset: the window when a display is there
//                            (headless for a program linked with the headless
//                            launcher, Dravik13::headless)
//   DRAVIK13_DRIVE_C=DIR     the host folder that is drive C:
//
// The program's arguments become its DOS command tail (arguments too long for
// it are refused with status 1), and the process's current directory DOS's.
// SIGINT and SIGTERM ask the program to leave. Rescue copies go to
// $XDG_STATE_HOME/dravik13 (default ~/.local/state/dravik13), pictures a
// program replaces to its history/ folder. A window is titled `name` (argv[0]'s
// file name) until the program sets another title.
int Launch(int argc, char** argv, const platform::Program& program);

// Where the program starts on the virtual PC: DOS's current directory and the
// arguments of its command tail.
struct DosStart {
  std::filesystem::path folder;
  std::vector<std::string> arguments;
  // kWholeHost for a program whose names all come from its command line.
  platform::CurrentDrive currentDrive = platform::CurrentDrive::kConfined;
};

// As above, for a program whose options are already taken: `name` for its
// messages, `start` for the folder and command tail.
int Launch(const std::string& name, const DosStart& start, const platform::Program& program);

// The first Launch for a program that wants its command-line arguments (argv[1]
// on, as given) besides the machine.
using ProgramWithArguments =
    std::function<void(platform::Machine&, std::span<const std::string> arguments)>;
int Launch(int argc, char** argv, const ProgramWithArguments& program);

}  // namespace dravik13::apps
