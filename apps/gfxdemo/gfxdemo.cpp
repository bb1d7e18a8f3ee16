// gfxdemo: the graphics library's features, one scene a key, on a 640x480
// screen of 256 colours, in the window or headless.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "apps/command_line.h"
#include "apps/gfxdemo/demo_scenes.h"
#include "apps/launcher.h"
#include "ems/manager.h"
#include "gfx/services.h"
#include "platform/keyboard_read.h"
#include "platform/machine.h"
#include "video/library.h"

using namespace dravik13;

namespace {

// Turns the command line into a starting scene and runs the demo on a machine that apps::Launch
// supplies. main settles usage errors before launching, so RunDemo only gets a scene in range.
// RunDemo builds the graphics layers, then alternates one key poll with one frame until the demo
// or the machine asks to stop.
const apps::ProgramInfo kProgram{
    .name = "gfxdemo",
    .operands = "[SCENE]",
    .summary = "Show what the Dravik 13 graphics library draws, one scene a key.",
    .details =
        "Keys 1 to 7 show the scenes: 1 a sprite turning and zooming, 2 flat, shaded\n"
        "and textured triangles, 3 circles and patterned lines, 4 page flipping with\n"
        "the pointer carried over, 5 a logical screen larger than the display (the\n"
        "arrows scroll it, Home returns), 6 a picture kept in EMS and one in XMS, 7\n"
        "the firmware fonts and a user font. q or Esc leaves. SCENE (1 to 7) is the\n"
        "scene to start with.\n",
    .environment = "",
    .exitStatus = "Exit status: 0 a normal end, 2 a usage or host failure.\n",
    .options = {},
};

// The scene an operand names: a number from 1 to 7.
std::optional<gfxdemo::Scene> SceneNamed(const std::string& operand) {
  const std::optional<int> number = apps::NumberArgument<int>(operand);
  // The length test admits a single character only: "3" gives Scene(3), kShapes; "07" is refused
  // for its two characters, and "8" for passing kSceneCount.
  if (number && operand.size() == 1 && *number >= 1 && *number <= gfxdemo::kSceneCount)
    return gfxdemo::Scene(*number);
  return std::nullopt;
}

void RunDemo(platform::Machine& machine, gfxdemo::Scene first) {
  // The demo keeps references to these objects, so they are declared before it and destroyed after
  // it.
  video::Library library(machine);
  ems::Manager ems(machine);
  gfx::Services services(library, ems, machine);
  gfxdemo::Demo demo(machine, library, ems, services);
  demo.Start(first);
  // A pass without a key still reaches Step, since HandleKey gets an empty string; a key that ends
  // the demo draws no further frame. Either way out of the loop leads to End.
  while (!machine.QuitRequested() && demo.HandleKey(platform::ReadKeyWithoutWaiting(machine)))
    demo.Step();
  demo.End();
}

}  // namespace

int main(int argc, char** argv) {
  const apps::CommandLineOutcome outcome =
      apps::ParseCommandLine(kProgram, argc, argv, std::cout, std::cerr);
  // This tests whether a status is present, not its value, so a status of 0 also ends the program
  // here.
  if (outcome.exitStatus) return *outcome.exitStatus;
  const std::vector<std::string>& operands = outcome.line.operands;
  gfxdemo::Scene first = gfxdemo::Scene::kSprites;
  if (!operands.empty()) {
    const std::optional<gfxdemo::Scene> named = SceneNamed(operands[0]);
    // A second operand is refused even if the first names a scene.
    if (operands.size() > 1 || !named) {
      apps::Complain(kProgram, "SCENE is a number from 1 to 7", std::cerr);
      return 2;
    }
    first = *named;
  }
  std::error_code error;
  // Given an error_code, current_path returns an empty path on failure instead of throwing.
  apps::DosStart start{std::filesystem::current_path(error), {}};
  return apps::Launch(std::string(kProgram.name), start,
                      [first](platform::Machine& machine) { RunDemo(machine, first); });
}
