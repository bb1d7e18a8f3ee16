/*
 * Finds and sets a graphics mode, describes the available ones, and brings the machine back to
 * text when graphics end. The fixed-size setters all lead to SetVesaMode, which asks the video
 * BIOS about one mode number after another, hands the match to the library and then picks an
 * expanded-memory window. Interrupt calls share the register sets in_ and out_, so each caller
 * loads the registers it needs right before CallInterrupt. Failures end in FatalExit, which leaves
 * by an exception and never returns.
 */
#include <algorithm>
#include <cstdio>
#include <optional>

#include "ems/manager.h"
#include "gfx/dos_requests.h"
#include "gfx/refusal.h"
#include "gfx/services.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "video/library.h"

namespace dravik13::gfx {

namespace {

constexpr uint8_t kVideoVector = 0x10;
constexpr uint8_t kKeyboardVector = 0x16;
constexpr uint8_t kMouseVector = 0x33;

// The VESA modes searched, in increasing order.
constexpr uint16_t kFirstVesaMode = 0x100;
constexpr uint16_t kLastVesaMode = 0x400;
constexpr int16_t kVgaMode13h = 0x13;

// The fields read from the 256-byte mode information record (VBE 4F01h).
namespace mode_info {
constexpr uint32_t kSize = 256;
constexpr uint16_t kBytesPerScanLine = 16;
constexpr uint16_t kXResolution = 18;
constexpr uint16_t kYResolution = 20;
constexpr uint16_t kBitsPerPixel = 25;
constexpr uint16_t kRedMaskSize = 31;
constexpr uint16_t kGreenMaskSize = 33;
constexpr uint16_t kBlueMaskSize = 35;
}  // namespace mode_info

// The mask sizes a mode must report for a requested depth.
struct MaskSizes {
  uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(MaskSizes, MaskSizes) = default;
};

// All zeros stands for a depth without required masks. SetVesaMode relies on that to turn such a
// request, 24 for example, into 8 bits.
MaskSizes RequiredMasks(int16_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 15:
      return {5, 5, 5};
    case 16:
      return {5, 6, 5};
    case 32:
      return {8, 8, 8};
    default:
      return {};
  }
}

int16_t PixelSizeCodeFor(int16_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 15:
      return kPixelSize15;
    case 16:
      return kPixelSize16;
    case 32:
      return kPixelSize32;
    default:
      return kPixelSize8;
  }
}

// The spare expanded-memory window may not be one of the four frame pages.
bool IsSpareWindowCandidate(uint16_t segment, uint16_t frame) {
  // Mappable pages can also lie in conventional memory, which ends at A000h; those must not become
  // the window.
  if (segment <= 0xA000) return false;
  // A page is 16 KB, or 400h paragraphs, so a frame at E000h rules out E000h, E400h, E800h and
  // EC00h.
  for (uint32_t page = 0; page < 4; ++page)
    if (uint32_t(segment) == uint32_t(frame) + page * 0x400) return false;
  return true;
}

}  // namespace

Services::Services(video::Library& library, ems::Manager& ems, platform::Machine& machine)
    : library_(library), ems_(ems), machine_(machine) {
  // The manager can thus restore the text screen through this object. The callback holds a bare
  // this, which is why the destructor has to take it back.
  ems_.SetShutdown([this] { ShutdownGraphics(); });
}

Services::~Services() { ems_.SetShutdown(nullptr); }

// Returns the depth really used, which differs from the request when that was not 15, 16 or 32 and
// so became 8.
int16_t Services::SetVesaMode(int16_t width, int16_t height, int16_t bitsPerPixel) {
  RequireVesa();
  MaskSizes required = RequiredMasks(bitsPerPixel);
  if (required == MaskSizes{}) bitsPerPixel = 8;
  SelectPixelFormat(bitsPerPixel);

  DosRequests dos(machine_, in_, out_);
  ConventionalBlock record(dos, mode_info::kSize);
  if (!record.valid()) FatalExit(kVesaModeNotSupported, false);
  auto& memory = machine_.memory();
  auto field16 = [&](uint16_t offset) { return memory.Read16(record.at(offset)); };
  auto field8 = [&](uint16_t offset) { return memory.Read8(record.at(offset)); };

  std::optional<uint16_t> chosen;
  // The first match ends the loop at once, leaving that mode's fields in the record for the code
  // after the search.
  for (uint16_t mode = kFirstVesaMode; mode <= kLastVesaMode && !chosen; ++mode) {
    QueryModeInfo(mode, record.at());
    if (field16(mode_info::kXResolution) == 0) continue;
    bool sizeMatches = field16(mode_info::kXResolution) == uint16_t(width) &&
                       field16(mode_info::kYResolution) == uint16_t(height) &&
                       field8(mode_info::kBitsPerPixel) == bitsPerPixel;
    MaskSizes reported{field8(mode_info::kRedMaskSize), field8(mode_info::kGreenMaskSize),
                       field8(mode_info::kBlueMaskSize)};
    // Masks tell apart layouts that share a depth: a 16-bit mode must report 5, 6, 5. Modes of 8
    // bits are accepted whatever masks they report.
    if (sizeMatches && (bitsPerPixel == 8 || reported == required)) {
      chosen = mode;
    } else {
      // A later query that fills nothing must read as a mode that is absent.
      memory.Write16(record.at(mode_info::kXResolution), 0);
    }
  }

  int16_t modeNumber;
  if (chosen) {
    modeNumber = int16_t(*chosen);
  } else if (width == 320 && height == 200 && bitsPerPixel == 8) {
    modeNumber = kVgaMode13h;
    memory.Write16(record.at(mode_info::kXResolution), 320);
    memory.Write16(record.at(mode_info::kYResolution), 200);
    memory.Write16(record.at(mode_info::kBytesPerScanLine), 320);
  } else {
    // This throws, so modeNumber is set on every path that goes on.
    FatalExit(kVesaModeNotSupported, false);
  }

  state_.ScreenWidth = int16_t(field16(mode_info::kXResolution));
  state_.ScreenHeight = int16_t(field16(mode_info::kYResolution));
  library_.InitMode(modeNumber);
  library_.SelectBiosFont(1);
  ChooseEmsWindow();
  return bitsPerPixel;
}

