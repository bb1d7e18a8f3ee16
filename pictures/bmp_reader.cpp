// Windows and OS/2 bitmaps: the core (12-byte), OS/2 2.x, V3 (40), V4 (108)
// and V5 (124) headers; 1, 4, 8, 16, 24 and 32 bits; RLE4, RLE8 and bit
// fields; bottom-up and top-down rows.
//
//   0  "BM"   2 file size   6 reserved   10 pixel-data offset   14 header size
//   core (12):  18 width (16 bits)  20 height (16)  22 planes  24 bits
//   others:     18 width (32 bits)  22 height (32, negative: top-down)
//               26 planes  28 bits  30 compression  34 image size
//               38, 42 resolutions  46 colours used  50 colours important
//   V2 and up:  54 red, green, blue masks   V3 alpha and up: 66 alpha mask
//
// With a 40-byte header and bit-field compression the masks follow the header,
// so they sit at offset 54 in either case. The colour table follows the header
// (and those masks): 3 bytes an entry (blue, green, red) after a core header,
// 4 (blue, green, red, 0) after the others.
#include <algorithm>
#include <array>
#include <bit>
#include <string>

#include "pictures/byte_reader.h"
#include "pictures/formats.h"

namespace dravik13::pictures {
namespace {

// A header's own size does not include these 14 bytes, so whatever follows it starts at 14 plus
// that size.
constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kCoreHeaderBytes = 12;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kV2HeaderBytes = 52;
constexpr uint32_t kV3HeaderBytes = 56;
constexpr uint32_t kV4HeaderBytes = 108;
// An upper bound on the sizes accepted, so newer or padded headers still pass while nonsense
// values are refused.
constexpr uint32_t kLargestHeaderBytes = 1024;

// Every value the compression field takes, the refused ones too.
enum class Compression : uint32_t {
  kNone = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitFields = 3,  // on an OS/2 2.x header: Huffman 1D
  kJpeg = 4,       // on an OS/2 2.x header: RLE24
  kPng = 5,
  kAlphaBitFields = 6,
  kCmyk = 11,
  kCmykRle8 = 12,
  kCmykRle4 = 13,
};

struct Header {
  uint32_t dataOffset = 0;
  uint32_t headerBytes = 0;
  // 64 bits wide because the height may be negated: -2147483648 has no positive counterpart in 32
  // bits.
  int64_t width = 0;
  int64_t height = 0;
  bool topDown = false;
  uint16_t bits = 0;
  Compression compression = Compression::kNone;
  uint32_t coloursUsed = 0;
  std::array<uint32_t, 4> masks{};  // red, green, blue, alpha
  // Worked out while the header is read, since it depends on the header size and on any masks
  // stored after it.
  size_t paletteOffset = 0;
  size_t paletteEntryBytes = 4;
};

// Recognised by elimination: any size below 108 other than 40, 52 and 56. The 12-byte core header
// is dealt with before this is asked.
bool IsOs2V2(uint32_t headerBytes) {
  return headerBytes != kInfoHeaderBytes && headerBytes != kV2HeaderBytes &&
         headerBytes != kV3HeaderBytes && headerBytes < kV4HeaderBytes;
}

// The number of masks comes from the header size first, and from the compression only when the
// header is too short to hold them itself.
std::optional<std::string> ReadMasks(ByteReader& reader, Header& header) {
  const bool alphaField = header.compression == Compression::kAlphaBitFields;
  const bool masksInFile = header.compression == Compression::kBitFields || alphaField;
  size_t maskCount = 0;
  if (header.headerBytes >= kV3HeaderBytes)
    maskCount = 4;
  else if (header.headerBytes >= kV2HeaderBytes)
    maskCount = 3;
  else if (masksInFile)
    maskCount = alphaField ? 4 : 3;
  reader.Seek(kFileHeaderBytes + kInfoHeaderBytes);
  for (size_t i = 0; i < maskCount; ++i) header.masks[i] = reader.U32();
  // One test after all the reads is enough, as the reader remembers that it ran past the end.
  if (reader.overrun()) return "the file ends inside the colour masks";
  header.paletteOffset = kFileHeaderBytes + header.headerBytes;
  // Only here do the masks lie outside the header. Three of them move the colour table to 14 + 40
  // + 12 = 66.
  if (header.headerBytes == kInfoHeaderBytes && masksInFile) header.paletteOffset += 4 * maskCount;
  // Larger headers carry mask fields whatever the compression. Unless bit fields are in use they
  // are cleared, and the decoder falls back on the usual layout.
  if (!masksInFile) header.masks = {};
  return std::nullopt;
}

// Returns the reason for a refusal, or nothing when the header is usable. Whether depth and
// compression go together is left to CheckCombination.
std::optional<std::string> ReadHeader(std::span<const uint8_t> bytes, Header& header) {
  ByteReader reader(bytes);
  // The letters B and M read as one little-endian word.
  if (reader.U16() != 0x4D42) return "not a BMP file";
  reader.Seek(10);
  header.dataOffset = reader.U32();
  header.headerBytes = reader.U32();
  // Core sizes are unsigned, so such a picture is always bottom-up, and the compression keeps its
  // default of none.
  if (header.headerBytes == kCoreHeaderBytes) {
    header.width = reader.U16();
    header.height = reader.U16();
    reader.U16();  // planes
    header.bits = reader.U16();
    header.paletteEntryBytes = 3;
    header.paletteOffset = kFileHeaderBytes + kCoreHeaderBytes;
    if (reader.overrun()) return "the file ends inside its header";
    return std::nullopt;
  }
  // 16 bytes is the least that holds the size, width, height, planes and bits fields.
  if (header.headerBytes < 16 || header.headerBytes > kLargestHeaderBytes)
    return "unknown header size " + std::to_string(header.headerBytes);
  header.width = reader.S32();
  header.height = reader.S32();
  reader.U16();  // planes: many writers leave it wrong, so it is not checked
  header.bits = reader.U16();
  // Fields beyond the header's stated size belong to what follows it, so they keep their defaults:
  // compression needs 20 bytes and the colour count 36.
  if (header.headerBytes >= 20) header.compression = Compression(reader.U32());
  reader.Seek(46);
  if (header.headerBytes >= 36) header.coloursUsed = reader.U32();
  if (reader.overrun()) return "the file ends inside its header";
  if (header.height < 0) {
    header.topDown = true;
    header.height = -header.height;
  }
  // The same two numbers mean different methods on OS/2 headers, so they are refused here, before
  // being taken for bit fields or JPEG.
  if (IsOs2V2(header.headerBytes) &&
      (header.compression == Compression::kBitFields || header.compression == Compression::kJpeg))
    return "OS/2 Huffman and RLE24 compression are not supported";
  return ReadMasks(reader, header);
}

// The decoders count on this having passed: they divide by the depth and size their tables from it
// without testing again.
std::optional<std::string> CheckCombination(const Header& header) {
  switch (header.compression) {
    case Compression::kNone:
      if (header.bits == 1 || header.bits == 4 || header.bits == 8 || header.bits == 16 ||
          header.bits == 24 || header.bits == 32)
        return std::nullopt;
      return std::to_string(header.bits) + " bits per pixel are not supported";
    case Compression::kRle8:
      if (header.bits == 8) return std::nullopt;
      return "RLE8 needs 8 bits per pixel";
    case Compression::kRle4:
      if (header.bits == 4) return std::nullopt;
      return "RLE4 needs 4 bits per pixel";
    case Compression::kBitFields:
    case Compression::kAlphaBitFields:
      if (header.bits == 16 || header.bits == 32) return std::nullopt;
      return "bit fields need 16 or 32 bits per pixel";
    case Compression::kJpeg:
    case Compression::kPng:
      return "BMP files holding JPEG or PNG data are not supported";
    case Compression::kCmyk:
    case Compression::kCmykRle8:
    case Compression::kCmykRle4:
      return "CMYK BMP files are not supported";
  }
  // The switch has no default, so a number outside the list ends up here.
  return "unknown compression " + std::to_string(uint32_t(header.compression));
}

// Called for depths up to 8 only, which keeps the table at 256 entries or fewer.
std::optional<std::string> ReadPalette(std::span<const uint8_t> bytes, const Header& header,
                                       Image& image) {
  const size_t entries = size_t(1) << header.bits;
  size_t stored = entries;
  // A count of 0 or one too large means a full table. At 8 bits with 16 colours used, 16 entries
  // are read and 240 keep the default colour.
  if (header.coloursUsed != 0 && header.coloursUsed < entries) stored = header.coloursUsed;
  ByteReader reader(bytes, header.paletteOffset);
  // Sized for the depth rather than the stored count, so every index a pixel can hold has an
  // entry.
  image.palette.assign(entries, Rgb{});
  for (size_t i = 0; i < stored; ++i) {
    Rgb& entry = image.palette[i];
    entry.blue = reader.U8();
    entry.green = reader.U8();
    entry.red = reader.U8();
    if (header.paletteEntryBytes == 4) reader.U8();
  }
  if (reader.overrun()) return "the file ends inside the colour table";
  return std::nullopt;
}

// Rows are padded to a multiple of 4 bytes. Five pixels of 24 bits are 120 bits: (120 + 31) / 32 =
// 4 words, or 16 bytes.
size_t RowStride(const Header& header) {
  return (size_t(header.width) * header.bits + 31) / 32 * 4;
}

// In a bottom-up file 10 rows high, stored row 0 is picture row 9.
size_t ImageRow(const Header& header, size_t storedRow) {
  return header.topDown ? storedRow : size_t(header.height) - 1 - storedRow;
}

// One channel of a bit-field pixel widened to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t largest = 0;

