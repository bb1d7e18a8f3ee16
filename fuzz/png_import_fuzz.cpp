// Importing arbitrary bytes as a PNG picture, plainly and with every option
// (fit, own indices, own palette): a refusal or a picture file that the
// editor's own reader takes back whole, at most 40 by 40.
#include <cstddef>
#include <cstdint>
#include <span>

#include "apps/picture_transfer.h"
#include "editor/picture_format.h"

using namespace dravik13;

namespace {

void ImportAndCheck(apps::transfer::ImportRequest request) {
  const auto imported = apps::transfer::ImportPicture(request);
  if (!imported.bytes) {
    if (imported.failure.empty()) __builtin_trap();
    return;
  }
  const auto read = editor::picture_format::ReadPicture(imported.bytes->picture);
  if (read.fault != editor::picture_format::ReadFault::kNone) __builtin_trap();
  if (read.picture.width > 40 || read.picture.height > 40) __builtin_trap();
  if (request.withPalette && imported.bytes->palette.empty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  apps::transfer::ImportRequest request;
  request.png = std::span(data, size);
  ImportAndCheck(request);
  request.fit = request.keepIndices = request.withPalette = true;
  ImportAndCheck(request);
  return 0;
}
