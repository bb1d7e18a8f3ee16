/*
 * Answers a program's interrupt 21h requests. Attach sets up the memory blocks, writes the PSP and
 * installs Serve as the handler, so it has to come before any request. Serve settles pending file
 * work where the request might notice it, answers a configured failure if one is listed for AH,
 * and otherwise dispatches through a table. Handlers take their input from the Cpu registers and
 * leave their results there, while files_ and memory_ carry the state between requests.
 */
#include "platform/drivers/dos.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <utility>

#include "platform/machine.h"
#include "platform/memory_map.h"

namespace platform {

namespace {

constexpr uint8_t kVector = 0x21;

// The parts of the PSP a program may look at.
constexpr uint16_t kPspExitCall = 0x00;     // INT 20h
constexpr uint16_t kPspMemoryTop = 0x02;    // first segment past the program's memory
constexpr uint16_t kPspEnvironment = 0x2C;  // segment of the environment; 0: none
constexpr uint16_t kPspDosCall = 0x50;      // INT 21h, RETF
constexpr uint16_t kPspCommandTail = 0x80;  // length, text, CR

}  // namespace

namespace {

// Each argument gets a blank before it, the first included: {"a", "bc"} gives " a bc", 5
// characters.
std::string CommandTail(const std::vector<std::string>& arguments) {
  std::string tail;
  for (const std::string& argument : arguments) tail += " " + argument;
  return tail;
}

}  // namespace

bool Dos::CommandTailFits(const std::vector<std::string>& arguments) {
  return CommandTail(arguments).size() <= kCommandTailLimit;
}

Dos::Dos(const DosConfig& config) : config_(config), files_(config_.faults) {}

void Dos::Attach(Machine& machine) {
  machine_ = &machine;
  memory_.emplace(machine.memory(), segments::kPsp, kPspParagraphs, segments::kHeapEnd);
  memory_->Initialise();
  WritePsp();
  machine.InstallInterrupt(kVector, FarPtr{driver_segments::kDos, 0},
                           [this](Cpu& cpu) { Serve(cpu); });
}

void Dos::WritePsp() {
  Memory& memory = machine_->memory();
  FarPtr psp{segments::kPsp, 0};
  // Clears the whole 256-byte PSP first, so fields not written below read as zero; the writes must
  // stay after this loop.
  for (uint16_t i = 0; i < kPspParagraphs * 16; ++i) memory.Write8(psp + i, 0);
  // Stored low byte first, this is CD 20, the instruction INT 20h.
  memory.Write16(psp + kPspExitCall, 0x20CD);
  memory.Write16(psp + kPspMemoryTop, segments::kHeapEnd);
  memory.Write16(psp + kPspEnvironment, 0);
  memory.Write8(psp + kPspDosCall, 0xCD);
  memory.Write8(psp + kPspDosCall + 1, kVector);
  memory.Write8(psp + kPspDosCall + 2, 0xCB);

  std::string tail = CommandTail(config_.arguments);
  // With 126 characters the text fills 81h to FEh and the CR lands on FFh, the last byte of the
  // PSP; one more would push it into the program's memory.
  if (tail.size() > kCommandTailLimit) tail.resize(kCommandTailLimit);
  memory.Write8(psp + kPspCommandTail, uint8_t(tail.size()));
  memory.Write(psp + (kPspCommandTail + 1), tail.data(), tail.size());
  memory.Write8(psp + uint16_t(kPspCommandTail + 1 + tail.size()), '\r');
}

namespace {

void Fail(Cpu& cpu, DosError error) {
  cpu.set_carry(true);
  cpu.set_ax(uint16_t(error));
}

}  // namespace

// Writes held back, and the folder sync a rename owes, reach the host before
// any request that could look for them: all but those of memory, vectors and
// the PSP.
bool Dos::LooksAtFiles(const Cpu& cpu) {
  // A list of exceptions: a function code not named here, even an unknown one, counts as looking
  // at files and settles them.
  static constexpr uint8_t kNoFiles[] = {0x35, 0x48, 0x49, 0x4A, 0x62};
  return std::find(std::begin(kNoFiles), std::end(kNoFiles), cpu.ah()) == std::end(kNoFiles);
}

void Dos::Serve(Cpu& cpu) {
  using Function = void (Dos::*)(Cpu&);
  static constexpr std::pair<uint8_t, Function> kFunctions[] = {
      {0x35, &Dos::GetVector},  {0x3C, &Dos::Create},
      {0x3D, &Dos::Open},       {0x3E, &Dos::Close},
      {0x3F, &Dos::Read},       {0x40, &Dos::Write},
      {0x41, &Dos::Delete},     {0x42, &Dos::Seek},
      {0x43, &Dos::Attributes}, {0x48, &Dos::Allocate},
      {0x49, &Dos::Free},       {0x4A, &Dos::Resize},
      {0x56, &Dos::Rename},     {0x5A, &Dos::CreateTemporary},
      {0x5B, &Dos::CreateNew},  {0x62, &Dos::GetPsp},
      {0x68, &Dos::Commit},
  };
  // Handlers touch carry only to report a failure, so success depends on this clearing.
  cpu.set_carry(false);
  if (LooksAtFiles(cpu)) {
    // A non-empty write that continues the current run may join the bytes held back. A write to
    // another handle, or one with CX = 0, which truncates, needs them on the host first.
    if (!(cpu.ah() == 0x40 && cpu.cx() != 0 && files_.InRunOf(cpu.bx()))) files_.SettleWrites();
    // Rename handles the owed sync itself, so several renames into one folder can share a single
    // sync.
    if (cpu.ah() != 0x56) files_.SettleFolderSync();
  }
  if (auto fault = config_.faults.failing.find(cpu.ah()); fault != config_.faults.failing.end()) {
    // Marks the handle so that closing a rewritten file discards the new copy and keeps the old
    // file, as after a real failed write.
    if (cpu.ah() == 0x40 || cpu.ah() == 0x68) files_.MarkWriteFailed(cpu.bx());
    return Fail(cpu, fault->second);
  }
  for (const auto& [function, serve] : kFunctions)
    if (function == cpu.ah()) return (this->*serve)(cpu);
  Fail(cpu, DosError::kInvalidFunction);
}

void Dos::GetVector(Cpu& cpu) {
  FarPtr vector = machine_->InterruptVector(cpu.al());
  cpu.es = vector.segment;
  cpu.set_bx(vector.offset);
}

void Dos::GetPsp(Cpu& cpu) { cpu.set_bx(segments::kPsp); }

void Dos::Allocate(Cpu& cpu) {
  uint16_t largest = 0;
  DosResult<uint16_t> block = memory_->Allocate(cpu.bx(), largest);
  if (!block.ok()) {
    Fail(cpu, block.error);
    // BX tells the program what size it could ask for instead; other errors leave BX as it was.
    if (block.error == DosError::kInsufficientMemory) cpu.set_bx(largest);
    return;
  }
  cpu.set_ax(block.value);
}

void Dos::Free(Cpu& cpu) {
  if (DosError error = memory_->Free(cpu.es); error != DosError::kNone) Fail(cpu, error);
}

// Success leaves AX and BX untouched; as in Allocate, BX gets the largest possible size only when
// memory is short.
void Dos::Resize(Cpu& cpu) {
  uint16_t largest = 0;
  DosError error = memory_->Resize(cpu.es, cpu.bx(), largest);
  if (error == DosError::kNone) return;
  Fail(cpu, error);
  if (error == DosError::kInsufficientMemory) cpu.set_bx(largest);
}

}  // namespace platform
