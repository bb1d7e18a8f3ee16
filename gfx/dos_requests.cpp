/*
 * Performs DOS memory and file requests by filling one shared input register record, raising
 * interrupt 21h and reading the shared output record. Names have to lie in the machine's memory,
 * so they are first copied into a ConventionalBlock, which allocates and frees itself through the
 * same DosRequests. Making or dropping a block therefore overwrites both records: blocks come
 * first, then the registers, and results are copied out before a block is released.
 */
#include "gfx/dos_requests.h"

#include <algorithm>
#include <functional>

#include "platform/machine.h"

namespace dravik13::gfx {

namespace {

constexpr uint8_t kDosVector = 0x21;
// Blocks are limited to one segment, so every offset inside one stays valid.
constexpr uint32_t kLargestBlock = 0x10000;

}  // namespace

bool DosRequests::Call() {
  machine_.Interrupt(kDosVector, in_, out_);
  // Success leaves lastError_ alone, so the code of a refused request survives the successful
  // freeing of its name block.
  if (!(out_.flags & platform::kCarryFlag)) return true;
  lastError_ = out_.ax;
  return false;
}

std::optional<uint16_t> DosRequests::AllocateParagraphs(uint16_t paragraphs) {
  in_.ax = 0x4800;
  in_.bx = paragraphs;
  if (!Call()) return std::nullopt;
  return out_.ax;
}

void DosRequests::FreeBlock(uint16_t segment) {
  in_.ax = 0x4900;
  in_.es = segment;
  Call();
}

// Function 3Ch cuts an existing file of this name to zero length.
std::optional<uint16_t> DosRequests::CreateFile(std::string_view name) {
  const auto answer = CallWithName(name, [](platform::RegisterRecord& in) {
    in.ax = 0x3C00;
    in.cx = 0;  // normal attributes
  });
  if (!answer) return std::nullopt;
  return answer->ax;
}

std::optional<uint16_t> DosRequests::CreateTemporaryFile(std::string_view beside,
                                                         std::string& name) {
  // The separator stays with the folder: "C:/PICS/A.GIF" gives the 8 characters "C:/PICS/" and a
  // block of 8 + 14 = 22 bytes. Without a separator the folder is empty, which DOS takes as the
  // current directory.
  const size_t folderEnd = beside.find_last_of("\\/:");
  const std::string_view folder =
      folderEnd == std::string_view::npos ? std::string_view() : beside.substr(0, folderEnd + 1);
  // Room for the folder, the separator DOS may add, the name it makes and the zero.
  constexpr uint32_t kMadeName = 14;
  ConventionalBlock block(*this, uint32_t(folder.size()) + kMadeName);
  if (!block.valid()) return std::nullopt;
  // The terminating zero is not written, as the block is already zero-filled.
  machine_.memory().Write(block.at(), folder.data(), folder.size());
  in_.ax = 0x5A00;
  in_.cx = 0;  // normal attributes
  in_.ds = block.segment();
  in_.dx = 0;
  if (!Call()) return std::nullopt;
  const uint16_t handle = out_.ax;
  name.clear();
  // DOS appends the name it made to the folder text in place, so the whole path is read back from
  // the block's start.
  for (uint16_t i = 0; i < block.size(); ++i) {
    const char c = char(machine_.memory().Read8(block.at(i)));
    if (c == '\0') break;
    name += c;
  }
  return handle;
}

std::optional<uint16_t> DosRequests::OpenFile(std::string_view name, uint8_t accessMode) {
  const auto answer = CallWithName(name, [accessMode](platform::RegisterRecord& in) {
    in.ax = platform::Word(0x3D, accessMode);
  });
  if (!answer) return std::nullopt;
  return answer->ax;
}

bool DosRequests::CloseFile(uint16_t handle) {
  in_.ax = 0x3E00;
  in_.bx = handle;
  return Call();
}

std::optional<uint16_t> DosRequests::ReadFile(uint16_t handle, platform::FarPtr buffer,
                                              uint16_t count) {
  return Transfer(0x3F, handle, buffer, count);
}

std::optional<uint16_t> DosRequests::WriteFile(uint16_t handle, platform::FarPtr buffer,
                                               uint16_t count) {
  return Transfer(0x40, handle, buffer, count);
}

bool DosRequests::DeleteFile(std::string_view name) {
  return CallWithName(name, [](platform::RegisterRecord& in) { in.ax = 0x4100; }).has_value();
}

bool DosRequests::RenameFile(std::string_view from, std::string_view to) {
  ConventionalBlock oldName(*this, uint32_t(from.size()) + 1);
  ConventionalBlock newName(*this, uint32_t(to.size()) + 1);
  // If only one block was obtained, its destructor still gives it back.
  if (!oldName.valid() || !newName.valid()) return false;
  machine_.memory().Write(oldName.at(), from.data(), from.size());
  machine_.memory().Write(newName.at(), to.data(), to.size());
  in_.ax = 0x5600;
  in_.ds = oldName.segment();
  in_.dx = 0;
  in_.es = newName.segment();
  in_.di = 0;
  return Call();
}

std::optional<uint16_t> DosRequests::FileAttributes(std::string_view name) {
  const auto answer = CallWithName(name, [](platform::RegisterRecord& in) { in.ax = 0x4300; });
  if (!answer) return std::nullopt;
  return answer->cx;
}

// The answer is the number of bytes moved, which can be below count without a refusal, such as 0
// when reading at the end of the file.
std::optional<uint16_t> DosRequests::Transfer(uint8_t function, uint16_t handle,
                                              platform::FarPtr buffer, uint16_t count) {
  in_.ax = platform::Word(function, 0x00);
  in_.bx = handle;
  in_.cx = count;
  in_.ds = buffer.segment;
  in_.dx = buffer.offset;
  if (!Call()) return std::nullopt;
  return out_.ax;
}

std::optional<platform::RegisterRecord> DosRequests::CallWithName(
    std::string_view name, const std::function<void(platform::RegisterRecord&)>& setRegisters) {
  ConventionalBlock text(*this, uint32_t(name.size()) + 1);
  if (!text.valid()) return std::nullopt;
  machine_.memory().Write(text.at(), name.data(), name.size());
  // Set only now, because allocating the block used AX and BX for its own request.
  setRegisters(in_);
  in_.ds = text.segment();
  in_.dx = 0;
  if (!Call()) return std::nullopt;
  // Taken before the block is given back, which is a request of its own.
  return out_;
}

std::optional<uint32_t> DosRequests::Seek(uint16_t handle, uint8_t origin, uint32_t offset) {
  in_.ax = platform::Word(0x42, origin);
  in_.bx = handle;
  // The high half goes in CX and the low half in DX: 0x12345 becomes 1 and 0x2345.
  in_.cx = uint16_t(offset >> 16);
  in_.dx = uint16_t(offset);
  if (!Call()) return std::nullopt;
  return uint32_t(out_.dx) << 16 | out_.ax;
}

ConventionalBlock::ConventionalBlock(DosRequests& dos, uint32_t bytes, bool zeroFilled)
    : dos_(dos), size_(bytes) {
  // Such a size leaves the block invalid without asking DOS, so lastError_ does not change.
  if (bytes == 0 || bytes > kLargestBlock) return;
  // Rounded up to 16-byte paragraphs: 100 bytes take 7, and the largest block takes 4096.
  segment_ = dos_.AllocateParagraphs(uint16_t((bytes + 15) / 16));
  if (!segment_ || !zeroFilled) return;
  static constexpr uint8_t kZeros[1024] = {};
  // 2500 bytes are cleared as 1024, 1024 and 452. The last piece of the largest block starts at
  // 64512, so the offset fits 16 bits.
  for (uint32_t done = 0; done < bytes; done += sizeof kZeros)
    dos_.machine().memory().Write(at(uint16_t(done)), kZeros,
                                  std::min<size_t>(sizeof kZeros, bytes - done));
}

// The DosRequests must outlive the block, as it is used here once more.
ConventionalBlock::~ConventionalBlock() {
  if (segment_) dos_.FreeBlock(*segment_);
}

}  // namespace dravik13::gfx
