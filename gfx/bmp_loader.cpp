#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "gfx/dos_requests.h"
#include "gfx/picture_file.h"
#include "gfx/services.h"
#include "platform/machine.h"
#include "video/library.h"
#include "video/surface_state.h"

namespace dravik13::gfx {

namespace {

// The file header and the start of the information header, little-endian:
//
//   0  "BM"                 10  pixel-data offset   14  information-header size
//  18  width                22  height: rows stored bottom-up; negative, top-down
//  28  bits per pixel       30  compression, 0 for none
//
// The colour table follows the information header (offset 54 for the usual
// 40-byte one): 4 bytes an entry, blue, green, red, 0.
namespace bmp {
constexpr uint32_t kHeaderBytes = 54;
constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kSmallestInfoHeader = 40;
constexpr uint16_t kSignature = 0x4D42;  // "BM"
}  // namespace bmp

constexpr std::string_view kUnknownType = "Unknown type.";
constexpr std::string_view kBitTypeNotSupported = "Bit type not supported";

constexpr uint16_t kDacWriteIndex = 0x3C8;
constexpr uint16_t kDacData = 0x3C9;

// Converted rows go to the library in pieces no wider than this, so a piece of
// 32-bit pixels always fits one segment.
constexpr uint32_t kPieceColumns = 0x3000;

uint32_t Le16(const uint8_t* at) { return uint32_t(at[0] | at[1] << 8); }
uint32_t Le32(const uint8_t* at) { return Le16(at) | Le16(at + 2) << 16; }

struct BmpHeader {
  uint32_t signature, pixelDataOffset, infoHeaderBytes, bitsPerPixel, compression;
  int32_t width, height;

  static BmpHeader From(const std::array<uint8_t, bmp::kHeaderBytes>& bytes) {
    return {Le16(&bytes[0]),  Le32(&bytes[10]),          Le32(&bytes[14]),         Le16(&bytes[28]),
            Le32(&bytes[30]), int32_t(Le32(&bytes[18])), int32_t(Le32(&bytes[22]))};
  }
};

// Where the rows lie, once every size in the header has been found possible.
struct RowLayout {
  uint32_t width = 0;     // pixels a row
  uint32_t height = 0;    // rows
  bool topDown = false;   // stored row 0 is the top one
  uint32_t rowBytes = 0;  // bytes that hold one row's pixels
  uint32_t stride = 0;    // bytes from one stored row to the next
  uint32_t firstRow = 0;  // file position of stored row 0
  uint32_t colourTable = 0;
};

void PutPixelBytes(uint8_t* at, uint32_t value, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; ++i) at[i] = uint8_t(value >> (8 * i));
}

// The low kBytes bytes of `value`, least significant first, in one store.
template <uint32_t kBytes>
void PutPixelBytes(uint8_t* at, uint64_t value) {
  static_assert(std::endian::native == std::endian::little);
  std::memcpy(at, &value, kBytes);
}

// The screen pixels of four 8-bit indices in a row: the indices in one load,
// the pixels in whole words, each pixel its colour's low kBytes bytes as a
// store of its own would leave it.
template <uint32_t kBytes>
void PutFourPixels(uint8_t* at, const uint32_t* colours, const uint8_t* indices) {
  static_assert(kBytes == 1 || kBytes == 2 || kBytes == 4);
  constexpr uint64_t kMask = (uint64_t(1) << (8 * kBytes)) - 1;
  constexpr uint32_t kShift = 8 * kBytes;
  uint32_t four;
  std::memcpy(&four, indices, sizeof four);
  const uint64_t first = colours[four & 0xFF] & kMask, second = colours[four >> 8 & 0xFF] & kMask,
                 third = colours[four >> 16 & 0xFF] & kMask, fourth = colours[four >> 24] & kMask;
  if constexpr (kBytes == 4) {
    PutPixelBytes<8>(at, first | second << kShift);
    PutPixelBytes<8>(at + 8, third | fourth << kShift);
  } else {
    PutPixelBytes<4 * kBytes>(
        at, first | second << kShift | third << 2 * kShift | fourth << 3 * kShift);
  }
}

// One load: check the signature, bound the header, set the colours, draw the rows.
class BmpReader {
 public:
  BmpReader(PictureFile& file, video::Library& library, int16_t pixelSizeCode)
      : file_(file),
        dos_(file.dos()),
        machine_(dos_.machine()),
        library_(library),
        pixelSizeCode_(pixelSizeCode) {}