// Keeps the code in the state and the library's pixel size in step; change them together.
void Services::SelectPixelFormat(int16_t bitsPerPixel) {
  state_.PixelSizeCode = PixelSizeCodeFor(bitsPerPixel);
  library_.SetPixelSize(state_.PixelSizeCode);
}

int16_t Services::SetFixedMode(int16_t width, int16_t height, int16_t bitsPerPixel) {
  return SetVesaMode(width, height, bitsPerPixel);
}

int16_t Services::SetMode320x200(int16_t bitsPerPixel) {
  const int16_t depth = SetFixedMode(320, 200, bitsPerPixel);
  // SetVesaMode has just selected font 1, so this choice has to follow it. The setters for 320 by
  // 200, 240 and 400 do this, while the others keep font 1.
  library_.SelectBiosFont(0);
  return depth;
}
int16_t Services::SetMode320x240(int16_t bitsPerPixel) {
  const int16_t depth = SetFixedMode(320, 240, bitsPerPixel);
  library_.SelectBiosFont(0);
  return depth;
}
int16_t Services::SetMode320x400(int16_t bitsPerPixel) {
  const int16_t depth = SetFixedMode(320, 400, bitsPerPixel);
  library_.SelectBiosFont(0);
  return depth;
}
int16_t Services::SetMode320x480(int16_t bitsPerPixel) {
  return SetFixedMode(320, 480, bitsPerPixel);
}
int16_t Services::SetMode400x300(int16_t bitsPerPixel) {
  return SetFixedMode(400, 300, bitsPerPixel);
}
int16_t Services::SetMode512x384(int16_t bitsPerPixel) {
  return SetFixedMode(512, 384, bitsPerPixel);
}
int16_t Services::SetMode640x350(int16_t bitsPerPixel) {
  return SetFixedMode(640, 350, bitsPerPixel);
}
int16_t Services::SetMode640x400(int16_t bitsPerPixel) {
  return SetFixedMode(640, 400, bitsPerPixel);
}
int16_t Services::SetMode640x480(int16_t bitsPerPixel) {
  return SetFixedMode(640, 480, bitsPerPixel);
}
int16_t Services::SetMode800x600(int16_t bitsPerPixel) {
  return SetFixedMode(800, 600, bitsPerPixel);
}
int16_t Services::SetMode1024x768(int16_t bitsPerPixel) {
  return SetFixedMode(1024, 768, bitsPerPixel);
}
int16_t Services::SetMode1152x864(int16_t bitsPerPixel) {
  return SetFixedMode(1152, 864, bitsPerPixel);
}
int16_t Services::SetMode1280x1024(int16_t bitsPerPixel) {
  return SetFixedMode(1280, 1024, bitsPerPixel);
}
int16_t Services::SetMode1600x1200(int16_t bitsPerPixel) {
  return SetFixedMode(1600, 1200, bitsPerPixel);
}

void Services::ShutdownGraphics() {
  // The handler goes first, so that mouse events no longer reach it while the display changes
  // mode.
  RemoveMouseHandler();
  // Text screen mode, then 40 columns, then 80: the last change forces a fresh
  // 80 by 25 text display whatever the card was doing.
  for (uint16_t textMode : {0x0003, 0x0001, 0x0003}) {
    in_.ax = textMode;
    CallInterrupt(kVideoVector);
  }
  library_.XmsFree(state_.XmsHandle);
}

