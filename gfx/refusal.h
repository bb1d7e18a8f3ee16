#pragma once

#include <string>

namespace dravik13::gfx {

// What a fatal end becomes while a Try… form runs the call: the line the
// program would have ended with, carried back to the Try… form that catches
// it, with nothing shut down, printed or waited for.
struct Refusal {
  std::string message;
};

}  // namespace dravik13::gfx
