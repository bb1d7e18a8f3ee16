/*
 * Carries out whole-file reads and rewrites as interrupt 21h requests on the virtual machine. One
 * block of conventional memory, obtained by the constructor, holds the names at its front and the
 * file data in the window behind them, so larger files pass through in pieces. The requests share
 * the records in_ and out_: a helper loads registers for the Call that follows, and a result has
 * to be taken from out_ before the next Call. Reads and writes close the handles they open before
 * returning.
 */
#include "editor/dos_file_access.h"

#include <algorithm>

#include "platform/drivers/dos_error.h"
#include "platform/far_ptr.h"
#include "platform/machine.h"

namespace dravik13::editor {

namespace {

constexpr uint8_t kDosVector = 0x21;

// The block: two names (a rename takes both), then the data window.
constexpr uint16_t kNameBytes = 128;
constexpr uint16_t kFirstName = 0;
constexpr uint16_t kSecondName = kNameBytes;
constexpr uint16_t kDataOffset = 2 * kNameBytes;
// A full piece of 32768 bytes fits the 16-bit count in CX, and the window's end at 0x8100 stays
// within one segment.
constexpr uint16_t kDataBytes = 0x8000;
// DOS allocates in 16-byte paragraphs; both parts are multiples of 16, so the division is exact:
// (256 + 32768) / 16 = 2064.
constexpr uint16_t kBlockParagraphs = (kDataOffset + kDataBytes) / 16;

constexpr uint16_t kStandardOutput = 1;

// The folder part of a DOS name, with its final separator; "" for none.
std::string_view FolderOf(std::string_view name) {
  // A colon ends a folder part too: "C:\ART\CAT.GFX" gives "C:\ART\" and "C:CAT.GFX" gives "C:".
  const size_t folderEnd = name.find_last_of("\\/:");
  return folderEnd == std::string_view::npos ? std::string_view() : name.substr(0, folderEnd + 1);
}

}  // namespace

std::string FailureText(FileError error) {
  if (error == FileError::kNone) return "";
  // Answered here because this code is the editor's own and means nothing to DosErrorText.
  if (error == FileError::kTooLarge) return "File too large";
  return platform::DosErrorText(uint16_t(error));
}

DosFileAccess::DosFileAccess(platform::Machine& machine) : machine_(machine) {
  in_.bx = kBlockParagraphs;
  // On failure segment_ stays 0, the mark the other methods test before they touch the block.
  if (Call(0x48) == FileError::kNone) segment_ = out_.ax;
}

DosFileAccess::~DosFileAccess() {
  if (segment_ == 0) return;
  in_.es = segment_;
  Call(0x49);
}

FileError DosFileAccess::Call(uint8_t function) {
  // Only AH is replaced. AL keeps what the caller put there, which is how Open passes its access
  // mode and Length the origin of its seek.
  in_.ax = platform::Word(function, platform::Low(in_.ax));
  machine_.Interrupt(kDosVector, in_, out_);
  if (!(out_.flags & platform::kCarryFlag)) return FileError::kNone;
  // Carry with a zero code would otherwise read as kNone, a success.
  return FileError(out_.ax == 0 ? uint16_t(FileError::kGeneralFailure) : out_.ax);
}

bool DosFileAccess::PutName(std::string_view name, uint16_t offset) {
  // The comparison leaves room for the terminating zero, so the longest name taken has 127
  // characters.
  if (segment_ == 0 || name.size() >= kNameBytes) return false;
  platform::Memory& memory = machine_.memory();
  memory.Write(platform::FarPtr{segment_, offset}, name.data(), name.size());
  memory.Write8(platform::FarPtr{segment_, uint16_t(offset + name.size())}, 0);
  in_.ds = segment_;
  in_.dx = offset;
  return true;
}

FileResult<uint16_t> DosFileAccess::Open(std::string_view name) {
  // Tested ahead of PutName, whose plain false could not tell missing memory from a name that is
  // too long.
  if (segment_ == 0) return {0, FileError::kInsufficientMemory};
  if (!PutName(name, kFirstName)) return {0, FileError::kPathNotFound};
  in_.ax = 0x3D00;  // for reading
  if (FileError error = Call(0x3D); error != FileError::kNone) return {0, error};
  return {out_.ax, FileError::kNone};
}

FileResult<uint16_t> DosFileAccess::Create(std::string_view name) {
  if (segment_ == 0) return {0, FileError::kInsufficientMemory};
  if (!PutName(name, kFirstName)) return {0, FileError::kPathNotFound};
  in_.ax = 0x3C00;
  in_.cx = 0;  // normal attributes
  if (FileError error = Call(0x3C); error != FileError::kNone) return {0, error};
  return {out_.ax, FileError::kNone};
}

FileError DosFileAccess::Close(uint16_t handle) {
  in_.bx = handle;
  return Call(0x3E);
}

FileError DosFileAccess::Delete(std::string_view name) {
  if (!PutName(name, kFirstName)) return FileError::kPathNotFound;
  return Call(0x41);
}

FileResult<uint32_t> DosFileAccess::Length(std::string_view name) {
  FileResult<uint16_t> handle = Open(name);
  if (!handle.ok()) return {0, handle.error};
  in_.bx = handle.value;
  in_.cx = in_.dx = 0;
  in_.ax = 0x4202;  // to the end, from the end
  FileError error = Call(0x42);
  // A seek of zero bytes from the end answers the position in DX:AX, which is the size: DX = 1 and
  // AX = 2 make 65538. It is taken before Close, which overwrites out_.
  const uint32_t length = uint32_t(out_.dx) << 16 | out_.ax;
  Close(handle.value);
  if (error != FileError::kNone) return {0, error};
  return {length, FileError::kNone};
}

FileResult<std::string> DosFileAccess::ReadAll(std::string_view name, size_t limit) {
  return Read(name, limit, true);
}

FileResult<std::string> DosFileAccess::ReadStart(std::string_view name, size_t limit) {
  return Read(name, limit, false);
}

FileResult<std::string> DosFileAccess::Read(std::string_view name, size_t limit,
                                            bool refuseLonger) {
  FileResult<uint16_t> handle = Open(name);
  if (!handle.ok()) return {{}, handle.error};
  FileResult<std::string> result;
  std::string chunk(kDataBytes, '\0');
  for (;;) {
    // One byte past the limit tells a longer file from one that just fits.
    const size_t wanted = std::min<size_t>(kDataBytes, limit + 1 - result.value.size());
    in_.bx = handle.value;
    in_.cx = uint16_t(wanted);
    in_.ds = segment_;
    in_.dx = kDataOffset;
    if (FileError error = Call(0x3F); error != FileError::kNone) {
      result.error = error;
      break;
    }
    // Never more than was asked for, so the copy stays inside chunk.
    const uint16_t got = std::min<uint16_t>(out_.ax, uint16_t(wanted));
    machine_.memory().Read(platform::FarPtr{segment_, kDataOffset}, chunk.data(), got);
    result.value.append(chunk.data(), got);
    // With a limit of 100 the first request is for 101 bytes. A file of exactly 100 gives 100,
    // then 0 on the next request, and is accepted; a longer one gives 101 and is cut back to 100.
    if (result.value.size() > limit) {
      result.value.resize(limit);
      if (refuseLonger) result.error = FileError::kTooLarge;
      break;
    }
    // Only a zero count ends the file; after a short read the loop asks again.
    if (got == 0) break;
  }
  Close(handle.value);
  // A failed read hands back no partial data, including the trimmed start of a file that was
  // refused as too long.
  if (!result.ok()) result.value.clear();
  return result;
}

FileResult<uint16_t> DosFileAccess::CreateScratchBeside(std::string_view name,
                                                        std::string& scratch) {
  if (segment_ == 0) return {0, FileError::kInsufficientMemory};
  // DOS appends the name it makes up to the folder in this same buffer, so the loop below reads
  // the complete name back from there.
  if (!PutName(FolderOf(name), kFirstName)) return {0, FileError::kPathNotFound};
  in_.ax = 0x5A00;
  in_.cx = 0;  // normal attributes
  if (FileError error = Call(0x5A); error != FileError::kNone) return {0, error};
  const uint16_t handle = out_.ax;
  scratch.clear();
  platform::Memory& memory = machine_.memory();
  for (uint16_t i = 0; i < kNameBytes; ++i) {
    const char c = char(memory.Read8(platform::FarPtr{segment_, uint16_t(kFirstName + i)}));
    if (c == '\0') break;
    scratch += c;
  }
  return {handle, FileError::kNone};
}

FileError DosFileAccess::Replace(std::string_view name, std::string_view bytes) {
  std::string scratch;
  if (FileError error = WriteScratch(name, bytes, scratch); error != FileError::kNone) {
    // The name is filled in only once the file exists, so a failed creation leaves nothing to
    // delete.
    if (!scratch.empty()) Delete(scratch);
    return error;
  }
  if (!Length(name).ok()) {
    const FileError error = Rename(scratch, name);
    if (error != FileError::kNone) Delete(scratch);
    return error;
  }
  // DOS renames over no file, so an existing file is rewritten instead. The
  // whole copy written first showed that the folder takes new files and the
  // disk holds the picture; it goes before the rewrite so that the rewrite,
  // which the DOS beneath keeps apart from the old file until its close, has
  // that room.
  Delete(scratch);
  return WriteWhole(name, bytes);
}

FileError DosFileAccess::WriteScratch(std::string_view name, std::string_view bytes,
                                      std::string& scratch) {
  return WriteAndClose(CreateScratchBeside(name, scratch), bytes);
}

void DosFileAccess::Say(std::string_view text) {
  // Goes through WriteAll alone, which neither flushes nor closes, so standard output stays open.
  // WriteAll does not test the block itself, hence the check here.
  if (segment_ != 0) WriteAll(kStandardOutput, text);
}

FileError DosFileAccess::WriteWhole(std::string_view name, std::string_view bytes) {
  return WriteAndClose(Create(name), bytes);
}

FileError DosFileAccess::WriteAndClose(FileResult<uint16_t> handle, std::string_view bytes) {
  if (!handle.ok()) return handle.error;
  const FileError error = WriteAndFlush(handle.value, bytes);
  // Closed even after a failed write, so the handle is not lost. The first error is the one
  // reported, but a failing close alone also counts as a failed write.
  const FileError closed = Close(handle.value);
  return error != FileError::kNone ? error : closed;
}

FileError DosFileAccess::WriteAll(uint16_t handle, std::string_view bytes) {
  // 70000 bytes go out as 32768, 32768 and 4464. Empty input makes no request at all.
  for (size_t done = 0; done < bytes.size();) {
    const uint16_t count = uint16_t(std::min<size_t>(kDataBytes, bytes.size() - done));
    machine_.memory().Write(platform::FarPtr{segment_, kDataOffset}, bytes.data() + done, count);
    in_.bx = handle;
    in_.cx = count;
    in_.ds = segment_;
    in_.dx = kDataOffset;
    if (FileError error = Call(0x40); error != FileError::kNone) return error;
    if (out_.ax < count) return FileError::kDiskFull;
    done += count;
  }
  return FileError::kNone;
}

FileError DosFileAccess::WriteAndFlush(uint16_t handle, std::string_view bytes) {
  if (FileError error = WriteAll(handle, bytes); error != FileError::kNone) return error;
  // Flushed before it counts as written; a DOS without the commit request
  // still writes everything out at the close.
  in_.bx = handle;
  FileError committed = Call(0x68);
  return committed == FileError::kInvalidFunction ? FileError::kNone : committed;
}

FileError DosFileAccess::Rename(std::string_view from, std::string_view to) {
  // The old name goes last because PutName leaves DS:DX on the name it just stored, and DOS
  // expects the old name there and the new one in ES:DI.
  if (!PutName(to, kSecondName) || !PutName(from, kFirstName)) return FileError::kPathNotFound;
  in_.es = segment_;
  in_.di = kSecondName;
  return Call(0x56);
}

}  // namespace dravik13::editor
