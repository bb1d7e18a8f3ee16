#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cctype>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gfx/dos_requests.h"
#include "gfx/picture_file.h"
#include "gfx/pixel_rows.h"
#include "gfx/services.h"
#include "platform/machine.h"
#include "video/library.h"

namespace dravik13::gfx {

namespace {

// The parts of a GIF87a file read, in order:
//
//   "GIF87a"; the logical screen: width, height (16-bit, little-endian), flags
//   (bit 7: global colour table; bits 0-2: 2^(n+1) entries), background index,
//   aspect (0); the global colour table, red, green, blue an entry; blocks
//   introduced by "!" (extension: label, then sub-blocks) until "," (image):
//   left, top, width, height, flags (bit 7: local colour table, bit 6:
//   interlaced); the minimum code size; the data in sub-blocks, each a length
//   byte and that many bytes, the last of length 0.
namespace gif {
constexpr std::string_view kSignature = "GIF87a";
constexpr uint8_t kExtension = '!';
constexpr uint8_t kImage = ',';
constexpr uint8_t kColourTableFlag = 0x80;
constexpr uint8_t kInterlacedFlag = 0x40;
constexpr uint32_t kTableSize = 4096;
constexpr uint32_t kWidestCode = 12;
// With 2^m roots and two control codes, the table holds codes of m up to 11.
constexpr uint32_t kLargestRootBits = 11;
}  // namespace gif

constexpr std::string_view kNotGif87a = "Not a GIF87a file.(";
constexpr std::string_view kBadScreenDescriptor = "Bad screen descriptor.";
constexpr std::string_view kUnknownExtension = "Unknown extension type.";
constexpr std::string_view kLocalColourMaps = "Can't handle local colormaps.";

constexpr uint16_t kDacWriteIndex = 0x3C8;
constexpr uint16_t kDacData = 0x3C9;

// Where the next pixel goes: rows left to right, plain or in the four passes
// of an interlaced image. Positions stay 32-bit, so no image rectangle can
// wrap a 16-bit coordinate round onto the screen.
class PixelPlacement {
 public:
  PixelPlacement(uint32_t left, uint32_t top, uint32_t width, uint32_t height, bool interlaced)
      : left_(left),
        top_(top),
        width_(width),
        bottom_(top + height),
        interlaced_(interlaced),
        y_(top),
        complete_(width == 0 || height == 0) {}

  int32_t x() const { return int32_t(left_ + column_); }
  int32_t y() const { return int32_t(y_); }
  // The place within the current row, 0 at the image's left edge.
  uint32_t column() const { return column_; }
  // Past the last pixel of the image: nothing more belongs to it.
  bool complete() const { return complete_; }

  // Pixels left in the current row.
  uint32_t rowLeft() const { return width_ - column_; }

  // count pixels onwards, fewer than the rest of the row.
  void AdvanceWithinRow(uint32_t count) {
    assert(count < rowLeft());
    column_ += count;
  }
  // count pixels onwards, at most the rest of the row.
  void Advance(uint32_t count) {
    column_ += count;
    if (column_ < width_) return;
    column_ = 0;
    y_ += interlaced_ ? kPasses[pass_].step : 1;
    if (y_ < bottom_) return;
    if (!interlaced_) {
      complete_ = true;
      return;
    }
    // Passes that start below a short image have no rows at all.
    do {
      if (++pass_ == kPasses.size()) {
        complete_ = true;
        return;
      }
      y_ = top_ + kPasses[pass_].start;
    } while (y_ >= bottom_);
  }

 private:
  struct Pass {
    uint32_t start, step;
  };
  static constexpr std::array<Pass, 4> kPasses = {{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};

  uint32_t left_, top_, width_, bottom_;
  bool interlaced_;
  uint32_t column_ = 0, y_;
  size_t pass_ = 0;
  bool complete_;
};

// The image data's codes, least significant bit first, across sub-blocks.
// Bytes are taken as the codes need them; where a sub-block and the bytes
// already fetched both hold a word, a word's worth is taken at once, which
// never asks the file for more than taking them one at a time would.
class CodeReader {
 public:
  // What Next answers once the data has run out: the end of the file, or the
  // terminating sub-block of length 0 where more bits were needed.
  static constexpr uint32_t kNoData = 0xFFFFFFFF;

  explicit CodeReader(ByteStream& in) : in_(in) {}

  // The next code of width bits, mask holding width ones.
  uint32_t Next(uint32_t width, uint32_t mask) {
    if (bitCount_ < width && !TakeWord() && !TakeBytes(width)) return kNoData;
    const uint32_t code = uint32_t(bits_) & mask;
    bits_ >>= width;
    bitCount_ -= width;
    return code;
  }

 private:
  static_assert(std::endian::native == std::endian::little);
  static constexpr uint32_t kWordBytes = sizeof(uint64_t);

