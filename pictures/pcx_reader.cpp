// PCX (ZSoft Paintbrush): 1, 2, 4 and 8 bits in one plane, 1 bit in up to four
// planes, 8 bits in three or four planes (RGB, RGBA).
//
//   0 manufacturer 10   1 version   2 encoding (1: run lengths, 0: none)
//   3 bits per pixel and plane   4 xmin  6 ymin  8 xmax  10 ymax (inclusive)
//  16 the 16-colour table (48 bytes, red, green, blue)   65 planes
//  66 bytes per line of one plane   128 the pixel data
//
// Each line holds its planes one after another, bytes-per-line bytes each. A
// byte C0h..FFh repeats the next byte (its low six bits times); a run may go
// on into the next line. An 8-bit one-plane picture keeps its 256 colours in
// the last 769 bytes: the mark 0Ch and 768 bytes of red, green, blue.
#include <algorithm>
#include <string>

#include "pictures/byte_reader.h"
#include "pictures/formats.h"

namespace dravik13::pictures {
namespace {

constexpr size_t kHeaderBytes = 128;
constexpr size_t kPaletteTrailerBytes = 769;
constexpr uint8_t kPaletteMark = 0x0C;
constexpr uint8_t kRunMark = 0xC0;

struct Header {
  uint8_t encoding = 0;
  uint8_t bits = 0;
  int64_t width = 0;
  int64_t height = 0;
  uint8_t planes = 0;
  size_t bytesPerLine = 0;
};

bool IsSupported(uint8_t bits, uint8_t planes) {
  if (planes == 1) return bits == 1 || bits == 2 || bits == 4 || bits == 8;
  if (bits == 1) return planes <= 4;
  return bits == 8 && (planes == 3 || planes == 4);
}

std::optional<std::string> ReadHeader(std::span<const uint8_t> bytes, Header& header) {
  if (bytes.size() < kHeaderBytes) return "the file is shorter than a PCX header";
  ByteReader reader(bytes, 2);
  header.encoding = reader.U8();
  header.bits = reader.U8();
  const int64_t xmin = reader.U16(), ymin = reader.U16();
  const int64_t xmax = reader.U16(), ymax = reader.U16();
  reader.Seek(65);
  header.planes = reader.U8();
  header.bytesPerLine = reader.U16();
  if (header.encoding > 1) return "unknown PCX encoding " + std::to_string(header.encoding);
  if (!IsSupported(header.bits, header.planes))
    return std::to_string(header.bits) + " bits in " + std::to_string(header.planes) +
           " planes are not supported";
  if (xmax < xmin || ymax < ymin) return "the picture's corners are the wrong way round";
  header.width = xmax - xmin + 1;
  header.height = ymax - ymin + 1;
  if (header.bytesPerLine * 8 < size_t(header.width) * header.bits)
    return "the lines are shorter than the picture is wide";
  return std::nullopt;
}

// The 16-colour table of the header, or black and white for a one-bit picture
// that leaves it empty.
std::vector<Rgb> HeaderPalette(std::span<const uint8_t> bytes, const Header& header) {
  std::vector<Rgb> palette(16);
  for (size_t i = 0; i < 16; ++i)
    palette[i] = Rgb{bytes[16 + 3 * i], bytes[17 + 3 * i], bytes[18 + 3 * i]};
  if (header.bits == 1 && header.planes == 1 && palette[0] == palette[1])
    palette[0] = Rgb{0, 0, 0}, palette[1] = Rgb{255, 255, 255};
  palette.resize(size_t(1) << (header.bits * header.planes));
  return palette;
}

// The 256 colours at the end, or grey levels when the file has none.
std::vector<Rgb> TrailerPalette(std::span<const uint8_t> bytes) {
  std::vector<Rgb> palette(256);
  const bool present = bytes.size() >= kHeaderBytes + kPaletteTrailerBytes &&
                       bytes[bytes.size() - kPaletteTrailerBytes] == kPaletteMark;
  for (size_t i = 0; i < 256; ++i) {
    if (!present) {
      palette[i] = Rgb{uint8_t(i), uint8_t(i), uint8_t(i)};
      continue;
    }
    const uint8_t* entry = bytes.data() + bytes.size() - 768 + 3 * i;
    palette[i] = Rgb{entry[0], entry[1], entry[2]};
  }
  return palette;
}

// The pixel data as one stream of line bytes; what the file lacks reads as 0.
class LineReader {
 public:
  LineReader(std::span<const uint8_t> data, bool runLengths)
      : reader_(data), runLengths_(runLengths) {}

