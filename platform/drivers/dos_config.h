#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/drivers/dos_faults.h"

namespace dravik13::platform {

// How far a name on the current drive reaches. kConfined: the drive's folder
// only. kWholeHost: for a program whose every name comes from the host's own
// command line (a viewer given a path by the shell), a leading separator is
// the host's root and `..` climbs above the working folder, as the path meant
// where it was typed.
enum class CurrentDrive { kConfined, kWholeHost };

// The DOS a machine starts with: its drives, its working folder, the
// program's arguments.
struct DosConfig {
  std::filesystem::path currentDirectory = ".";
  std::filesystem::path driveC;                         // the host folder that is drive C:
  CurrentDrive currentDrive = CurrentDrive::kConfined;  // how far its names reach
  std::vector<std::string> arguments;  // the program's arguments, for the command tail
  DosFaults faults;                    // failures to meet, for tests
};

}  // namespace dravik13::platform
