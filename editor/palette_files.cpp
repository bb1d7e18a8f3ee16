// Palette files (".pal") into the display's colour table; still to come.
#include "editor/editor.h"

namespace editor {

void Editor::LoadPalette() {}

}  // namespace editor
