#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/far_ptr.h"
#include "platform/registers.h"
#include "platform/result.h"
#include "video/color.h"

namespace dravik13::platform {
class Machine;
}

namespace dravik13::video {

class BankWindow;
class BlockBytes;
struct LineWalk;
struct SurfaceState;

// The low-level drawing layer: one current surface (the screen through the VESA
// window, or an EMS block through the page frame), fills, sprites and rows, the
// software mouse pointer, text, and extended-memory storage. Every argument is
// taken by value; coordinates are 16-bit signed; drawing clips silently.
class Library {
 public:
  explicit Library(platform::Machine& machine);
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // The plain reference versions in place of every fast path (reference_*.cpp):
  // what DRAVIK13_REFERENCE=1 at start chooses for every library, and what a
  // test sets to draw the same calls both ways.
  void UseReferencePaths(bool on) { referencePaths_ = on; }
  bool UsesReferencePaths() const { return referencePaths_; }

  // The library's record of state, for its own units and tests: defined in
  // surface_state.h, beside the record.
  inline SurfaceState& state();
  inline const SurfaceState& state() const;
  platform::Machine& machine() { return machine_; }
  // The far address the mouse driver is given for MouseHandler; shutting the
  // graphics down asks the driver to call it for no events.
  platform::FarPtr MouseHandlerEntry() const { return mouseHandlerEntry_; }

  // --- Display surface.
  int16_t DetectVesa();             // -1 when a VESA BIOS answered, else 0
  uint32_t GetVideoMemory() const;  // bytes of video memory, once DetectVesa has run
  void SetPixelSize(int16_t code);  // 0: 8 bits, 1: 15, 2: 16, 3: 32; others are ignored
  // Sets the VBE mode (or 13h) unless it is already set, and makes its screen
  // the current surface, the mouse handler installed; gfx::Services does this.
  void InitMode(uint16_t mode);
  // The current surface's bytes per line, width and height in pixels (an EMS
  // surface's own while one is current; the logical screen's otherwise).
  uint16_t GetBytesPerLine() const;
  uint16_t GetScreenWidth() const;
  uint16_t GetScreenHeight() const;
  // The pages beyond the first that video memory holds: 0 means one page
  // only; pages are numbered 0 to GetPageCount().
  uint16_t GetPageCount() const;
  int16_t GetDrawPage() const;
  // Makes the screen current again, drawing on the page (clamped to 0 ..
  // GetPageCount()); a page whose lines would pass line 65535 is refused
  // with no change.
  void SetDrawPage(int16_t page);
  // Makes width x height pixels of the EMS block `handle` the drawing surface.
  void SetEmsSurface(uint16_t handle, int16_t width, int16_t height);
  void PutPixel(int16_t x, int16_t y, Color colour);
  // Pixels (x, y), (x, y + 1), ... in the given colours, top to bottom, each
  // stored as PutPixel stores it.
  void PutPixelColumn(int16_t x, int16_t y, const Color* colours, uint16_t count);
  int32_t GetPixel(int16_t x, int16_t y);  // the colour as PutPixel takes it; -1 outside

  // --- The colour table (DAC, 6 bits a component) and true colours.
  struct DacColor {
    uint8_t red = 0, green = 0, blue = 0;  // 0..63
    friend bool operator==(DacColor, DacColor) = default;
  };
  DacColor GetColorEntry(uint8_t index);
  void SetColorEntry(uint8_t index, DacColor colour);  // components above 63 keep their low 6 bits
  // The colour value that shows 8-bit red, green and blue best in the current
  // pixel format: the nearest colour-table entry's index in 8-bit modes, the
  // components cut to their fields' widths in 15 and 16 bits, 00RRGGBBh in 32.
  Color PackRgb(uint8_t red, uint8_t green, uint8_t blue);

