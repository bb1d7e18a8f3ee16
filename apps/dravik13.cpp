// Dravik 13 v2.5: the picture editor on the virtual PC. The command line names
// the picture to open at start.
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "apps/command_line.h"
#include "apps/editor_start.h"
#include "apps/history_command.h"
#include "apps/launcher.h"
#include "apps/transfer_command.h"
#include "editor/editor.h"
#include "ems/manager.h"
#include "gfx/services.h"
#include "platform/machine.h"
#include "video/library.h"

using namespace dravik13;

namespace {

// PrintHelp writes the details, environment and exitStatus texts as they are, and the next part
// follows at once, so each must end with its own line break. The options in the text are spelled
// out by hand, while the table below is built from apps::kTransferOptions and
// apps::WithHistoryOption: a change to either has to be made in the text too.
const apps::ProgramInfo kProgram{
    .name = "dravik13",
    .operands = "[FILE[.gfx] | FILE.png]",
    .summary = "Edit a small 256-colour picture (up to 40x40 pixels) on a full screen.",
    .details =
        "FILE, or FILE.gfx, is opened in its own folder: q keeps the picture there in\n"
        "temp.gfx, and d dumps the screen there into Dravik13.bmp. A PNG opens in\n"
        "the start-up colours as --import makes it, named FILE.gfx for Ctrl+S.\n"
        "Before q replaces a temp.gfx that holds another picture, that picture is\n"
        "kept in $XDG_STATE_HOME/dravik13/history (default ~/.local/state), the last\n"
        "200 of them; --history lists them. Without FILE the\n"
        "editor works in DRAVIK13_HOME when set, else it reopens temp.gfx in the\n"
        "current folder; started in the home folder (as from the menu) it works in\n"
        "Dravik13 in your pictures folder, made on first start with the sample\n"
        "palettes. In the editor, h shows the keys.\n"
        "\n"
        "Without a display:\n"
        "  dravik13 --export PICTURE.gfx OUT.png [--palette FILE.pal] [--scale N]\n"
        "           [--transparent]\n"
        "    writes the picture as an indexed PNG: the palette's colours (without\n"
        "    --palette the screen's start-up colours), each pixel N x N, index 0\n"
        "    fully transparent with --transparent.\n"
        "  dravik13 --import IN.png OUT.gfx [--palette FILE.pal] [--keep-indices]\n"
        "           [--write-palette OUT.pal] [--fit]\n"
        "    makes a picture file of a PNG of at most 40x40 pixels (--fit scales a\n"
        "    larger one down): each colour becomes the nearest palette colour, or an\n"
        "    indexed PNG keeps its indices with --keep-indices; --write-palette\n"
        "    writes the PNG's own palette as a palette file.\n"
        "  dravik13 --history\n"
        "    lists the pictures q replaced, newest first, with their folders.\n"
        "  OUT is written whole or not at all.\n",
    .environment =
        "  DRAVIK13_HOME     the editor's own folder (default: ~/Pictures/Dravik13)\n"
        "  DRAVIK13_DRIVE_C  the folder that is drive C: (holds the help text)\n",
    .exitStatus = "Exit status: 0 a normal end, 1 a fatal error, 2 a usage or host failure.\n",
    .options =
        [] {
          std::vector<apps::Option> options = apps::WithHistoryOption(apps::kTransferOptions);
          // The 0 leaves --record without a short name; the value name FILE is what makes the
          // parser demand a value.
          options.push_back({0, "record", "FILE",
                             "write every input of the window session to FILE, a headless script "
                             "that replays it"});
          return options;
        }(),
};

// Each object takes references to ones built above it, so the order of construction matters. They
// are destroyed in reverse, the editor first and the library last, and all of them live until
// StartEditor returns.
void RunEditor(platform::Machine& machine) {
  video::Library library(machine);
  ems::Manager ems(machine);
  gfx::Services services(library, ems, machine);
  editor::Editor editor(machine, library, services);
  editor.StartEditor();
}

}  // namespace

// Each step either ends the run or leaves the command line to the next: parsing, the history list,
// the picture transfers, then the choice of a start. Only a line that passes them all reaches
// Launch, which is given RunEditor to call.
int main(int argc, char** argv) {
  const apps::CommandLineOutcome outcome =
      apps::ParseCommandLine(kProgram, argc, argv, std::cout, std::cerr);
  // Tests whether there is a status, not its value: the 0 after --help ends the run as well.
  if (outcome.exitStatus) return *outcome.exitStatus;
  if (outcome.line.Has("history"))
    return apps::ListReplacedPictures(kProgram, outcome.line, std::cout, std::cerr);
  // Must come before ChooseEditorStart, which takes an operand for a picture to open and refuses
  // more than one.
  if (apps::IsTransferCommand(outcome.line))
    return apps::RunTransferCommand(kProgram, outcome.line, std::cerr);
  const apps::EditorStartChoice choice =
      apps::ChooseEditorStart(kProgram, outcome.line.operands, std::cerr);
  // ChooseEditorStart has already printed the reason, so only the status is left to pass on.
  if (!choice.start) return choice.exitStatus;
  // The window host reads it, as it does when the environment gives it.
  if (const std::optional<std::string> record = outcome.line.Value("record"))
    setenv("DRAVIK13_RECORD", record->c_str(), 1);
  // DRAVIK13_RECORD has to be set before this call; the overwriting setenv lets --record win over
  // a value from the environment.
  return apps::Launch(std::string(kProgram.name), *choice.start, RunEditor);
}
