// Picture files (".gfx"): the save and load commands, the start-up reader and
// the writer the exit uses. The file work itself is still to come; until then
// the commands change nothing and the start-up reader only finishes the way
// the real one does.
#include <string>

#include "editor/editor.h"
#include "video/library.h"

namespace editor {

void Editor::SavePicture() {}

void Editor::LoadPicture() {}

void Editor::LoadPictureFile(const std::string& /*fileName*/) {
  library_.FillBox(0, 330, 256, 362, 0);  // the prompt area
  library_.ShowMouse();
  CaptureBackup();
}

void Editor::WritePictureFile(const std::string& /*fileName*/) {}

}  // namespace editor
