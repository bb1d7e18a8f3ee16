// The PCX loader on arbitrary files: nothing may be read or written outside
// a buffer, and every file must end in a picture drawn or a message shown.
#include "fuzz/picture_loader_fuzz.h"

using namespace dravik13;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunLoader(fuzz::Loader::kPcx, data, size);
  return 0;
}