  // Nothing when the picture was drawn (or, for a 24-bit file on an 8-bit
  // screen, rightly left out); else the message the load ends with.
  std::optional<std::string_view> Load(int16_t x, int16_t y) {
    std::array<uint8_t, bmp::kHeaderBytes> bytes{};
    file_.ReadAt(0, bytes);
    header_ = BmpHeader::From(bytes);
    if (header_.compression != 0 || header_.signature != bmp::kSignature) return kUnknownType;
    if (header_.bitsPerPixel != 24 && header_.bitsPerPixel != 8 && header_.bitsPerPixel != 4)
      return kBitTypeNotSupported;
    if (header_.bitsPerPixel == 24 && pixelSizeCode_ == kPixelSize8) return std::nullopt;
    std::optional<RowLayout> layout = BoundHeader();
    if (!layout) return kUnknownType;
    layout_ = *layout;
    if (header_.bitsPerPixel != 24) ReadColourTable();
    for (uint32_t index = 0; index < 16; ++index)
      halves_[index] = pixelSizeCode_ == kPixelSize8 ? index : colours_[index];
    DrawRows(x, y);
    return std::nullopt;
  }

 private:
  // Refuses what no picture can be: sizes that are not positive, a pixel
  // offset inside the headers or past the end, rows too long for one read.
  std::optional<RowLayout> BoundHeader() const {
    RowLayout layout;
    const uint32_t length = file_.length();
    if (header_.infoHeaderBytes < bmp::kSmallestInfoHeader ||
        header_.infoHeaderBytes > length - std::min(length, bmp::kFileHeaderBytes))
      return std::nullopt;
    layout.colourTable = bmp::kFileHeaderBytes + header_.infoHeaderBytes;
    if (header_.pixelDataOffset < layout.colourTable || header_.pixelDataOffset > length)
      return std::nullopt;
    if (header_.width <= 0 || header_.height == 0 ||
        header_.height == std::numeric_limits<int32_t>::min())
      return std::nullopt;
    layout.width = uint32_t(header_.width);
    layout.topDown = header_.height < 0;
    layout.height = uint32_t(layout.topDown ? -header_.height : header_.height);

    const uint64_t rowBytes = (uint64_t(layout.width) * header_.bitsPerPixel + 7) / 8;
    const uint64_t padded = (rowBytes + 3) & ~uint64_t(3);
    if (padded > PictureFile::kLargestRead) return std::nullopt;
    layout.rowBytes = uint32_t(rowBytes);
    layout.stride = uint32_t(padded);
    if (header_.bitsPerPixel != 24) {
      // Indexed rows are as long as the pixel data shared out among them when
      // that is a row's length with or without its padding; anything else (bytes
      // after the pixels, a file cut short) would shift the rows, which then lie
      // a padded row apart.
      const uint32_t shared = (length - header_.pixelDataOffset) / layout.height;
      if (shared == layout.rowBytes || shared == layout.stride) layout.stride = shared;
    }
    layout.firstRow = header_.pixelDataOffset;
    return layout;
  }

  void ReadColourTable() {
    const uint32_t entries = header_.bitsPerPixel == 8 ? 256 : 16;
    std::array<uint8_t, 256 * 4> table;  // every byte set by the read
    const std::span<uint8_t> bytes(table.data(), entries * 4);
    file_.ReadAt(layout_.colourTable, bytes);
    for (uint32_t i = 0; i < entries; ++i) {
      const uint8_t* entry = &bytes[4 * i];
      const uint32_t blue = entry[0], green = entry[1], red = entry[2];
      switch (pixelSizeCode_) {
        case kPixelSize15:
          colours_[i] = blue / 8 + (green / 8) * 32 + (red / 8) * 1024;
          break;
        case kPixelSize16:
          colours_[i] = blue / 8 + (green / 4) * 32 + (red / 8) * 2048;
          break;
        case kPixelSize32:
          colours_[i] = Le32(entry);
          break;
        default:
          machine_.Out(kDacWriteIndex, uint8_t(i));
          machine_.Out(kDacData, uint8_t((red & 0xF8) / 4));
          machine_.Out(kDacData, uint8_t((green & 0xF8) / 4));
          machine_.Out(kDacData, uint8_t((blue & 0xF8) / 4));
          break;
      }
    }
  }

