#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drivers/dos_error.h"
#include "platform/far_ptr.h"
#include "platform/registers.h"
#include "platform/result.h"

namespace dravik13::platform {
class Machine;
}
namespace dravik13::video {
class Library;
}
namespace dravik13::ems {
class Manager;
}

namespace dravik13::gfx {

class PictureFile;

// The graphics services' module state, alive for the whole run. All start at 0.
struct ServicesState {
  int16_t ScreenWidth = 0;        // XResolution of the selected mode
  int16_t ScreenHeight = 0;       // YResolution of the selected mode
  int16_t PixelSizeCode = 0;      // 0 = 8 bits, 1 = 15 (5:5:5), 2 = 16 (5:6:5), 3 = 32
  uint16_t EmsWindowSegment = 0;  // spare expanded-memory page chosen at start-up
  int16_t EmsWindowPage = 0;      // its physical page number
  uint16_t XmsHandle = 0;         // the services' extended-memory block; 0 while none
  int16_t UserFontLoaded = 0;     // 1 once LoadFont has stored a user font
};

// Pixel-size codes.
constexpr int16_t kPixelSize8 = 0;
constexpr int16_t kPixelSize15 = 1;
constexpr int16_t kPixelSize16 = 2;
constexpr int16_t kPixelSize32 = 3;

// The fatal messages, printed on the text screen before the program ends.
inline constexpr std::string_view kVesaNotSupported = "VESA not supported";
inline constexpr std::string_view kVesaModeNotSupported = "VESA Mode not supported";

// Whether a picture name ends in ".GIF", in any case: LoadGif adds the
// extension to a name that does not.
bool EndsWithGifExtension(std::string_view name);

// Mode selection, start-up and shut-down of the graphics, text on the graphics
// screen, the screen dump, images kept in expanded and extended memory, sprite
// transforms, the mouse driver's set-up and the picture loaders.
//
// Every operation takes numbers by value and strings as views, so literals and
// const strings serve; none of them changes the caller's arguments. Where an
// operation rewrites what it was given (an unsupported depth, a name without a
// dot), the value it went on with is a result.
//
// Failures are mostly not reported: drawing clips, and the draws do nothing
// without what they need. Fatal errors (no VESA, no such mode, an expanded-
// memory request refused) shut the graphics down, print their line on the text
// screen (which reaches standard error when the program ends) and throw
// platform::ProgramEnd(platform::kExitFatal).
//
// Beside each call that can end the program stands a Try… form: it makes the
// same requests and, where the call would end the program, gives back the
// line it would have ended with instead, the program still running, the
// screen, the colour table and the services' state as they were before.
class Services {
 public:
  // The three must outlive the services; the services hook their shut-down
  // into `ems` for its fatal exit and unhook it when destroyed.
  Services(video::Library& library, ems::Manager& ems, platform::Machine& machine);
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  const ServicesState& state() const { return state_; }

  // --- Mode selection (each returns only on success).
  // Sets the first VESA mode (100h..400h) of width x height pixels at the
  // depth: 8, 15 (5:5:5), 16 (5:6:5) or 32; any other depth means 8. 320x200
  // at 8 bits falls back to BIOS mode 13h. Selects the 8x16 firmware font and
  // the spare EMS window. Returns the depth set. Fatal: "VESA not supported"
  // (after a key), "VESA Mode not supported".
  int16_t SetVesaMode(int16_t width, int16_t height, int16_t bitsPerPixel);
  // The pixel format of the depth for the library, without a mode set.
  void SelectPixelFormat(int16_t bitsPerPixel);
  // SetVesaMode at one size; each returns the depth set. The 320-wide modes
  // of 200, 240 and 400 lines select the 8x8 firmware font.
  int16_t SetMode320x200(int16_t bitsPerPixel);
  int16_t SetMode320x240(int16_t bitsPerPixel);
  int16_t SetMode320x400(int16_t bitsPerPixel);
  int16_t SetMode320x480(int16_t bitsPerPixel);
  int16_t SetMode400x300(int16_t bitsPerPixel);
  int16_t SetMode512x384(int16_t bitsPerPixel);
  int16_t SetMode640x350(int16_t bitsPerPixel);
  int16_t SetMode640x400(int16_t bitsPerPixel);
  int16_t SetMode640x480(int16_t bitsPerPixel);
  int16_t SetMode800x600(int16_t bitsPerPixel);
  int16_t SetMode1024x768(int16_t bitsPerPixel);
  int16_t SetMode1152x864(int16_t bitsPerPixel);
  int16_t SetMode1280x1024(int16_t bitsPerPixel);
  int16_t SetMode1600x1200(int16_t bitsPerPixel);
  // Removes the mouse handler, leaves the display in 80x25 text mode and
  // frees the extended-memory block; safe before any mode was set.
  void ShutdownGraphics();
  // Asks the mouse driver to call the library's handler for no events.
  void RemoveMouseHandler();
  // "640x480 8 Bits (101h)" for the index-th present VESA mode (from 0); ""
  // past the last. Fatal as SetVesaMode without VESA.
  std::string DescribeVesaMode(int16_t index);

