#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

namespace platform::window {

// One state of the mouse handed to the driver at one poll: where the pointer
// is (in picture pixels) and which buttons are down (bit 0 left, bit 1 right).
struct MouseStep {
  int x = 0;
  int y = 0;
  uint16_t buttons = 0;
  bool operator==(const MouseStep&) const = default;
};

// The desktop's mouse events, lined up for a program that looks at the mouse
// once a pass. Every change of the buttons becomes a step of its own, so a
// click that came and went between two polls still shows for one pass, and
// a press and a release are never merged into nothing. Movements between two
// button changes fold into one step: only where the pointer ended matters.
class MouseSteps {
 public:
  void Moved(int x, int y);
  void ButtonsChanged(uint16_t buttons);
  // The step for this poll, if anything changed.
  std::optional<MouseStep> Next();
  // What is waiting now stays as it is: later movements and changes become
  // steps of their own (so a key typed in between keeps its place).
  void Seal() { sealed_ = true; }
  bool empty() const { return steps_.empty(); }
  size_t size() const { return steps_.size(); }

  // More button changes than this waiting means the program has stopped
  // looking at the mouse; the oldest are then dropped.
  static constexpr size_t kMostWaiting = 256;

 private:
  struct Queued {
    MouseStep step;
    bool moveOnly;
  };
  bool CanFoldIntoLast() const { return !sealed_ && !steps_.empty() && steps_.back().moveOnly; }
  void Append(bool moveOnly);

  std::deque<Queued> steps_;
  MouseStep latest_;
  bool sealed_ = false;
};

}  // namespace platform::window