  explicit Channel(uint32_t m) : mask(m) {
    // A zero mask has no lowest set bit: the count would be 32, and shifting a 32-bit value by
    // that much is undefined. largest stays 0, which From tests.
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    largest = mask >> shift;
  }
  uint8_t From(uint32_t pixel) const {
    if (largest == 0) return 0;
    // 64 bits, because a wide mask's value times 255 would overflow 32.
    const uint64_t value = (pixel & mask) >> shift;
    // Scales with rounding. With mask 0x7C00, largest is 31 and a field of 16 becomes (4080 + 15)
    // / 31 = 132.
    return uint8_t((value * 255 + largest / 2) / largest);
  }
};

void DecodeIndexedRows(std::span<const uint8_t> data, const Header& header, Image& image) {
  const size_t stride = RowStride(header);
  const size_t width = size_t(header.width);
  const unsigned perByte = 8 / header.bits;
  const uint8_t mask = uint8_t((1u << header.bits) - 1);
  for (size_t row = 0; row < size_t(header.height); ++row) {
    const uint8_t* in = data.data() + row * stride;
    uint8_t* out = image.indices.data() + ImageRow(header, row) * width;
    for (size_t x = 0; x < width; ++x) {
      // The leftmost pixel sits in the highest bits. At 4 bits, pixel 3 is in byte 1 with shift 4
      // * (2 - 1 - 1) = 0, the low half.
      const unsigned shift = header.bits * (perByte - 1 - x % perByte);
      out[x] = uint8_t(in[x / perByte] >> shift & mask);
    }
  }
}

void DecodeTruecolourRows(std::span<const uint8_t> data, const Header& header, Image& image) {
  std::array<uint32_t, 4> masks = header.masks;
  // Without masks the defaults are five bits each at depth 16 and eight bits each otherwise. Their
  // alpha mask is 0, so the fourth byte of a 32-bit pixel is ignored.
  if (masks[0] == 0 && masks[1] == 0 && masks[2] == 0)
    masks = header.bits == 16 ? std::array<uint32_t, 4>{0x7C00, 0x03E0, 0x001F, 0}
                              : std::array<uint32_t, 4>{0xFF0000, 0xFF00, 0xFF, 0};
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
  const size_t stride = RowStride(header);
  const size_t width = size_t(header.width);
  const size_t pixelBytes = header.bits / 8;
  bool anyAlpha = false;
  for (size_t row = 0; row < size_t(header.height); ++row) {
    const uint8_t* in = data.data() + row * stride;
    uint8_t* out = image.rgba.data() + ImageRow(header, row) * width * 4;
    for (size_t x = 0; x < width; ++x, in += pixelBytes, out += 4) {
      uint32_t pixel = in[0] | in[1] << 8;
      // Only the bytes a pixel has are read, so the last pixel of the data does not reach past its
      // end.
      if (pixelBytes >= 3) pixel |= uint32_t(in[2]) << 16;
      if (pixelBytes == 4) pixel |= uint32_t(in[3]) << 24;
      // 24-bit pixels are taken straight from their bytes, blue first, without any scaling.
      if (header.bits == 24) {
        out[0] = in[2], out[1] = in[1], out[2] = in[0];
      } else {
        out[0] = red.From(pixel), out[1] = green.From(pixel), out[2] = blue.From(pixel);
      }
      // Without an alpha mask the pixel is opaque, which also sets anyAlpha and so skips the fill
      // after the loop.
      out[3] = alpha.mask ? alpha.From(pixel) : 255;
      anyAlpha = anyAlpha || out[3] != 0;
    }
  }
  // Writers that fill the alpha byte with 0 mean an opaque picture.
  if (!anyAlpha)
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
}

// RLE4 and RLE8: pairs of (count, value) and escapes (0, 0) end of line,
// (0, 1) end of picture, (0, 2, dx, dy) a jump, (0, n) n literal pixels padded
// to a whole word. Pixels the data never reaches keep index 0.
class RunLengthDecoder {
 public:
  RunLengthDecoder(std::span<const uint8_t> data, const Header& header, Image& image)
      : reader_(data), header_(header), image_(image) {}

