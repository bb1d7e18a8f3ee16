#pragma once

#include <cstdint>

namespace dravik13::platform {

// Where things live in the 1 MB address space (segments).
//
//   0000h  interrupt vector table, BIOS data
//   0060h  the program's PSP, then the DOS heap up to A000h
//   A000h  VESA window (64 KB view of video memory)
//   B800h  colour text screen
//   C000h  video ROM: firmware fonts
//   C800h  extra EMS mappable pages (when configured)
//   D000h  EMS page frame, four 16 KB pages
//   E000h  drivers' resident parts: the EMS device header, the XMS entry
//   F000h  BIOS: interrupt service entries and callback entries
namespace segments {
constexpr uint16_t kPsp = 0x0060;
constexpr uint16_t kHeapEnd = 0xA000;
constexpr uint16_t kVesaWindow = 0xA000;
constexpr uint16_t kTextScreen = 0xB800;
constexpr uint16_t kVideoRom = 0xC000;
constexpr uint16_t kExtraEmsPages = 0xC800;
constexpr uint16_t kEmsFrame = 0xD000;
constexpr uint16_t kDrivers = 0xE000;
constexpr uint16_t kBios = 0xF000;
}  // namespace segments

// Each resident driver gets its own paragraph-aligned part of the driver area.
namespace driver_segments {
constexpr uint16_t kEms = 0xE000;
constexpr uint16_t kXms = 0xE100;
constexpr uint16_t kMouse = 0xE200;
constexpr uint16_t kDos = 0xE300;
}  // namespace driver_segments

// BIOS entries: interrupt services at F000:(vector * 16), callbacks from F000:1000h on.
constexpr uint16_t kCallbackFirstOffset = 0x1000;

}  // namespace dravik13::platform
