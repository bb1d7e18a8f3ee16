#pragma once

#include <iosfwd>

#include "platform/program.h"

namespace dravik13::platform {

// Runs `program` on `machine` to its end: a return is a normal end (status 0),
// a ProgramEnd carries its own status. The host hears of the end first; then
// the text screen's lines go to `out` after a normal end or to `err` after any
// other, so the goodbye line and fatal messages reach the terminal. Gives the
// exit status.
int RunProgram(Machine& machine, const Program& program, std::ostream& out, std::ostream& err);

}  // namespace dravik13::platform