void Services::RemoveMouseHandler() {
  in_.ax = 0x000C;
  in_.cx = 0;  // no events: the driver calls no handler from now on
  in_.es = library_.MouseHandlerEntry().segment;
  in_.dx = library_.MouseHandlerEntry().offset;
  CallInterrupt(kMouseVector);
}

// The index counts the modes that are present, from 0. If 100h, 101h and 103h were the first ones
// found, index 2 would describe 103h. An index past the last one gives an empty string.
std::string Services::DescribeVesaMode(int16_t index) {
  RequireVesa();
  DosRequests dos(machine_, in_, out_);
  ConventionalBlock record(dos, mode_info::kSize);
  if (!record.valid()) return {};
  auto& memory = machine_.memory();
  int present = 0;
  for (uint16_t mode = kFirstVesaMode; mode <= kLastVesaMode; ++mode) {
    QueryModeInfo(mode, record.at());
    uint16_t x = memory.Read16(record.at(mode_info::kXResolution));
    if (x == 0) continue;
    if (present == index) {
      char text[48];
      // The longest possible text, such as 65535x65535 255 Bits (400h), takes 27 characters and
      // fits the array with room to spare.
      std::snprintf(text, sizeof text, "%ux%u %u Bits (%Xh)", unsigned(x),
                    unsigned(memory.Read16(record.at(mode_info::kYResolution))),
                    unsigned(memory.Read8(record.at(mode_info::kBitsPerPixel))), unsigned(mode));
      return text;
    }
    ++present;
    // Clears the width so that a following query which fills nothing is not counted as this mode
    // again.
    memory.Write16(record.at(mode_info::kXResolution), 0);
  }
  return {};
}

void Services::RequireVesa() {
  if (library_.DetectVesa() == 0) FatalExit(kVesaNotSupported, true);
}

// The BIOS status is not looked at. Callers recognise an absent mode by a zero horizontal
// resolution, so they must clear that field between queries.
void Services::QueryModeInfo(uint16_t mode, platform::FarPtr record) {
  in_.ax = 0x4F01;
  in_.cx = mode;
  in_.es = record.segment;
  in_.di = record.offset;
  CallInterrupt(kVideoVector);
}

void Services::ChooseEmsWindow() {
  if (ems_.EmsPresent() == 0) return;
  // Room for 64 pages and one closing zero entry.
  constexpr uint32_t kEntries = 65;
  DosRequests dos(machine_, in_, out_);
  ConventionalBlock entries(dos, kEntries * sizeof(ems::MappablePageEntry));
  if (!entries.valid()) ems_.EmsFail();
  uint16_t offset = entries.at().offset, segment = entries.segment();
  ems_.EmsGetMappableArray(offset, segment);
  int16_t count = ems_.EmsMappableCount();
  // Entry `count` is one past the driver's and still zero; no more than the
  // buffer holds is read whatever count the driver gives.
  int last = std::min<int>(count, kEntries - 1);
  auto& memory = machine_.memory();
  for (int j = 0; j <= last; ++j) {
    platform::FarPtr entry = entries.at(uint16_t(j * sizeof(ems::MappablePageEntry)));
    // Each entry is written to the state before it is tested, so a break leaves the accepted
    // window there. With 10 entries and none suitable, the loop ends on the zero entry at index
    // 10.
    state_.EmsWindowSegment = memory.Read16(entry);
    state_.EmsWindowPage = int16_t(memory.Read16(entry + 2));
    if (IsSpareWindowCandidate(state_.EmsWindowSegment, ems_.EmsPageFrame())) break;
  }
  // Both values zero means the search ran into the closing entry, so the first page of the frame
  // serves as the window.
  if (state_.EmsWindowSegment == 0 && state_.EmsWindowPage == 0) {
    state_.EmsWindowSegment = ems_.EmsPageFrame();
    state_.EmsWindowPage = 0;
  }
}

void Services::CallInterrupt(uint8_t vector) { machine_.Interrupt(vector, in_, out_); }

// Uses the BIOS teletype call, function 0Eh, one character at a time. It treats carriage return
// and line feed separately, so both are sent to reach the start of the next line.
void Services::PrintTextScreenLine(std::string_view text) {
  auto put = [&](char c) {
    in_.ax = platform::Word(0x0E, uint8_t(c));
    in_.bx = 0x0007;
    CallInterrupt(kVideoVector);
  };
  for (char c : text) put(c);
  put('\r');
  put('\n');
}

void Services::FatalExit(std::string_view message, bool waitForKey) {
  // In quiet mode the failure goes to the caller as a Refusal, before the display or the mouse is
  // touched.
  if (quietFailures_) throw Refusal{std::string(message)};
  // The text mode must be back before printing, because the mode changes clear the screen.
  ShutdownGraphics();
  PrintTextScreenLine(message);
  if (waitForKey) {
    in_.ax = 0x0000;
    CallInterrupt(kKeyboardVector);
  }
  throw platform::ProgramEnd(platform::kExitFatal);
}

}  // namespace dravik13::gfx
