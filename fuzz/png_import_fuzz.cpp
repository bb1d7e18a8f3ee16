// Importing arbitrary bytes as a PNG picture: a refusal or a picture file that
// the editor's own reader takes back whole, at most 40 by 40.
#include <cstddef>
#include <cstdint>
#include <span>

#include "apps/picture_transfer.h"
#include "editor/picture_format.h"

using namespace dravik13;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  apps::transfer::ImportRequest request;
  request.png = std::span(data, size);
  const apps::transfer::Converted<std::string> picture = apps::transfer::ImportPicture(request);
  if (!picture.bytes) {
    if (picture.failure.empty()) __builtin_trap();
    return 0;
  }
  const auto read = editor::picture_format::ReadPicture(*picture.bytes);
  if (read.fault != editor::picture_format::ReadFault::kNone) __builtin_trap();
  if (read.picture.width > 40 || read.picture.height > 40) __builtin_trap();
  return 0;
}
