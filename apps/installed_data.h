#pragma once

#include <filesystem>

namespace dravik13::apps {

// The folder of the programs' data (the help text's drive C:, the sample
// palettes): for a program in the build tree the source tree's data/, for an
// installed one share/dravik13 beside its bin/, as the install rules lay it
// out, so a moved installation still finds it.
std::filesystem::path InstalledDataFolder();

}  // namespace dravik13::apps
