#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/drivers/dos_config.h"
#include "platform/drivers/dos_error.h"
#include "platform/drivers/dos_faults.h"
#include "platform/drivers/dos_files.h"
#include "platform/drivers/dos_memory.h"
#include "platform/drivers/dos_names.h"
#include "platform/far_ptr.h"

namespace dravik13::platform {

class Machine;
struct Cpu;

// DOS (interrupt 21h): files on the host, memory, vectors, the command tail.
//
//   AH = 35h  ES:BX = the vector of interrupt AL
//   AH = 3Ch  create or empty the file DS:DX (CX = attributes): AX = handle
//   AH = 3Dh  open DS:DX, AL = access (0 read, 1 write, 2 both): AX = handle
//   AH = 3Eh  close handle BX
//   AH = 3Fh  read CX bytes from handle BX to DS:DX: AX = count read
//   AH = 40h  write CX bytes from DS:DX to handle BX: AX = count written, a
//             short count meaning a full disk; CX = 0 ends the file at the
//             current position
//   AH = 41h  delete DS:DX
//   AH = 42h  move handle BX's position to CX:DX from AL (0 start, 1
//             current, 2 end): DX:AX = the new position
//   AH = 43h  AL = 0: CX = the attributes of DS:DX; AL = 1: set them to CX
//   AH = 48h  allocate BX paragraphs: AX = segment; on failure BX = largest
//   AH = 49h  free the block at ES
//   AH = 4Ah  resize the block at ES to BX paragraphs; on failure BX = largest
//   AH = 56h  rename DS:DX to ES:DI; an existing ES:DI is not replaced (05h)
//   AH = 5Ah  create a temporary file in the folder DS:DX (empty, or ending in
//             `\`; CX = attributes): AX = handle, its name (12 characters)
//             appended to the folder at DS:DX
//   AH = 5Bh  as 3Ch, but an existing file is refused (50h)
//   AH = 62h  BX = the PSP segment
//   AH = 68h  commit handle BX: what it wrote is on the disk
//
// Failures set the carry flag with the error code in AX; success clears it.
// A read or write whose buffer would run past 1 MB is refused with 09h
// (invalid memory block address) before any byte moves. Names: dos_names.h;
// handles and the rewriting of files: dos_files.h; memory: dos_memory.h.
//
// The PSP at 0060h holds the command tail at 80h: a length byte, the
// arguments each after one blank (at most 126 characters), then CR. A tail
// that would be longer is cut there; CommandTailFits tells a launcher so
// before it starts a program on a name that would be cut.
class Dos {
 public:
  static constexpr uint16_t kPspParagraphs = 0x10;
  static constexpr size_t kCommandTailLimit = 126;

  // The tail the arguments make holds them whole.
  static bool CommandTailFits(const std::vector<std::string>& arguments);

  explicit Dos(const DosConfig& config);
  void Attach(Machine& machine);

  DosFaults& faults() { return config_.faults; }
  // The host folder that is the current drive's root.
  const std::filesystem::path& workingFolder() const { return config_.currentDirectory; }
  const DosFiles& files() const { return files_; }

 private:
  // The function table (dos.cpp): each function's service, and what it
  // settles before it is served.
  enum class Settles : uint8_t;
  struct Function;
  static const Function* FindFunction(uint8_t number);
  void Settle(Settles settles, const Cpu& cpu);
  void Serve(Cpu& cpu);
  // The request fails: carry set, the error in AX.
  static void Fail(Cpu& cpu, DosError error);
  std::span<uint8_t> TransferBytes(uint16_t count);
  void WritePsp();

  void GetVector(Cpu& cpu);
  void GetPsp(Cpu& cpu);
  void Allocate(Cpu& cpu);
  void Free(Cpu& cpu);
  void Resize(Cpu& cpu);

  void Create(Cpu& cpu);
  void CreateNew(Cpu& cpu);
  void CreateTemporary(Cpu& cpu);
  void Rename(Cpu& cpu);
  void Commit(Cpu& cpu);
  void Open(Cpu& cpu);
  void Close(Cpu& cpu);
  void Read(Cpu& cpu);
  void Write(Cpu& cpu);
  void Delete(Cpu& cpu);
  void Seek(Cpu& cpu);
  void Attributes(Cpu& cpu);
  // The host file the name at DS:DX leads to.
  DosResult<HostName> NameAt(const Cpu& cpu) const;
  DosResult<HostName> NameAt(FarPtr at) const;

  DosConfig config_;
  Machine* machine_ = nullptr;
  DosFiles files_;
  std::optional<DosMemory> memory_;
  // The bytes of one read or write between a file and the program's memory,
  // kept from call to call so a loader's thousands of row reads make no
  // allocation each.
  std::vector<uint8_t> transfer_;
};

}  // namespace dravik13::platform
