/*
 * Carries out each driver request by loading a fresh register set, raising an interrupt or
 * far-calling the driver's entry, and copying the answer out of the registers. Extended memory has
 * an order: XmsInstalled, then GetXmsEntry, whose pointer the other Xms calls take. Nothing is
 * kept between calls, so the caller holds the entry and the handles.
 */
#include "video/memory_driver_requests.h"

#include "platform/machine.h"

namespace dravik13::video::memory_driver {

namespace {

XmsAnswer CallXms(platform::Machine& machine, platform::FarPtr entry, platform::Cpu cpu) {
  machine.FarCall(entry, cpu);
  return XmsAnswer{cpu.ax(), cpu.dx(), cpu.bl()};
}

}  // namespace

EmsAnswer GetPageFrame(platform::Machine& machine) {
  // Where no driver answers, the request comes back as it went in; AH = 41h
  // then reads as a failure.
  platform::Cpu cpu = platform::Cpu::WithAx(0x4100);
  machine.Interrupt(kEmsInterrupt, cpu);
  return EmsAnswer{cpu.ah(), cpu.bx()};
}

// AH carries the function in and the status out; left unanswered it stays 44h, which is not the 0
// of success.
uint8_t MapPage(platform::Machine& machine, uint8_t physicalPage, uint16_t logicalPage,
                uint16_t handle) {
  platform::Cpu cpu = platform::Cpu::WithAh(0x44);
  cpu.set_al(physicalPage);
  cpu.set_bx(logicalPage);
  cpu.set_dx(handle);
  machine.Interrupt(kEmsInterrupt, cpu);
  return cpu.ah();
}

bool XmsInstalled(platform::Machine& machine) {
  platform::Cpu cpu = platform::Cpu::WithAx(0x4300);
  machine.Interrupt(kMultiplexInterrupt, cpu);
  return cpu.al() == 0x80;
}

// Ask only once XmsInstalled has returned true, since ES:BX comes back with no status beside it.
platform::FarPtr GetXmsEntry(platform::Machine& machine) {
  platform::Cpu cpu = platform::Cpu::WithAx(0x4310);
  machine.Interrupt(kMultiplexInterrupt, cpu);
  return platform::FarPtr{cpu.es, cpu.bx()};
}

XmsAnswer XmsQueryFree(platform::Machine& machine, platform::FarPtr entry) {
  return CallXms(machine, entry, platform::Cpu::WithAh(0x08));
}

XmsAnswer XmsAllocateAny(platform::Machine& machine, platform::FarPtr entry, uint32_t kilobytes) {
  platform::Cpu cpu = platform::Cpu::WithAh(0x89);
  // The size fills all of EDX, so 65536 KB or more is not cut to 16 bits.
  cpu.edx = kilobytes;
  return CallXms(machine, entry, cpu);
}

XmsAnswer XmsRelease(platform::Machine& machine, platform::FarPtr entry, uint16_t handle) {
  platform::Cpu cpu = platform::Cpu::WithAh(0x0A);
  cpu.set_dx(handle);
  return CallXms(machine, entry, cpu);
}

// Only the record's address travels in the registers, so its contents must be complete before the
// call.
XmsAnswer XmsMove(platform::Machine& machine, platform::FarPtr entry, platform::FarPtr record) {
  platform::Cpu cpu = platform::Cpu::WithAh(0x0B);
  cpu.ds = record.segment;
  cpu.set_si(record.offset);
  return CallXms(machine, entry, cpu);
}

}  // namespace dravik13::video::memory_driver