  // --- Text on the graphics screen.
  // Draws the text (up to its first zero byte) with its top-left corner at
  // (x, y), in the firmware font of the mode or the loaded user font. A
  // negative colour leaves pixels of that kind unchanged. Without room in
  // conventional memory nothing is drawn. Nothing is drawn right of column
  // lastX, so a text can end short of its neighbour.
  void PrintText(int16_t x, int16_t y, std::string_view text, int32_t foreground,
                 int32_t background, int16_t lastX = INT16_MAX);
  // Stores the first 4100 bytes of the file, a font record (glyph width and
  // height words, then 256 glyphs of 16 rows, one byte a row; heights above 16
  // count as 16), in the extended-memory block, for PrintText from now on. A
  // short or missing file gives zero bytes for what it lacks; a missing file
  // is not created. False, with nothing loaded, when there is no
  // extended-memory block (no driver, or too little memory) or no room in
  // conventional memory.
  bool LoadFont(std::string_view fileName);
  // Allocates the services' 64 KB extended-memory block once; XmsHandle stays
  // 0 when the driver refuses.
  void EnsureXmsBlock();

  // --- The screen dump.
  // Writes the whole current drawing surface (the page drawn on, or the EMS
  // image selected), GetScreenWidth x GetScreenHeight pixels, to a Windows
  // BMP file (8 bits with the colour table, else 24); a name without a
  // dot gets ".bmp" after its trailing blanks go, and savedAs (when given)
  // receives the name used. True when the whole file was written and now
  // stands under that name; on failure an earlier file of that name is left
  // as it was. An empty name writes nothing.
  bool SaveScreenBmp(std::string_view fileName, std::string* savedAs = nullptr);
  // Why the latest SaveScreenBmp failed: the DOS error code of the refused
  // request, kDumpDiskFull when a write came back short; 0 after a success.
  uint16_t DumpFailure() const { return dumpFailure_; }
  static constexpr uint16_t kDumpDiskFull = platform::kDiskFullCode;

