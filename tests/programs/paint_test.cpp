// A small program for the end-to-end tests, written against the virtual PC
// alone. In mode 13h it paints a 3x3 block in the current colour wherever the
// left button is held, '1'..'9' pick the colour, the arrow keys move a one-pixel
// white marker 4 pixels a key, and 'q' (or a quit request) goes back to text
// mode and prints one line, and a second with the DOS command line if there is
// one:
//
//   Paint test: colour C, marker at X,Y
//   Command line: TEXT
#include <algorithm>
#include <string>

#include "apps/launcher.h"
#include "platform/machine.h"

using namespace dravik13;

namespace {

using platform::Cpu;
using platform::FarPtr;
using platform::Machine;

constexpr int kWidth = 320, kHeight = 200;
constexpr int kMarkerStep = 4;
constexpr uint8_t kMarkerColour = 15;
constexpr uint8_t kUpScan = 0x48, kDownScan = 0x50, kLeftScan = 0x4B, kRightScan = 0x4D;

void SetBiosMode(Machine& machine, uint8_t mode) {
  Cpu cpu;
  cpu.set_ax(mode);
  machine.Interrupt(0x10, cpu);
}

void PrintLine(Machine& machine, const std::string& line) {
  for (char c : line + "\r\n") {
    Cpu cpu;
    cpu.set_ah(0x0E);
    cpu.set_al(uint8_t(c));
    cpu.set_bx(0x0007);
    machine.Interrupt(0x10, cpu);
  }
}

Cpu MouseRequest(Machine& machine, uint16_t function, uint16_t cx = 0, uint16_t dx = 0) {
  Cpu cpu;
  cpu.set_ax(function);
  cpu.set_cx(cx);
  cpu.set_dx(dx);
  machine.Interrupt(0x33, cpu);
  return cpu;
}

// The command tail at PSP:80h (length, text, CR) without its leading blanks.
std::string CommandLine(Machine& machine) {
  Cpu cpu;
  cpu.set_ah(0x62);
  machine.Interrupt(0x21, cpu);
  FarPtr tail{cpu.bx(), 0x80};
  std::string text;
  for (uint8_t i = 0, length = machine.memory().Read8(tail); i < length; ++i)
    text += char(machine.memory().Read8(tail + uint16_t(1 + i)));
  return text.substr(std::min(text.size(), text.find_first_not_of(' ')));
}

// The key waiting, as AH = scan code, AL = character; 0 when none.
uint16_t ReadKeyWithoutWaiting(Machine& machine) {
  Cpu look;
  look.set_ah(0x01);
  machine.Interrupt(0x16, look);
  if (look.flags & platform::kZeroFlag) return 0;
  Cpu take;
  take.set_ah(0x00);
  machine.Interrupt(0x16, take);
  return take.ax();
}

class PaintTest {
 public:
  explicit PaintTest(Machine& machine) : machine_(machine) {}

  void Run() {
    SetBiosMode(machine_, 0x13);
    InstallMouseHandler();
    ShowMarker();
    while (!machine_.QuitRequested() && Pass()) {
    }
    RemoveMouseHandler();
    SetBiosMode(machine_, 0x03);
    PrintLine(machine_, "Paint test: colour " + std::to_string(colour_) + ", marker at " +
                            std::to_string(markerX_) + "," + std::to_string(markerY_));
    if (std::string line = CommandLine(machine_); !line.empty())
      PrintLine(machine_, "Command line: " + line);
  }

 private:
  // One pass of the main loop; false once 'q' is read.
  bool Pass() {
    uint16_t key = ReadKeyWithoutWaiting(machine_);
    uint8_t character = uint8_t(key), scan = uint8_t(key >> 8);
    if (character == 'q') return false;
    if (character >= '1' && character <= '9') colour_ = uint8_t(character - '0');
    if (key != 0 && character == 0) MoveMarker(scan);
    if (buttons_ & 1) {
      HideMarker();
      PaintBlock(mouseX_, mouseY_);
      ShowMarker();
    }
    return true;
  }

  void InstallMouseHandler() {
    MouseRequest(machine_, 0x0000);
    MouseRequest(machine_, 0x0007, 0, kWidth - 1);
    MouseRequest(machine_, 0x0008, 0, kHeight - 1);
    handler_ = machine_.AddCallback([this](Cpu& cpu) {
      buttons_ = cpu.bx();
      mouseX_ = cpu.cx();
      mouseY_ = cpu.dx();
    });
    Cpu cpu;
    cpu.set_ax(0x000C);
    cpu.set_cx(0x001F);  // movement and every button change
    cpu.set_dx(handler_.offset);
    cpu.es = handler_.segment;
    machine_.Interrupt(0x33, cpu);
  }

  void RemoveMouseHandler() {
    MouseRequest(machine_, 0x000C);  // an empty event mask
    machine_.RemoveCallback(handler_);
  }

  static FarPtr PixelAt(int x, int y) { return FarPtr{0xA000, uint16_t(y * kWidth + x)}; }

  void PaintBlock(int centreX, int centreY) {
    for (int y = centreY - 1; y <= centreY + 1; ++y)
      for (int x = centreX - 1; x <= centreX + 1; ++x)
        if (x >= 0 && x < kWidth && y >= 0 && y < kHeight)
          machine_.memory().Write8(PixelAt(x, y), colour_);
  }

  void ShowMarker() {
    underMarker_ = machine_.memory().Read8(PixelAt(markerX_, markerY_));
    machine_.memory().Write8(PixelAt(markerX_, markerY_), kMarkerColour);
  }
  void HideMarker() { machine_.memory().Write8(PixelAt(markerX_, markerY_), underMarker_); }

  void MoveMarker(uint8_t scan) {
    int dx = scan == kLeftScan ? -1 : scan == kRightScan ? 1 : 0;
    int dy = scan == kUpScan ? -1 : scan == kDownScan ? 1 : 0;
    HideMarker();
    markerX_ = std::clamp(markerX_ + dx * kMarkerStep, 0, kWidth - 1);
    markerY_ = std::clamp(markerY_ + dy * kMarkerStep, 0, kHeight - 1);
    ShowMarker();
  }

  Machine& machine_;
  FarPtr handler_;
  // What the mouse event handler recorded.
  uint16_t buttons_ = 0;
  int mouseX_ = 0, mouseY_ = 0;
  uint8_t colour_ = 1;
  int markerX_ = kWidth / 2, markerY_ = kHeight / 2;
  uint8_t underMarker_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  return apps::Launch(argc, argv, [](Machine& machine) { PaintTest(machine).Run(); });
}