  // As many whole bytes as the bit store has room for, when a word of them
  // is at hand within the sub-block.
  bool TakeWord() {
    const std::span<const uint8_t> ready = in_.buffered();
    if (blockLeft_ < kWordBytes || ready.size() < kWordBytes) return false;
    uint64_t word;
    std::memcpy(&word, ready.data(), kWordBytes);
    const uint32_t taken = (63 - bitCount_) / 8;
    bits_ |= (word & ((uint64_t(1) << (8 * taken)) - 1)) << bitCount_;
    bitCount_ += 8 * taken;
    blockLeft_ -= taken;
    in_.Skip(taken);
    return true;
  }

  // A byte at a time, across sub-blocks, until width bits are held.
  [[gnu::noinline]] bool TakeBytes(uint32_t width) {
    while (bitCount_ < width) {
      if (blockLeft_ == 0) {
        blockLeft_ = in_.Next();
        if (in_.ended() || blockLeft_ == 0) return false;
      }
      const uint8_t byte = in_.Next();
      if (in_.ended()) return false;
      --blockLeft_;
      bits_ |= uint64_t(byte) << bitCount_;
      bitCount_ += 8;
    }
    return true;
  }

  ByteStream& in_;
  uint64_t bits_ = 0;
  uint32_t bitCount_ = 0;
  uint32_t blockLeft_ = 0;
};

struct ImageDescriptor {
  uint32_t left = 0, top = 0, width = 0, height = 0;
  uint8_t flags = 0;
};

// The decoded colours, put where they belong within the limits. On a screen
// that takes whole rows, each image row is gathered here and handed over in
// two pieces: its first pixel as soon as it is decoded, so the row before goes
// out exactly when a pixel at a time would send it, then the rest once the row
// is complete or decoding stops. Elsewhere each pixel is put as it comes.
class ImageRows {
 public:
  ImageRows(PixelRows& rows, video::Library& library, const ImageDescriptor& image, int16_t limitX,
            int16_t limitY)
      : rows_(rows),
        library_(library),
        placement_(image.left, image.top, image.width, image.height,
                   image.flags & gif::kInterlacedFlag),
        left_(int32_t(image.left)),
        limitX_(limitX),
        limitY_(limitY) {
    if (rows_.active()) row_.resize(image.width);
  }
  ImageRows(const ImageRows&) = delete;
  ImageRows& operator=(const ImageRows&) = delete;

  const PixelPlacement& placement() const { return placement_; }
  // Whether decoding goes on: the image has pixels left above the row limit.
  bool open() const { return !placement_.complete() && placement_.y() < limitY_; }

  // Where a string of count colours can be written straight into its row
  // with nothing to hand over: the row was begun before it and goes on after
  // it, as most strings are. Nothing otherwise: then Draw the string.
  uint16_t* Inside(uint32_t count) {
    const uint32_t column = placement_.column();
    return column + count < insideEnd_ ? &row_[column] : nullptr;
  }
  // The count colours just written at Inside.
  void TookInside(uint32_t count) { placement_.AdvanceWithinRow(count); }

  // Decoding has stopped: the row begun and not ended goes out as far as it
  // was decoded. (A screen that takes no whole rows has had every pixel already.)
  void Finish() {
    if (!row_.empty() && !placement_.complete() && placement_.x() > left_)
      Hand(1, uint32_t(placement_.x() - left_ - 1));
  }

  // count colours from wherever they are; those past the image's last pixel
  // belong nowhere. Answers whether decoding goes on. Kept out of the
  // decoding loop, which calls it about twice a row, so the loop's own
  // values stay in registers.
  [[gnu::noinline]] bool Draw(const uint16_t* colours, uint32_t count) {
    while (count > 0 && !placement_.complete()) {
      const uint32_t piece = std::min(count, placement_.rowLeft());
      if (row_.empty()) {
        PutPixels(colours, piece);
        placement_.Advance(piece);
      } else {
        std::copy_n(colours, piece, &row_[placement_.column()]);
        Gathered(piece);
      }
      colours += piece;
      count -= piece;
    }
    return open();
  }

 private:
  // The count colours just copied into the row, at most the rest of it.
  void Gathered(uint32_t count) {
    const bool rowEnds = count == placement_.rowLeft();
    if (placement_.column() == 0) Hand(0, 1);
    if (rowEnds) Hand(1, uint32_t(row_.size() - 1));
    placement_.Advance(count);
    // A row begun and not yet ended takes strings Inside it.
    insideEnd_ = placement_.column() > 0 ? uint32_t(row_.size()) : 0;
  }