  // Only the rows and columns that land on the surface are read and drawn.
  void DrawRows(int16_t x, int16_t y) {
    const video::SurfaceState& surface = library_.state();
    const int64_t firstRow = std::max<int64_t>(0, -int64_t(y));
    const int64_t endRow =
        std::min<int64_t>(layout_.height, int64_t(library_.GetScreenHeight()) - y);
    const int64_t firstColumn = std::max<int64_t>(0, -int64_t(x));
    const int64_t endColumn = std::min<int64_t>(layout_.width, int64_t(surface.width) - x);
    if (firstRow >= endRow || firstColumn >= endColumn) return;
    columns_ = {uint32_t(firstColumn), uint32_t(endColumn)};
    pixelBytes_ = surface.bytesPerPixel;
    if (header_.bitsPerPixel == 4 && pixelBytes_ <= 4) PairHalves();

    ConventionalBlock raw(dos_, layout_.stride, false);
    ConventionalBlock piece(
        dos_, std::min(columns_.end - columns_.first, kPieceColumns) * pixelBytes_, false);
    if (!raw.valid() || !piece.valid()) return;
    rowBytes_.resize(layout_.stride);
    converted_.resize(size_t(std::min(columns_.end - columns_.first, kPieceColumns)) * pixelBytes_);
    // In the order the rows are stored, so each read starts where the last ended.
    for (int64_t step = 0; step < endRow - firstRow; ++step) {
      const int64_t j = layout_.topDown ? firstRow + step : endRow - 1 - step;
      const uint32_t stored = layout_.topDown ? uint32_t(j) : layout_.height - 1 - uint32_t(j);
      ReadRow(stored, raw);
      DrawRow(int16_t(y + j), x, raw, piece);
    }
  }

  // One DOS read of the stored row; whatever the file lacks of it reads as 0.
  void ReadRow(uint32_t stored, const ConventionalBlock& raw) {
    const uint64_t position = uint64_t(layout_.firstRow) + uint64_t(stored) * layout_.stride;
    uint32_t arrived = 0;
    if (position < file_.length())
      arrived = file_.ReadInto(uint32_t(position), raw.at(), uint16_t(layout_.stride));
    if (arrived < layout_.stride) {
      zeros_.resize(layout_.stride, 0);
      machine_.memory().Write(raw.at(uint16_t(arrived)), zeros_.data(), layout_.stride - arrived);
    }
  }

  void DrawRow(int16_t screenY, int16_t x, const ConventionalBlock& raw,
               const ConventionalBlock& piece) {
    if (header_.bitsPerPixel == 8 && pixelSizeCode_ == kPixelSize8 && pixelBytes_ == 1) {
      // The stored bytes are the screen's pixels.
      library_.PutRow(screenY, int16_t(x + columns_.first), int16_t(x + columns_.end - 1),
                      raw.at(uint16_t(columns_.first)).offset, raw.segment());
      return;
    }
    machine_.memory().Read(raw.at(), rowBytes_.data(), layout_.stride);
    for (uint32_t first = columns_.first; first < columns_.end; first += kPieceColumns) {
      const uint32_t end = std::min(columns_.end, first + kPieceColumns);
      ConvertPiece(first, end);
      machine_.memory().Write(piece.at(), converted_.data(), size_t(end - first) * pixelBytes_);
      library_.PutRow(screenY, int16_t(x + first), int16_t(x + end - 1), piece.at().offset,
                      piece.segment());
    }
  }

  // Columns [first, end) of the row just read, as screen pixels from the
  // start of converted_; the pixel's size and the file's depth are settled
  // once for the piece, not at every pixel.
  void ConvertPiece(uint32_t first, uint32_t end) {
    if (library_.UsesReferencePaths()) return ConvertPixelByPixel(first, end);
    switch (pixelBytes_) {
      case 1:
        return ConvertPiece<1>(first, end);
      case 2:
        return ConvertPiece<2>(first, end);
      case 4:
        return ConvertPiece<4>(first, end);
      default:
        return ConvertPixelByPixel(first, end);
    }
  }

  // The reference version of ConvertPiece: every column's pixel on its own.
  void ConvertPixelByPixel(uint32_t first, uint32_t end) {
    for (uint32_t column = first; column < end; ++column)
      PutPixelBytes(&converted_[size_t(column - first) * pixelBytes_], Pixel(column), pixelBytes_);
  }

