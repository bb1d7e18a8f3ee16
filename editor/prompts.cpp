// The grid-size prompt and the help viewer; still to come.
#include "editor/editor.h"

namespace editor {

void Editor::AskGridSize() {}

void Editor::ShowHelpFile() {}

}  // namespace editor
