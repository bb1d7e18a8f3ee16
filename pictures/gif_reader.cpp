// GIF87a and GIF89a: the first frame, drawn on the logical screen.
//
//   0 "GIF87a" or "GIF89a"   6 screen width   8 screen height   10 flags
//     (bit 7: global colour table, bits 0-2: 2^(n+1) entries)   11 background
//  12 aspect   13 the global colour table (red, green, blue)
//  then blocks: "!" label sub-blocks... (extensions), "," an image, ";" the end
//  image: left, top, width, height, flags (bit 7 local table, bit 6 interlaced),
//  the local table, the minimum code size, the LZW data in sub-blocks
//
// Of the extensions only the graphic control block before the first image
// counts (89a, label F9h: flags with bit 0 = a transparent index, delay, the
// index). Pixels of that index are left uncovered: whatever lies beneath
// stays. The screen around the frame takes the background colour.
#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "pictures/byte_reader.h"
#include "pictures/formats.h"

namespace dravik13::pictures {
namespace {

constexpr size_t kLargestCodeCount = 4096;
constexpr unsigned kLargestCodeWidth = 12;
constexpr uint8_t kExtensionIntroducer = 0x21;
constexpr uint8_t kImageSeparator = 0x2C;
constexpr uint8_t kTrailer = 0x3B;
constexpr uint8_t kGraphicControlLabel = 0xF9;

struct Frame {
  int64_t left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  std::vector<Rgb> palette;
  std::optional<uint8_t> transparentIndex;
};

std::vector<Rgb> ReadColourTable(ByteReader& reader, uint8_t flags) {
  std::vector<Rgb> table(size_t(2) << (flags & 0x07));
  for (Rgb& entry : table) {
    entry.red = reader.U8();
    entry.green = reader.U8();
    entry.blue = reader.U8();
  }
  return table;
}

// Sub-blocks up to and including the empty one; false when the file ends first.
bool SkipSubBlocks(ByteReader& reader) {
  while (true) {
    const uint8_t length = reader.U8();
    if (reader.overrun()) return false;
    if (length == 0) return true;
    reader.Skip(length);
  }
}

std::optional<std::string> ReadExtension(ByteReader& reader, Frame& frame) {
  const uint8_t label = reader.U8();
  if (label == kGraphicControlLabel) {
    const size_t start = reader.position();
    const uint8_t length = reader.U8();
    if (length >= 4) {
      const uint8_t flags = reader.U8();
      reader.U16();  // delay
      const uint8_t index = reader.U8();
      if (flags & 0x01) frame.transparentIndex = index;
    }
    reader.Seek(start);
  }
  if (!SkipSubBlocks(reader)) return "the file ends inside an extension";
  return std::nullopt;
}

// The LZW data's bits, least significant first, across its sub-blocks.
class CodeReader {
 public:
  explicit CodeReader(ByteReader& reader) : reader_(reader) {}

  std::optional<unsigned> Next(unsigned width) {
    while (bitCount_ < width) {
      if (blockLeft_ == 0) {
        blockLeft_ = reader_.U8();
        if (blockLeft_ == 0 || reader_.overrun()) return std::nullopt;
      }
      const uint8_t byte = reader_.U8();
      if (reader_.overrun()) return std::nullopt;
      --blockLeft_;
      bits_ |= uint32_t(byte) << bitCount_;
      bitCount_ += 8;
    }
    const unsigned code = bits_ & ((1u << width) - 1);
    bits_ >>= width;
    bitCount_ -= width;
    return code;
  }

 private:
  ByteReader& reader_;
  uint32_t bits_ = 0;
  unsigned bitCount_ = 0;
  unsigned blockLeft_ = 0;
};

// Where the frame's pixels go, row by row in the order the data gives them.
class FrameWriter {
 public:
  FrameWriter(const Frame& frame, Image& image) : frame_(frame), image_(image) {}

  bool Full() const { return row_ >= frame_.height; }

  void Put(uint8_t index) {
    if (Full()) return;
    const size_t at = size_t(frame_.top + row_) * size_t(image_.width) + size_t(frame_.left + x_);
    image_.indices[at] = index;
    image_.covered[at] = !(frame_.transparentIndex && *frame_.transparentIndex == index);
    if (++x_ < frame_.width) return;
    x_ = 0;
    NextRow();
  }

 private:
  void NextRow() {
    if (!frame_.interlaced) {
      ++row_;
      return;
    }
    static constexpr int64_t kStarts[] = {0, 4, 2, 1};
    static constexpr int64_t kSteps[] = {8, 8, 4, 2};
    row_ += kSteps[pass_];
    while (row_ >= frame_.height && pass_ < 3) {
      ++pass_;
      row_ = kStarts[pass_];
    }
  }

