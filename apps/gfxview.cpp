// gfxview: shows one picture (BMP, PCX, GIF or PNG, told apart by its
// contents) and waits for keys: d dumps the screen to gfxview.bmp, the arrow
// keys, PgUp, PgDn and Home scroll a picture larger than the screen, any other
// key ends. The graphics services' own loaders draw what they take as it is;
// the picture reader draws the rest.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apps/classic_loader_choice.h"
#include "apps/command_line.h"
#include "apps/dos_block.h"
#include "apps/launcher.h"
#include "apps/viewer_command_line.h"
#include "ems/manager.h"
#include "gfx/services.h"
#include "images/picture_drawing.h"
#include "pictures/picture_reader.h"
#include "platform/drivers/dos_error.h"
#include "platform/keyboard_read.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "video/library.h"
#include "video/surface_state.h"

using namespace dravik13;

namespace {

using apps::DosBlock;

const apps::ProgramInfo kProgram{
    .name = "gfxview",
    .operands = "FILE [X Y]",
    .summary = "Show a BMP, PCX, GIF or PNG picture, its top-left corner at (X, Y).",
    .details =
        "The picture's contents tell its kind, whatever its name: BMP (every header,\n"
        "1 to 32 bits, RLE, bit fields), PCX (1 to 24 bits), GIF87a and GIF89a (the\n"
        "first frame) and PNG. Keys: d writes the screen to gfxview.bmp in the current\n"
        "folder; the arrow keys, PgUp, PgDn and Home scroll a picture larger than the\n"
        "screen; any other key ends. Negative X or Y follow --: gfxview -- FILE -10 -5.\n",
    .environment = "",
    .exitStatus =
        "Exit status: 0 a normal end, 1 a picture that cannot be shown, 2 a usage or\n"
        "host failure.\n",
    .options = {{'m', "mode", "WIDTHxHEIGHTxBITS",
                 "the screen, BITS 8, 15, 16 or 32 (default 640x480x8; truecolour: x32)"}},
};

constexpr uint8_t kDosInterrupt = 0x21;
constexpr uint16_t kStandardError = 2;
constexpr uint16_t kDosChunk = 0xFE00;
// Far more than any picture the reader would take.
constexpr size_t kLargestFile = 256u << 20;
constexpr char kDumpName[] = "gfxview.bmp";
constexpr int16_t kScrollStep = 16;

// The command tail at PSP:80h (a count byte, the text, a carriage return).
std::string ReadCommandTail(platform::Machine& machine) {
  platform::RegisterRecord in, out;
  in.ax = 0x6200;  // the program's PSP segment in BX
  machine.Interrupt(kDosInterrupt, in, out);
  if (out.bx == 0) return "";
  const platform::Memory& memory = machine.memory();
  const uint8_t count = memory.Read8(platform::FarPtr{out.bx, 0x80});
  std::string text;
  for (uint16_t i = 0; i < count && i < 127; ++i) {
    const char c = char(memory.Read8(platform::FarPtr{out.bx, uint16_t(0x81 + i)}));
    if (c == '\r') break;
    text += c;
  }
  return text;
}

// The name as an ASCIIZ string in a block of its own.
struct DosName {
  DosName(platform::Machine& machine, const std::string& name)
      : block(machine, uint32_t(name.size()) + 1) {
    if (!block.valid()) return;
    machine.memory().Write(block.at(), name.data(), name.size());
    machine.memory().Write8(block.at(uint16_t(name.size())), 0);
  }
  DosBlock block;
};

// Whether DOS finds the name as a file (its attributes, 4300h), so a missing
// picture is told before any mode is set and is not created.
bool FileIsThere(platform::Machine& machine, const std::string& name) {
  DosName dosName(machine, name);
  if (!dosName.block.valid()) return false;
  platform::RegisterRecord in, out;
  in.ax = 0x4300;
  in.ds = dosName.block.segment();
  machine.Interrupt(kDosInterrupt, in, out);
  constexpr uint16_t kFolder = 0x10;
  return !(out.flags & platform::kCarryFlag) && !(out.cx & kFolder);
}

// The whole file through DOS: open (3D00h), reads (3Fh), close (3Eh).
std::optional<std::vector<uint8_t>> ReadDosFile(platform::Machine& machine,
                                                const std::string& name) {
  DosName dosName(machine, name);
  DosBlock buffer(machine, kDosChunk);
  if (!dosName.block.valid() || !buffer.valid()) return std::nullopt;
  platform::RegisterRecord in, out;
  in.ax = 0x3D00;
  in.ds = dosName.block.segment();
  machine.Interrupt(kDosInterrupt, in, out);
  if (out.flags & platform::kCarryFlag) return std::nullopt;
  const uint16_t handle = out.ax;
  std::vector<uint8_t> bytes;
  bool failed = false;
  while (true) {
    in = {};
    in.ax = 0x3F00, in.bx = handle, in.cx = kDosChunk, in.ds = buffer.segment();
    machine.Interrupt(kDosInterrupt, in, out);
    if (out.flags & platform::kCarryFlag || bytes.size() + out.ax > kLargestFile) {
      failed = true;
      break;
    }
    if (out.ax == 0) break;
    const size_t had = bytes.size();
    bytes.resize(had + out.ax);
    machine.memory().Read(buffer.at(), bytes.data() + had, out.ax);
  }
  in = {};
  in.ax = 0x3E00, in.bx = handle;
  machine.Interrupt(kDosInterrupt, in, out);
  if (failed) return std::nullopt;
  return bytes;
}

// A line on standard error (DOS handle 2).
void SayOnStandardError(platform::Machine& machine, const std::string& line) {
  const std::string text = line + "\n";
  DosBlock block(machine, uint32_t(text.size()));
  if (!block.valid()) return;
  machine.memory().Write(block.at(), text.data(), text.size());
  platform::RegisterRecord in, out;
  in.ax = 0x4000, in.bx = kStandardError, in.cx = uint16_t(text.size()), in.ds = block.segment();
  machine.Interrupt(kDosInterrupt, in, out);
}

// The whole line on standard error, however long (the text screen would cut
// it at 80 columns, and a long path would lose the reason), and the end of
// the program with status 1.
[[noreturn]] void EndWithLine(platform::Machine& machine, gfx::Services& services,
                              const std::string& line) {
  services.ShutdownGraphics();
  SayOnStandardError(machine, line);
  throw platform::ProgramEnd(platform::kExitFatal);
}

int16_t PixelSizeCodeOf(int16_t bits) {
  switch (bits) {
    case 15:
      return gfx::kPixelSize15;
    case 16:
      return gfx::kPixelSize16;
    case 32:
      return gfx::kPixelSize32;
    default:
      return gfx::kPixelSize8;
  }
}

// A truecolour picture: one the reader gives as RGBA, or a 24-bit BMP.
bool IsTruecolour(const pictures::Decoded& decoded, const std::vector<uint8_t>& bytes) {
  if (decoded) return !decoded.image().indexed();
  return bytes.size() >= 30 && bytes[0] == 'B' && bytes[1] == 'M' && bytes[28] == 24;
}

// The specified loaders add an extension to a name without one, so they are
// only handed names that have the kind they would add.
bool NameSuitsLoader(const std::string& name, apps::ClassicLoader loader) {
  if (loader != apps::ClassicLoader::kGif) return name.find('.') != std::string::npos;
  return gfx::EndsWithGifExtension(name);
}

class Viewer {
 public:
  explicit Viewer(platform::Machine& machine)
      : machine_(machine), library_(machine), ems_(machine), services_(library_, ems_, machine) {}