  // Data that runs out early is not an error: decoding stops and what was drawn so far is kept.
  void Decode() {
    while (row_ < size_t(header_.height) && !reader_.AtEnd()) {
      const uint8_t count = reader_.U8();
      const uint8_t value = reader_.U8();
      if (reader_.overrun()) return;
      if (count != 0) {
        for (unsigned i = 0; i < count; ++i) Put(PixelOfRun(value, i));
      } else if (value == 0) {
        // Rows count in stored order; Put turns them into picture rows.
        column_ = 0, ++row_;
      } else if (value == 1) {
        return;
      } else if (value == 2) {
        // The jump is relative to the current position and may leave the picture, which Put
        // tolerates.
        column_ += reader_.U8();
        row_ += reader_.U8();
      } else {
        Literal(value);
      }
    }
  }

 private:
  // RLE4 alternates the two halves of the byte, high half first: count 5 with value 0x12 gives 1,
  // 2, 1, 2, 1.
  uint8_t PixelOfRun(uint8_t value, unsigned i) const {
    if (header_.bits == 8) return value;
    return i % 2 == 0 ? value >> 4 : value & 0x0F;
  }

  void Literal(unsigned count) {
    // Five RLE4 pixels take 3 bytes and one of padding. The padding must be consumed, or the next
    // pair would be read one byte off.
    const size_t bytes = header_.bits == 8 ? count : (count + 1) / 2;
    std::span<const uint8_t> literal = reader_.Take(bytes + bytes % 2);
    // The count is at least 3 here, so an empty span never stands for a run without pixels;
    // nothing is drawn for it.
    if (literal.empty()) return;
    for (unsigned i = 0; i < count; ++i)
      Put(header_.bits == 8 ? literal[i] : PixelOfRun(literal[i / 2], i));
  }