  template <uint32_t kBytes>
  void ConvertPiece(uint32_t first, uint32_t end) {
    uint8_t* out = converted_.data();
    const uint8_t* row = rowBytes_.data();
    const uint32_t* colours = colours_.data();
    uint32_t column = first;
    switch (header_.bitsPerPixel) {
      case 4: {
        // Two pixels a byte, the high half first.
        const uint32_t* half = halves_.data();
        const uint64_t* pairs = pairs_.data();
        if (column % 2 == 1 && column < end)
          PutPixelBytes<kBytes>(out, half[row[column / 2] & 0x0F]), ++column, out += kBytes;
        for (; column + 8 <= end; column += 8, out += 8 * kBytes) {
          uint32_t four;  // bytes, in one load
          std::memcpy(&four, row + column / 2, sizeof four);
          PutPixelBytes<2 * kBytes>(out, pairs[four & 0xFF]);
          PutPixelBytes<2 * kBytes>(out + 2 * kBytes, pairs[four >> 8 & 0xFF]);
          PutPixelBytes<2 * kBytes>(out + 4 * kBytes, pairs[four >> 16 & 0xFF]);
          PutPixelBytes<2 * kBytes>(out + 6 * kBytes, pairs[four >> 24]);
        }
        for (; column + 1 < end; column += 2, out += 2 * kBytes)
          PutPixelBytes<2 * kBytes>(out, pairs[row[column / 2]]);
        if (column < end) PutPixelBytes<kBytes>(out, half[row[column / 2] >> 4]);
        return;
      }
      case 8:
        for (; column + 4 <= end; column += 4, out += 4 * kBytes)
          PutFourPixels<kBytes>(out, colours, row + column);
        for (; column < end; ++column, out += kBytes)
          PutPixelBytes<kBytes>(out, colours[row[column]]);
        return;
      default:
        for (; column < end; ++column, out += kBytes)
          PutPixelBytes<kBytes>(out, TrueColour(row + size_t(column) * 3));
        return;
    }
  }

  // The two screen pixels of every 4-bit byte side by side, as they are
  // stored: one look-up a byte in place of one a half.
  void PairHalves() {
    for (uint32_t both = 0; both < pairs_.size(); ++both)
      pairs_[both] = uint64_t(halves_[both >> 4]) | uint64_t(halves_[both & 0x0F])
                                                        << (8 * pixelBytes_);
  }

  // The screen pixel for one column of the row just read.
  uint32_t Pixel(uint32_t column) const {
    switch (header_.bitsPerPixel) {
      case 4:
        return Colour4(rowBytes_.data(), column);
      case 8:
        return colours_[rowBytes_[column]];
      default:
        return TrueColour(&rowBytes_[size_t(column) * 3]);
    }
  }

  uint32_t Colour4(const uint8_t* row, uint32_t column) const {
    const uint8_t both = row[column / 2];
    return halves_[column % 2 == 0 ? both >> 4 : both & 0x0F];
  }

  uint32_t TrueColour(const uint8_t* bgr) const {
    const uint32_t blue = bgr[0], green = bgr[1], red = bgr[2];
    switch (pixelSizeCode_) {
      case kPixelSize15:
        return (red / 8) * 1024 + (green / 8) * 32 + blue / 8;
      case kPixelSize16:
        return (red / 8) * 2048 + (green / 4) * 32 + blue / 8;
      default:
        return blue | green << 8 | red << 16 | 0x20u << 24;
    }
  }

  struct Columns {
    uint32_t first = 0, end = 0;
  };

  PictureFile& file_;
  DosRequests& dos_;
  platform::Machine& machine_;
  video::Library& library_;
  const int16_t pixelSizeCode_;
  BmpHeader header_{};
  RowLayout layout_;
  Columns columns_;
  uint32_t pixelBytes_ = 1;
  std::array<uint32_t, 256> colours_{};
  std::array<uint32_t, 16> halves_{};  // the pixel each half of a 4-bit byte stands for
  std::array<uint64_t, 256> pairs_{};  // both halves' pixels, by the byte
  std::vector<uint8_t> rowBytes_;
  std::vector<uint8_t> converted_;
  std::vector<uint8_t> zeros_;  // what a row the file lacks reads as
};

std::string WithoutTrailingBlanks(const std::string& name) {
  const size_t end = name.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

}  // namespace

std::string BmpFileName(std::string_view name) {
  std::string fileName(name);
  if (fileName.find('.') == std::string::npos) fileName = WithoutTrailingBlanks(fileName) + ".bmp";
  return fileName;
}

void Services::LoadBmp(std::string_view name, int16_t x, int16_t y, std::string* loadedAs) {
  if (name.empty()) return;
  const std::string fileName = BmpFileName(name);
  if (loadedAs) *loadedAs = fileName;
  DosRequests dos(machine_, in_, out_);
  PictureFile file(dos, fileName);
  BmpReader reader(file, library_, state_.PixelSizeCode);
  if (auto message = reader.Load(x, y)) RefusePicture(std::string(*message), file);
}

}  // namespace dravik13::gfx
