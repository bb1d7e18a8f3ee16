// Palette files (".pal") into the display's colour table.
#include <algorithm>
#include <cstring>
#include <string>

#include "editor/dos_file_access.h"
#include "editor/editor.h"
#include "editor/file_name_prompt.h"
#include "editor/palette_format.h"
#include "editor/screen_layout.h"
#include "platform/machine.h"
#include "video/library.h"

namespace editor {

namespace palette_format {

std::optional<PaletteTable> ReadPaletteTable(std::string_view file) {
  if (file.size() < kHeaderBytes) return std::nullopt;
  const size_t declared = uint8_t(file[5]) | size_t(uint8_t(file[6])) << 8;
  const size_t count = std::min({declared, kTableBytes, file.size() - kHeaderBytes});
  PaletteTable table{};
  std::memcpy(table.data(), file.data() + kHeaderBytes, count);
  return table;
}

}  // namespace palette_format

namespace {

constexpr uint16_t kDacWriteIndex = 0x3C8;
constexpr uint16_t kDacData = 0x3C9;
// A complete palette file and a little more: the reader takes no more.
constexpr size_t kLargestPaletteRead = palette_format::kHeaderBytes + palette_format::kTableBytes;

constexpr std::string_view kFileDoesNotExist = "File does not exist!            ";
constexpr std::string_view kTooShort = "Not a palette file";

}  // namespace

void Editor::LoadPalette() {
  library_.HideMouse();
  const std::optional<std::string> field = ReadFileName("Please enter the palette to load");
  if (!field) return CancelPrompt();
  if (NameInField(*field).empty()) return library_.ShowMouse();
  const std::string file = NameInField(*field) + ".pal";

  std::optional<palette_format::PaletteTable> table;
  {
    DosFileAccess files(machine_);
    const FileResult<uint32_t> length = files.Length(file);
    if (IsMissingFile(length.error) || (length.ok() && length.value == 0)) {
      PrintPromptLine(328, std::string(kFileDoesNotExist));
      return library_.ShowMouse();
    }
    FileResult<std::string> bytes =
        length.ok() ? files.ReadStart(file, kLargestPaletteRead) : FileResult<std::string>{};
    const FileError error = length.ok() ? bytes.error : length.error;
    if (error != FileError::kNone) {
      ShowFileFailure(file, FailureText(error));
      return library_.ShowMouse();
    }
    table = palette_format::ReadPaletteTable(bytes.value);
  }
  if (!table) {
    ShowFileFailure(file, kTooShort);
    return library_.ShowMouse();
  }
  for (size_t k = 0; k < palette_format::kEntries; ++k) {
    machine_.Out(kDacWriteIndex, uint8_t(k));
    for (size_t component = 0; component < 3; ++component)
      machine_.Out(kDacData, (*table)[4 * k + component]);
  }
  library_.ShowMouse();
}

}  // namespace editor
