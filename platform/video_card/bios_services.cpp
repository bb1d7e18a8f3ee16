// The BIOS video services of interrupt 10h: mode set, the text screen and its
// cursor, the font pointers and the colour-table services.
#include <algorithm>
#include <cassert>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/machine.h"
#include "platform/video_card/video_card.h"
#include "platform/video_card/video_rom.h"

namespace dravik13::platform {

namespace {

constexpr uint8_t kKeepMemoryFlag = 0x80;  // AL bit 7 of the mode set
constexpr uint8_t kBlankAttribute = 0x07;  // light grey on black
constexpr uint8_t kTextRows = 25;
constexpr unsigned kTextPages = 8;
constexpr uint8_t kNoBiosMode = 0xFF;  // what 0Fh reports while a VBE mode is set

unsigned TextPageBytes(uint16_t columns) { return columns == 40 ? 0x800 : 0x1000; }

// Every cell a blank in the standard attribute: one cell written, then the
// written part copied onto the rest, doubling each time.
void BlankCells(std::vector<uint8_t>& cells) {
  assert(cells.size() % 2 == 0);
  if (cells.empty()) return;
  cells[0] = ' ';
  cells[1] = kBlankAttribute;
  for (size_t done = 2; done < cells.size(); done *= 2)
    std::memcpy(cells.data() + done, cells.data(), std::min(done, cells.size() - done));
}

}  // namespace

void VideoCard::SetBiosModeRequest(Cpu& cpu) {
  SetBiosMode(cpu.al() & ~kKeepMemoryFlag, !(cpu.al() & kKeepMemoryFlag));
}

// Modes 00h-03h are the colour text modes (00h and 01h 40 columns, 02h and 03h
// 80), 12h the 640x480 16-colour planar mode, 13h 320x200 with 256 colours.
// Any other mode number is ignored.
bool VideoCard::SetBiosMode(uint8_t mode, bool clear) {
  switch (mode) {
    case 0x00:
    case 0x01:
    case 0x02:
    case 0x03: {
      uint16_t columns = mode < 0x02 ? 40 : 80;
      EnterMode(Kind::Text, uint16_t(columns * 8), kTextRows * 16, 4, uint16_t(columns * 2));
      columns_ = columns;
      rows_ = kTextRows;
      charHeight_ = 16;
      cursor_ = {};
      activePage_ = 0;
      cursorShape_ = 0x0607;
      if (clear) BlankCells(textMemory_);
      break;
    }
    case 0x12:
    case 0x13: {
      bool planar = mode == 0x12;
      EnterMode(planar ? Kind::Planar : Kind::Packed, planar ? 640 : 320, planar ? 480 : 200,
                planar ? 4 : 8, planar ? 80 : 320);
      charHeight_ = planar ? 16 : 8;
      columns_ = width_ / 8;
      rows_ = uint16_t(height_ / charHeight_);
      cursor_ = {};
      activePage_ = 0;
      if (clear) vram_.Clear(0, 256 << 10);
      break;
    }
    default:
      return false;
  }
  mode_ = mode;
  vbeMode_ = nullptr;
  memoryKept_ = !clear;
  MapMemory();
  return true;
}

void VideoCard::GetMode(Cpu& cpu) const {
  cpu.set_al(vbeMode_ ? kNoBiosMode : uint8_t(mode_));
  cpu.set_ah(uint8_t(columns_));
  cpu.set_bh(activePage_);
}

void VideoCard::SetCursorPosition(Cpu& cpu) {
  if (cpu.bh() >= kTextPages) return;
  cursor_[cpu.bh()] = {cpu.dh(), cpu.dl()};
}

void VideoCard::GetCursorPosition(Cpu& cpu) const {
  const Cursor& cursor = cursor_[cpu.bh() % kTextPages];
  cpu.set_dh(cursor.row);
  cpu.set_dl(cursor.column);
  cpu.set_cx(cursorShape_);
}

void VideoCard::SelectPage(Cpu& cpu) {
  if (kind_ != Kind::Text || cpu.al() >= kTextPages) return;
  activePage_ = cpu.al();
  DisplayChanged();
}

// The cell at (row, column) of a text page, or nullptr when that lies off the
// screen: cursor positions are stored as given, so every use is checked here.
std::optional<size_t> VideoCard::TextCellOffset(uint8_t page, unsigned row, unsigned column) const {
  if (kind_ != Kind::Text || page >= kTextPages || row >= rows_ || column >= columns_)
    return std::nullopt;
  return page * TextPageBytes(columns_) + (row * columns_ + column) * 2;
}

uint8_t* VideoCard::TextCell(uint8_t page, unsigned row, unsigned column) {
  auto at = TextCellOffset(page, row, column);
  return at ? textMemory_.data() + *at : nullptr;
}

void VideoCard::ScrollText(uint8_t page, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right,
                           int lines, uint8_t attribute) {
  bottom = uint8_t(std::min<int>(bottom, rows_ - 1));
  right = uint8_t(std::min<int>(right, columns_ - 1));
  if (kind_ != Kind::Text || top > bottom || left > right) return;
  int height = bottom - top + 1;
  if (lines == 0 || lines >= height || -lines >= height) lines = height;  // clear the window
  bool up = lines > 0;
  int count = up ? lines : -lines;
  for (int i = 0; i < height; ++i) {
    int row = up ? top + i : bottom - i;
    int from = up ? row + count : row - count;
    bool blank = up ? from > bottom : from < top;
    for (unsigned column = left; column <= right; ++column) {
      uint8_t* to = TextCell(page, unsigned(row), column);
      if (blank) {
        to[0] = ' ';
        to[1] = attribute;
      } else {
        const uint8_t* source = TextCell(page, unsigned(from), column);
        to[0] = source[0];
        to[1] = source[1];
      }
    }
  }
}

// 06h (up) and 07h (down): AL lines (0 clears), BH the attribute of the new
// lines, CH/CL the top-left and DH/DL the bottom-right corner.
void VideoCard::ScrollRequest(Cpu& cpu, bool up) {
  int lines = cpu.al() ? (up ? cpu.al() : -int(cpu.al())) : 0;
  ScrollText(activePage_, cpu.ch(), cpu.cl(), cpu.dh(), cpu.dl(), lines, cpu.bh());
}

void VideoCard::ReadCharacter(Cpu& cpu) const {
  uint8_t page = cpu.bh() % kTextPages;
  const Cursor& cursor = cursor_[page];
  auto at = TextCellOffset(page, cursor.row, cursor.column);
  cpu.set_al(at ? textMemory_[*at] : 0);
  cpu.set_ah(at ? textMemory_[*at + 1] : 0);
}

// 09h and 0Ah: CX copies of AL from the cursor on (along the row and into the
// following rows, up to the end of the page); the cursor does not move.
void VideoCard::WriteCharacters(Cpu& cpu, bool withAttribute) {
  if (cpu.bh() >= kTextPages) return;
  const Cursor& cursor = cursor_[cpu.bh()];
  unsigned row = cursor.row, column = cursor.column;
  for (unsigned n = 0; n < cpu.cx(); ++n) {
    uint8_t* cell = TextCell(cpu.bh(), row, column);
    if (!cell) return;
    cell[0] = cpu.al();
    if (withAttribute) cell[1] = cpu.bl();
    if (++column == columns_) column = 0, ++row;
  }
}

// 0Eh: AL is written at the cursor of the active page, which moves on; CR,
// LF, BS and BEL act as on a terminal, and a line feed on the last row
// scrolls the screen up with the attribute found at the cursor. In graphics
// modes the cursor moves the same way but nothing is drawn.
void VideoCard::Teletype(Cpu& cpu) {
  Cursor& cursor = cursor_[activePage_];
  unsigned row = cursor.row, column = cursor.column;
  switch (cpu.al()) {
    case 0x07:  // bell: the card has no speaker
      return;
    case 0x08:
      if (column > 0) --column;
      break;
    case 0x0D:
      column = 0;
      break;
    case 0x0A:
      ++row;
      break;
    default:
      if (uint8_t* cell = TextCell(activePage_, row, column)) cell[0] = cpu.al();
      if (++column >= columns_) column = 0, ++row;
      break;
  }
  if (row >= rows_) {
    row = rows_ - 1u;
    const uint8_t* cell = TextCell(activePage_, row, std::min<unsigned>(column, columns_ - 1u));
    ScrollText(activePage_, 0, 0, uint8_t(rows_ - 1), uint8_t(columns_ - 1), 1,
               cell ? cell[1] : kBlankAttribute);
  }
  cursor = {uint8_t(row), uint8_t(std::min<unsigned>(column, 0xFF))};
}

// 1130h: ES:BP = a font of the video ROM by BH; CX = the current character
// height, DL = the screen's rows minus one. 00h and 01h give what the font
// vectors 1Fh and 43h hold; 05h and 07h the 9-pixel alternates, which this card
// keeps empty.
void VideoCard::ServeFont(Cpu& cpu) {
  if (cpu.al() != 0x30) return;
  FarPtr font;
  switch (cpu.bh()) {
    case 0x00:
      font = machine_->InterruptVector(0x1F);
      break;
    case 0x01:
      font = machine_->InterruptVector(0x43);
      break;
    case 0x02:
      font = video_rom::At(video_rom::kFont8x14);
      break;
    case 0x03:
      font = video_rom::At(video_rom::kFont8x8);
      break;
    case 0x04:
      font = video_rom::At(video_rom::kFont8x8Upper);
      break;
    case 0x05:
    case 0x07:
      font = video_rom::At(video_rom::kAlternateGlyphs);
      break;
    case 0x06:
      font = video_rom::At(video_rom::kFont8x16);
      break;
    default:
      return;
  }
  cpu.es = font.segment;
  cpu.set_bp(font.offset);
  cpu.set_cx(charHeight_);
  cpu.set_dl(uint8_t(rows_ - 1));
}

// 10h: the colour-table services. 1010h sets entry BX to DH, CH, CL (red,
// green, blue); 1012h sets CX entries from BX on from the table at ES:DX;
// 1015h reads entry BX into DH, CH, CL; 1017h reads CX entries from BX on
// into ES:DX. Runs stop at entry 255.
void VideoCard::ServePalette(Cpu& cpu) {
  Memory& memory = machine_->memory();
  unsigned first = cpu.bx() & 0xFF;
  unsigned count = std::min<unsigned>(cpu.cx(), 256 - first);
  FarPtr table{cpu.es, cpu.dx()};
  switch (cpu.al()) {
    case 0x10:
      dac_.SetEntry(uint8_t(first), {cpu.dh(), cpu.ch(), cpu.cl()});
      return;
    case 0x12:
      for (unsigned i = 0; i < count; ++i) {
        FarPtr entry = table + uint16_t(3 * i);
        dac_.SetEntry(uint8_t(first + i),
                      {memory.Read8(entry), memory.Read8(entry + 1), memory.Read8(entry + 2)});
      }
      return;
    case 0x15: {
      DacColor color = dac_.table()[first];
      cpu.set_dh(color.red);
      cpu.set_ch(color.green);
      cpu.set_cl(color.blue);
      return;
    }
    case 0x17:
      for (unsigned i = 0; i < count; ++i) {
        DacColor color = dac_.table()[first + i];
        FarPtr entry = table + uint16_t(3 * i);
        memory.Write8(entry, color.red);
        memory.Write8(entry + 1, color.green);
        memory.Write8(entry + 2, color.blue);
      }
      return;
    default:
      return;
  }
}

}  // namespace dravik13::platform
