#pragma once

#include <ostream>
#include <vector>

#include "apps/command_line.h"

// dravik13 --export PICTURE.gfx OUT.png [--palette FILE.pal] [--scale N] [--transparent]
// dravik13 --import IN.png OUT.gfx [--palette FILE.pal] [--keep-indices]
//          [--write-palette OUT.pal] [--fit]
//
// Both run without a display or the virtual PC. A refused input gives one
// line on `errors` and status 1, a wrong command line one line and status 2;
// OUT is either written whole or left as it was.
namespace dravik13::apps {

inline const std::vector<Option> kTransferOptions = {
    {0, "export", "PICTURE.gfx", "write the picture as an indexed PNG, OUT.png (no display)"},
    {0, "import", "IN.png", "make a picture file, OUT.gfx, of a PNG of up to 40x40 (no display)"},
    {0, "palette", "FILE.pal",
     "the colours for --export and --import (default: the start-up ones)"},
    {0, "scale", "N", "--export: each pixel as N x N (1 to 64)"},
    {0, "transparent", "", "--export: index 0 fully transparent"},
    {0, "keep-indices", "", "--import: an indexed PNG keeps its own colour indices"},
    {0, "write-palette", "OUT.pal", "--import: also the PNG's own palette as a palette file"},
    {0, "fit", "", "--import: scale a picture larger than 40x40 down to fit"},
};

// Whether the command line asks for one of the two, or gives one of their options.
bool IsTransferCommand(const ParsedCommandLine& line);

// Runs the command the line gives and returns the exit status.
int RunTransferCommand(const ProgramInfo& program, const ParsedCommandLine& line,
                       std::ostream& errors);

}  // namespace dravik13::apps
