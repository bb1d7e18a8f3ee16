#pragma once

#include <cstdint>

#include "platform/far_ptr.h"

namespace dravik13::platform {
class Machine;
}

// The requests the system makes of the two memory drivers, one function each.
// They set the registers the request takes, make the call, and hand back the
// registers the callers rely on, unexamined: each caller decides what to check.
//
// Expanded memory (interrupt 67h): `ax` is AX as the driver left it; its high
// byte is the status, 0 for success. Where no driver is installed the request
// comes back as it went in, so AH still holds the function number.
// Extended memory: far calls to the entry that XmsEntry returns; AX = 1 for
// success, else 0 with the error in BL.
namespace dravik13::ems {

constexpr uint8_t kEmsInterrupt = 0x67;
constexpr uint8_t kMultiplexInterrupt = 0x2F;
constexpr uint8_t kXmsInstalled = 0x80;     // XmsDetect's answer when a driver is there
constexpr uint16_t kEmsUnmapPage = 0xFFFF;  // as the logical page of EmsMapPage

struct EmsStatusAnswer {
  uint16_t ax = 0;
  uint8_t status() const { return uint8_t(ax >> 8); }
};
struct EmsPageFrameAnswer : EmsStatusAnswer {
  uint16_t segment = 0;  // BX
};
struct EmsPageCountsAnswer : EmsStatusAnswer {
  uint16_t freePages = 0;   // BX
  uint16_t totalPages = 0;  // DX
};
struct EmsAllocateAnswer : EmsStatusAnswer {
  uint16_t handle = 0;  // DX
};
struct EmsVersionAnswer : EmsStatusAnswer {
  uint8_t version() const { return uint8_t(ax); }  // AL: major digit in the high nibble
};
struct EmsCountAnswer : EmsStatusAnswer {
  uint16_t count = 0;  // CX
};

EmsPageFrameAnswer EmsPageFrame(platform::Machine& machine);                // 4100h
EmsPageCountsAnswer EmsPageCounts(platform::Machine& machine);              // 4200h
EmsAllocateAnswer EmsAllocate(platform::Machine& machine, uint16_t pages);  // 4300h, BX
// 44h: AL = physical page, BX = logical page (kEmsUnmapPage unmaps), DX = handle.
EmsStatusAnswer EmsMapPage(platform::Machine& machine, uint16_t handle, uint8_t physicalPage,
                           uint16_t logicalPage);
EmsStatusAnswer EmsRelease(platform::Machine& machine, uint16_t handle);  // 4500h, DX
EmsVersionAnswer EmsVersion(platform::Machine& machine);                  // 4600h
// 5800h: the driver writes one (segment, physical page) word pair per mappable
// page at ES:DI = array; the caller's array must have room for them.
EmsCountAnswer EmsMappableAddresses(platform::Machine& machine, platform::FarPtr array);
EmsCountAnswer EmsMappableCount(platform::Machine& machine);  // 5801h

struct XmsAnswer {
  uint16_t ax = 0;    // 1 success, 0 failure
  uint8_t error = 0;  // BL
};
struct XmsAllocateAnswer : XmsAnswer {
  uint16_t handle = 0;  // DX
};
struct XmsFreeMemoryAnswer {
  uint16_t largestKb = 0;  // AX
  uint16_t totalKb = 0;    // DX
  uint8_t error = 0;       // BL
};

uint8_t XmsDetect(platform::Machine& machine);          // 2Fh AX = 4300h: AL
platform::FarPtr XmsEntry(platform::Machine& machine);  // 2Fh AX = 4310h: ES:BX
// 89h: EDX = size in KB.
XmsAllocateAnswer XmsAllocate(platform::Machine& machine, platform::FarPtr entry, uint32_t kb);
XmsAnswer XmsFree(platform::Machine& machine, platform::FarPtr entry, uint16_t handle);  // 0Ah
XmsFreeMemoryAnswer XmsFreeMemory(platform::Machine& machine, platform::FarPtr entry);   // 08h
// 0Bh: DS:SI = a move record (platform/drivers/xms_move_record.h) in conventional memory.
XmsAnswer XmsMove(platform::Machine& machine, platform::FarPtr entry, platform::FarPtr record);

}  // namespace dravik13::ems
