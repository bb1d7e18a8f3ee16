#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "gfx/dac_widening.h"
#include "gfx/dos_requests.h"
#include "gfx/services.h"
#include "platform/machine.h"
#include "video/library.h"
#include "video/surface_state.h"

namespace dravik13::gfx {

// The single-precision factor 4.05 leaves no product an exact half.
uint8_t WidenDac(uint8_t value) {
  long widened = std::lround(float(value) * 4.05f);
  return uint8_t(std::clamp(widened, 0L, 255L));
}

namespace {

// The 14-byte file header and the 40-byte information header, little-endian.
//
//   0  "BM"            2  file size        6  reserved (2 words)  10  pixel-data offset
//  14  header size 40  18  width           22  height (bottom-up)  26  planes 1
//  28  bits per pixel  30  compression 0   34  image size          38  resolutions, colours: 0
constexpr uint32_t kHeadersBytes = 54;
constexpr uint32_t kPaletteBytes = 256 * 4;
constexpr uint32_t kLargestBlock = 0x10000;
constexpr uint32_t kLargestWrite = 0xFFFF;

constexpr uint16_t kReadOnlyAttribute = 0x01;
constexpr uint16_t kAccessDeniedCode = 0x05;

constexpr uint16_t kDacReadIndex = 0x3C7;
constexpr uint16_t kDacData = 0x3C9;

// How one surface format goes into the file.
struct FileLayout {
  uint32_t pixelDataOffset;
  uint16_t bitCount;
  double bytesPerSurfaceByte;  // file row length over the surface's bytes per line
  uint32_t sourcePixelBytes;   // bytes of one surface pixel in the row buffer
};

FileLayout LayoutFor(int16_t pixelSizeCode) {
  switch (pixelSizeCode) {
    case kPixelSize15:
    case kPixelSize16:
      return {kHeadersBytes, 24, 1.5, 2};
    case kPixelSize32:
      return {kHeadersBytes, 24, 0.75, 4};
    default:
      return {kHeadersBytes + kPaletteBytes, 8, 1.0, 1};
  }
}

void Put16(uint8_t* at, uint32_t value) {
  at[0] = uint8_t(value);
  at[1] = uint8_t(value >> 8);
}
void Put32(uint8_t* at, uint32_t value) {
  Put16(at, value);
  Put16(at + 2, value >> 16);
}

bool HasDot(const std::string& name) { return name.find('.') != std::string::npos; }

std::string WithBmpExtension(const std::string& name) {
  size_t end = name.find_last_not_of(' ');
  return (end == std::string::npos ? std::string() : name.substr(0, end + 1)) + ".bmp";
}

// One dump: the headers, the palette, the rows, each checked as it is written.
class BmpDump {
 public:
  BmpDump(DosRequests& dos, video::Library& library, const ServicesState& state)
      : dos_(dos), library_(library), state_(state), layout_(LayoutFor(state.PixelSizeCode)) {
    // The whole current surface (the page drawn on, an EMS block, a logical
    // screen wider than the display): the header gives its width and height,
    // and every row is that wide, whatever the length of the surface's lines.
    // Every mode's screen has rows of a multiple of 4 bytes; rows of other
    // widths (an EMS block's) are padded to one, as BMP readers expect.
    surfaceWidth_ = library_.GetScreenWidth();
    surfaceHeight_ = library_.GetScreenHeight();
    const uint32_t lineBytes = surfaceWidth_ * library_.state().bytesPerPixel;
    fileRowBytes_ = (uint32_t(std::nearbyint(lineBytes * layout_.bytesPerSurfaceByte)) + 3) & ~3u;
  }

