#pragma once

/// @file
/// The version of the Dravik 13 library a program is compiled against.

/// The library's major version: programs built on one major version build
/// and run on every later minor version of it.
#define DRAVIK13_VERSION_MAJOR 2
/// The minor version: additions only.
#define DRAVIK13_VERSION_MINOR 5
/// The patch version: fixes only.
#define DRAVIK13_VERSION_PATCH 0
/// "2.5.0"
#define DRAVIK13_VERSION_STRING "2.5.0"

namespace dravik13 {

/// The version of the library the program is linked with ("2.5.0"), which
/// may be later than DRAVIK13_VERSION_STRING of the headers it was compiled
/// against.
const char* Version();

}  // namespace dravik13
