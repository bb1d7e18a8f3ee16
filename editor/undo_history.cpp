/*
 * Keeps the pictures as a row of whole snapshots with an index at the current one. A new step cuts
 * off the states after the index and appends its own, while Undo and Redo only move the index.
 * Each state carries the name of the step that led to it, and the row is never empty.
 */
#include "editor/undo_history.h"

#include <cassert>
#include <utility>

namespace dravik13::editor {

// Cells are stored column by column, so with height 10 cell (2, 3) is byte 2 * 10 + 3 = 23.
PictureSnapshot SnapshotOf(const CellArray& cells, int16_t width, int16_t height) {
  assert(width >= 0 && width < kCellArraySize && height >= 0 && height < kCellArraySize);
  PictureSnapshot picture{width, height, std::vector<uint8_t>(size_t(width) * size_t(height))};
  uint8_t* to = picture.cells.data();
  for (int c = 0; c < width; ++c)
    for (int r = 0; r < height; ++r) {
      // The 8-bit screen holds palette indices only.
      assert(cells[c][r] >= 0 && cells[c][r] <= 255);
      *to++ = uint8_t(cells[c][r]);
    }
  return picture;
}

UndoHistory::UndoHistory(size_t stepLimit) : stepLimit_(stepLimit) {
  assert(stepLimit_ > 0);
  states_.push_back({});
}

void UndoHistory::Reset(PictureSnapshot current) {
  states_.clear();
  states_.push_back({"", std::move(current)});
  current_ = 0;
  continuing_ = false;
}

bool UndoHistory::Record(std::string_view name, PictureSnapshot after, bool continuing) {
  const bool joins =
      continuing && continuing_ && current_ + 1 == states_.size() && states_[current_].name == name;
  // An unchanged picture returns before the row is cut, so the steps to redo survive.
  if (after == states_[current_].picture) {
    // Nothing changed: a held stroke goes on, anything else ends it.
    continuing_ = continuing && continuing_;
    return false;
  }
  continuing_ = continuing;
  if (joins) {
    states_[current_].picture = std::move(after);
    return true;
  }
  states_.resize(current_ + 1);
  states_.push_back({name, std::move(after)});
  ++current_;
  // A limit of 2 keeps three states, the oldest being the start: a fourth drops the front one, and
  // the index goes from 3 to 2 to stay on the newest.
  if (states_.size() > stepLimit_ + 1) {
    states_.pop_front();
    --current_;
  }
  return true;
}

std::optional<UndoHistory::Move> UndoHistory::Undo() {
  continuing_ = false;
  if (current_ == 0) return std::nullopt;
  const std::string_view name = states_[current_].name;
  --current_;
  return Move{name, states_[current_].picture};
}

std::optional<UndoHistory::Move> UndoHistory::Redo() {
  continuing_ = false;
  if (current_ + 1 == states_.size()) return std::nullopt;
  ++current_;
  return Move{states_[current_].name, states_[current_].picture};
}

}  // namespace dravik13::editor