  // Takes the memory the dump needs before any file is made, so that once a
  // file is being written only a write can fail, which DOS answers by keeping
  // the file it replaces.
  bool Prepare() {
    if (fileRowBytes_ > kLargestWrite) return false;
    headers_.emplace(dos_, kHeadersBytes + kPaletteBytes, false);
    if (layout_.bitCount == 8) {
      // Room for the row and its padding, which stays 0.
      rowIn_.emplace(dos_, std::min((fileRowBytes_ / 2u + 1) * 4, kLargestBlock));
      return headers_->valid() && rowIn_->valid();
    }
    const uint32_t sourceBytes = std::max<uint32_t>(surfaceWidth_ * layout_.sourcePixelBytes, 16);
    const uint32_t destinationBytes = std::max<uint32_t>({surfaceWidth_ * 3, fileRowBytes_, 16});
    if (sourceBytes > kLargestBlock || destinationBytes > kLargestBlock) return false;
    rowIn_.emplace(dos_, sourceBytes);
    rowOut_.emplace(dos_, destinationBytes);
    return headers_->valid() && rowIn_->valid() && rowOut_->valid();
  }
  // After Prepare.
  bool WriteTo(uint16_t handle) {
    handle_ = handle;
    return WriteHeadersAndPalette() && WriteRows() && Truncate();
  }
  // A write came back short: the disk is full.
  bool shortWrite() const { return shortWrite_; }

 private:
  bool Write(platform::FarPtr from, uint32_t count) {
    auto written = dos_.WriteFile(handle_, from, uint16_t(count));
    if (written && *written < count) shortWrite_ = true;
    return written && *written == count;
  }
  bool WriteHeadersAndPalette() {
    uint32_t imageSize = fileRowBytes_ * surfaceHeight_;
    std::array<uint8_t, kHeadersBytes + kPaletteBytes> bytes{};
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(&bytes[2], layout_.pixelDataOffset + imageSize);
    Put32(&bytes[10], layout_.pixelDataOffset);
    Put32(&bytes[14], 40);
    Put32(&bytes[18], surfaceWidth_);
    Put32(&bytes[22], surfaceHeight_);
    Put16(&bytes[26], 1);
    Put16(&bytes[28], layout_.bitCount);
    Put32(&bytes[34], imageSize);
    uint32_t length = kHeadersBytes;
    if (layout_.bitCount == 8) {
      ReadPalette(&bytes[kHeadersBytes]);
      length += kPaletteBytes;
    }
    dos_.machine().memory().Write(headers_->at(), bytes.data(), length);
    return Write(headers_->at(), length);
  }

  void ReadPalette(uint8_t* palette) {
    auto& machine = dos_.machine();
    for (int index = 0; index < 256; ++index) {
      machine.Out(kDacReadIndex, uint8_t(index));
      uint8_t red = machine.In(kDacData), green = machine.In(kDacData), blue = machine.In(kDacData);
      uint8_t* entry = palette + 4 * index;
      entry[0] = WidenDac(blue);
      entry[1] = WidenDac(green);
      entry[2] = WidenDac(red);
      entry[3] = 0;
    }
  }

  bool WriteRows() { return layout_.bitCount == 8 ? WriteIndexedRows() : WriteTrueColourRows(); }

  bool WriteIndexedRows() {
    const ConventionalBlock& row = *rowIn_;
    for (int y = int(surfaceHeight_) - 1; y >= 0; --y) {
      library_.GetRow(int16_t(y), 0, int16_t(surfaceWidth_ - 1), row.at().offset, row.segment());
      if (!Write(row.at(), fileRowBytes_)) return false;
    }
    return true;
  }

  bool WriteTrueColourRows() {
    const uint32_t width = surfaceWidth_;
    const ConventionalBlock& source = *rowIn_;
    const ConventionalBlock& destination = *rowOut_;
    const uint32_t sourceBytes = source.size(), destinationBytes = destination.size();
    auto& memory = dos_.machine().memory();
    std::vector<uint8_t> in(sourceBytes), out(destinationBytes, 0);
    for (int y = int(surfaceHeight_) - 1; y >= 0; --y) {
      library_.GetRow(int16_t(y), 0, int16_t(width - 1), source.at().offset, source.segment());
      memory.Read(source.at(), in.data(), sourceBytes);
      ConvertRow(in.data(), out.data(), width);
      memory.Write(destination.at(), out.data(), destinationBytes);
      if (!Write(destination.at(), fileRowBytes_)) return false;
    }
    return true;
  }

