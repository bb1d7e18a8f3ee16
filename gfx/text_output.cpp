#include <algorithm>

#include "gfx/dos_requests.h"
#include "gfx/services.h"
#include "platform/machine.h"
#include "video/library.h"

namespace dravik13::gfx {

namespace {

// A font record: glyph width word, glyph height word, 256 glyphs of up to 16
// rows, one byte a row. The buffer has room for one word more.
constexpr uint32_t kFontRecordRows = 16;
constexpr uint32_t kFontRecordBytes = 4 + 256 * kFontRecordRows;
constexpr uint32_t kFontBufferBytes = kFontRecordBytes + 2;
constexpr uint32_t kXmsBlockBytes = 65536;
// The text and its terminating zero must fit in one segment.
constexpr size_t kLongestText = 0xFFFF;

uint32_t Linear32(platform::FarPtr at) { return uint32_t(at.segment) << 16 | at.offset; }

// A height taller than the record's rows would take the last glyphs from the
// memory after the buffer: the font is drawn no taller than its record holds.
void BoundGlyphHeight(platform::Memory& memory, platform::FarPtr record) {
  const platform::FarPtr height{record.segment, uint16_t(record.offset + 2)};
  if (int16_t(memory.Read16(height)) > int16_t(kFontRecordRows))
    memory.Write16(height, kFontRecordRows);
}

}  // namespace

void Services::PrintText(int16_t x, int16_t y, std::string_view text, int32_t foreground,
                         int32_t background, int16_t lastX) {
  DosRequests dos(machine_, in_, out_);
  const std::string_view shown = text.substr(0, std::min(text.size(), kLongestText));
  ConventionalBlock workingCopy(dos, uint32_t(shown.size()) + 1);
  if (!workingCopy.valid()) return;
  machine_.memory().Write(workingCopy.at(), shown.data(), shown.size());

  // The user font is fetched afresh every time: the library points into the
  // buffer only while this call lasts.
  std::optional<ConventionalBlock> fontBuffer;
  if (state_.UserFontLoaded != 0 && state_.XmsHandle != 0) {
    fontBuffer.emplace(dos, kFontBufferBytes);
    if (!fontBuffer->valid()) return;
    library_.XmsGet(state_.XmsHandle, Linear32(fontBuffer->at()), kFontRecordBytes, 0);
    BoundGlyphHeight(machine_.memory(), fontBuffer->at());
    library_.SetUserFont(fontBuffer->at().offset, fontBuffer->segment());
  }
  library_.DrawText(x, y, workingCopy.at().offset, workingCopy.segment(), foreground, background,
                    lastX);
}

bool Services::LoadFont(std::string_view fileName) {
  // Without the block there is nowhere to keep the font, and a move with
  // handle 0 would land in the interrupt vectors.
  if (!HaveXmsBlock()) return false;
  DosRequests dos(machine_, in_, out_);
  ConventionalBlock buffer(dos, kFontBufferBytes);
  if (!buffer.valid()) return false;
  // A file that is not there yields an all-zero font and is not created.
  if (auto handle = dos.OpenFile(fileName, kOpenForReading)) {
    dos.ReadFile(*handle, buffer.at(), uint16_t(kFontRecordBytes));
    dos.CloseFile(*handle);
  }
  library_.XmsPut(state_.XmsHandle, Linear32(buffer.at()), kFontRecordBytes, 0);
  state_.UserFontLoaded = 1;
  return true;
}

void Services::EnsureXmsBlock() {
  if (state_.XmsHandle == 0) state_.XmsHandle = library_.XmsAlloc(kXmsBlockBytes);
}

bool Services::HaveXmsBlock() {
  EnsureXmsBlock();
  return state_.XmsHandle != 0;
}

}  // namespace dravik13::gfx
