/*
 * Turns each memory-driver request into a register load, one call and a small answer struct.
 * Expanded-memory requests go through CallEms to the driver's interrupt; extended-memory ones go
 * through CallXms to a far address, so XmsDetect and then XmsEntry come first, both by the
 * multiplex interrupt. Nothing is kept between calls, and a failed request still returns its
 * registers, so a caller checks the status before using a handle or count.
 */
#include "ems/memory_driver_requests.h"

#include "platform/machine.h"

namespace dravik13::ems {

namespace {

// `cpu` is a copy that the interrupt changes in place: it goes in as the request and comes back as
// the answer, leaving the caller's request as it was.
platform::Cpu CallEms(platform::Machine& machine, platform::Cpu cpu) {
  machine.Interrupt(kEmsInterrupt, cpu);
  return cpu;
}

platform::Cpu CallXms(platform::Machine& machine, platform::FarPtr entry, platform::Cpu cpu) {
  machine.FarCall(entry, cpu);
  return cpu;
}

// Both forms of 58h answer with the count in CX.
EmsCountAnswer EmsCountAnswerFrom(const platform::Cpu& cpu) {
  EmsCountAnswer answer;
  answer.ax = cpu.ax();
  answer.count = cpu.cx();
  return answer;
}

// BL tells the error only when AX is 0; after a success it means nothing.
XmsAnswer XmsAnswerFrom(const platform::Cpu& cpu) { return XmsAnswer{cpu.ax(), cpu.bl()}; }

}  // namespace

EmsPageFrameAnswer EmsPageFrame(platform::Machine& machine) {
  platform::Cpu cpu = CallEms(machine, platform::Cpu::WithAx(0x4100));
  EmsPageFrameAnswer answer;
  answer.ax = cpu.ax();
  answer.segment = cpu.bx();
  return answer;
}

EmsPageCountsAnswer EmsPageCounts(platform::Machine& machine) {
  platform::Cpu cpu = CallEms(machine, platform::Cpu::WithAx(0x4200));
  EmsPageCountsAnswer answer;
  answer.ax = cpu.ax();
  answer.freePages = cpu.bx();
  answer.totalPages = cpu.dx();
  return answer;
}

EmsAllocateAnswer EmsAllocate(platform::Machine& machine, uint16_t pages) {
  platform::Cpu request = platform::Cpu::WithAx(0x4300);
  request.set_bx(pages);
  platform::Cpu cpu = CallEms(machine, request);
  EmsAllocateAnswer answer;
  answer.ax = cpu.ax();
  answer.handle = cpu.dx();
  return answer;
}

EmsStatusAnswer EmsMapPage(platform::Machine& machine, uint16_t handle, uint8_t physicalPage,
                           uint16_t logicalPage) {
  // The page is a single byte, so the OR cannot reach the function number in AH: page 3 gives
  // 4403h.
  platform::Cpu request = platform::Cpu::WithAx(uint16_t(0x4400 | physicalPage));
  request.set_bx(logicalPage);
  request.set_dx(handle);
  return EmsStatusAnswer{CallEms(machine, request).ax()};
}

EmsStatusAnswer EmsRelease(platform::Machine& machine, uint16_t handle) {
  platform::Cpu request = platform::Cpu::WithAx(0x4500);
  request.set_dx(handle);
  return EmsStatusAnswer{CallEms(machine, request).ax()};
}

EmsVersionAnswer EmsVersion(platform::Machine& machine) {
  EmsVersionAnswer answer;
  // AX alone carries both parts: 0040h is status 0 in AH and version 40h in AL.
  answer.ax = CallEms(machine, platform::Cpu::WithAx(0x4600)).ax();
  return answer;
}

EmsCountAnswer EmsMappableAddresses(platform::Machine& machine, platform::FarPtr array) {
  platform::Cpu request = platform::Cpu::WithAx(0x5800);
  request.es = array.segment;
  request.set_di(array.offset);
  return EmsCountAnswerFrom(CallEms(machine, request));
}

EmsCountAnswer EmsMappableCount(platform::Machine& machine) {
  return EmsCountAnswerFrom(CallEms(machine, platform::Cpu::WithAx(0x5801)));
}

// The same AX value asks the expanded-memory driver for pages; here the interrupt number makes it
// an installation check.
uint8_t XmsDetect(platform::Machine& machine) {
  platform::Cpu cpu = platform::Cpu::WithAx(0x4300);
  machine.Interrupt(kMultiplexInterrupt, cpu);
  return cpu.al();
}

platform::FarPtr XmsEntry(platform::Machine& machine) {
  platform::Cpu cpu = platform::Cpu::WithAx(0x4310);
  machine.Interrupt(kMultiplexInterrupt, cpu);
  return platform::FarPtr{cpu.es, cpu.bx()};
}

XmsAllocateAnswer XmsAllocate(platform::Machine& machine, platform::FarPtr entry, uint32_t kb) {
  platform::Cpu request = platform::Cpu::WithAh(0x89);
  // The size needs all 32 bits: 100000 KB is 186A0h, which DX alone would cut to 86A0h.
  request.edx = kb;
  platform::Cpu cpu = CallXms(machine, entry, request);
  XmsAllocateAnswer answer;
  answer.ax = cpu.ax();
  answer.error = cpu.bl();
  answer.handle = cpu.dx();
  return answer;
}

XmsAnswer XmsFree(platform::Machine& machine, platform::FarPtr entry, uint16_t handle) {
  platform::Cpu request = platform::Cpu::WithAh(0x0A);
  request.set_dx(handle);
  return XmsAnswerFrom(CallXms(machine, entry, request));
}

XmsFreeMemoryAnswer XmsFreeMemory(platform::Machine& machine, platform::FarPtr entry) {
  platform::Cpu cpu = CallXms(machine, entry, platform::Cpu::WithAh(0x08));
  // AX is a size here, not a success flag, so this answer is no XmsAnswer. The values must stay in
  // the order of the struct's fields.
  return XmsFreeMemoryAnswer{cpu.ax(), cpu.dx(), cpu.bl()};
}

XmsAnswer XmsMove(platform::Machine& machine, platform::FarPtr entry, platform::FarPtr record) {
  platform::Cpu request = platform::Cpu::WithAh(0x0B);
  request.ds = record.segment;
  request.set_si(record.offset);
  return XmsAnswerFrom(CallXms(machine, entry, request));
}

}  // namespace dravik13::ems
