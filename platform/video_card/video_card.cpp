#include "platform/video_card/video_card.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "platform/machine.h"
#include "platform/memory_map.h"
#include "platform/video_card/video_rom.h"

namespace dravik13::platform {

namespace {

constexpr uint32_t kMinimumMemory = 256u << 10;
constexpr uint32_t kWindowBytes = 64u << 10;
constexpr uint32_t kTextMemoryBytes = 32u << 10;
constexpr uint8_t kVideoVector = 0x10;

// Ports of the colour table and the input status register.
constexpr uint16_t kDacReadIndexPort = 0x3C7;
constexpr uint16_t kDacWriteIndexPort = 0x3C8;
constexpr uint16_t kDacDataPort = 0x3C9;
constexpr uint16_t kInputStatusPort = 0x3DA;

// The status port tells a frame by the number of times it is read: of every
// kReadsPerFrame reads, the first kRetraceReads fall in the vertical retrace.
// A program waiting for the retrace to end and the next to begin thus always
// gets through within one frame's reads, and a headless run stays repeatable.
constexpr uint32_t kReadsPerFrame = 8;
constexpr uint32_t kRetraceReads = 2;
// On the host's clock: the share of a frame that is retrace (1/n), and the
// reads in a row outside it after which the reader sleeps until it comes.
constexpr int kHostRetraceShare = 20;
constexpr uint32_t kReadsBeforeSleeping = 64;
constexpr uint8_t kStatusDisplayDisabled = 0x01;
constexpr uint8_t kStatusVerticalRetrace = 0x08;

uint32_t GranularityBytes(uint16_t granularityKb) {
  uint32_t kb = granularityKb == 0 || granularityKb > 64 ? 64 : granularityKb;
  return kb << 10;
}

unsigned FirstSlotOf(uint16_t segment) { return Memory::SlotOf(uint32_t(segment) << 4); }

}  // namespace

VideoCard::VideoCard(const VideoCardConfig& config)
    : config_(config),
      memoryBytes_(std::max(config.memoryBytes, kMinimumMemory)),
      granularityBytes_(GranularityBytes(config.granularityKb)),
      vram_(size_t(memoryBytes_) + kWindowBytes),
      textMemory_(kTextMemoryBytes, 0) {
  for (size_t i = 0; i < config_.modes.size(); ++i)
    if (Fits(config_.modes[i])) byNumber_.push_back({config_.modes[i].number, i});
  std::stable_sort(byNumber_.begin(), byNumber_.end(),
                   [](ListedMode a, ListedMode b) { return a.number < b.number; });
}

void VideoCard::Attach(Machine& machine) {
  machine_ = &machine;
  std::vector<uint16_t> listed;
  for (const VbeModeSpec& mode : config_.modes)
    if (Fits(mode)) listed.push_back(mode.number);
  video_rom::Install(machine.memory(), listed);
  machine.InstallInterrupt(kVideoVector, FarPtr{segments::kBios, uint16_t(kVideoVector * 16)},
                           [this](Cpu& cpu) { ServeVideoInterrupt(cpu); });
  // The font vectors of the BIOS: 1Fh the upper half of the 8x8 font, 43h the
  // graphics font. Nothing is installed behind them; they are data pointers.
  Memory& memory = machine.memory();
  memory.Write16(FarPtr{0, 0x1F * 4}, video_rom::kFont8x8Upper);
  memory.Write16(FarPtr{0, 0x1F * 4 + 2}, video_rom::kSegment);
  memory.Write16(FarPtr{0, 0x43 * 4}, video_rom::kFont8x16);
  memory.Write16(FarPtr{0, 0x43 * 4 + 2}, video_rom::kSegment);
  machine.InstallPort(
      kDacReadIndexPort, [this] { return dac_.State(); },
      [this](uint8_t value) { dac_.SetReadIndex(value); });
  machine.InstallPort(
      kDacWriteIndexPort, [this] { return dac_.WriteIndex(); },
      [this](uint8_t value) { dac_.SetWriteIndex(value); });
  machine.InstallPort(
      kDacDataPort, [this] { return dac_.ReadData(); },
      [this](uint8_t value) { dac_.WriteData(value); });
  machine.InstallPort(
      kInputStatusPort, [this] { return ReadStatusPort(); }, nullptr);
  SetBiosMode(0x03, true);  // the PC starts in 80-column text
}

void VideoCard::ServeVideoInterrupt(Cpu& cpu) {
  switch (cpu.ah()) {
    case 0x00:
      return SetBiosModeRequest(cpu);
    case 0x01:
      cursorShape_ = cpu.cx();
      return;
    case 0x02:
      return SetCursorPosition(cpu);
    case 0x03:
      return GetCursorPosition(cpu);
    case 0x05:
      return SelectPage(cpu);
    case 0x06:
      return ScrollRequest(cpu, true);
    case 0x07:
      return ScrollRequest(cpu, false);
    case 0x08:
      return ReadCharacter(cpu);
    case 0x09:
      return WriteCharacters(cpu, true);
    case 0x0A:
      return WriteCharacters(cpu, false);
    case 0x0E:
      return Teletype(cpu);
    case 0x0F:
      return GetMode(cpu);
    case 0x10:
      return ServePalette(cpu);
    case 0x11:
      return ServeFont(cpu);
    case 0x4F:
      return ServeVbe(cpu);
    default:
      return;  // not a service of this card: registers unchanged
  }
}

std::span<const uint8_t> VideoCard::textPage() const {
  size_t pageBytes = columns_ == 40 ? 0x800 : 0x1000;
  return {textMemory_.data() + activePage_ * pageBytes, size_t(columns_) * rows_ * 2};
}

void VideoCard::EnterMode(Kind kind, uint16_t width, uint16_t height, uint8_t bitsPerPixel,
                          uint16_t bytesPerLine) {
  kind_ = kind;
  width_ = width;
  height_ = height;
  bitsPerPixel_ = bitsPerPixel;
  bytesPerLine_ = bytesPerLine;
  masks_ = {};
  displayStart_ = displayStartX_ = displayStartY_ = 0;
  windowPosition_ = {0, 0};
  dac_.LoadTable(StandardVgaPalette());
  DisplayChanged();
}

void VideoCard::EnterVbeMode(const VbeModeSpec& mode, bool clear) {
  EnterMode(mode.bitsPerPixel == 8 ? Kind::Packed : Kind::DirectColor, mode.width, mode.height,
            mode.bitsPerPixel, DefaultBytesPerLine(mode));
  masks_ = MasksOf(mode);
  mode_ = mode.number;
  vbeMode_ = &mode;
  memoryKept_ = !clear;
  charHeight_ = CharHeightFor(mode.height);
  columns_ = mode.width / 8;
  rows_ = mode.height / charHeight_;
  if (clear) vram_.Clear();
  MapMemory();
}

// Points the slots of A000h and B800h at what the current mode decodes there.
void VideoCard::MapMemory() {
  Memory& memory = machine_->memory();
  unsigned window = FirstSlotOf(segments::kVesaWindow);
  unsigned text = FirstSlotOf(segments::kTextScreen);
  constexpr unsigned kWindowSlots = kWindowBytes / Memory::kSlotSize;
  constexpr unsigned kTextSlots = kTextMemoryBytes / Memory::kSlotSize;
  if (kind_ == Kind::Text) {
    for (unsigned i = 0; i < kWindowSlots; ++i) memory.Unmap(window + i);
    for (unsigned i = 0; i < kTextSlots; ++i) {
      uint8_t* base = textMemory_.data() + i * Memory::kSlotSize;
      memory.MapSlot(text + i, base, base);
    }
    return;
  }
  for (unsigned i = 0; i < kTextSlots; ++i) memory.Unmap(text + i);
  if (vbeMode_) return MapVesaWindow();
  for (unsigned i = 0; i < kWindowSlots; ++i) {
    uint8_t* base = vram_.data() + i * Memory::kSlotSize;
    memory.MapSlot(window + i, base, base);
  }
}

// Each 16 KB slot of A000h shows video memory from the window's base on. A
// window is only ever placed below the end of video memory, so every slot
// starts inside the buffer; a slot that runs past the end reaches into the
// 64 KB spill area behind it, which is not video memory and never displayed.
// Slots that start at or past the end are not decoded.
void VideoCard::MapVesaWindow() {
  Memory& memory = machine_->memory();
  unsigned first = FirstSlotOf(segments::kVesaWindow);
  unsigned writeWindow = 0;
  unsigned readWindow = config_.separateReadWriteWindows ? 1 : 0;
  uint32_t writeBase = windowPosition_[writeWindow] * granularityBytes_;
  uint32_t readBase = windowPosition_[readWindow] * granularityBytes_;
  for (unsigned i = 0; i < kWindowBytes / Memory::kSlotSize; ++i) {
    uint32_t writeAt = writeBase + i * Memory::kSlotSize;
    uint32_t readAt = readBase + i * Memory::kSlotSize;
    uint8_t* write = writeAt < memoryBytes_ ? vram_.data() + writeAt : nullptr;
    const uint8_t* read = readAt < memoryBytes_ ? vram_.data() + readAt : nullptr;
    memory.MapSlot(first + i, read, write);
  }
}

void VideoCard::BeginFrame() { statusReads_ = kRetraceReads; }

void VideoCard::FollowHostRefresh(double refreshHz) {
  framePeriod_ = std::chrono::nanoseconds(int64_t(1e9 / refreshHz));
  frameEpoch_ = std::chrono::steady_clock::now();
}

uint8_t VideoCard::ReadStatusPort() {
  bool inRetrace = framePeriod_ ? InHostRetrace() : statusReads_++ % kReadsPerFrame < kRetraceReads;
  return inRetrace ? kStatusVerticalRetrace | kStatusDisplayDisabled : 0;
}

// The last twentieth of each frame is its retrace, about what a CRT took.
bool VideoCard::InHostRetrace() {
  using namespace std::chrono;
  const nanoseconds period = *framePeriod_;
  const nanoseconds retrace = period / kHostRetraceShare;
  const nanoseconds intoFrame = (steady_clock::now() - frameEpoch_) % period;
  if (intoFrame >= period - retrace) {
    readsOutsideRetrace_ = 0;
    return true;
  }
  // A program that keeps asking is waiting for the retrace: let it sleep
  // until then.
  if (++readsOutsideRetrace_ >= kReadsBeforeSleeping) {
    readsOutsideRetrace_ = 0;
    std::this_thread::sleep_for(period - retrace - intoFrame);
  }
  return false;
}

}  // namespace dravik13::platform
