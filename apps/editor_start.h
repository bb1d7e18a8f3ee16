#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "apps/command_line.h"
#include "apps/launcher.h"

namespace dravik13::apps {

// The start, or the status to end with once the reason is told.
struct EditorStartChoice {
  std::optional<DosStart> start;  // its tail: the start file, or none for temp.gfx
  int exitStatus = 0;
};

// The editor's start for the command line's operands:
//
//   PATH       the picture PATH, or PATH.gfx when PATH has no extension and is
//              not there; the editor runs in its folder and opens it by its
//              own name there, so temp.gfx and Dravik13.bmp go beside it. A
//              missing picture is told by its full path (status 1).
//   (none)     DRAVIK13_HOME when set; else temp.gfx in the current folder,
//              but started in the home folder (as a desktop menu starts
//              programs) or at the root, Dravik13 in the user's pictures
//              folder. The editor's own folder is made on first use with
//              copies of the sample palettes.
//
// More than one operand is a usage error (status 2).
EditorStartChoice ChooseEditorStart(const ProgramInfo& program,
                                    const std::vector<std::string>& operands, std::ostream& error);

}  // namespace dravik13::apps
