// Undo and redo: the steps committed changes leave in the history, and the
// keys that move through them.
#include <string>

#include "editor/editor.h"
#include "editor/screen_layout.h"
#include "platform/keyboard_read.h"
#include "video/library.h"

namespace dravik13::editor {

namespace {

constexpr std::string_view kNothingToUndo = "Nothing to undo";
constexpr std::string_view kNothingToRedo = "Nothing to redo";

}  // namespace

// The step is taken from BackupCells, not from the screen, so CaptureBackup must have run on the
// finished change first. A continuing step replaces the picture of the one before it while the
// name is the same and the button stays held.
void Editor::RecordStep(std::string_view name, bool continuing) {
  history_.Record(name, SnapshotOf(state_.BackupCells, state_.GridWidth, state_.GridHeight),
                  continuing);
}

void Editor::UndoKey() {
  if (platform::ShiftHeld(machine_)) return Redo();
  Undo();
}

void Editor::Undo() {
  const std::optional<UndoHistory::Move> move = history_.Undo();
  if (!move) return ShowConfirmation(std::string(kNothingToUndo));
  ShowPicture(move->picture);
  ShowConfirmation("Undo: " + std::string(move->name));
}

void Editor::Redo() {
  const std::optional<UndoHistory::Move> move = history_.Redo();
  if (!move) return ShowConfirmation(std::string(kNothingToRedo));
  ShowPicture(move->picture);
  ShowConfirmation("Redo: " + std::string(move->name));
}

// Writes the screen and both cell arrays in one pass, so they agree without reading the grid back.
// It records no step, or an undo would cut off the steps that Redo needs.
void Editor::ShowPicture(const PictureSnapshot& picture) {
  library_.HideMouse();
  if (picture.width != state_.GridWidth || picture.height != state_.GridHeight) {
    ReplaceGridArea(picture.width, picture.height);
    // The old preview may be another shape.
    library_.FillBox(layout::kPreviewX, 0, 530, 40, 0);
  }
  for (int16_t c = 0; c < picture.width; ++c)
    for (int16_t r = 0; r < picture.height; ++r) {
      const int32_t colour = picture.at(c, r);
      screen_.PaintCell(c, r, colour);
      state_.BackupCells[c][r] = state_.PictureCells[c][r] = colour;
    }
  library_.ShowMouse();
}

void Editor::ShowConfirmation(std::string text) { state_.ConfirmationText = std::move(text); }

// A released button closes the stroke, so the next one becomes its own step although both are
// named "pixel". A confirmation stays until the pointer moves, a button is down or a key arrives;
// the previous pointer position must still be the earlier one here, or a move goes unnoticed.
void Editor::TrackInput() {
  if (!state_.LeftDown) history_.EndContinuing();
  if (state_.ConfirmationText.empty()) return;
  const bool moved =
      state_.PointerX != state_.PrevPointerX || state_.PointerY != state_.PrevPointerY;
  if (!moved && !state_.LeftDown && !state_.RightDown && state_.KeyText.empty()) return;
  state_.ConfirmationText.clear();
}

}  // namespace dravik13::editor
