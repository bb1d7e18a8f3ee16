#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/dos_requests.h"
#include "gfx/gif_codes.h"
#include "gfx/gif_image_rows.h"
#include "gfx/gif_lzw.h"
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
}  // namespace gif

constexpr std::string_view kNotGif87a = "Not a GIF87a file.(";
constexpr std::string_view kBadScreenDescriptor = "Bad screen descriptor.";
constexpr std::string_view kUnknownExtension = "Unknown extension type.";
constexpr std::string_view kLocalColourMaps = "Can't handle local colormaps.";

constexpr uint16_t kDacWriteIndex = 0x3C8;
constexpr uint16_t kDacData = 0x3C9;

struct ImageDescriptor {
  uint32_t left = 0, top = 0, width = 0, height = 0;
  uint8_t flags = 0;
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
    if (rootBits <= GifLzw::kLargestRootBits) Decode(image, rootBits, limitX, limitY);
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
    GifCodes codes(in_);
    PixelRows pixelRows(file_.dos(), library_);
    const ImageRectangle rectangle{image.left, image.top, image.width, image.height,
                                   (image.flags & gif::kInterlacedFlag) != 0};
    ImageRows rows(pixelRows, library_, rectangle, limitX, limitY);
    lzw_.Decode(codes, rootBits, rows);
    // Whatever stopped the decoding, the row begun goes to the rows, and
    // they to the library.
    rows.Finish();
    pixelRows.Flush();
  }

  PictureFile& file_;
  platform::Machine& machine_;
  video::Library& library_;
  ByteStream in_;
  GifLzw lzw_;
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
