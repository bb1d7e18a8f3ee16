#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "gfx/dos_requests.h"
#include "gfx/picture_file.h"
#include "gfx/pixel_rows.h"
#include "gfx/services.h"
#include "platform/machine.h"
#include "video/library.h"
#include "video/surface_state.h"

namespace dravik13::gfx {

namespace {

// The 128-byte header, little-endian; only these fields are read:
//
//   0  manufacturer, 10     3  bits per pixel, 8
//   4  xmin   6  ymin   8  xmax  10  ymax      65  planes, 1   66  bytes per line
//
// Run-length data follows from offset 128. The colour table is the last 768
// bytes of the file, red, green, blue an entry, after a marker byte.
namespace pcx {
constexpr uint32_t kHeaderBytes = 128;
constexpr uint32_t kColourTableBytes = 768;
// Header, marker and colour table: a file shorter than this holds no colours.
constexpr uint32_t kFramingBytes = kHeaderBytes + 1 + kColourTableBytes;
constexpr uint8_t kManufacturer = 10;
constexpr uint8_t kRunFlag = 0xC0;
}  // namespace pcx

constexpr std::string_view kUnknownType = "Unknown type.";
constexpr std::string_view kNotAnEightBitImage = "Not an 8 bit image.";
constexpr std::string_view kNotOnePlane = "Not a single plane image.";

constexpr uint16_t kSolid = 0xFFFF;  // the line pattern of a run
constexpr uint16_t kDacWriteIndex = 0x3C8;
constexpr uint16_t kDacData = 0x3C9;

uint32_t Le16(const uint8_t* at) { return uint32_t(at[0] | at[1] << 8); }

// One load: check the header, set the colours, decode the runs.
class PcxReader {
 public:
  PcxReader(PictureFile& file, video::Library& library)
      : file_(file), machine_(file.dos().machine()), library_(library) {}

  std::optional<std::string_view> Load(int16_t x, int16_t y) {
    if (file_.length() == 0) return std::nullopt;
    std::array<uint8_t, pcx::kHeaderBytes> header{};
    file_.ReadAt(0, header);
    if (header[0] != pcx::kManufacturer) return kUnknownType;
    if (header[3] != 8) return kNotAnEightBitImage;
    // Planes of red, green and blue would be drawn as noise.
    if (header[65] > 1) return kNotOnePlane;
    const int32_t ymin = int32_t(Le16(&header[6])), ymax = int32_t(Le16(&header[10]));
    lastRow_ = std::abs(ymin - ymax);
    const int32_t xmin = int32_t(Le16(&header[4])), xmax = int32_t(Le16(&header[8]));
    width_ = std::abs(xmax - xmin) + 1;
    bytesPerLine_ = Le16(&header[66]);
    if (file_.length() >= pcx::kFramingBytes) SetColourTable();
    Decode(x, y);
    return std::nullopt;
  }

 private:
  // Entry 0 of the file and of the display is left alone. Each component
  // becomes the whole part of its exact quotient by 4.05 as single precision
  // holds it (4.0500001907...), so 255 gives 62 and 81 gives 19: a quotient
  // rounded to single precision first would make 81 / 4.05 a whole 20.
  void SetColourTable() {
    std::array<uint8_t, pcx::kColourTableBytes> table{};
    file_.ReadAt(file_.length() - pcx::kColourTableBytes, table);
    machine_.Out(kDacWriteIndex, 1);
    constexpr double kDivisor = 4.05f;
    for (size_t i = 3; i < table.size(); ++i)
      machine_.Out(kDacData, uint8_t(double(table[i]) / kDivisor));
  }

  // Elements are counted against the bytes between the header and the colour
  // table; the end of the file stops the decoding as well, so a run whose
  // colour byte is missing draws nothing.
  void Decode(int16_t x, int16_t y) {
    const int64_t elements = int64_t(file_.length()) - int64_t(pcx::kFramingBytes);
    const int64_t surfaceHeight = library_.GetScreenHeight();
    const int64_t surfaceLine = library_.GetBytesPerLine();
    ByteStream in(file_, pcx::kHeaderBytes);
    PixelRows rows(file_.dos(), library_);
    rows_ = &rows;
    int64_t column = 0, row = 0;
    for (int64_t element = 0; element < elements && row <= surfaceHeight && row <= lastRow_;
         ++element) {
      const uint8_t value = in.Next();
      if (in.ended()) break;
      // Bytes past xmax pad the line: they are counted, never drawn.
      if (value < pcx::kRunFlag) {
        if (column < surfaceLine && column < width_) DrawRun(x + column, y + row, 1, value);
        column += 1;
      } else {
        const uint8_t colour = in.Next();
        if (in.ended()) break;
        const int64_t count = std::min<int64_t>(value - pcx::kRunFlag, width_ - column);
        if (column < surfaceLine && count > 0) DrawRun(x + column, y + row, count, colour);
        column += value - pcx::kRunFlag;
      }
      if (column >= bytesPerLine_) {
        column = 0;
        ++row;
      }
    }
    rows.Flush();
    rows_ = nullptr;
  }

  // count pixels from (left, top) rightwards, cut to the surface before any
  // coordinate is narrowed to 16 bits.
  void DrawRun(int64_t left, int64_t top, int64_t count, uint8_t colour) {
    if (rows_->active()) {
      if (count == 1) return rows_->Put(left, top, colour);
      return rows_->Run(left, top, count, colour);
    }
    const int64_t width = library_.state().width, height = library_.GetScreenHeight();
    const int64_t first = std::max<int64_t>(left, 0), last = std::min(left + count - 1, width - 1);
    if (top < 0 || top >= height || first > last) return;
    if (count == 1) {
      library_.PutPixel(int16_t(first), int16_t(top), colour);
      return;
    }
    library_.DrawLine(int16_t(first), int16_t(top), int16_t(last), int16_t(top), colour, kSolid);
  }

  PictureFile& file_;
  platform::Machine& machine_;
  video::Library& library_;
  PixelRows* rows_ = nullptr;  // while decoding
  int32_t lastRow_ = 0;
  int64_t width_ = 0;  // pixels a line, xmin to xmax
  uint32_t bytesPerLine_ = 0;
};

}  // namespace

std::string PcxFileName(std::string_view name) {
  std::string fileName(name);
  if (fileName.find('.') == std::string::npos) fileName += ".PCX";
  return fileName;
}

void Services::LoadPcx(std::string_view name, int16_t x, int16_t y, std::string* loadedAs) {
  const std::string fileName = PcxFileName(name);
  if (loadedAs) *loadedAs = fileName;
  DosRequests dos(machine_, in_, out_);
  PictureFile file(dos, fileName);
  PcxReader reader(file, library_);
  if (auto message = reader.Load(x, y)) RefusePicture(std::string(*message), file);
}

}  // namespace dravik13::gfx
