// A game's loop on the library, for the window tests: one frame a retrace,
// the left half of the screen lit while Left is held, the right half while
// Right is held (both at once light both), a bar along the top that grows a
// pixel a BIOS tick, and Esc held ends it.
#include <algorithm>

#include "apps/launcher.h"
#include "ems/manager.h"
#include "gfx/services.h"
#include "platform/machine.h"
#include "video/keys.h"
#include "video/library.h"

using namespace dravik13;

namespace {

namespace keys = dravik13::keys;

constexpr int16_t kWidth = 320, kHeight = 200;
constexpr int32_t kDark = 0, kLit = 14, kBar = 12;

void Loop(platform::Machine& machine) {
  video::Library library(machine);
  ems::Manager ems(machine);
  gfx::Services services(library, ems, machine);
  services.SetMode320x200(8);
  const uint32_t start = library.Ticks();
  while (!library.KeyDown(keys::Esc) && !machine.QuitRequested()) {
    library.WaitRetrace();
    const bool left = library.KeyDown(keys::Left), right = library.KeyDown(keys::Right);
    library.FillBox(0, 10, kWidth / 2 - 1, kHeight - 1, left ? kLit : kDark);
    library.FillBox(kWidth / 2, 10, kWidth - 1, kHeight - 1, right ? kLit : kDark);
    const uint32_t ticks = library.Ticks() - start;
    library.FillBox(0, 0, int16_t(std::min<uint32_t>(ticks, kWidth - 1)), 4, kBar);
  }
  services.ShutdownGraphics();
}

}  // namespace

int main(int argc, char** argv) { return apps::Launch(argc, argv, Loop); }