  const Frame& frame_;
  Image& image_;
  int64_t x_ = 0;
  int64_t row_ = 0;
  unsigned pass_ = 0;
};

// Decodes until the end code, the end of the data, a damaged code or the last
// pixel; what was decoded by then stays.
void DecodeLzw(ByteReader& reader, unsigned minimumCodeSize, FrameWriter& writer) {
  const unsigned clear = 1u << minimumCodeSize;
  const unsigned end = clear + 1;
  std::array<uint16_t, kLargestCodeCount> prefix{};
  std::array<uint8_t, kLargestCodeCount> suffix{};
  std::array<uint8_t, kLargestCodeCount + 1> stack{};
  for (unsigned i = 0; i < clear; ++i) suffix[i] = uint8_t(i);
  unsigned width = minimumCodeSize + 1;
  unsigned next = clear + 2;
  std::optional<unsigned> previous;
  uint8_t first = 0;
  CodeReader codes(reader);
  while (!writer.Full()) {
    const std::optional<unsigned> read = codes.Next(width);
    if (!read || *read == end) return;
    unsigned code = *read;
    if (code == clear) {
      width = minimumCodeSize + 1;
      next = clear + 2;
      previous.reset();
      continue;
    }
    if (!previous) {
      if (code >= clear) return;
      writer.Put(uint8_t(code));
      previous = code;
      first = uint8_t(code);
      continue;
    }
    if (code > next) return;
    size_t depth = 0;
    if (code == next) {
      stack[depth++] = first;
      code = *previous;
    }
    while (code > end) {
      stack[depth++] = suffix[code];
      code = prefix[code];
    }
    first = uint8_t(code);
    writer.Put(first);
    while (depth > 0) writer.Put(stack[--depth]);
    if (next < kLargestCodeCount) {
      prefix[next] = uint16_t(*previous);
      suffix[next] = first;
      ++next;
      if (next == (1u << width) && width < kLargestCodeWidth) ++width;
    }
    previous = *read;
  }
}

std::optional<std::string> ReadImageDescriptor(ByteReader& reader, Frame& frame,
                                               const std::vector<Rgb>& global) {
  frame.left = reader.U16();
  frame.top = reader.U16();
  frame.width = reader.U16();
  frame.height = reader.U16();
  const uint8_t flags = reader.U8();
  frame.interlaced = flags & 0x40;
  frame.palette = (flags & 0x80) ? ReadColourTable(reader, flags) : global;
  if (reader.overrun()) return "the file ends inside the image's header";
  if (frame.width == 0 || frame.height == 0) return "the first image has no pixels";
  return std::nullopt;
}

// Blocks up to the first image, whose descriptor and colour table are read.
std::optional<std::string> FindFirstImage(ByteReader& reader, Frame& frame,
                                          const std::vector<Rgb>& global) {
  while (true) {
    const uint8_t separator = reader.U8();
    if (reader.overrun()) return "the file ends before its first image";
    if (separator == kImageSeparator) return ReadImageDescriptor(reader, frame, global);
    if (separator == kTrailer) return "the file holds no image";
    if (separator != kExtensionIntroducer) return "unknown block type " + std::to_string(separator);
    if (auto fault = ReadExtension(reader, frame)) return fault;
  }
}

}  // namespace

bool LooksLikeGif(std::span<const uint8_t> bytes) {
  if (bytes.size() < 6) return false;
  const std::string_view signature(reinterpret_cast<const char*>(bytes.data()), 6);
  return signature == "GIF87a" || signature == "GIF89a";
}

Decoded ReadGif(std::span<const uint8_t> bytes, const Limits& limits) {
  if (!LooksLikeGif(bytes)) return Decoded::Failure("not a GIF file");
  ByteReader reader(bytes, 6);
  const int64_t screenWidth = reader.U16(), screenHeight = reader.U16();
  const uint8_t flags = reader.U8();
  const uint8_t background = reader.U8();
  reader.Skip(1);  // aspect
  std::vector<Rgb> global;
  if (flags & 0x80) global = ReadColourTable(reader, flags);
  if (reader.overrun()) return Decoded::Failure("the file ends inside its colour table");
  Frame frame;
  if (auto fault = FindFirstImage(reader, frame, global)) return Decoded::Failure(*fault);
  const unsigned minimumCodeSize = reader.U8();
  if (minimumCodeSize < 1 || minimumCodeSize > 8)
    return Decoded::Failure("bad LZW code size " + std::to_string(minimumCodeSize));
  const int64_t width = std::max(screenWidth, frame.left + frame.width);
  const int64_t height = std::max(screenHeight, frame.top + frame.height);
  if (auto fault = CheckSize(width, height, limits)) return Decoded::Failure(*fault);
  Image image;
  image.width = int32_t(width);
  image.height = int32_t(height);
  // Indices past a short (or missing) table read as black.
  image.palette = frame.palette;
  image.palette.resize(std::max(image.palette.size(), size_t(1) << minimumCodeSize));
  image.indices.assign(image.pixelCount(), background < image.palette.size() ? background : 0);
  image.covered.assign(image.pixelCount(), 1);
  FrameWriter writer(frame, image);
  DecodeLzw(reader, minimumCodeSize, writer);
  return image;
}

}  // namespace dravik13::pictures