  void Run() {
    const std::optional<apps::ViewerRequest> request =
        apps::ParseViewerCommandLine(ReadCommandTail(machine_));
    if (!request) EndWithLine(machine_, services_, std::string(apps::kViewerUsage));
    request_ = *request;
    const std::string& name = request_.file;
    if (!FileIsThere(machine_, name))
      EndWithLine(machine_, services_, "gfxview: cannot open " + name);
    std::optional<std::vector<uint8_t>> bytes = ReadDosFile(machine_, name);
    if (!bytes) EndWithLine(machine_, services_, "gfxview: " + name + ": cannot be read");
    pictures::Decoded decoded = pictures::DecodePicture(*bytes);
    apps::ViewerMode mode = request_.mode.value_or(apps::ViewerMode{});
    if (!request_.mode && IsTruecolour(decoded, *bytes)) mode.bits = 32;
    const apps::ScreenForLoading screen{PixelSizeCodeOf(mode.bits),
                                        request_.x == 0 && request_.y == 0};
    apps::ClassicLoader loader = apps::ClassicLoaderFor(*bytes, screen);
    if (!NameSuitsLoader(name, loader)) loader = apps::ClassicLoader::kNone;
    if (!decoded && loader == apps::ClassicLoader::kNone)
      EndWithLine(machine_, services_, "gfxview: " + name + ": " + decoded.reason());
    machine_.SetTitle(name + " - gfxview");
    services_.SetVesaMode(mode.width, mode.height, mode.bits);
    if (decoded) MakeRoomFor(decoded.image());
    if (loader != apps::ClassicLoader::kNone)
      DrawWithLoader(loader);
    else
      images::DrawPicture(machine_, library_, services_.state().PixelSizeCode, decoded.image(),
                          request_.x, request_.y);
    TakeKeys();
    services_.ShutdownGraphics();
  }

 private:
  void Say(const std::string& message) {
    SayOnStandardError(machine_, "gfxview: " + request_.file + ": " + message);
  }

