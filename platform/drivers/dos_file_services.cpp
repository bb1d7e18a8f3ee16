// The file requests of interrupt 21h: registers and memory in, DosFiles out.
#include <vector>

#include "platform/drivers/dos.h"
#include "platform/machine.h"

namespace dravik13::platform {

namespace {

// The buffer DS:DX of CX bytes lies wholly below 1 MB. Addresses past it
// (FFFF:0010 and up) count as past it, not as wrapping round to 0.
bool BufferBelow1MB(const Cpu& cpu) {
  // The sum is made in 32 bits, so it cannot wrap at 64 KB. FFFF:000F with CX = 1 ends exactly at
  // 100000h and passes; CX = 2 gives 100001h and is refused.
  return uint32_t(cpu.ds) * 16 + cpu.dx() + cpu.cx() <= Memory::kSize;
}

}  // namespace

DosResult<HostName> Dos::NameAt(const Cpu& cpu) const { return NameAt(FarPtr{cpu.ds, cpu.dx()}); }

DosResult<HostName> Dos::NameAt(FarPtr at) const {
  std::optional<std::string> name = ReadDosName(machine_->memory(), at);
  // A name that cannot be read from memory answers "path not found", so callers handle it like any
  // other failed lookup.
  if (!name) return DosError::kPathNotFound;
  return ResolveDosName(*name, config_.currentDirectory, config_.driveC, config_.currentDrive);
}

void Dos::Create(Cpu& cpu) {
  DosResult<HostName> name = NameAt(cpu);
  if (!name.ok()) return Fail(cpu, name.error);
  // An existing file is emptied, unless it is read-only. Attribute 01h in CX marks the file on
  // disk, while this handle can still write it.
  DosResult<uint16_t> handle = files_.Create(name.value, cpu.cx());
  if (!handle.ok()) return Fail(cpu, handle.error);
  cpu.set_ax(handle.value);
}

void Dos::CreateNew(Cpu& cpu) {
  DosResult<HostName> name = NameAt(cpu);
  if (!name.ok()) return Fail(cpu, name.error);
  DosResult<uint16_t> handle = files_.CreateNew(name.value, cpu.cx());
  if (!handle.ok()) return Fail(cpu, handle.error);
  cpu.set_ax(handle.value);
}

void Dos::CreateTemporary(Cpu& cpu) {
  const FarPtr at{cpu.ds, cpu.dx()};
  std::optional<std::string> folder = ReadDosName(machine_->memory(), at);
  if (!folder) return Fail(cpu, DosError::kPathNotFound);
  // An empty folder name means the current directory. Only the lookup sees the "."; the prefix
  // stays empty, so the program gets back a bare file name.
  DosResult<HostName> name =
      ResolveDosName(folder->empty() ? "." : *folder, config_.currentDirectory, config_.driveC,
                     config_.currentDrive);
  if (!name.ok()) return Fail(cpu, name.error);
  std::string prefix = *folder;
  // "C:\TMP" becomes "C:\TMP\", while "C:" stays as it is, since a backslash there would turn a
  // drive-relative name into one at the root.
  if (!prefix.empty() && prefix.back() != '\\' && prefix.back() != '/' && prefix.back() != ':')
    prefix += '\\';
  // The whole name must still be one a program can pass back.
  constexpr size_t kTemporaryNameLength = 12;
  // Checked before the file is made, so a refusal leaves nothing on the disk. The 12 characters
  // are eight digits and ".$$$".
  if (prefix.size() + kTemporaryNameLength >= kDosNameLimit)
    return Fail(cpu, DosError::kPathNotFound);
  std::string fileName;
  DosResult<uint16_t> handle = files_.CreateTemporary(name.value, cpu.cx(), fileName);
  if (!handle.ok()) return Fail(cpu, handle.error);
  const std::string whole = prefix + fileName;
  // The full name overwrites the folder name in the program's own buffer, which needs room for up
  // to 13 more bytes: a backslash and the 12 characters.
  machine_->memory().Write(at, whole.data(), whole.size());
  machine_->memory().Write8(at + uint16_t(whole.size()), 0);
  cpu.set_ax(handle.value);
}

void Dos::Commit(Cpu& cpu) {
  if (DosError error = files_.Flush(cpu.bx()); error != DosError::kNone) Fail(cpu, error);
}

void Dos::Open(Cpu& cpu) {
  uint8_t access = cpu.al() & 0x07;  // the sharing and inheritance bits are not kept
  // Modes 3 to 7 are refused before the name is looked up, so a bad mode wins over a missing file.
  if (access > 2) return Fail(cpu, DosError::kInvalidAccessCode);
  DosResult<HostName> name = NameAt(cpu);
  if (!name.ok()) return Fail(cpu, name.error);
  DosResult<uint16_t> handle = files_.Open(name.value, access);
  if (!handle.ok()) return Fail(cpu, handle.error);
  cpu.set_ax(handle.value);
}

void Dos::Close(Cpu& cpu) {
  if (DosError error = files_.Close(cpu.bx()); error != DosError::kNone) Fail(cpu, error);
}

std::span<uint8_t> Dos::TransferBytes(uint16_t count) {
  // Read and Write share this buffer, which only grows. A later, larger request may move it, so a
  // span must not be kept beyond its own request.
  if (transfer_.size() < count) transfer_.resize(count);
  return {transfer_.data(), count};
}

void Dos::Read(Cpu& cpu) {
  uint16_t handle = cpu.bx();
  if (!files_.IsOpen(handle)) return Fail(cpu, DosError::kInvalidHandle);
  if (!files_.CanRead(handle)) return Fail(cpu, DosError::kAccessDenied);
  if (!BufferBelow1MB(cpu)) return Fail(cpu, DosError::kInvalidMemoryBlock);
  std::span<uint8_t> bytes = TransferBytes(cpu.cx());
  DosResult<uint16_t> count = files_.Read(handle, bytes);
  if (!count.ok()) return Fail(cpu, count.error);
  // Only the bytes really read are copied, as the rest of the span may hold leftovers of an
  // earlier transfer. At the end of the file nothing is copied and AX is 0.
  machine_->memory().Write(FarPtr{cpu.ds, cpu.dx()}, bytes.data(), count.value);
  cpu.set_ax(count.value);
}

void Dos::Write(Cpu& cpu) {
  uint16_t handle = cpu.bx();
  if (!files_.IsOpen(handle)) return Fail(cpu, DosError::kInvalidHandle);
  if (!files_.CanWrite(handle)) return Fail(cpu, DosError::kAccessDenied);
  // A write of no bytes sets the file's length to its current position: at 100 in a 300-byte file,
  // 200 bytes go. It comes before the buffer check because DS:DX is not used.
  if (cpu.cx() == 0) {
    if (DosError error = files_.Truncate(handle); error != DosError::kNone) return Fail(cpu, error);
    cpu.set_ax(0);
    return;
  }
  if (!BufferBelow1MB(cpu)) return Fail(cpu, DosError::kInvalidMemoryBlock);
  std::span<uint8_t> bytes = TransferBytes(cpu.cx());
  machine_->memory().Read(FarPtr{cpu.ds, cpu.dx()}, bytes.data(), bytes.size());
  DosResult<uint16_t> count = files_.Write(handle, bytes);
  if (!count.ok()) return Fail(cpu, count.error);
  // A full disk is no error here: with room for 100 of 512 bytes AX is 100, and the program has to
  // compare it with CX.
  cpu.set_ax(count.value);
}

void Dos::Delete(Cpu& cpu) {
  DosResult<HostName> name = NameAt(cpu);
  if (!name.ok()) return Fail(cpu, name.error);
  if (DosError error = files_.Delete(name.value); error != DosError::kNone) Fail(cpu, error);
}

void Dos::Rename(Cpu& cpu) {
  DosResult<HostName> from = NameAt(cpu);
  if (!from.ok()) return Fail(cpu, from.error);
  // Both names are resolved before the host file is touched, so a bad new name leaves the old one
  // in place.
  DosResult<HostName> to = NameAt(FarPtr{cpu.es, cpu.di()});
  if (!to.ok()) return Fail(cpu, to.error);
  if (DosError error = files_.Rename(from.value, to.value); error != DosError::kNone)
    Fail(cpu, error);
}

void Dos::Seek(Cpu& cpu) {
  // CX holds the high half. For AL = 1 or 2 DosFiles::Seek takes the value as signed: FFFF:FFFE
  // from the end of a 100-byte file gives 98.
  uint32_t offset = uint32_t(cpu.cx()) << 16 | cpu.dx();
  DosResult<uint32_t> position = files_.Seek(cpu.bx(), cpu.al(), offset);
  if (!position.ok()) return Fail(cpu, position.error);
  cpu.set_dx(uint16_t(position.value >> 16));
  cpu.set_ax(uint16_t(position.value));
}

void Dos::Attributes(Cpu& cpu) {
  if (cpu.al() > 1) return Fail(cpu, DosError::kInvalidFunction);
  DosResult<HostName> name = NameAt(cpu);
  if (!name.ok()) return Fail(cpu, name.error);
  if (cpu.al() == 1) {
    // Only the read-only bit of CX has an effect on the host file; a folder is refused, though its
    // attributes can be read.
    if (DosError error = DosFiles::SetAttributes(name.value, cpu.cx()); error != DosError::kNone)
      Fail(cpu, error);
    return;
  }
  DosResult<uint16_t> attributes = DosFiles::Attributes(name.value);
  if (!attributes.ok()) return Fail(cpu, attributes.error);
  cpu.set_cx(attributes.value);
}

}  // namespace dravik13::platform