  // --- Fills and boxes: corners in either order, both included, clipped.
  void FillSpan(int16_t y, int16_t x1, int16_t x2, Color colour);  // one row
  void ClearScreen(Color colour);                                  // the whole current surface
  void FillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Color colour);
  void DrawBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Color colour);  // the outline

  // --- Sprites and row transfers (raw stored pixels, never converted). The
  // blocks lie in conventional memory at segment:offset (video::FarBlock);
  // a sprite block is width - 1, height - 1 (words), then the rows.
  //
  // The sprite key: a raw stored pixel value that PutSprite, PutRow, the
  // EMS and XMS image draws and the textures leave out; negative (the
  // start) draws every pixel.
  void SetSpriteKey(int32_t key);
  // The rectangle between two corners into a sprite block (header written).
  void GetSprite(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t offset, uint16_t segment);
  // The sprite block with its top-left corner at (x, y), clipped and keyed.
  void PutSprite(int16_t x, int16_t y, uint16_t offset, uint16_t segment);
  // Pixels x1..x2 of row y from / into a plain row of pixels (no header).
  void PutRow(int16_t y, int16_t x1, int16_t x2, uint16_t offset, uint16_t segment);
  void GetRow(int16_t y, int16_t x1, int16_t x2, uint16_t offset, uint16_t segment);
  // The part (x1, y1)..(x2, y2) of an image of (maxX + 1) x (maxY + 1)
  // pixels in the EMS block `handle` to / from the surface at (x, y), a 16 KB
  // page at a time through physical page 0.
  void EmsToScreen(int16_t x, int16_t y, uint16_t handle, int16_t x1, int16_t y1, int16_t x2,
                   int16_t y2, int16_t maxX, int16_t maxY);
  void ScreenToEms(int16_t x, int16_t y, uint16_t handle, int16_t x1, int16_t y1, int16_t x2,
                   int16_t y2, int16_t maxX, int16_t maxY);

  // --- Lines, circles and triangles. Gradients take palette indices and
  // draw on 8-bit surfaces; textures are sprite blocks of the surface's format.
  //
  // The pattern: bit 15 governs the first pixel, bit 14 the next, and after
  // 16 pixels it repeats; 0xFFFF is solid, 0xF0F0 dashed, 0 draws nothing.
  void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Color colour, uint16_t pattern);
  void DrawCircle(int16_t x, int16_t y, int16_t r, Color colour);  // centre, radius
  void FillCircle(int16_t x, int16_t y, int16_t r, Color colour);
  void FillTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                    Color colour);
  // Row y from x1 to x2 in the indices from c1 to c2, evenly stepped.
  void GradientSpan(int16_t y, int16_t x1, int16_t x2, int16_t c1, int16_t c2);
  // A triangle whose corners have the indices c1, c2, c3, blended between.
  void ShadeTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                     int16_t c1, int16_t c2, int16_t c3);
  // Row y from x1 to x2 with the texels from (s1, t1) to (s2, t2) of the
  // sprite block at textureSegment:textureOffset; texels outside it draw
  // nothing. TextureTriangle maps texel (si, ti) to each corner.
  void TextureSpan(int16_t y, int16_t x1, int16_t x2, int16_t s1, int16_t s2, int16_t t1,
                   int16_t t2, uint16_t textureOffset, uint16_t textureSegment);
  void TextureTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                       int16_t s1, int16_t t1, int16_t s2, int16_t t2, int16_t s3, int16_t t3,
                       uint16_t textureOffset, uint16_t textureSegment);

  // --- Display pages and scrolling. Page n starts at line n x height.
  // Shows page 0 to GetPageCount(), the visible pointer carried over to it;
  // the page shown, a negative one, one the card cannot hold and one whose
  // lines would pass line 65535 are refused with no change.
  void ShowPage(int16_t page);
  // The scroll position (pixels, lines; never below 0) added to the shown
  // page's origin for the display start; a fixed page ignores it.
  void SetDisplayStart(int16_t x, int16_t y);
  void ScrollDisplayX(int16_t dx);
  void ScrollDisplayY(int16_t dy);
  void FixPage(int16_t page);  // page n (taken modulo 32) ignores the scroll position
  void UnfixPage(int16_t page);
  // A logical screen of width pixels a line (as the card allows) and height
  // lines (at least the mode's, at most what memory holds); the page count
  // and the mouse ranges follow.
  void SetLogicalSize(int16_t width, int16_t height);

  // --- Software mouse pointer, always drawn on the screen shown, whatever
  // surface or page is being drawn on.
  // Called back by the mouse driver: BX buttons, CX x, DX y.
  void MouseHandler(platform::Cpu& cpu);
  // The last event's position and buttons: bit 0 left, bit 1 right.
  int16_t MouseX() const;
  int16_t MouseY() const;
  uint16_t MouseButtons() const;
  void ShowMouse();    // draws the pointer at the mouse position; no nesting
  void HideMouse();    // puts back what lay under it; call before drawing there
  void UpdateMouse();  // moves a visible pointer to the mouse position
  // 16 x 16 pixels of the surface's format at segment:offset.
  void SetPointerShape(uint16_t offset, uint16_t segment);
  // The stored value that is transparent in the pointer image (FFh at start).
  void SetPointerKey(Color colour);

  // --- Text.
  void SelectBiosFont(int16_t font);  // 0: 8x8, 1: 8x16, 2: 8x14
  // A font record at segment:offset: width and height words, then 256 glyphs
  // of one byte a row, 256 x height bytes. It must stay there while text is
  // drawn in it.
  void SetUserFont(uint16_t offset, uint16_t segment);
  // The zero-terminated string at textSegment:textOffset with its top-left
  // corner at (x, y); a negative colour leaves those pixels unchanged. Columns
  // right of lastX are left alone, as those past the surface's edge are.
  void DrawText(int16_t x, int16_t y, uint16_t textOffset, uint16_t textSegment, Color foreground,
                Color background, int16_t lastX = INT16_MAX);

  // --- Timing and held keys, the way programs of the PC did it.
  // Polls the keyboard (the host's chance to show the frame and deliver
  // input), then waits on port 3DAh for the start of the next vertical
  // retrace: one frame of the display in a window, one poll headless.
  void WaitRetrace();
  // The BIOS tick count (interrupt 1Ah): 18.2 a second in a window, one a
  // keyboard poll headless; it starts again at 0 after 1800AFh (a day).
  uint32_t Ticks();
  // Whether the key with this scan code (dravik13::keys) is held down. The
  // first call hooks interrupt 9, which from then on reads each make and
  // break code from port 60h before the BIOS's handler gets it; keys held
  // before that count as up. Keys change only when the keyboard is polled.
  bool KeyDown(uint8_t scan);

  // --- Extended-memory storage.
  int16_t DetectXms();  // -1 when a driver was found, else 0
  // A block of size / 1024 + 1 KB: its handle, or 0 when refused or no driver.
  uint16_t XmsAlloc(uint32_t size);
  // The same request; a refusal says why ("No extended-memory driver",
  // "Extended memory refused (error A0h)").
  platform::Result<uint16_t> TryXmsAlloc(uint32_t size);
  uint16_t XmsFree(uint16_t handle);  // 1 when freed, else 0
  uint32_t XmsFreeMemory();           // bytes free, in whole 64 KB
  // Moves length bytes between conventional memory and offset in the block;
  // 1 when moved, 0 when refused. Addresses in conventional memory are 32-bit:
  // segment high word, offset low. Handle 0 (a failed allocation) moves nothing.
  uint16_t XmsPut(uint16_t handle, uint32_t source, uint32_t length, uint32_t offset);
  uint16_t XmsGet(uint16_t handle, uint32_t destination, uint32_t length, uint32_t offset);
  // An image of (maxX + 1) x (maxY + 1) pixels in the block `handle` to / from
  // the surface at (x, y), row by row through the row buffer at
  // bufferSegment:bufferOffset; nothing with handle 0.
  void XmsToScreen(uint16_t bufferSegment, uint16_t bufferOffset, int16_t x, int16_t y,
                   uint16_t handle, int16_t maxX, int16_t maxY);
  void ScreenToXms(uint16_t bufferSegment, uint16_t bufferOffset, int16_t x, int16_t y,
                   uint16_t handle, int16_t maxX, int16_t maxY);

 private:
  // Addressing and banks.
  inline uint32_t LinearAddress(int16_t x, int16_t y) const;
  // The caches answer most calls here, without a firmware or driver request.
  inline void SelectBank(uint16_t bank);
  // The bytes [linear, linear + length) as host memory when they lie in one
  // bank that the window shows directly, else nullptr; either way a range
  // inside one bank has its bank selected.
  inline uint8_t* WritableRow(uint32_t linear, uint32_t length);
  // One bank of the current surface as host memory, kept across the rows or
  // pixels of one operation. While the bank and the machine's mappings are as
  // they were when it was looked up, a store inside it needs neither a bank
  // selection (the caches would answer it) nor a new look at the window.
  struct HeldBank {
    uint32_t bank = ~0u;
    uint8_t* window = nullptr;
    uint64_t generation = 0;
  };
  // WritableRow, answered from held where it can be; held then shows the
  // bank the range lies in, or nothing when the range has no host view.
  inline uint8_t* HeldRow(HeldBank& held, uint32_t linear, uint32_t length);
  // The addresses of (x, y), (x, y + 1), ... one line apart, held in plain
  // values so that stores into the window need not make them be read again.
  struct DownwardWalk {
    uint32_t linear;
    uint32_t columnBytes;
    uint32_t bytesPerLine;
    uint16_t row;
    void Next() {
      // The row sum wraps at 16 bits: that row is at the top of the space.
      linear = ++row ? linear + bytesPerLine : columnBytes;
    }
    // `count` steps that the caller knows do not wrap.
    void Skip(uint32_t count) {
      linear += count * bytesPerLine;
      row = uint16_t(row + count);
    }
  };
  inline DownwardWalk WalkDown(int16_t x, int16_t y) const;
  // The first of `count` rows of rowBytes at column x from line y down when
  // they all lie in one bank the window shows directly, that bank selected;
  // else nullptr (the bank selected only if they lie in one).
  inline uint8_t* OneBankRows(int16_t x, int16_t y, uint32_t count, uint32_t rowBytes);
  void SelectVesaBank(uint16_t bank);
  void MapEmsBank(uint16_t bank);
  bool DrawBoxInOneBank(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t value,
                        uint32_t pattern);
  // `count` rows of a box from (x, y) down, each `length` bytes, bank by bank.
  [[gnu::noinline]] void FillBoxRows(int16_t x, int16_t y, uint32_t count, uint32_t pattern,
                                     uint32_t length);
  // Any outline, clipped, bank by bank; corners in order.
  [[gnu::noinline]] void DrawBoxAnywhere(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                                         uint32_t value, uint32_t pattern);
  // How many of `rows` rows, a line apart from the one whose first and last
  // stored pixels (of `size` bytes) are at `first` and `last`, lie wholly in
  // the bank held and its view, on lines from `row` that do not wrap.
  uint32_t RowsInHeldBank(const HeldBank& held, uint32_t first, uint32_t last, uint32_t size,
                          uint16_t row, uint32_t rows) const;
  // The two sides of an outline, rows top to bottom, each row's left end first.
  template <uint32_t Size>
  void DrawBoxSides(int16_t x1, int16_t x2, int16_t top, int16_t bottom, bool leftShown,
                    bool rightShown, uint32_t value, HeldBank& held);
  inline bool InsideSurface(int16_t x, int16_t y) const;
  inline uint32_t PackColor(Color colour) const;
  uint32_t UnpackColor(uint32_t stored) const;

  inline const uint8_t* ReadableRow(uint32_t linear, uint32_t length);

  // Byte ranges of the current surface by linear address; each selects the
  // banks it touches, in order, and splits only where it crosses a bank end.
  void StoreBytes(uint32_t linear, const uint8_t* source, uint32_t length);
  void LoadBytes(uint32_t linear, uint8_t* destination, uint32_t length);
  void FillBytes(uint32_t linear, uint32_t pattern, uint32_t length);
  inline void FillBytes(HeldBank& held, uint32_t linear, uint32_t pattern, uint32_t length);
  // Calls piece(offset, done, count) for each part of the bytes at `linear`
  // that lies in one bank, with that bank selected, in order.
  template <typename Piece>
  void ForEachBankPiece(uint32_t linear, uint32_t length, Piece piece);
  void StorePixel(uint32_t linear, uint32_t value);
  uint32_t LoadPixel(uint32_t linear);
  // A row of raw pixels, those equal to the key left out when key >= 0.
  void StorePixels(uint32_t linear, const uint8_t* source, uint32_t count, int32_t key);

  // Sprites and rows over any block of bytes, shared by the far-address
  // operations, the pointer and the image transfers.
  void GetSpriteInto(int16_t x1, int16_t y1, int16_t x2, int16_t y2, BlockBytes& block);
  void PutSpriteFrom(int16_t x, int16_t y, BlockBytes& block);
  // The visible part of a sprite: where its first row goes and comes from.
  struct SpriteRows {
    uint32_t linear = 0;    // surface address of the first visible pixel
    uint32_t source = 0;    // its offset in the block
    uint32_t rowBytes = 0;  // a whole row of the block
    uint32_t columns = 0, count = 0;
  };
  // Pixel is the stored pixel, or void for a size no row fast path knows.
  template <typename Pixel>
  void PutSpriteRows(const SpriteRows& rows, const uint8_t* whole, BlockBytes& block);
  void PutRowFrom(int16_t y, int16_t x1, int16_t x2, BlockBytes& source);
  void GetRowInto(int16_t y, int16_t x1, int16_t x2, BlockBytes& destination);

  void EmsImageTransfer(int16_t x, int16_t y, uint16_t handle, int16_t x1, int16_t y1, int16_t x2,
                        int16_t y2, int16_t maxX, int16_t maxY, bool toSurface);
  void MapTransferPage(uint16_t handle, uint16_t page);

  // One row of a text cell: the pixels, and which of them are not transparent.
  void PrepareGlyphRows(Color foreground, Color background);
  void StoreCellRow(uint32_t linear, const uint8_t* pixels, const uint8_t* shown, uint32_t count);
  // An 8-pixel cell wholly inside the surface's columns, both colours shown:
  // its rows inside the surface from the glyph rows, top to bottom.
  template <uint32_t Size>
  void DrawWholeCell(int32_t cellX, int32_t y, uint16_t glyph, const uint8_t* glyphBytes,
                     int32_t cellHeight);

  // Single pixels along a path (lines, circle outlines), clipped one by one;
  // the window is looked up again only when the path enters another bank.
  struct PathBank {
    uint32_t bank = ~0u;
    uint8_t* window = nullptr;
  };
  void PlotOnPath(int32_t x, int32_t y, const uint8_t* value, uint32_t size, PathBank& cache);
  bool AddressesFollowSteps(int16_t x1, int16_t y1, int16_t x2, int16_t y2) const;
  template <uint32_t Size>
  void DrawInsideLine(uint32_t linear, LineWalk walk, const uint8_t* value, uint16_t pattern);

  // The reference versions: a pixel at a time, in the order the operations
  // are defined, each pixel's bank selected before it is stored or skipped.
  void ReferenceStorePixel(uint32_t linear, uint32_t value);
  void ReferenceFillSpan(int16_t y, int16_t x1, int16_t x2, Color colour);
  void ReferenceClearScreen(Color colour);
  void ReferenceFillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Color colour);
  void ReferenceDrawBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Color colour);
  void ReferencePutPixelColumn(int16_t x, int16_t y, const Color* colours, uint16_t count);
  void ReferenceGetSprite(int16_t x1, int16_t y1, int16_t x2, int16_t y2, BlockBytes& block);
  void ReferencePutSprite(int16_t x, int16_t y, BlockBytes& block);
  // `count` pixels from `source` at `from` in the block onto the surface at
  // `linear` on, those equal to a key of 0 or more left out.
  void ReferenceStoreRow(uint32_t linear, BlockBytes& source, uint32_t from, uint32_t count);
  void ReferencePutRow(int16_t y, int16_t x1, int16_t x2, BlockBytes& source);
  void ReferenceGetRow(int16_t y, int16_t x1, int16_t x2, BlockBytes& destination);
  void ReferenceDrawText(int16_t x, int16_t y, uint16_t textOffset, uint16_t textSegment,
                         Color foreground, Color background, int16_t lastX);
  void ReferenceDrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Color colour,
                         uint16_t pattern);

  // Display pages.
  bool PageLinesFit16Bits(int16_t page) const;
  bool PageFitsCard(int16_t page) const;
  void ProgramDisplayStart();
  void WaitForRetraceStart();

  // Pointer.
  void BuildPointerImage();
  void SavePointerBackground();
  void DrawPointerImage();
  void RestorePointerBackground();

  // Held keys.
  void HookKeyEvents();
  void OnKeyEvent(platform::Cpu& cpu);
  void UnhookKeyEvents();

  // Extended memory.
  bool XmsReady();
  uint16_t XmsMove();
  void XmsImageTransfer(uint16_t bufferSegment, uint16_t bufferOffset, int16_t x, int16_t y,
                        uint16_t handle, int16_t maxX, int16_t maxY, bool toSurface);
  void XmsRowToSurface(uint32_t linear, uint16_t handle, uint32_t blockOffset, uint32_t count,
                       uint16_t bufferSegment, uint16_t bufferOffset);
  void SurfaceRowToXms(uint32_t linear, uint16_t handle, uint32_t blockOffset, uint32_t count,
                       uint16_t bufferSegment, uint16_t bufferOffset);

  platform::Machine& machine_;
  bool referencePaths_;
  // The record of state lives in the object itself while its type stays in
  // the library's own header: the fast paths reach its fields at a fixed
  // offset from `this`, as they would a member's.
  static constexpr size_t kStateBytes = 4096;
  alignas(8) std::byte stateStorage_[kStateBytes];
  std::unique_ptr<BankWindow> window_;
  // Conventional memory the firmware and drivers read and write for the
  // library: the two VBE blocks and the XMS move record.
  platform::FarPtr records_{};
  platform::FarPtr mouseHandlerEntry_{};
  // Interrupt 9 while hooked: the library's entry and the handler it chains to.
  platform::FarPtr keyEventEntry_{};
  platform::FarPtr chainedKeyEvents_{};
  std::array<bool, 128> keysDown_{};
  std::vector<uint8_t> scratch_;
  std::vector<uint8_t> shownScratch_;
  // The eight leftmost pixels of a cell row for every glyph byte, in the
  // colours of a text drawn lately: a screen's texts share a few pairs of
  // colours, so the last few are kept, the oldest given up for a new pair.
  struct GlyphRows {
    bool valid = false;
    Color foreground = 0, background = 0;
    uint32_t size = 0;
    uint8_t bitsPerPixel = 0;
    std::vector<uint8_t> pixels;  // 256 rows of 8 pixels
    std::vector<uint8_t> shown;   // 256 rows of 8 flags
  };
  std::array<GlyphRows, 4> glyphRowsKept_;
  uint32_t nextGlyphRows_ = 0;
  GlyphRows* glyphRows_ = &glyphRowsKept_[0];  // those of the text being drawn
};

}  // namespace dravik13::video