  // A picture past the screen's edge widens the logical screen to hold it, as
  // far as video memory allows, so the display can be scrolled over it. The
  // width stays a multiple of 4 pixels, so the screen writer's rows stay whole
  // words.
  void MakeRoomFor(const pictures::Image& image) {
    const int32_t screenWidth = services_.state().ScreenWidth;
    const int32_t screenHeight = services_.state().ScreenHeight;
    const int32_t right = std::max(0, request_.x + image.width);
    const int32_t bottom = std::max(0, request_.y + image.height);
    if (right <= screenWidth && bottom <= screenHeight) return;
    const int32_t wantedWidth = std::min<int32_t>((std::max(screenWidth, right) + 3) & ~3, 32764);
    const int32_t wantedHeight = std::min<int32_t>(std::max(screenHeight, bottom), INT16_MAX);
    library_.SetLogicalSize(int16_t(wantedWidth), int16_t(wantedHeight));
    const video::SurfaceState& surface = library_.state();
    const auto size = [](int32_t width, int32_t height) {
      return std::to_string(width) + "x" + std::to_string(height);
    };
    std::string message = "the picture reaches past the " + size(screenWidth, screenHeight) +
                          " screen; the arrow keys, PgUp, PgDn and Home scroll";
    if (surface.width < right || surface.height < bottom)
      message += "; video memory holds only " + size(surface.width, surface.height) + " of the " +
                 size(right, bottom) + " it needs";
    Say(message);
  }

  void DrawWithLoader(apps::ClassicLoader loader) {
    std::string name = request_.file;
    int16_t x = request_.x, y = request_.y;
    switch (loader) {
      case apps::ClassicLoader::kBmp:
        return services_.LoadBmp(name, x, y);
      case apps::ClassicLoader::kPcx:
        return services_.LoadPcx(name, x, y);
      case apps::ClassicLoader::kGif: {
        int16_t limitX = int16_t(library_.state().width);
        int16_t limitY = int16_t(library_.state().height);
        return services_.LoadGif(name, limitX, limitY);
      }
      case apps::ClassicLoader::kNone:
        return;
    }
  }

  void Dump() {
    std::string dumpName = kDumpName;
    if (services_.SaveScreenBmp(dumpName)) return;
    const uint16_t failure = services_.DumpFailure();
    std::string message = "cannot write " + std::string(kDumpName);
    if (failure != 0) message += ": " + platform::DosErrorText(failure);
    Say(message);
    machine_.SetTitle(request_.file + " - gfxview: " + message);
  }

  // The display start follows the keys within the logical screen.
  bool Scroll(uint8_t scanCode) {
    const video::SurfaceState& surface = library_.state();
    const int32_t mostX = std::max(0, surface.width - services_.state().ScreenWidth);
    const int32_t mostY = std::max(0, surface.height - services_.state().ScreenHeight);
    const int32_t page = services_.state().ScreenHeight;
    switch (scanCode) {
      case 0x48:
        scrollY_ -= kScrollStep;
        break;  // up
      case 0x50:
        scrollY_ += kScrollStep;
        break;  // down
      case 0x4B:
        scrollX_ -= kScrollStep;
        break;  // left
      case 0x4D:
        scrollX_ += kScrollStep;
        break;  // right
      case 0x49:
        scrollY_ -= page;
        break;  // PgUp
      case 0x51:
        scrollY_ += page;
        break;  // PgDn
      case 0x47:
        scrollX_ = scrollY_ = 0;
        break;  // Home
      default:
        return false;
    }
    scrollX_ = std::clamp(scrollX_, 0, mostX);
    scrollY_ = std::clamp(scrollY_, 0, mostY);
    library_.SetDisplayStart(int16_t(scrollX_), int16_t(scrollY_));
    return true;
  }

  // Keyboard polls that do not wait, so a request to leave is seen meanwhile.
  void TakeKeys() {
    while (!machine_.QuitRequested()) {
      const std::string key = platform::ReadKeyWithoutWaiting(machine_);
      if (key.empty()) continue;
      if (key == "d" || key == "D") {
        Dump();
      } else if (!(key.size() == 2 && key[0] == 0 && Scroll(uint8_t(key[1])))) {
        return;
      }
    }
  }

  platform::Machine& machine_;
  video::Library library_;
  ems::Manager ems_;
  gfx::Services services_;
  apps::ViewerRequest request_;
  int32_t scrollX_ = 0, scrollY_ = 0;
};

void RunViewer(platform::Machine& machine) { Viewer(machine).Run(); }

}  // namespace

int main(int argc, char** argv) {
  const apps::CommandLineOutcome outcome =
      apps::ParseCommandLine(kProgram, argc, argv, std::cout, std::cerr);
  if (outcome.exitStatus) return *outcome.exitStatus;
  std::error_code error;
  // The picture's path is the shell's: it may lead anywhere on the host.
  apps::DosStart start{
      std::filesystem::current_path(error), {}, platform::CurrentDrive::kWholeHost};
  for (const std::string& operand : outcome.line.operands)
    start.arguments.push_back(apps::QuotedForViewer(operand));
  // The mode goes to the viewer on the PC in its own words.
  if (std::optional<std::string> mode = outcome.line.Value("mode"))
    start.arguments.insert(start.arguments.begin(), {"-m", *mode});
  return apps::Launch(std::string(kProgram.name), start, RunViewer);
}
