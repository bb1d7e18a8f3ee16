// The help viewer: the help text file, a page of 26 lines at a time.
#include "editor/help_viewer.h"

#include <limits>

#include "editor/dos_file_access.h"
#include "editor/editor.h"
#include "platform/machine.h"
#include "video/library.h"

namespace dravik13::editor {

namespace help {

namespace {
constexpr char kEndOfText = 0x1A;
}  // namespace

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  bool lineOpen = false;
  for (size_t i = 0; i < text.size() && lines.size() < kLineLimit; ++i) {
    const char c = text[i];
    if (c == kEndOfText) break;
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.push_back(std::move(line));
      line.clear();
      lineOpen = false;
      continue;
    }
    lineOpen = true;
    if (line.size() < kShownColumns) line += c == '\0' ? ' ' : c;
  }
  if (lineOpen && lines.size() < kLineLimit) lines.push_back(std::move(line));
  return lines;
}

std::string_view LineAt(const std::vector<std::string>& lines, long long index) {
  if (index < 0 || index >= (long long)lines.size()) return {};
  return lines[size_t(index)];
}

}  // namespace help

namespace {

// The whole text is never needed: a page shows at most 80 columns of each of
// the first 4000 lines.
constexpr size_t kLargestHelpRead = 1 << 20;

constexpr int32_t kHelpTextColor = 2;
constexpr int16_t kLineSpacing = 18;
constexpr int16_t kLastLineY = 450;

constexpr char kEsc = 27;
constexpr char kUpScan = 72, kDownScan = 80, kPageUpScan = 73, kPageDownScan = 81;
constexpr int kPageStep = 25;

bool IsExtended(const std::string& key, char scan) {
  return key.size() == 2 && key[0] == '\0' && key[1] == scan;
}

}  // namespace

void Editor::ShowHelpFile() {
  library_.HideMouse();
  const int width = state_.GridWidth, height = state_.GridHeight;
  std::vector<int32_t> saved(size_t(width) * size_t(height));
  for (int c = 0; c < width; ++c)
    for (int r = 0; r < height; ++r)
      saved[size_t(c) * height + r] = screen_.CellColor(int16_t(c), int16_t(r));

  // The file is read before the screen is cleared, so a missing one leaves
  // the picture in view.
  std::vector<std::string> lines;
  {
    DosFileAccess files(machine_);
    FileResult<std::string> text = files.ReadStart(help::kHelpFile, kLargestHelpRead);
    if (!text.ok()) {
      ShowFileFailure(help::kHelpFile, FailureText(text.error));
      library_.ShowMouse();
      return;
    }
    lines = help::SplitLines(text.value);
  }

  library_.ClearScreen(0);
  long long top = 0;
  int16_t y = 0;
  for (;;) {
    const std::string key = ReadKeyWithoutWaiting();
    for (int i = 0; i < help::kPageLines; ++i) {
      Print(0, y, std::string(help::LineAt(lines, top + i)), kHelpTextColor, 0);
      y = int16_t(y + kLineSpacing);
      if (y > kLastLineY) y = 0;
    }
    // A request to leave closes the viewer first, so the picture comes back.
    if (machine_.QuitRequested()) break;
    // Down and Page Down are not bounded by the text; this bound is only so
    // that no key count can overflow the position.
    constexpr long long kFarthest = std::numeric_limits<long long>::max() / 2;
    if (IsExtended(key, kUpScan) && top > 0) {
      --top;
      library_.ClearScreen(0);
    }
    if (IsExtended(key, kDownScan) && top < kFarthest) {
      ++top;
      library_.ClearScreen(0);
    }
    if (IsExtended(key, kPageUpScan) && top > kPageStep - 1) {
      top -= kPageStep;
      library_.ClearScreen(0);
    }
    if (IsExtended(key, kPageDownScan) && top < kFarthest) {
      top += kPageStep;
      library_.ClearScreen(0);
    }
    if (key == std::string(1, kEsc)) break;
  }

  library_.ClearScreen(0);
  NewPicture();
  library_.HideMouse();
  library_.FillBox(0, 0, int16_t(kCellSize * width), int16_t(kCellSize * height), 1);
  for (int c = 0; c < width; ++c)
    for (int r = 0; r < height; ++r)
      screen_.PaintCell(int16_t(c), int16_t(r), saved[size_t(c) * height + r]);
  CapturePicture();
  CaptureBackup();
  library_.ShowMouse();
}

}  // namespace dravik13::editor
