#pragma once

#include <functional>

namespace dravik13::platform {

class Machine;

// A program for the virtual PC: it runs on the machine it is given until it
// returns (a normal end) or ends with a ProgramEnd (program_end.h).
using Program = std::function<void(Machine&)>;

}  // namespace dravik13::platform
