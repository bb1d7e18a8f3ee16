#pragma once

#include <cstdint>

namespace dravik13::platform {

// The ten words a program passes to a software interrupt and takes back, in this
// order. A ds or es of FFFFh means "leave that segment register as it is".
struct RegisterRecord {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, bp = 0, si = 0, di = 0, flags = 0, ds = 0, es = 0;
};
static_assert(sizeof(RegisterRecord) == 20);

constexpr uint16_t kCarryFlag = 0x0001;
constexpr uint16_t kZeroFlag = 0x0040;
constexpr uint16_t kKeepSegment = 0xFFFF;

constexpr uint8_t High(uint32_t value) { return uint8_t(value >> 8); }
constexpr uint8_t Low(uint32_t value) { return uint8_t(value); }
constexpr uint16_t Word(uint8_t high, uint8_t low) { return uint16_t(high << 8 | low); }

// The register file a driver sees while it serves one request. The general
// registers are 32 bits wide because the extended-memory driver takes sizes in
// EDX; software interrupts use only their low halves.
struct Cpu {
  uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0, esi = 0, edi = 0, ebp = 0;
  uint16_t ds = 0, es = 0, flags = 0;

  // A request as the callers make one: the function in AX (or in AH alone),
  // every other register 0.
  static Cpu WithAx(uint16_t function) {
    Cpu cpu;
    cpu.set_ax(function);
    return cpu;
  }
  static Cpu WithAh(uint8_t function) {
    Cpu cpu;
    cpu.set_ah(function);
    return cpu;
  }

  uint16_t ax() const { return uint16_t(eax); }
  uint16_t bx() const { return uint16_t(ebx); }
  uint16_t cx() const { return uint16_t(ecx); }
  uint16_t dx() const { return uint16_t(edx); }
  uint16_t si() const { return uint16_t(esi); }
  uint16_t di() const { return uint16_t(edi); }
  uint16_t bp() const { return uint16_t(ebp); }
  uint8_t ah() const { return High(eax); }
  uint8_t al() const { return Low(eax); }
  uint8_t bh() const { return High(ebx); }
  uint8_t bl() const { return Low(ebx); }
  uint8_t ch() const { return High(ecx); }
  uint8_t cl() const { return Low(ecx); }
  uint8_t dh() const { return High(edx); }
  uint8_t dl() const { return Low(edx); }

  void set_ax(uint16_t v) { SetLow16(eax, v); }
  void set_bx(uint16_t v) { SetLow16(ebx, v); }
  void set_cx(uint16_t v) { SetLow16(ecx, v); }
  void set_dx(uint16_t v) { SetLow16(edx, v); }
  void set_si(uint16_t v) { SetLow16(esi, v); }
  void set_di(uint16_t v) { SetLow16(edi, v); }
  void set_bp(uint16_t v) { SetLow16(ebp, v); }
  void set_ah(uint8_t v) { eax = (eax & 0xFFFF00FF) | uint32_t(v) << 8; }
  void set_al(uint8_t v) { eax = (eax & 0xFFFFFF00) | v; }
  void set_bh(uint8_t v) { ebx = (ebx & 0xFFFF00FF) | uint32_t(v) << 8; }
  void set_bl(uint8_t v) { ebx = (ebx & 0xFFFFFF00) | v; }
  void set_ch(uint8_t v) { ecx = (ecx & 0xFFFF00FF) | uint32_t(v) << 8; }
  void set_cl(uint8_t v) { ecx = (ecx & 0xFFFFFF00) | v; }
  void set_dh(uint8_t v) { edx = (edx & 0xFFFF00FF) | uint32_t(v) << 8; }
  void set_dl(uint8_t v) { edx = (edx & 0xFFFFFF00) | v; }

  bool carry() const { return flags & kCarryFlag; }
  void set_carry(bool on) { flags = on ? (flags | kCarryFlag) : (flags & ~kCarryFlag); }

 private:
  static void SetLow16(uint32_t& reg, uint16_t v) { reg = (reg & 0xFFFF0000) | v; }
};

}  // namespace dravik13::platform
