#include "platform/drivers/dos.h"

#include <string>

#include "platform/machine.h"
#include "platform/memory_map.h"

namespace dravik13::platform {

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

void Dos::Fail(Cpu& cpu, DosError error) {
  cpu.set_carry(true);
  cpu.set_ax(uint16_t(error));
}

// What a request settles before it is served: the writes held back and the
// folder sync a rename owes reach the host before any request that could look
// for them.
enum class Dos::Settles : uint8_t {
  kNothing,       // memory, vectors and the PSP: no file is looked at
  kAll,           // the held writes, then the folder sync
  kAllButTheRun,  // a write: as kAll, but a write that goes on with the run
                  // of writes of its handle leaves that run held
  kHeldWrites,    // a rename: the held writes; names moved one after another
                  // in one folder share one folder sync
};

struct Dos::Function {
  uint8_t number;  // AH
  void (Dos::*serve)(Cpu&);
  Settles settles;
};

const Dos::Function* Dos::FindFunction(uint8_t number) {
  static constexpr Function kFunctions[] = {
      {0x35, &Dos::GetVector, Settles::kNothing}, {0x3C, &Dos::Create, Settles::kAll},
      {0x3D, &Dos::Open, Settles::kAll},          {0x3E, &Dos::Close, Settles::kAll},
      {0x3F, &Dos::Read, Settles::kAll},          {0x40, &Dos::Write, Settles::kAllButTheRun},
      {0x41, &Dos::Delete, Settles::kAll},        {0x42, &Dos::Seek, Settles::kAll},
      {0x43, &Dos::Attributes, Settles::kAll},    {0x48, &Dos::Allocate, Settles::kNothing},
      {0x49, &Dos::Free, Settles::kNothing},      {0x4A, &Dos::Resize, Settles::kNothing},
      {0x56, &Dos::Rename, Settles::kHeldWrites}, {0x5A, &Dos::CreateTemporary, Settles::kAll},
      {0x5B, &Dos::CreateNew, Settles::kAll},     {0x62, &Dos::GetPsp, Settles::kNothing},
      {0x68, &Dos::Commit, Settles::kAll},
  };
  for (const Function& function : kFunctions)
    if (function.number == number) return &function;
  return nullptr;
}

void Dos::Settle(Settles settles, const Cpu& cpu) {
  if (settles == Settles::kNothing) return;
  // A write of no bytes truncates: it ends the run.
  const bool runGoesOn =
      settles == Settles::kAllButTheRun && cpu.cx() != 0 && files_.InRunOf(cpu.bx());
  if (!runGoesOn) files_.SettleWrites();
  if (settles != Settles::kHeldWrites) files_.SettleFolderSync();
}

void Dos::Serve(Cpu& cpu) {
  cpu.set_carry(false);
  const Function* function = FindFunction(cpu.ah());
  // A function DOS does not know settles everything before it is refused.
  Settle(function ? function->settles : Settles::kAll, cpu);
  if (auto fault = config_.faults.failing.find(cpu.ah()); fault != config_.faults.failing.end()) {
    if (cpu.ah() == 0x40 || cpu.ah() == 0x68) files_.MarkWriteFailed(cpu.bx());
    return Fail(cpu, fault->second);
  }
  if (!function) return Fail(cpu, DosError::kInvalidFunction);
  (this->*function->serve)(cpu);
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

}  // namespace dravik13::platform
