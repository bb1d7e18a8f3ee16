#pragma once

#include <filesystem>

namespace apps {

// The folder of the programs' data (the help text's drive C:, the sample
// palettes): share/dravik13 beside the running program's bin/, so a moved
// installation still finds it, else the source tree's data/ when the program
// runs from the build tree.
std::filesystem::path InstalledDataFolder();

}  // namespace apps
