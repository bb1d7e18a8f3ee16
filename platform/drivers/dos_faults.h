#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "platform/drivers/dos_error.h"

namespace dravik13::platform {

// Failures a test can make DOS meet, since a test running as root is never
// refused by the host and seldom has a full disk at hand.
struct DosFaults {
  // Bytes the disk still takes. Writes beyond them come back short (a full
  // disk), as a real full disk does; unset: the host's own space.
  std::optional<uint64_t> diskSpace;
  // Requests of these functions (AH) answer the error, carry set, and do
  // nothing else, for as long as they are listed: {0x3C, kAccessDenied} makes
  // every create meet "access denied".
  std::map<uint8_t, DosError> failing;
  // Runs at every write request to a file before its bytes move, as the time
  // a slow disk takes: a test makes things happen meanwhile.
  std::function<void()> duringWrite;
  // Runs at every sync of a file's bytes to the disk, before it: a test
  // sees what stands on the disk at that moment.
  std::function<void()> beforeSync;
};

}  // namespace dravik13::platform
