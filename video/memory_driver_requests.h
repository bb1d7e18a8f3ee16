#pragma once

#include <cstdint>

#include "platform/far_ptr.h"

namespace dravik13::platform {
class Machine;
}

// The video library's own few requests of the expanded-memory driver
// (interrupt 67h) and the extended-memory driver (found through interrupt 2Fh,
// then far calls to its entry).
namespace dravik13::video::memory_driver {

constexpr uint8_t kEmsInterrupt = 0x67;
constexpr uint8_t kMultiplexInterrupt = 0x2F;

struct EmsAnswer {
  uint8_t status = 0;  // AH: 0 success
  uint16_t value = 0;
};
// AX = 4100h: BX = segment of the page frame.
EmsAnswer GetPageFrame(platform::Machine& machine);
// AH = 44h, AL = physical page, BX = logical page (FFFFh unmaps), DX = handle: AH status.
uint8_t MapPage(platform::Machine& machine, uint8_t physicalPage, uint16_t logicalPage,
                uint16_t handle);

// AX = 4300h answered with AL = 80h.
bool XmsInstalled(platform::Machine& machine);
// AX = 4310h: ES:BX.
platform::FarPtr GetXmsEntry(platform::Machine& machine);

struct XmsAnswer {
  uint16_t ax = 0;  // 1 success, 0 failure (08h: largest free block in KB)
  uint16_t dx = 0;  // 89h: handle; 08h: total free KB
  uint8_t bl = 0;   // error code
};
XmsAnswer XmsQueryFree(platform::Machine& machine, platform::FarPtr entry);  // 08h
XmsAnswer XmsAllocateAny(platform::Machine& machine, platform::FarPtr entry,
                         uint32_t kilobytes);  // 89h, EDX
XmsAnswer XmsRelease(platform::Machine& machine, platform::FarPtr entry, uint16_t handle);  // 0Ah
// 0Bh with DS:SI = the 16-byte move record in conventional memory.
XmsAnswer XmsMove(platform::Machine& machine, platform::FarPtr entry, platform::FarPtr record);

}  // namespace dravik13::video::memory_driver