  // --- Images in expanded and extended memory, drawn later by handle alone.
  // Their sizes are kept in tables in the extended-memory block, one entry per
  // low byte of a handle (or of a slot): handles 1 and 257 share one. The
  // blocks holding the pixels belong to the caller (ems::Manager::EmsAllocate,
  // video::Library::XmsAlloc). Each returns false, and does nothing, when
  // there is no extended-memory block for the tables, when the image's size
  // was never recorded, or when the XMS handle is 0 (a failed allocation).
  //
  // Records an EMS block's image of width x height pixels and binds it to the slot.
  bool DefineEmsImage(uint16_t handle, int16_t width, int16_t height, int16_t slot);
  // Copies the screen rectangle between two corners into the EMS block as an
  // image of its own size.
  bool CaptureEmsImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t handle);
  // The screen rectangle placed at (imageX, imageY) of an image just large
  // enough to hold it there.
  bool CaptureEmsImage(int16_t imageX, int16_t imageY, uint16_t handle, int16_t x1, int16_t y1,
                       int16_t x2, int16_t y2);
  // Draws the whole EMS image with its top-left corner at (x, y), clipped; the
  // sprite key of the library applies.
  bool DrawEmsImage(int16_t x, int16_t y, uint16_t handle);
  // Draws the part (x1, y1)..(x2, y2) of the EMS image at (x, y).
  bool DrawEmsImagePart(int16_t x, int16_t y, uint16_t handle, int16_t x1, int16_t y1, int16_t x2,
                        int16_t y2);
  // Makes the image bound to the slot the drawing surface (back to the screen
  // with video::Library::SetDrawPage).
  bool SelectEmsImage(int16_t slot);
  // Copies the screen rectangle between two corners into the XMS block.
  bool StoreXmsImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t handle);
  // Draws the XMS image with its top-left corner at (x, y), clipped and keyed.
  bool DrawXmsImage(int16_t x, int16_t y, uint16_t handle);

  // --- Sprite blocks held by the caller: width - 1, height - 1 (16-bit
  // little-endian words), then the rows in the surface's pixel format. A
  // block shorter than its header says, or not within one 64 KB segment, is
  // not drawn; pixels equal to the library's sprite key (when not negative)
  // are left out.
  //
  // The rectangle between two corners into `sprite`, which grows to hold it;
  // pixels outside the surface keep what the vector held there.
  void GetSpriteInto(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::vector<uint8_t>& sprite);
  // Draws the block with its top-left corner at (x, y).
  void PutSpriteFrom(int16_t x, int16_t y, const std::vector<uint8_t>& sprite);
  // The sprite as the texture of a triangle: texel (s, t) at each corner;
  // texels outside the sprite draw nothing.
  void DrawTexturedTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                            int16_t s1, int16_t t1, int16_t s2, int16_t t2, int16_t s3, int16_t t3,
                            const std::vector<uint8_t>& sprite);
  // Turned by angle degrees and scaled by `scale`, its centre on the screen
  // point (cx, cy).
  void DrawRotatedSprite(int16_t cx, int16_t cy, int16_t angle, float scale,
                         const std::vector<uint8_t>& sprite);
  // The sprite's own box at (x, y) filled with its picture turned by angle
  // degrees and zoomed by `scale` about the box's centre; nothing for a scale
  // of 0.008 or less.
  void DrawSpriteTurned(int16_t x, int16_t y, int16_t angle, float scale,
                        const std::vector<uint8_t>& sprite);

  // --- The mouse driver.
  // Moves the driver's position (and the library's record of it) to (x, y).
  void SetMousePosition(int16_t x, int16_t y);
  // Keeps the position within the rectangle between two corners.
  void SetMouseWindow(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
  // Mickeys per 8 pixels horizontally and vertically; double speed above 64
  // mickeys a second.
  void SetMouseSpeed(int16_t horizontal, int16_t vertical);
  // The pointer image: 16 by 16 pixels in the surface's format, row by row;
  // pixels equal to the library's pointer key are transparent. A shorter
  // image is ignored.
  void SetMousePointer(std::string_view image);

  // --- Picture loaders. A BMP (4, 8 or 24 bits) or an 8-bit PCX is drawn
  // with its top-left corner at (x, y); the first image of a GIF87a at its own
  // place, left of limitX and above limitY; 8-bit pictures set the colour
  // table. A name without an extension gets ".bmp", ".PCX" or ".GIF" (an
  // empty BMP name loads nothing). A file that is not there reads as empty,
  // and so is refused (a PCX draws nothing); it is not created. A file of
  // another kind shows its message ("Unknown type.", "Not a GIF87a file.(...)"
  // and the like), waits for a key and ends the program (platform::kExitFatal).
  // loadedAs (when given) receives the name the file was looked for under.
  void LoadBmp(std::string_view fileName, int16_t x, int16_t y, std::string* loadedAs = nullptr);
  void LoadPcx(std::string_view fileName, int16_t x, int16_t y, std::string* loadedAs = nullptr);
  void LoadGif(std::string_view fileName, int16_t limitX, int16_t limitY,
               std::string* loadedAs = nullptr);

  // --- The Try… forms. Each answers the depth set, or why no mode was set:
  // "VESA not supported", "VESA Mode not supported".
  platform::Result<int16_t> TrySetVesaMode(int16_t width, int16_t height, int16_t bitsPerPixel);
  platform::Result<int16_t> TrySetMode320x200(int16_t bitsPerPixel);
  platform::Result<int16_t> TrySetMode320x240(int16_t bitsPerPixel);
  platform::Result<int16_t> TrySetMode320x400(int16_t bitsPerPixel);
  platform::Result<int16_t> TrySetMode320x480(int16_t bitsPerPixel);
  platform::Result<int16_t> TrySetMode400x300(int16_t bitsPerPixel);
  platform::Result<int16_t> TrySetMode512x384(int16_t bitsPerPixel);
  platform::Result<int16_t> TrySetMode640x350(int16_t bitsPerPixel);
  platform::Result<int16_t> TrySetMode640x400(int16_t bitsPerPixel);
  platform::Result<int16_t> TrySetMode640x480(int16_t bitsPerPixel);
  platform::Result<int16_t> TrySetMode800x600(int16_t bitsPerPixel);
  platform::Result<int16_t> TrySetMode1024x768(int16_t bitsPerPixel);
  platform::Result<int16_t> TrySetMode1152x864(int16_t bitsPerPixel);
  platform::Result<int16_t> TrySetMode1280x1024(int16_t bitsPerPixel);
  platform::Result<int16_t> TrySetMode1600x1200(int16_t bitsPerPixel);
  // DescribeVesaMode, or "VESA not supported" without a key waited for.
  platform::Result<std::string> TryDescribeVesaMode(int16_t index);
  // The loaders, under the names they give the file. A file that cannot be
  // opened fails with DOS's reason and the name ("File not found: A.BMP"),
  // where the loader itself would read it as empty; a file of another kind
  // fails with the loader's message ("Unknown type.", ...). Nothing is drawn
  // and the colour table is kept when the load fails.
  platform::Status TryLoadBmp(std::string_view fileName, int16_t x, int16_t y,
                              std::string* loadedAs = nullptr);
  platform::Status TryLoadPcx(std::string_view fileName, int16_t x, int16_t y,
                              std::string* loadedAs = nullptr);
  platform::Status TryLoadGif(std::string_view fileName, int16_t limitX, int16_t limitY,
                              std::string* loadedAs = nullptr);
  // LoadFont, failing when the file cannot be opened (nothing is loaded then)
  // or when there is nowhere to keep the font.
  platform::Status TryLoadFont(std::string_view fileName);
  // SaveScreenBmp with its failure told: DOS's reason and the name.
  platform::Status TrySaveScreenBmp(std::string_view fileName, std::string* savedAs = nullptr);

 private:
  // Runs `call` with fatal ends turned into refusals; after a refusal puts
  // back the screen, the colour table and the services' state.
  platform::Status RunQuietly(const std::function<void()>& call);
  platform::Result<int16_t> TryMode(int16_t (Services::*setMode)(int16_t), int16_t bitsPerPixel);
  // A loader's Try… form: the file opened first, then `load` run quietly.
  platform::Status TryLoadPicture(const std::string& fileName, std::string* loadedAs,
                                  const std::function<void()>& load);
  // Why the file cannot be opened for reading, with its name; nothing when it can.
  std::optional<std::string> CannotOpen(const std::string& fileName);
  [[noreturn]] void RefusePicture(std::string message, PictureFile& file);
  [[noreturn]] void FatalExit(std::string_view message, bool waitForKey);
  void RequireVesa();
  // EnsureXmsBlock, then whether the block is there.
  bool HaveXmsBlock();
  void QueryModeInfo(uint16_t mode, platform::FarPtr record);
  void ChooseEmsWindow();
  int16_t SetFixedMode(int16_t width, int16_t height, int16_t bitsPerPixel);
  void CallInterrupt(uint8_t vector);
  void PrintTextScreenLine(std::string_view text);
  void RecordDriverPosition();

  video::Library& library_;
  ems::Manager& ems_;
  platform::Machine& machine_;
  ServicesState state_;
  platform::RegisterRecord in_;
  platform::RegisterRecord out_;
  uint16_t dumpFailure_ = 0;
  bool quietFailures_ = false;
};

}  // namespace dravik13::gfx
