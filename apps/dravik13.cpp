// Dravik 13 v2.5: the picture editor on the virtual PC. The command line names
// the picture to open at start.
#include "apps/launcher.h"
#include "editor/editor.h"
#include "ems/manager.h"
#include "gfx/services.h"
#include "platform/machine.h"
#include "video/library.h"

namespace {

void RunEditor(platform::Machine& machine) {
  video::Library library(machine);
  ems::Manager ems(machine);
  gfx::Services services(library, ems, machine);
  editor::Editor editor(machine, library, services);
  editor.StartEditor();
}

}  // namespace

int main(int argc, char** argv) { return apps::Launch(argc, argv, RunEditor); }
