// The prompts below the grid: the grid size, and the line that reports a
// failed file command.
#include <string>

#include "editor/editor.h"
#include "editor/file_name_prompt.h"
#include "editor/screen_layout.h"
#include "gfx/services.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "platform/registers.h"
#include "video/library.h"

namespace dravik13::editor {

namespace {

constexpr int16_t kGridPromptY = 320;
constexpr int16_t kGridValueY = 340;
constexpr int16_t kSmallestGrid = 10, kLargestGrid = 40;

constexpr int16_t kFailureX = 0, kFailureY = 328;
// As wide as the largest grid, so no older text shows beside a short message
// and none reaches the palette.
constexpr size_t kFailureLength = 40;

constexpr uint8_t kVideoInterrupt = 0x10;
constexpr size_t kTextScreenColumns = 80;

}  // namespace

// One size: the prompt and the value each turn, "[" and "]" stepping it
// within 10..40, until Enter. False when Esc cancelled the command or the
// editor was asked to leave.
bool Editor::AdjustGridSize(int16_t& size, const std::string& prompt) {
  for (;;) {
    const std::string key = ReadKeyWithoutWaiting();
    if (machine_.QuitRequested() || key == std::string(1, kEscapeKey)) return false;
    PrintPromptLine(kGridPromptY, prompt);
    // The value stands over the fill-style label: cleared across, it shows
    // no tail of the label.
    PrintPromptLine(kGridValueY, " " + std::to_string(size));
    if (key == "[" && size > kSmallestGrid) --size;
    if (key == "]" && size < kLargestGrid) ++size;
    if (key == std::string(1, kEnterKey)) return true;
  }
}

void Editor::AskGridSize() {
  library_.HideMouse();
  const int16_t oldWidth = state_.GridWidth, oldHeight = state_.GridHeight;
  if (!AdjustGridSize(state_.GridWidth, "Please enter X -grid(adjust using [ ])") ||
      !AdjustGridSize(state_.GridHeight, "Please enter Y -grid(adjust using [ ])")) {
    // Cancelled: the old size and the picture on the grid stay.
    state_.GridWidth = oldWidth;
    state_.GridHeight = oldHeight;
    return CancelPrompt();
  }
  NewPicture();
  library_.HideMouse();
  library_.FillBox(0, 320, 304, 352, 0);
  library_.FillBox(layout::kPreviewX, 0, 530, 40, 0);
  library_.ShowMouse();
  state_.PictureCells = CellArray{};
  CaptureBackup();
  RecordStep("grid");
}

void Editor::CancelPrompt() {
  ClearPromptArea();
  library_.ShowMouse();
}

void Editor::ShowFileFailure(std::string_view fileName, std::string_view failure) {
  std::string line = std::string(fileName) + ": " + std::string(failure);
  line.resize(kFailureLength, ' ');
  Print(kFailureX, kFailureY, line, layout::kOutlineColor, 0);
}

// Leaves graphics mode and ends the program with one line on the text screen.
void Editor::EndWithFatalLine(const std::string& line) {
  services_.ShutdownGraphics();
  platform::RegisterRecord in, out;
  in.ax = 0x0200;  // the cursor to the top-left corner
  machine_.Interrupt(kVideoInterrupt, in, out);
  const std::string shown = line.substr(0, kTextScreenColumns);
  for (char c : shown) {
    in = {};
    in.ax = platform::Word(0x0E, uint8_t(c));  // teletype output
    machine_.Interrupt(kVideoInterrupt, in, out);
  }
  throw platform::ProgramEnd(platform::kExitFatal);
}

}  // namespace dravik13::editor
