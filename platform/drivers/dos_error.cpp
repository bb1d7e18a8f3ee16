#include "platform/drivers/dos_error.h"

#include <cstdio>

namespace platform {

namespace {

// DOS answers a full disk with a short write count; later versions give it
// this extended error code.
constexpr uint16_t kDiskFullCode = 0x27;

}  // namespace

std::string DosErrorText(uint16_t code) {
  switch (DosError(code)) {
    case DosError::kNone:
      return "";
    case DosError::kFileNotFound:
      return "File not found";
    case DosError::kPathNotFound:
      return "Path not found";
    case DosError::kTooManyOpenFiles:
      return "Too many open files";
    case DosError::kAccessDenied:
      return "Permission denied";
    case DosError::kInsufficientMemory:
      return "Out of memory";
    case DosError::kWriteFault:
      return "Write fault";
    case DosError::kReadFault:
      return "Read fault";
    case DosError::kGeneralFailure:
      return "General failure";
    case DosError::kNotAFile:
      return "not a file";
    default:
      break;
  }
  if (code == kDiskFullCode) return "Disk full";
  char text[24];
  std::snprintf(text, sizeof text, "DOS error %02Xh", unsigned(code));
  return text;
}

}  // namespace platform
