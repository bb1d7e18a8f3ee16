// What the window module hands the program that loads it.
#include "dravik13/version.h"
#include "platform/hosts/window/window_host.h"
#include "platform/hosts/window_module.h"

using namespace dravik13;

// The table is static, so the reference the loader keeps stays valid after the call. Layout and
// version are fixed when the module is built, which gives the program something to compare.
extern "C" __attribute__((visibility("default"))) const platform::WindowModuleEntry*
dravik13_window_module() {
  static const platform::WindowModuleEntry entry{platform::kWindowModuleLayout,
                                                 platform::WindowDisplayAvailable,
                                                 platform::MakeWindowHost, DRAVIK13_VERSION_STRING};
  return &entry;
}
