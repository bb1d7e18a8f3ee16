// Build-time tool: makes the video ROM's code page 437 fonts from console fonts.
//
//   make_firmware_fonts OUTPUT.cpp FONTS8 FONTS14 FONTS16
//
// Each FONTSn is a comma-separated list of PSF1 fonts with a Unicode table,
// all n pixels high: the first is the font the tables are made from, the
// others fill in characters it lacks. For every code of code page 437 the
// tool looks up the Unicode character it depicts and takes the glyph of the
// first font whose table has that character; failing that, the same for a
// look-alike character that fonts commonly carry instead (the filled pointers
// of codes 10h and 11h). A code no font has a glyph for becomes a blank glyph
// and is named on standard error.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/video_card/code_page_437.h"

using namespace dravik13;

namespace {

// PSF1: two magic bytes, a mode byte, the glyph height; then 256 (or 512 with
// mode bit 0) glyphs of `height` bytes; then, with mode bit 1, for each glyph
// its little-endian UCS-2 code points, FFFEh starting combining sequences and
// FFFFh ending the glyph's entry.
constexpr uint8_t kMagic0 = 0x36, kMagic1 = 0x04;
constexpr uint8_t kMode512 = 0x01, kModeHasTable = 0x02;
constexpr uint16_t kSequenceStart = 0xFFFE, kEntryEnd = 0xFFFF;
constexpr size_t kHeaderSize = 4;

struct PsfFont {
  unsigned height = 0;
  std::vector<uint8_t> glyphs;                // glyphCount * height bytes
  std::map<char32_t, unsigned> glyphOfPoint;  // single code points only
};

std::optional<std::vector<uint8_t>> ReadGzip(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  std::vector<uint8_t> bytes;
  uint8_t buffer[16384];
  int got;
  while ((got = gzread(file, buffer, sizeof buffer)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + got);
  bool failed = got < 0;
  gzclose(file);
  if (failed) return std::nullopt;
  return bytes;
}

bool ParseUnicodeTable(const std::vector<uint8_t>& bytes, size_t at, unsigned glyphCount,
                       PsfFont& font) {
  for (unsigned glyph = 0; glyph < glyphCount; ++glyph) {
    bool inSequence = false;
    for (;;) {
      if (at + 2 > bytes.size()) return false;
      uint16_t point = uint16_t(bytes[at] | bytes[at + 1] << 8);
      at += 2;
      if (point == kEntryEnd) break;
      if (point == kSequenceStart)
        inSequence = true;
      else if (!inSequence)
        font.glyphOfPoint.emplace(point, glyph);  // first glyph wins
    }
  }
  return true;
}

std::optional<PsfFont> ParsePsf1(const std::vector<uint8_t>& bytes, std::string& error) {
  if (bytes.size() < kHeaderSize || bytes[0] != kMagic0 || bytes[1] != kMagic1) {
    error = "not a PSF1 font";
    return std::nullopt;
  }
  uint8_t mode = bytes[2];
  PsfFont font;
  font.height = bytes[3];
  unsigned glyphCount = (mode & kMode512) ? 512 : 256;
  size_t glyphBytes = size_t(glyphCount) * font.height;
  if (font.height == 0 || bytes.size() < kHeaderSize + glyphBytes) {
    error = "glyph data cut short";
    return std::nullopt;
  }
  if (!(mode & kModeHasTable)) {
    error = "no Unicode table";
    return std::nullopt;
  }
  font.glyphs.assign(bytes.begin() + kHeaderSize, bytes.begin() + kHeaderSize + glyphBytes);
  if (!ParseUnicodeTable(bytes, kHeaderSize + glyphBytes, glyphCount, font)) {
    error = "Unicode table cut short";
    return std::nullopt;
  }
  return font;
}

// Characters that stand in for one a font lacks: the pointer triangles.
std::vector<char32_t> Candidates(char32_t point) {
  switch (point) {
    case 0x25BA:
      return {point, 0x25B6};
    case 0x25C4:
      return {point, 0x25C0};
    default:
      return {point};
  }
}

const uint8_t* FindGlyph(const std::vector<PsfFont>& fonts, char32_t point) {
  for (char32_t candidate : Candidates(point))
    for (const PsfFont& font : fonts) {
      auto found = font.glyphOfPoint.find(candidate);
      if (found != font.glyphOfPoint.end()) return &font.glyphs[found->second * font.height];
    }
  return nullptr;
}

std::vector<uint8_t> CodePageGlyphs(const std::vector<PsfFont>& fonts, unsigned height) {
  std::vector<uint8_t> table(256 * height, 0);
  for (unsigned code = 0; code < 256; ++code) {
    char32_t point = platform::kCodePage437[code];
    if (point == 0) continue;  // code 0 depicts nothing
    const uint8_t* glyph = FindGlyph(fonts, point);
    if (!glyph) {
      std::fprintf(stderr, "8x%u: no glyph for code %02Xh (U+%04X), left blank\n", height, code,
                   unsigned(point));
      continue;
    }
    std::copy(glyph, glyph + height, table.begin() + code * height);
  }
  return table;
}

std::vector<std::string> SplitList(const std::string& list) {
  std::vector<std::string> items;
  size_t start = 0;
  for (size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1)
    items.push_back(list.substr(start, comma - start));
  items.push_back(list.substr(start));
  return items;
}

std::optional<PsfFont> LoadFont(const std::string& path, unsigned height) {
  auto bytes = ReadGzip(path);
  if (!bytes) {
    std::fprintf(stderr, "%s: cannot read\n", path.c_str());
    return std::nullopt;
  }
  std::string error;
  auto font = ParsePsf1(*bytes, error);
  if (font && font->height != height) error = "glyphs are not the expected height";
  if (!error.empty()) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return std::nullopt;
  }
  return font;
}

void EmitTable(std::ostream& out, const char* name, const std::vector<uint8_t>& table) {
  out << "const std::array<uint8_t, " << table.size() << "> " << name << "{\n";
  for (size_t i = 0; i < table.size(); ++i) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X,", table[i]);
    out << (i % 16 == 0 ? "    " : " ") << hex << (i % 16 == 15 ? "\n" : "");
  }
  out << "};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s OUTPUT.cpp FONTS8 FONTS14 FONTS16\n", argv[0]);
    return 2;
  }
  const unsigned heights[3] = {8, 14, 16};
  const char* names[3] = {"kGlyphs8x8", "kGlyphs8x14", "kGlyphs8x16"};
  std::ostringstream out;
  out << "// Made by make_firmware_fonts from the console fonts; do not edit.\n"
         "#include \"platform/video_card/firmware_fonts.h\"\n\n"
         "namespace dravik13::platform::firmware_fonts {\n\n";
  for (int i = 0; i < 3; ++i) {
    std::vector<PsfFont> fonts;
    for (const std::string& path : SplitList(argv[2 + i])) {
      auto font = LoadFont(path, heights[i]);
      if (!font) return 1;
      fonts.push_back(std::move(*font));
    }
    EmitTable(out, names[i], CodePageGlyphs(fonts, heights[i]));
  }
  out << "}  // namespace dravik13::platform::firmware_fonts\n";
  std::ofstream file(argv[1], std::ios::binary);
  file << out.str();
  return file.good() ? 0 : 1;
}
