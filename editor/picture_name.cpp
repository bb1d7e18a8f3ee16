// The picture's own file name, whether the picture differs from that file,
// and the window title that tells both.
#include "editor/picture_name.h"

#include "editor/editor.h"
#include "editor/file_name_prompt.h"
#include "platform/machine.h"

namespace dravik13::editor {

std::string WindowTitle(std::string_view fileName, bool unsaved, int16_t width, int16_t height) {
  const std::string name = fileName.empty() ? "temp.gfx" : DosLowerCase(fileName);
  return name + (unsaved ? "*" : "") + " (" + std::to_string(width) + "\u00D7" +
         std::to_string(height) + ") \u2014 Dravik 13";
}

void Editor::NamePicture(std::string fileName, bool nameHoldsPicture) {
  pictureName_ = std::move(fileName);
  nameHoldsPicture_ = nameHoldsPicture;
}

void Editor::MarkSaved() { savedPicture_ = history_.Current(); }

bool Editor::Unsaved() const { return history_.Current() != savedPicture_; }

void Editor::UpdateTitle() {
  machine_.SetTitle(WindowTitle(pictureName_, Unsaved(), state_.GridWidth, state_.GridHeight));
}

}  // namespace dravik13::editor