  // count gathered colours of the current row from index, within the limits.
  void Hand(uint32_t index, uint32_t count) {
    const int32_t x = left_ + int32_t(index), y = placement_.y();
    if (count == 0 || x >= limitX_ || y >= limitY_) return;
    rows_.PutColours(x, y, &row_[index], std::min<int64_t>(count, limitX_ - x));
  }

  void PutPixels(const uint16_t* colours, uint32_t count) {
    const int32_t x = placement_.x(), y = placement_.y();
    if (x >= limitX_ || y >= limitY_) return;
    const int32_t shown = std::min<int32_t>(int32_t(count), limitX_ - x);
    // Both limits hold 16-bit values, so a pixel inside them has 16-bit coordinates.
    for (int32_t i = 0; i < shown; ++i)
      library_.PutPixel(int16_t(x + i), int16_t(y), video::Color(colours[i]));
  }

  PixelRows& rows_;
  video::Library& library_;
  PixelPlacement placement_;
  const int32_t left_, limitX_, limitY_;
  std::vector<uint16_t> row_;  // the current image row, when whole rows are taken
  // Strings that end before this column lie Inside the row: 0 while there
  // is no row to write into or its next pixel starts it.
  uint32_t insideEnd_ = 0;
};

// One load: check the signature, read and bound the screen and the image
// descriptors, then decode.
class GifReader {
 public:
  GifReader(PictureFile& file, video::Library& library)
      : file_(file), machine_(file.dos().machine()), library_(library), in_(file, 0) {}

  std::optional<std::string> Load(int16_t limitX, int16_t limitY) {
    std::string signature;
    for (size_t i = 0; i < gif::kSignature.size(); ++i) {
      const uint8_t byte = in_.Next();
      if (!in_.ended()) signature += char(byte);
    }
    if (signature != gif::kSignature) return std::string(kNotGif87a) + signature + ")";
    in_.NextWord();  // the logical screen's width and height, which place nothing
    in_.NextWord();
    const uint8_t screenFlags = in_.Next();
    const uint8_t background = in_.Next();
    if (in_.Next() != 0) return std::string(kBadScreenDescriptor);
    std::vector<uint8_t> colourTable;
    if (screenFlags & gif::kColourTableFlag) {
      colourTable.resize(3u << ((screenFlags & 0x07) + 1));
      for (uint8_t& byte : colourTable) byte = in_.Next();
    }
    if (auto message = SkipToImage()) return message;
    const ImageDescriptor image = ReadImageDescriptor();
    if (image.flags & gif::kColourTableFlag) return std::string(kLocalColourMaps);
    const uint32_t rootBits = in_.Next();

    if (!colourTable.empty()) {
      machine_.Out(kDacWriteIndex, 0);
      for (uint8_t byte : colourTable) machine_.Out(kDacData, byte / 4);
    }
    // The box is the limit rectangle's own pixels, (0, 0) to the last column
    // and row drawn.
    if (limitX > 0 && limitY > 0)
      library_.FillBox(0, 0, int16_t(limitX - 1), int16_t(limitY - 1), background);
    if (rootBits <= gif::kLargestRootBits) Decode(image, rootBits, limitX, limitY);
    return std::nullopt;
  }

 private:
  std::optional<std::string> SkipToImage() {
    for (;;) {
      const uint8_t separator = in_.Next();
      if (separator == gif::kImage) return std::nullopt;
      if (separator != gif::kExtension) return std::string(kUnknownExtension);
      in_.Next();  // the label
      // The end of the file reads as the terminating block.
      for (uint32_t length = in_.Next(); length != 0; length = in_.Next())
        for (uint32_t i = 0; i < length; ++i) in_.Next();
    }
  }

  ImageDescriptor ReadImageDescriptor() {
    ImageDescriptor image;
    image.left = in_.NextWord();
    image.top = in_.NextWord();
    image.width = in_.NextWord();
    image.height = in_.NextWord();
    image.flags = in_.Next();
    return image;
  }

  void Decode(const ImageDescriptor& image, uint32_t rootBits, int16_t limitX, int16_t limitY) {
    CodeReader codes(in_);
    const uint32_t clear = 1u << rootBits;
    // The tables start unset: the roots are written here, and every other
    // entry a code can name below nextFree was added since the last clear.
    // A root's prefix is set too, as spelling a string reads one link past
    // its first colour.
    for (uint32_t root = 0; root < clear; ++root) Add(root, 0, uint16_t(root), 1);

    PixelRows pixelRows(file_.dos(), library_);
    ImageRows rows(pixelRows, library_, image, limitX, limitY);
    DecodeInto(rows, codes, rootBits);
    // Whatever stopped the decoding, the row begun goes to the rows, and
    // they to the library.
    rows.Finish();
    pixelRows.Flush();
  }

