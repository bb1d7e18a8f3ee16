/*
 * Turns a numeric DOS error code into text for a message, with fixed wording for the codes it
 * names and the number in hexadecimal for others.
 */
#include "platform/drivers/dos_error.h"

#include <cstdio>

namespace dravik13::platform {

std::string DosErrorText(uint16_t code) {
  switch (code) {
    case uint16_t(DosError::kFileNotFound):
      return "File not found";
    case uint16_t(DosError::kPathNotFound):
      return "Path not found";
    case uint16_t(DosError::kTooManyOpenFiles):
      return "Too many open files";
    case uint16_t(DosError::kAccessDenied):
      return "Permission denied";
    case uint16_t(DosError::kInsufficientMemory):
      return "Out of memory";
    case kDiskFullCode:
      return "Disk full";
    case uint16_t(DosError::kWriteFault):
      return "Write fault";
    case uint16_t(DosError::kReadFault):
      return "Read fault";
    case uint16_t(DosError::kGeneralFailure):
      return "General failure";
    case uint16_t(DosError::kNotAFile):
      return "not a file";
    default:
      break;
  }
  // At least two digits are printed, and the longest result, "DOS error FFFFh", takes 16 bytes
  // with its terminator, so 24 suffice.
  char text[24];
  std::snprintf(text, sizeof text, "DOS error %02Xh", unsigned(code));
  return text;
}

}  // namespace dravik13::platform
