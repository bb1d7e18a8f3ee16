// The VESA BIOS Extensions of interrupt 10h (AH = 4Fh), functions 00h-07h.
//
// Every function that exists answers AL = 4Fh and its status in AH; a
// function that does not exist, and every call on a card configured without
// VBE, leaves AX (and everything else) as it was.
#include <algorithm>
#include <cstring>

#include "platform/machine.h"
#include "platform/memory_map.h"
#include "platform/video_card/video_card.h"
#include "platform/video_card/video_rom.h"

namespace dravik13::platform {

namespace {

constexpr uint16_t kVbeVersion = 0x0200;
constexpr uint16_t kOemSoftwareRevision = 0x0100;
constexpr uint16_t kKeepMemoryFlag = 0x8000;    // mode number bit 15: do not clear
constexpr uint16_t kLinearBufferFlag = 0x4000;  // mode number bit 14: linear frame buffer
constexpr uint16_t kModeNumberBits = 0x3FFF;
constexpr uint16_t kWindowKb = 64;

void Answer(Cpu& cpu, VbeStatus status) {
  cpu.set_ax(Word(uint8_t(status), kVbeFunctionSupported));
}

uint32_t FarPointer(FarPtr at) { return uint32_t(at.segment) << 16 | at.offset; }

}  // namespace

void VideoCard::ServeVbe(Cpu& cpu) {
  if (!config_.vbe) return;
  switch (cpu.al()) {
    case 0x00:
      return ControllerInfo(cpu);
    case 0x01:
      return ModeInfo(cpu);
    case 0x02:
      return SetVbeModeRequest(cpu);
    case 0x03:
      return CurrentMode(cpu);
    case 0x04:
      return Answer(cpu, VbeStatus::Failed);  // the card saves no state for programs
    case 0x05:
      return WindowControl(cpu);
    case 0x06:
      return ScanLineLength(cpu);
    case 0x07:
      return DisplayStartControl(cpu);
    default:
      return;
  }
}

// 4F00h, ES:DI = buffer. The 512-byte VBE 2.0 form is written only when the
// buffer already begins with "VBE2".
void VideoCard::ControllerInfo(Cpu& cpu) {
  Memory& memory = machine_->memory();
  FarPtr buffer{cpu.es, cpu.di()};
  char asked[4];
  memory.Read(buffer, asked, sizeof asked);
  bool vbe2 = std::memcmp(asked, "VBE2", 4) == 0;
  VbeInfoBlock block{};
  std::memcpy(block.signature, "VESA", 4);
  block.version = kVbeVersion;
  block.oemString = FarPointer(video_rom::At(video_rom::kOemString));
  block.capabilities = 0;  // 6-bit DAC, VGA compatible
  block.videoModes = FarPointer(video_rom::At(video_rom::kModeList));
  block.totalMemory = uint16_t(std::min<uint32_t>(memoryBytes_ >> 16, 0xFFFF));
  if (vbe2) {
    block.oemSoftwareRev = kOemSoftwareRevision;
    block.oemVendorName = FarPointer(video_rom::At(video_rom::kVendorName));
    block.oemProductName = FarPointer(video_rom::At(video_rom::kProductName));
    block.oemProductRev = FarPointer(video_rom::At(video_rom::kProductRevision));
  }
  memory.Write(buffer, &block, vbe2 ? sizeof block : kVbeInfoShortSize);
  Answer(cpu, VbeStatus::Success);
}

// A table entry is a mode of this card when it can be shown at all and one
// page of it fits in video memory; others are neither listed nor described.
bool VideoCard::Fits(const VbeModeSpec& mode) const {
  static constexpr uint8_t kDepths[] = {8, 15, 16, 24, 32};
  if (mode.width == 0 || mode.height == 0 ||
      std::find(std::begin(kDepths), std::end(kDepths), mode.bitsPerPixel) == std::end(kDepths))
    return false;
  uint32_t bytesPerLine = DefaultBytesPerLine(mode);
  return bytesPerLine >= uint32_t(mode.width) * BytesPerPixel(mode.bitsPerPixel) &&
         uint64_t(bytesPerLine) * mode.height <= memoryBytes_;
}

const VbeModeSpec* VideoCard::FindVbeMode(uint16_t number) const {
  auto found =
      std::lower_bound(byNumber_.begin(), byNumber_.end(), number,
                       [](ListedMode listed, uint16_t wanted) { return listed.number < wanted; });
  return found != byNumber_.end() && found->number == number ? &config_.modes[found->index]
                                                             : nullptr;
}

ModeInfoBlock VideoCard::MakeModeInfo(const VbeModeSpec& mode) const {
  namespace attr = mode_attributes;
  namespace win = window_attributes;
  bool separate = config_.separateReadWriteWindows;
  ModeInfoBlock block{};
  block.modeAttributes = attr::kSupported | attr::kExtendedInfo | attr::kColor | attr::kGraphics;
  block.winAAttributes = separate ? win::kRelocatable | win::kWritable
                                  : win::kRelocatable | win::kReadable | win::kWritable;
  block.winBAttributes = separate ? win::kRelocatable | win::kReadable : 0;
  block.winGranularity = uint16_t(granularityBytes_ >> 10);
  block.winSize = kWindowKb;
  block.winASegment = segments::kVesaWindow;
  block.winBSegment = separate ? segments::kVesaWindow : 0;
  block.bytesPerScanLine = DefaultBytesPerLine(mode);
  block.xResolution = mode.width;
  block.yResolution = mode.height;
  block.xCharSize = 8;
  block.yCharSize = CharHeightFor(mode.height);
  block.numberOfPlanes = 1;
  block.bitsPerPixel = mode.bitsPerPixel;
  block.numberOfBanks = 1;
  block.memoryModel =
      uint8_t(mode.bitsPerPixel == 8 ? MemoryModel::PackedPixel : MemoryModel::DirectColor);
  uint32_t pages = memoryBytes_ / (uint32_t(block.bytesPerScanLine) * mode.height);
  block.numberOfImagePages = uint8_t(std::min<uint32_t>(pages - 1, 0xFF));
  block.reserved1 = 1;
  ColorMasks masks = MasksOf(mode);
  block.redMaskSize = masks.redSize;
  block.redFieldPosition = masks.redPosition;
  block.greenMaskSize = masks.greenSize;
  block.greenFieldPosition = masks.greenPosition;
  block.blueMaskSize = masks.blueSize;
  block.blueFieldPosition = masks.bluePosition;
  block.rsvdMaskSize = masks.reservedSize;
  block.rsvdFieldPosition = masks.reservedPosition;
  return block;
}

// 4F01h, CX = mode, ES:DI = 256-byte buffer. An unknown mode fails and
// leaves the buffer as it was.
void VideoCard::ModeInfo(Cpu& cpu) {
  const VbeModeSpec* mode = FindVbeMode(cpu.cx() & kModeNumberBits);
  if (!mode) return Answer(cpu, VbeStatus::Failed);
  ModeInfoBlock block = MakeModeInfo(*mode);
  machine_->memory().Write(FarPtr{cpu.es, cpu.di()}, &block, sizeof block);
  Answer(cpu, VbeStatus::Success);
}

// 4F02h, BX = mode; bit 15 keeps video memory. Mode numbers below 100h are
// the BIOS modes. There is no linear frame buffer: bit 14 fails.
void VideoCard::SetVbeModeRequest(Cpu& cpu) {
  uint16_t request = cpu.bx();
  bool clear = !(request & kKeepMemoryFlag);
  uint16_t number = request & kModeNumberBits;
  if (request & kLinearBufferFlag) return Answer(cpu, VbeStatus::Failed);
  if (number < 0x100)
    return Answer(cpu,
                  SetBiosMode(uint8_t(number), clear) ? VbeStatus::Success : VbeStatus::Failed);
  const VbeModeSpec* mode = FindVbeMode(number);
  if (!mode) return Answer(cpu, VbeStatus::Failed);
  EnterVbeMode(*mode, clear);
  Answer(cpu, VbeStatus::Success);
}

// 4F03h: BX = the current mode, bit 15 set when it was set without clearing.
void VideoCard::CurrentMode(Cpu& cpu) const {
  uint16_t flags = vbeMode_ && memoryKept_ ? kKeepMemoryFlag : 0;
  cpu.set_bx(mode_ | flags);
  Answer(cpu, VbeStatus::Success);
}

// 4F05h, BH = 00h set / 01h get, BL = window (0 A, 1 B), DX = position in
// granularity units. A position at or past the end of video memory fails.
void VideoCard::WindowControl(Cpu& cpu) {
  if (!vbeMode_) return Answer(cpu, VbeStatus::InvalidInCurrentMode);
  unsigned window = cpu.bl();
  if (window > 1) return Answer(cpu, VbeStatus::Failed);
  switch (cpu.bh()) {
    case 0x00:
      if (uint64_t(cpu.dx()) * granularityBytes_ >= memoryBytes_)
        return Answer(cpu, VbeStatus::Failed);
      windowPosition_[window] = cpu.dx();
      // On a single-window card window B shows nothing, so moving it maps nothing.
      if (window == 0 || config_.separateReadWriteWindows) MapVesaWindow();
      return Answer(cpu, VbeStatus::Success);
    case 0x01:
      cpu.set_dx(windowPosition_[window]);
      return Answer(cpu, VbeStatus::Success);
    default:
      return Answer(cpu, VbeStatus::Failed);
  }
}

uint16_t VideoCard::MaxBytesPerLine() const {
  unsigned pixelBytes = BytesPerPixel(bitsPerPixel_);
  uint32_t bytes = std::min<uint32_t>(0xFFFF, memoryBytes_ / height_);
  return uint16_t(bytes - bytes % pixelBytes);
}

void VideoCard::ReportScanLine(Cpu& cpu) const {
  cpu.set_bx(bytesPerLine_);
  cpu.set_cx(uint16_t(bytesPerLine_ / BytesPerPixel(bitsPerPixel_)));
  cpu.set_dx(uint16_t(std::min<uint32_t>(memoryBytes_ / bytesPerLine_, 0xFFFF)));
}

// 4F06h, BL = 00h set CX pixels / 01h get / 02h set CX bytes / 03h get the
// maximum. Answers BX = bytes per line, CX = pixels per line, DX = the number
// of lines that fit. A length below the mode's width is raised to it, one in
// bytes to a whole number of pixels; one past the maximum fails and reports
// the length in force.
void VideoCard::ScanLineLength(Cpu& cpu) {
  if (!vbeMode_) return Answer(cpu, VbeStatus::InvalidInCurrentMode);
  unsigned pixelBytes = BytesPerPixel(bitsPerPixel_);
  uint32_t bytes;
  switch (cpu.bl()) {
    case 0x00:
      bytes = uint32_t(cpu.cx()) * pixelBytes;
      break;
    case 0x02:
      bytes = (uint32_t(cpu.cx()) + pixelBytes - 1) / pixelBytes * pixelBytes;
      break;
    case 0x01:
      ReportScanLine(cpu);
      return Answer(cpu, VbeStatus::Success);
    case 0x03: {
      uint16_t maximum = MaxBytesPerLine();
      cpu.set_bx(maximum);
      cpu.set_cx(uint16_t(maximum / pixelBytes));
      cpu.set_dx(uint16_t(std::min<uint32_t>(memoryBytes_ / maximum, 0xFFFF)));
      return Answer(cpu, VbeStatus::Success);
    }
    default:
      return Answer(cpu, VbeStatus::Failed);
  }
  bytes = std::max<uint32_t>(bytes, uint32_t(width_) * pixelBytes);
  if (bytes > MaxBytesPerLine()) {
    // Callers that do not look at the status take the length from CX: give
    // them the one still in force rather than the one refused.
    ReportScanLine(cpu);
    return Answer(cpu, VbeStatus::Failed);
  }
  bytesPerLine_ = uint16_t(bytes);
  displayStart_ = uint32_t(displayStartY_) * bytesPerLine_ + displayStartX_ * pixelBytes;
  DisplayChanged();
  ReportScanLine(cpu);
  Answer(cpu, VbeStatus::Success);
}

// 4F07h, BL = 00h (or 80h, during the retrace) set CX first pixel, DX first
// line / 01h get into CX, DX. A start at or past the end of video memory fails.
void VideoCard::DisplayStartControl(Cpu& cpu) {
  if (!vbeMode_) return Answer(cpu, VbeStatus::InvalidInCurrentMode);
  switch (cpu.bl()) {
    case 0x00:
    case 0x80: {
      uint64_t start =
          uint64_t(cpu.dx()) * bytesPerLine_ + uint64_t(cpu.cx()) * BytesPerPixel(bitsPerPixel_);
      if (start >= memoryBytes_) return Answer(cpu, VbeStatus::Failed);
      displayStart_ = uint32_t(start);
      displayStartX_ = cpu.cx();
      displayStartY_ = cpu.dx();
      DisplayChanged();
      return Answer(cpu, VbeStatus::Success);
    }
    case 0x01:
      cpu.set_bh(0);
      cpu.set_cx(displayStartX_);
      cpu.set_dx(displayStartY_);
      return Answer(cpu, VbeStatus::Success);
    default:
      return Answer(cpu, VbeStatus::Failed);
  }
}

}  // namespace dravik13::platform