  // The codes as strings of colours into the rows, until the image is
  // complete, the codes end or damage stops them.
  void DecodeInto(ImageRows& rows, CodeReader& codes, uint32_t rootBits) {
    const uint32_t clear = 1u << rootBits, end = clear + 1, firstFree = clear + 2;
    // From the start and after every clear code, the table holds the roots
    // alone and the first code must be one of them.
    while (rows.open()) {
      uint32_t nextFree = firstFree, width = rootBits + 1, mask = (1u << width) - 1;
      uint32_t code = codes.Next(width, mask);
      while (code == clear) code = codes.Next(width, mask);
      if (code >= clear) return;  // the end, the data run out, or damage
      if (!rows.Draw(&suffix_[code], 1)) return;
      uint32_t previous = code, previousLength = 1;
      uint16_t previousFirst = uint16_t(code);

      // Then every code but a clear adds a string to the table: the
      // previous one and one more colour. Each string is written from its
      // last colour back to its first, straight into its row when it lies
      // inside it; only a string drawn otherwise can move decoding to
      // another row, so only then can decoding stop.
      for (;;) {
        code = codes.Next(width, mask);
        uint32_t length;
        uint16_t firstColour;
        if (code < clear) {
          length = 1;
          firstColour = uint16_t(code);
          if (uint16_t* const room = rows.Inside(1)) {
            *room = firstColour;
            rows.TookInside(1);
          } else if (!rows.Draw(&firstColour, 1)) {
            return;
          }
        } else if (code > end && code < nextFree) {
          length = length_[code];
          if (uint16_t* const room = rows.Inside(length)) {
            Spell(code, room, length);
            firstColour = room[0];
            rows.TookInside(length);
          } else {
            Spell(code, string_.data(), length);
            firstColour = string_[0];
            if (!rows.Draw(string_.data(), length)) return;
          }
        } else if (code == nextFree) {
          // The string not yet in the table: the previous one and its own
          // first colour.
          length = previousLength + 1;
          firstColour = previousFirst;
          uint16_t* const room = rows.Inside(length);
          uint16_t* const string = room ? room : string_.data();
          string[previousLength] = previousFirst;
          Spell(previous, string, previousLength);
          if (room)
            rows.TookInside(length);
          else if (!rows.Draw(string, length))
            return;
        } else if (code == clear) {
          break;
        } else {
          return;  // the end, the data run out, or a code past the table: what was drawn stays
        }

        // Until the table is full; the codes widen once the next entry
        // needs another bit.
        if (nextFree < mask) {
          Add(nextFree++, previous, firstColour, previousLength + 1);
        } else if (nextFree < gif::kTableSize) {
          Add(nextFree++, previous, firstColour, previousLength + 1);
          if (width < gif::kWidestCode) {
            ++width;
            mask = mask * 2 + 1;
          }
        }
        previous = code;
        previousLength = length;
        previousFirst = firstColour;
      }
    }
  }

  void Add(uint32_t code, uint32_t prefix, uint16_t last, uint32_t length) {
    prefix_[code] = uint16_t(prefix);
    suffix_[code] = last;
    length_[code] = uint16_t(length);
  }

  // The length colours of the string of code, from its last back to its first.
  void Spell(uint32_t code, uint16_t* string, uint32_t length) const {
    for (uint16_t* at = string + length; at != string; code = prefix_[code]) *--at = suffix_[code];
  }

  PictureFile& file_;
  platform::Machine& machine_;
  video::Library& library_;
  ByteStream in_;
  // Left unset, as clearing them cost more than a small picture's decoding:
  // Decode writes each entry before it reads it, and a string before it is
  // drawn.
  std::array<uint16_t, gif::kTableSize> prefix_;
  std::array<uint16_t, gif::kTableSize> suffix_;  // a string's last colour
  std::array<uint16_t, gif::kTableSize> length_;  // and its number of colours
  // A string has at most one colour more than the table has entries.
  std::array<uint16_t, gif::kTableSize + 1> string_;
};

}  // namespace

bool EndsWithGifExtension(std::string_view name) {
  if (name.size() < 4) return false;
  std::string last(name.substr(name.size() - 4));
  for (char& c : last) c = char(std::toupper(uint8_t(c)));
  return last == ".GIF";
}

std::string GifFileName(std::string_view name) {
  std::string fileName(name);
  if (!EndsWithGifExtension(fileName)) fileName += ".GIF";
  return fileName;
}

void Services::LoadGif(std::string_view name, int16_t limitX, int16_t limitY,
                       std::string* loadedAs) {
  const std::string fileName = GifFileName(name);
  if (loadedAs) *loadedAs = fileName;
  DosRequests dos(machine_, in_, out_);
  PictureFile file(dos, fileName);
  auto reader = std::make_unique<GifReader>(file, library_);
  if (auto message = reader->Load(limitX, limitY)) RefusePicture(*message, file);
}

}  // namespace dravik13::gfx
