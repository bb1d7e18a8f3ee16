#pragma once

#include <ostream>
#include <vector>

#include "apps/command_line.h"

// dravik13 --history: the pictures the editor's exit replaced in temp.gfx,
// newest first, one a line: the kept file, two blanks, "from" and the folder
// the temp.gfx was in.
namespace dravik13::apps {

// `options` and --history.
std::vector<Option> WithHistoryOption(const std::vector<Option>& options);

// Lists them on `out` and returns the exit status; anything else on the
// command line is a usage error (status 2).
int ListReplacedPictures(const ProgramInfo& program, const ParsedCommandLine& line,
                         std::ostream& out, std::ostream& errors);

}  // namespace dravik13::apps
