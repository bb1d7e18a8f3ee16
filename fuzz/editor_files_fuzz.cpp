// The editor's readers of outside files on arbitrary bytes: picture files,
// palette files and the help text. The first byte chooses the reader. None may
// read outside the bytes, and what each gives must hold together.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "editor/help_viewer.h"
#include "editor/palette_format.h"
#include "editor/picture_format.h"

using namespace dravik13;

namespace {

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

void ReadAsPicture(std::string_view bytes) {
  using namespace editor::picture_format;
  const ReadResult read = ReadPicture(bytes);
  if (read.fault != ReadFault::kNone) return;
  const Picture& picture = read.picture;
  Check(picture.width >= kSmallestSize && picture.width <= kLargestSize);
  Check(picture.height >= kSmallestSize && picture.height <= kLargestSize);
  Check(picture.values.size() == size_t(picture.width + 1) * size_t(picture.height + 1));
  // What is read writes back as a file that reads the same.
  const std::string again = WritePicture(picture.width, picture.height,
                                         [&](int16_t c, int16_t r) { return picture.at(c, r); });
  const ReadResult reread = ReadPicture(again);
  Check(reread.fault == ReadFault::kNone && reread.picture.width == picture.width &&
        reread.picture.height == picture.height);
  for (int c = 0; c < picture.width; ++c)
    for (int r = 0; r < picture.height; ++r) Check(reread.picture.at(c, r) == picture.at(c, r));
}

void ReadAsPalette(std::string_view bytes) {
  auto table = editor::palette_format::ReadPaletteTable(bytes);
  Check(table.has_value() == (bytes.size() >= editor::palette_format::kHeaderBytes));
}

void ReadAsHelp(std::string_view bytes) {
  auto lines = editor::help::SplitLines(bytes);
  Check(lines.size() <= editor::help::kLineLimit);
  for (const std::string& line : lines) Check(line.size() <= editor::help::kShownColumns);
  Check(editor::help::LineAt(lines, (long long)lines.size()).empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 3) {
    case 0:
      ReadAsPicture(bytes);
      break;
    case 1:
      ReadAsPalette(bytes);
      break;
    default:
      ReadAsHelp(bytes);
      break;
  }
  return 0;
}
