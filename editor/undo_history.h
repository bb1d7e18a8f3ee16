#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "editor/editor_state.h"

namespace dravik13::editor {

// A committed picture as the history keeps it: the grid size and one byte a
// cell, column by column (the editor's colours are palette indices, so a
// 40 by 40 picture takes 1600 bytes).
struct PictureSnapshot {
  int16_t width = 0;
  int16_t height = 0;
  std::vector<uint8_t> cells;  // cell (c, r) at c * height + r

  uint8_t at(int column, int row) const { return cells[size_t(column) * size_t(height) + row]; }
  bool operator==(const PictureSnapshot&) const = default;
};

// The grid cells of `cells` for a grid of width x height (1..40 each).
PictureSnapshot SnapshotOf(const CellArray& cells, int16_t width, int16_t height);

// The pictures the editor can step back and forth through, for the run only:
// the picture as it was committed after each change, oldest first, and where
// the picture on the grid stands among them. Each step keeps the picture it
// led to, so undoing a step brings back the one before it.
class UndoHistory {
 public:
  static constexpr size_t kStepLimit = 1000;

  // Starts from an empty picture of no cells; Reset gives the real one.
  explicit UndoHistory(size_t stepLimit = kStepLimit);

  // Forgets every step; `current` is the picture on the grid.
  void Reset(PictureSnapshot current);

  // A committed change has left `after` on the grid: it becomes the step
  // `name` (text that lives for the run, "box"), unless no cell and not the
  // size changed. The steps that could be redone are dropped, and beyond the
  // limit the oldest step goes. With `continuing`, a change right after
  // another continuing one joins its step: the passes of one held stroke make
  // one step. True when a step was made or grew.
  bool Record(std::string_view name, PictureSnapshot after, bool continuing = false);
  // The next change makes a step of its own (the button was let go).
  void EndContinuing() { continuing_ = false; }

  // A step taken back or done again: its name and the picture now to show.
  struct Move {
    std::string_view name;
    const PictureSnapshot& picture;
  };
  // Nothing when there is no step to undo, or to redo.
  std::optional<Move> Undo();
  std::optional<Move> Redo();

  size_t UndoSteps() const { return current_; }
  size_t RedoSteps() const { return states_.size() - 1 - current_; }
  const PictureSnapshot& Current() const { return states_[current_].picture; }

 private:
  struct State {
    std::string_view name;  // of the step that led here; "" for the oldest picture
    PictureSnapshot picture;
  };

  std::deque<State> states_;  // never empty
  size_t current_ = 0;        // the state the grid shows
  size_t stepLimit_;
  bool continuing_ = false;
};

}  // namespace dravik13::editor
