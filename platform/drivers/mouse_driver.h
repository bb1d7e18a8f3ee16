#pragma once

#include <cstdint>

#include "platform/far_ptr.h"

namespace dravik13::platform {

class Machine;
struct Cpu;

// The mouse driver (interrupt 33h), for a two-button mouse.
//
//   AX = 0000h  reset: AX = FFFFh (installed), BX = 2 buttons; the ranges
//               become the current screen, the pointer goes to its centre,
//               the event mask becomes 0 (no handler calls)
//   AX = 0003h  BX = buttons (bit 0 left, bit 1 right), CX = x, DX = y
//   AX = 0004h  move the pointer to CX, DX (clamped to the ranges); no event
//   AX = 0007h  horizontal range CX..DX, AX = 0008h vertical range CX..DX;
//               a minimum above the maximum is taken the other way round
//   AX = 000Ch  event handler: CX = event mask, ES:DX = far handler
//   AX = 001Ah  sensitivity: BX horizontal, CX vertical, DX double-speed
//               threshold; recorded only, since the host reports positions
//   AX = 001Bh  BX, CX, DX = the recorded sensitivity
//
// Event bits, in the mask and in AX of a handler call: 0 movement, 1 left
// pressed, 2 left released, 3 right pressed, 4 right released. The handler
// is called far with AX = the events that happened, BX = buttons, CX = x,
// DX = y, SI and DI = the horizontal and vertical motion counters (one count
// a pixel, wrapping at 16 bits). The driver never draws a pointer of its own.
class MouseDriver {
 public:
  // The buttons' bits, in SetButtons and in BX of a handler call.
  static constexpr uint16_t kLeftButton = 0x01;
  static constexpr uint16_t kRightButton = 0x02;

  void Attach(Machine& machine);

  // From the host, in mode pixels: the driver clamps to the ranges the program
  // set and calls the program's event handler for the events in its mask.
  void MoveTo(int x, int y);
  // kLeftButton and kRightButton, as held now.
  void SetButtons(uint16_t buttons);

 private:
  struct Range {
    int16_t min = 0;
    int16_t max = 0;
    int16_t Clamp(int value) const;
  };

  void Serve(Cpu& cpu);
  void Reset(Cpu& cpu);
  void SetPosition(int x, int y);
  void SetRange(Range& range, uint16_t first, uint16_t second);
  void SetHandler(Cpu& cpu);
  void SetSensitivity(const Cpu& cpu);
  void GetSensitivity(Cpu& cpu) const;
  void ResetToScreen();
  void CallHandler(uint16_t events);

  Machine* machine_ = nullptr;
  Range xRange_{0, 639};
  Range yRange_{0, 199};
  int16_t x_ = 320;
  int16_t y_ = 100;
  uint16_t buttons_ = 0;
  uint16_t motionX_ = 0, motionY_ = 0;
  uint16_t eventMask_ = 0;
  FarPtr handler_{};
  uint16_t horizontalSpeed_ = 50, verticalSpeed_ = 50, doubleSpeedThreshold_ = 64;
};

}  // namespace dravik13::platform
