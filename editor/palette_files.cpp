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

namespace dravik13::editor {

namespace palette_format {

// The copy length is the smallest of three limits, so no read passes the end of the file or the
// table. A file of 500 bytes that declares 768 has 493 after its header, and 493 are copied.
std::optional<PaletteTable> ReadPaletteTable(std::string_view file) {
  if (file.size() < kHeaderBytes) return std::nullopt;
  // Each byte is made unsigned before it is widened, since a plain char of 80h or more could turn
  // negative and spoil the sum. Bytes 00h, 04h give 1024.
  const size_t declared = uint8_t(file[5]) | size_t(uint8_t(file[6])) << 8;
  const size_t count = std::min({declared, kTableBytes, file.size() - kHeaderBytes});
  PaletteTable table{};
  std::memcpy(table.data(), file.data() + kHeaderBytes, count);
  return table;
}

std::string PaletteFile(const PaletteTable& table) {
  // The mark of a memory image, a segment and an offset of 0, and the length.
  std::string file = {char(0xFD), 0, 0, 0, 0, char(kTableBytes & 0xFF), char(kTableBytes >> 8)};
  file.append(reinterpret_cast<const char*>(table.data()), table.size());
  return file;
}

}  // namespace palette_format

namespace {

constexpr uint16_t kDacReadIndex = 0x3C7;
constexpr uint16_t kDacWriteIndex = 0x3C8;
constexpr uint16_t kDacData = 0x3C9;
// A complete palette file and a little more: the reader takes no more.
constexpr size_t kLargestPaletteRead = palette_format::kHeaderBytes + palette_format::kTableBytes;

constexpr std::string_view kFileDoesNotExist = "File does not exist!            ";
constexpr std::string_view kTooShort = "Not a palette file";
constexpr std::string_view kStartUpColoursTip = "Start-up colours";

// The sample palettes are installed beside the help text.
constexpr std::string_view kSamplePaletteFolder = "c:\\velmor~1\\";

// The palette file a typed name means: the file in the working folder, else,
// for a bare name, the sample palette of that name where there is one.
std::string WhereThePaletteIs(DosFileAccess& files, const std::string& file) {
  if (file.find_first_of(":\\/") != std::string::npos) return file;
  if (!IsMissing(files.Length(file).error)) return file;
  const std::string sample = std::string(kSamplePaletteFolder) + file;
  return IsMissing(files.Length(sample).error) ? file : sample;
}

}  // namespace

void Editor::LoadPalette() {
  library_.HideMouse();
  const std::optional<std::string> field = ReadFileName("Please enter the palette to load");
  if (!field) return CancelPrompt();
  if (NameInField(*field).empty()) return library_.ShowMouse();
  const std::string typed = FileNameWithExtension(NameInField(*field), ".pal");
  std::string file = typed;

  std::optional<palette_format::PaletteTable> table;
  {
    DosFileAccess files(machine_);
    file = WhereThePaletteIs(files, file);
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
  ProgramColourTable(*table);
  library_.ShowMouse();
  ShowConfirmation("Palette " + DosSpelling(typed));
}

void Editor::ProgramColourTable(const palette_format::PaletteTable& table) {
  for (size_t k = 0; k < palette_format::kEntries; ++k) {
    machine_.Out(kDacWriteIndex, uint8_t(k));
    for (size_t component = 0; component < 3; ++component)
      machine_.Out(kDacData, table[4 * k + component]);
  }
}

void Editor::KeepStartUpColours() {
  // The read index steps on by itself after each entry's blue.
  machine_.Out(kDacReadIndex, 0);
  for (size_t k = 0; k < palette_format::kEntries; ++k)
    for (size_t component = 0; component < 3; ++component)
      startUpColours_[4 * k + component] = machine_.In(kDacData);
}

void Editor::RestoreStartUpColours() {
  ProgramColourTable(startUpColours_);
  ShowConfirmation(std::string(kStartUpColoursTip));
}

}  // namespace dravik13::editor
