// gfxview: shows one BMP, PCX or GIF picture on a 640x480 screen of 256
// colours until a key is pressed. The command line names the picture; its
// extension chooses the loader.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "apps/command_line.h"
#include "apps/launcher.h"
#include "ems/manager.h"
#include "gfx/services.h"
#include "platform/keyboard_read.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "video/library.h"

namespace {

const apps::ProgramInfo kProgram{
    .name = "gfxview",
    .operands = "FILE",
    .summary = "Show a BMP, PCX or GIF picture on a 640x480 screen of 256 colours until a key.",
    .details =
        "FILE is a 4- or 8-bit .bmp, an 8-bit .pcx or a GIF87a .gif, the extension in\n"
        "any case.\n",
    .environment = "",
    .exitStatus =
        "Exit status: 0 a normal end, 1 a picture that cannot be shown, 2 a usage or\n"
        "host failure.\n",
    .options = {},
};

constexpr std::string_view kUsage = "Usage: gfxview FILE.BMP | FILE.PCX | FILE.GIF";
constexpr uint8_t kDosInterrupt = 0x21;
constexpr uint8_t kVideoInterrupt = 0x10;
constexpr size_t kTextScreenColumns = 80;

enum class PictureKind { kBmp, kPcx, kGif };

// The command tail at PSP:80h (a count byte, the text, a carriage return) with
// the blanks around it dropped.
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
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The loader for the name's extension, in any case; nothing for a name
// without one or with another.
std::optional<PictureKind> KindOf(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || name.find_first_of("\\/", dot) != std::string_view::npos)
    return std::nullopt;
  std::string extension(name.substr(dot + 1));
  for (char& c : extension)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  if (extension == "BMP") return PictureKind::kBmp;
  if (extension == "PCX") return PictureKind::kPcx;
  if (extension == "GIF") return PictureKind::kGif;
  return std::nullopt;
}

// Whether DOS finds the name as a file (its attributes, interrupt 21h 4300h,
// through a block of conventional memory), so a missing picture is told
// before any mode is set and is not created.
bool FileIsThere(platform::Machine& machine, const std::string& name) {
  platform::RegisterRecord in, out;
  in.ax = 0x4800;
  in.bx = uint16_t(name.size() / 16 + 1);  // paragraphs, the zero included
  machine.Interrupt(kDosInterrupt, in, out);
  if (out.flags & platform::kCarryFlag) return false;
  const uint16_t block = out.ax;
  platform::Memory& memory = machine.memory();
  memory.Write(platform::FarPtr{block, 0}, name.data(), name.size());
  memory.Write8(platform::FarPtr{block, uint16_t(name.size())}, 0);
  in = {};
  in.ax = 0x4300;
  in.ds = block;
  machine.Interrupt(kDosInterrupt, in, out);
  constexpr uint16_t kFolder = 0x10;
  const bool found = !(out.flags & platform::kCarryFlag) && !(out.cx & kFolder);
  in = {};
  in.ax = 0x4900;
  in.es = block;
  machine.Interrupt(kDosInterrupt, in, out);
  return found;
}

// One line at the top of the text screen, where the runner finds it, and the
// end of the program with status 1.
[[noreturn]] void EndWithLine(platform::Machine& machine, gfx::Services& services,
                              std::string_view line) {
  services.ShutdownGraphics();
  platform::RegisterRecord in, out;
  in.ax = 0x0200;  // the cursor to the top-left corner
  machine.Interrupt(kVideoInterrupt, in, out);
  for (char c : line.substr(0, kTextScreenColumns)) {
    in = {};
    in.ax = platform::Word(0x0E, uint8_t(c));  // teletype output
    machine.Interrupt(kVideoInterrupt, in, out);
  }
  throw platform::ProgramEnd(platform::kExitFatal);
}

void ShowPicture(gfx::Services& services, PictureKind kind, std::string name) {
  int16_t x = 0, y = 0;
  int16_t limitX = services.state().ScreenWidth, limitY = services.state().ScreenHeight;
  switch (kind) {
    case PictureKind::kBmp:
      return services.LoadBmp(name, x, y);
    case PictureKind::kPcx:
      return services.LoadPcx(name, x, y);
    case PictureKind::kGif:
      return services.LoadGif(name, limitX, limitY);
  }
}

// Keyboard polls that do not wait, so a request to leave is seen meanwhile.
void WaitForKeyOrQuit(platform::Machine& machine) {
  while (!machine.QuitRequested() && platform::ReadKeyWithoutWaiting(machine).empty()) {
  }
}

void RunViewer(platform::Machine& machine) {
  video::Library library(machine);
  ems::Manager ems(machine);
  gfx::Services services(library, ems, machine);
  const std::string name = ReadCommandTail(machine);
  const std::optional<PictureKind> kind = KindOf(name);
  if (!kind || name.find(' ') != std::string::npos) EndWithLine(machine, services, kUsage);
  if (!FileIsThere(machine, name)) EndWithLine(machine, services, "gfxview: cannot open " + name);
  int16_t bitsPerPixel = 8;
  services.SetMode640x480(bitsPerPixel);
  ShowPicture(services, *kind, name);
  WaitForKeyOrQuit(machine);
  services.ShutdownGraphics();
}

}  // namespace

int main(int argc, char** argv) {
  const apps::CommandLineOutcome outcome =
      apps::ParseCommandLine(kProgram, argc, argv, std::cout, std::cerr);
  if (outcome.exitStatus) return *outcome.exitStatus;
  std::error_code error;
  apps::DosStart start{std::filesystem::current_path(error), outcome.line.operands};
  return apps::Launch(std::string(kProgram.name), start, RunViewer);
}
