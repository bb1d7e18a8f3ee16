#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/video_card/dac.h"
#include "platform/video_card/vbe_blocks.h"
#include "platform/video_card/vbe_modes.h"
#include "platform/video_card/video_card_config.h"
#include "platform/zeroed_pages.h"

namespace dravik13::platform {

class Machine;
struct Cpu;

// The VGA/VESA card: video memory, the VBE firmware, the BIOS video services,
// the text screen, the colour table (DAC) and the status port.
//
// Memory map by mode:
//   text modes (00h-03h)  B800h-BFFFh shows the 32 KB text memory (8 pages of
//                         4 KB in 80 columns, 2 KB in 40); A000h is not
//                         decoded (reads FFh, stores are lost), as on a VGA.
//   12h, 13h              A000h shows the first 64 KB of video memory
//                         (in 12h, plane 0 only); B800h is not decoded.
//   VBE modes             A000h shows 64 KB of video memory from the window
//                         position times the granularity; B800h is not decoded.
// The text memory is the card's own and survives graphics modes.
class VideoCard {
 public:
  explicit VideoCard(const VideoCardConfig& config);
  VideoCard(const VideoCard&) = delete;
  VideoCard& operator=(const VideoCard&) = delete;
  void Attach(Machine& machine);

  // What the display shows, for the hosts.
  uint16_t mode() const { return mode_; }  // BIOS mode (00h-13h) or VBE mode number
  bool isVbeMode() const { return vbeMode_ != nullptr; }
  bool isText() const { return kind_ == Kind::Text; }
  bool isPlanar() const { return kind_ == Kind::Planar; }
  uint16_t width() const { return width_; }    // pixels; text: columns * 8
  uint16_t height() const { return height_; }  // pixels; text: rows * 16
  uint16_t columns() const { return columns_; }
  uint16_t rows() const { return rows_; }
  uint8_t bitsPerPixel() const { return bitsPerPixel_; }  // text and 12h: 4
  ColorMasks masks() const { return masks_; }
  uint16_t bytesPerLine() const { return bytesPerLine_; }
  uint32_t displayStart() const { return displayStart_; }  // byte offset into video memory
  std::span<const uint8_t> vram() const { return {vram_.data(), memoryBytes_}; }
  std::span<uint8_t> vram() { return {vram_.data(), memoryBytes_}; }
  // The displayed text page: character and attribute byte per cell, row after row.
  std::span<const uint8_t> textPage() const;
  uint8_t activePage() const { return activePage_; }
  uint8_t cursorRow() const { return cursor_[activePage_].row; }
  uint8_t cursorColumn() const { return cursor_[activePage_].column; }
  const Dac& dac() const { return dac_; }
  Dac& dac() { return dac_; }
  uint16_t windowPosition(unsigned window) const { return windowPosition_[window & 1]; }
  // Counts every change of what is displayed other than memory contents and
  // the colour table (mode, display start, line length).
  uint64_t displayGeneration() const { return displayGeneration_; }

  // The vertical retrace that bit 3 of port 3DAh shows. Counted (the
  // default): of every few reads of the port the first ones fall in the
  // retrace, and BeginFrame (at each keyboard poll) starts a new frame just
  // before its retrace, so a program that waits for the retrace once a poll
  // sees exactly one. On the host's clock: the retrace comes at the display's
  // refresh rate, and a program that keeps reading the port outside it
  // sleeps until it comes instead of spinning.
  void BeginFrame();
  void FollowHostRefresh(double refreshHz);

 private:
  enum class Kind : uint8_t { Text, Planar, Packed, DirectColor };
  struct Cursor {
    uint8_t row = 0, column = 0;
  };

  // Interrupt 10h, by group.
  void ServeVideoInterrupt(Cpu& cpu);
  void ServeVbe(Cpu& cpu);
  void ServeFont(Cpu& cpu);
  void ServePalette(Cpu& cpu);

  // BIOS mode and text services (bios_services.cpp).
  void SetBiosModeRequest(Cpu& cpu);
  bool SetBiosMode(uint8_t mode, bool clear);
  void GetMode(Cpu& cpu) const;
  void SetCursorPosition(Cpu& cpu);
  void GetCursorPosition(Cpu& cpu) const;
  void SelectPage(Cpu& cpu);
  void ScrollRequest(Cpu& cpu, bool up);
  void ReadCharacter(Cpu& cpu) const;
  void WriteCharacters(Cpu& cpu, bool withAttribute);
  void Teletype(Cpu& cpu);
  void ScrollText(uint8_t page, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right, int lines,
                  uint8_t attribute);
  std::optional<size_t> TextCellOffset(uint8_t page, unsigned row, unsigned column) const;
  uint8_t* TextCell(uint8_t page, unsigned row, unsigned column);

  // VBE services (vbe_services.cpp).
  void ControllerInfo(Cpu& cpu);
  void ModeInfo(Cpu& cpu);
  void SetVbeModeRequest(Cpu& cpu);
  void CurrentMode(Cpu& cpu) const;
  void WindowControl(Cpu& cpu);
  void ScanLineLength(Cpu& cpu);
  void DisplayStartControl(Cpu& cpu);
  ModeInfoBlock MakeModeInfo(const VbeModeSpec& mode) const;
  const VbeModeSpec* FindVbeMode(uint16_t number) const;
  bool Fits(const VbeModeSpec& mode) const;
  void ReportScanLine(Cpu& cpu) const;
  uint16_t MaxBytesPerLine() const;

  // Mode state and the memory map (video_card.cpp).
  void EnterVbeMode(const VbeModeSpec& mode, bool clear);
  void EnterMode(Kind kind, uint16_t width, uint16_t height, uint8_t bitsPerPixel,
                 uint16_t bytesPerLine);
  void MapMemory();
  void MapVesaWindow();
  uint8_t ReadStatusPort();
  bool InHostRetrace();
  void DisplayChanged() { ++displayGeneration_; }

  VideoCardConfig config_;
  uint32_t memoryBytes_;
  // The modes that fit, by number, each number's first in the list: a mode
  // search asks for one number after another.
  struct ListedMode {
    uint16_t number;
    size_t index;  // in config_.modes
  };
  std::vector<ListedMode> byNumber_;
  uint32_t granularityBytes_;
  Machine* machine_ = nullptr;
  ZeroedPages vram_;  // memoryBytes_ and a spill area (see MapVesaWindow)
  std::vector<uint8_t> textMemory_;
  Dac dac_;

  uint16_t mode_ = 0x03;
  const VbeModeSpec* vbeMode_ = nullptr;
  bool memoryKept_ = false;  // the last mode set was asked not to clear
  Kind kind_ = Kind::Text;
  uint16_t width_ = 640, height_ = 400, columns_ = 80, rows_ = 25;
  uint8_t bitsPerPixel_ = 4;
  uint8_t charHeight_ = 16;
  ColorMasks masks_{};
  uint16_t bytesPerLine_ = 160;
  uint32_t displayStart_ = 0;
  uint16_t displayStartX_ = 0, displayStartY_ = 0;
  std::array<uint16_t, 2> windowPosition_{};
  std::array<Cursor, 8> cursor_{};
  uint16_t cursorShape_ = 0x0607;
  uint8_t activePage_ = 0;
  uint32_t statusReads_ = 0;
  uint64_t displayGeneration_ = 0;
  // On the host's clock: the frame's length, and the reads in a row that
  // found no retrace.
  std::optional<std::chrono::nanoseconds> framePeriod_;
  std::chrono::steady_clock::time_point frameEpoch_;
  uint32_t readsOutsideRetrace_ = 0;
};

}  // namespace dravik13::platform