  void Fill(std::vector<uint8_t>& line) {
    for (uint8_t& byte : line) byte = Next();
  }
  // Once the data has run out every further line would be all 0.
  bool Exhausted() const { return repeat_ == 0 && reader_.AtEnd(); }

 private:
  uint8_t Next() {
    if (!runLengths_) return reader_.U8();
    while (repeat_ == 0) {
      if (reader_.AtEnd()) return 0;
      const uint8_t byte = reader_.U8();
      if (byte < kRunMark) return byte;
      repeat_ = byte & 0x3F;
      value_ = reader_.U8();
    }
    --repeat_;
    return value_;
  }

  ByteReader reader_;
  bool runLengths_;
  unsigned repeat_ = 0;
  uint8_t value_ = 0;
};

uint8_t PackedPixel(const uint8_t* plane, size_t x, unsigned bits) {
  const unsigned perByte = 8 / bits;
  const unsigned shift = bits * (perByte - 1 - x % perByte);
  return uint8_t(plane[x / perByte] >> shift & ((1u << bits) - 1));
}

void DecodeLine(const std::vector<uint8_t>& line, const Header& header, size_t row, Image& image) {
  const size_t width = size_t(header.width);
  const uint8_t* planes = line.data();
  if (!image.indexed()) {
    uint8_t* out = image.rgba.data() + row * width * 4;
    for (size_t x = 0; x < width; ++x)
      for (size_t channel = 0; channel < 4; ++channel)
        out[4 * x + channel] =
            channel < header.planes ? planes[channel * header.bytesPerLine + x] : uint8_t(255);
    return;
  }
  uint8_t* out = image.indices.data() + row * width;
  for (size_t x = 0; x < width; ++x) {
    uint8_t index = 0;
    for (size_t plane = 0; plane < header.planes; ++plane)
      index |= uint8_t(PackedPixel(planes + plane * header.bytesPerLine, x, header.bits)
                       << (plane * header.bits));
    out[x] = index;
  }
}

}  // namespace

bool LooksLikePcx(std::span<const uint8_t> bytes) {
  return bytes.size() >= 4 && bytes[0] == 10 && bytes[1] <= 5 && bytes[2] <= 1 &&
         (bytes[3] == 1 || bytes[3] == 2 || bytes[3] == 4 || bytes[3] == 8);
}

Decoded ReadPcx(std::span<const uint8_t> bytes, const Limits& limits) {
  Header header;
  if (auto fault = ReadHeader(bytes, header)) return Decoded::Failure(*fault);
  if (auto fault = CheckSize(header.width, header.height, limits)) return Decoded::Failure(*fault);
  Image image;
  image.width = int32_t(header.width);
  image.height = int32_t(header.height);
  const bool truecolour = header.bits == 8 && header.planes > 1;
  size_t dataEnd = bytes.size();
  if (truecolour) {
    image.rgba.assign(image.pixelCount() * 4, 255);
  } else {
    image.palette = header.bits == 8 ? TrailerPalette(bytes) : HeaderPalette(bytes, header);
    image.indices.assign(image.pixelCount(), 0);
    if (header.bits == 8 && bytes.size() >= kHeaderBytes + kPaletteTrailerBytes)
      dataEnd -= kPaletteTrailerBytes;
  }
  LineReader reader(bytes.subspan(kHeaderBytes, dataEnd - kHeaderBytes), header.encoding == 1);
  std::vector<uint8_t> line(header.bytesPerLine * header.planes);
  for (size_t row = 0; row < size_t(header.height) && !reader.Exhausted(); ++row) {
    reader.Fill(line);
    DecodeLine(line, header, row, image);
  }
  return image;
}

}  // namespace dravik13::pictures