  // Pixels outside the picture are dropped but still move the column on. A run too long for its
  // row does not wrap into the next; only an end-of-line or a jump changes the row.
  void Put(uint8_t index) {
    if (column_ < size_t(header_.width) && row_ < size_t(header_.height))
      image_.indices[ImageRow(header_, row_) * size_t(header_.width) + column_] = index;
    ++column_;
  }

  ByteReader reader_;
  // Both references belong to the caller and must last as long as the decoder.
  const Header& header_;
  Image& image_;
  size_t column_ = 0;
  size_t row_ = 0;
};

}  // namespace

bool LooksLikeBmp(std::span<const uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

// The order of the checks matters: depth, compression and size are all accepted before any buffer
// is sized from them.
Decoded ReadBmp(std::span<const uint8_t> bytes, const Limits& limits) {
  Header header;
  if (auto fault = ReadHeader(bytes, header)) return Decoded::Failure(*fault);
  if (auto fault = CheckCombination(header)) return Decoded::Failure(*fault);
  if (auto fault = CheckSize(header.width, header.height, limits)) return Decoded::Failure(*fault);
  if (header.dataOffset >= bytes.size())
    return Decoded::Failure("the pixel data would start past the end of the file");
  Image image;
  image.width = int32_t(header.width);
  image.height = int32_t(header.height);
  std::span<const uint8_t> data = bytes.subspan(header.dataOffset);
  const bool runLength =
      header.compression == Compression::kRle8 || header.compression == Compression::kRle4;
  // Covers run-length files as well, since those have passed only with 4 or 8 bits. Starting at
  // index 0 gives pixels the runs skip a defined value.
  if (header.bits <= 8) {
    if (auto fault = ReadPalette(bytes, header, image)) return Decoded::Failure(*fault);
    image.indices.assign(image.pixelCount(), 0);
  }
  // Compressed data has no length that can be worked out from the picture size, so the test on
  // needed bytes does not apply.
  if (runLength) {
    RunLengthDecoder(data, header, image).Decode();
    return image;
  }
  const size_t needed = RowStride(header) * size_t(header.height);
  // Writers that leave out the padding of the last row are forgiven.
  if (data.size() + RowStride(header) <= needed)
    return Decoded::Failure("the file ends inside the pixel data");
  // Declared outside the branch because data may point into it until decoding ends. With a stride
  // of 16 and 2 rows, 17 to 31 bytes are filled up with zeros to 32, so the row decoders can count
  // on full rows.
  std::vector<uint8_t> padded;
  if (data.size() < needed) {
    padded.assign(data.begin(), data.end());
    padded.resize(needed, 0);
    data = padded;
  }
  if (header.bits <= 8) {
    DecodeIndexedRows(data, header, image);
  } else {
    image.rgba.assign(image.pixelCount() * 4, 0);
    DecodeTruecolourRows(data, header, image);
  }
  return image;
}

}  // namespace dravik13::pictures