  // Blue, green, red, as BMP stores them.
  void ConvertRow(const uint8_t* in, uint8_t* out, uint32_t width) const {
    for (uint32_t x = 0; x < width; ++x, out += 3) {
      if (layout_.sourcePixelBytes == 4) {
        std::memcpy(out, in + 4 * x, 3);
        continue;
      }
      uint16_t w = uint16_t(in[2 * x] | in[2 * x + 1] << 8);
      if (state_.PixelSizeCode == kPixelSize15) {
        out[0] = uint8_t((w & 0x001F) * 8);
        out[1] = uint8_t((w & 0x03E0) / 4);
        out[2] = uint8_t((w & 0x7C00) / 128);
      } else {
        out[0] = uint8_t((w & 0x001F) << 3);
        out[1] = uint8_t((w >> 5 & 0x3F) << 2);
        out[2] = uint8_t((w >> 11 & 0x1F) << 3);
      }
    }
  }

  // A write of no bytes sets the file's length to the position reached.
  bool Truncate() {
    auto written = dos_.WriteFile(handle_, platform::FarPtr{}, 0);
    return written.has_value();
  }

  DosRequests& dos_;
  video::Library& library_;
  const ServicesState& state_;
  FileLayout layout_;
  uint32_t surfaceWidth_ = 0;
  uint32_t surfaceHeight_ = 0;
  uint32_t fileRowBytes_ = 0;
  uint16_t handle_ = 0;
  bool shortWrite_ = false;
  std::optional<ConventionalBlock> headers_, rowIn_, rowOut_;
};

// Writes the dump over an earlier one. DOS writes a file created over an
// existing one beside it and puts it in the old one's place at the close, in
// one step once its bytes are on the disk, so the name holds the earlier
// dump until the whole new one takes it; a write that fails leaves the
// earlier dump as it was.
bool Rewrite(DosRequests& dos, BmpDump& dump, const std::string& target) {
  const std::optional<uint16_t> handle = dos.CreateFile(target);
  if (!handle) return false;
  const bool written = dump.WriteTo(*handle);
  return dos.CloseFile(*handle) && written;
}

// Writes a first dump beside its target under a name of DOS's making and
// gives it the target's name once whole, so no part of a dump ever stands
// under that name.
bool WriteAndName(DosRequests& dos, BmpDump& dump, const std::string& target) {
  std::string sibling;
  const std::optional<uint16_t> handle = dos.CreateTemporaryFile(target, sibling);
  if (!handle) return false;
  const bool written = dump.WriteTo(*handle);
  const bool closed = dos.CloseFile(*handle);
  if (written && closed && dos.RenameFile(sibling, target)) return true;
  const uint16_t failure = dos.lastError();
  dos.DeleteFile(sibling);
  dos.Refuse(failure);
  return false;
}

}  // namespace

bool Services::SaveScreenBmp(std::string_view name, std::string* savedAs) {
  std::string fileName(name);
  if (!HasDot(fileName) && !fileName.empty()) fileName = WithBmpExtension(fileName);
  if (savedAs) *savedAs = fileName;
  if (fileName.empty()) return false;

  DosRequests dos(machine_, in_, out_);
  dumpFailure_ = 0;
  BmpDump dump(dos, library_, state_);
  if (!dump.Prepare()) return false;
  const std::optional<uint16_t> attributes = dos.FileAttributes(fileName);
  const bool earlier = attributes.has_value();
  if (earlier && (*attributes & kReadOnlyAttribute)) {
    dumpFailure_ = kAccessDeniedCode;  // a read-only earlier dump is not replaced
    return false;
  }
  if (earlier ? Rewrite(dos, dump, fileName) : WriteAndName(dos, dump, fileName)) return true;
  dumpFailure_ = dump.shortWrite() ? kDumpDiskFull : dos.lastError();
  return false;
}

}  // namespace dravik13::gfx
