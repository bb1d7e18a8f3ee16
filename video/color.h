#pragma once

#include <cstdint>

namespace dravik13::video {

// A colour argument: in 8-bit modes the low byte is a palette index, in 15- and
// 16-bit modes the components are packed into the stored word, in 32-bit modes
// it is stored unchanged. Negative means transparent where an operation says so.
using Color = int32_t;

}  // namespace dravik13::video
