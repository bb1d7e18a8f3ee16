#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/far_ptr.h"
#include "platform/registers.h"

namespace platform {
class Machine;
}
namespace video {
class Library;
}
namespace ems {
class Manager;
}

namespace gfx {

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

// Mode selection, start-up and shut-down of the graphics, text on the graphics
// screen and the screen dump. Every operation takes its arguments by reference
// and may write them back (SetVesaMode rewrites an unsupported depth to 8,
// SaveScreenBmp appends ".bmp" to a name without a dot).
//
// Fatal errors shut the graphics down, print their line on the text screen and
// throw platform::ProgramEnd(platform::kExitFatal).
class Services {
 public:
  Services(video::Library& library, ems::Manager& ems, platform::Machine& machine);
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  const ServicesState& state() const { return state_; }

  // Mode selection (returns only on success).
  void SetVesaMode(int16_t& width, int16_t& height, int16_t& bitsPerPixel);
  void SelectPixelFormat(int16_t& bitsPerPixel);
  void SetMode320x200(int16_t& bitsPerPixel);
  void SetMode320x240(int16_t& bitsPerPixel);
  void SetMode320x400(int16_t& bitsPerPixel);
  void SetMode320x480(int16_t& bitsPerPixel);
  void SetMode400x300(int16_t& bitsPerPixel);
  void SetMode512x384(int16_t& bitsPerPixel);
  void SetMode640x350(int16_t& bitsPerPixel);
  void SetMode640x400(int16_t& bitsPerPixel);
  void SetMode640x480(int16_t& bitsPerPixel);
  void SetMode800x600(int16_t& bitsPerPixel);
  void SetMode1024x768(int16_t& bitsPerPixel);
  void SetMode1152x864(int16_t& bitsPerPixel);
  void SetMode1280x1024(int16_t& bitsPerPixel);
  void SetMode1600x1200(int16_t& bitsPerPixel);
  // Leaves the display in 80x25 text mode; safe before any mode was set.
  void ShutdownGraphics();
  void RemoveMouseHandler();
  // "640x480 8 Bits (101h)" for the index-th present VESA mode; "" past the last.
  std::string DescribeVesaMode(int16_t& index);

  // Text on the graphics screen, in the firmware font or the loaded user font.
  // A negative colour leaves pixels of that kind unchanged.
  void PrintText(int16_t& x, int16_t& y, std::string& text, int32_t& foreground,
                 int32_t& background);
  // Stores a 4100-byte font record from the file in the extended-memory block.
  // A short or missing file gives zero bytes for what it lacks; a missing file
  // is not created.
  void LoadFont(std::string& fileName);
  void EnsureXmsBlock();

  // Dumps the current surface to a BMP file; a name without a dot gets ".bmp".
  // True when the whole file was written and now stands under that name; on
  // failure an earlier file of that name is left as it was.
  bool SaveScreenBmp(std::string& fileName);
  // Why the latest SaveScreenBmp failed: the DOS error code of the refused
  // request, kDumpDiskFull when a write came back short; 0 after a success.
  uint16_t DumpFailure() const { return dumpFailure_; }
  static constexpr uint16_t kDumpDiskFull = 0x27;  // the extended error "disk full"

  // Images in expanded and extended memory, drawn later by handle alone: their
  // sizes are kept in tables in the extended-memory block, one entry per low
  // byte of a handle (or of a slot). The blocks holding the pixels belong to
  // the caller. With no extended-memory block the draws do nothing.
  void DefineEmsImage(uint16_t& handle, int16_t& width, int16_t& height, int16_t& slot);
  void CaptureEmsImage(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2, uint16_t& handle);
  // The screen rectangle placed at (imageX, imageY) of an image just large
  // enough to hold it there.
  void CaptureEmsImage(int16_t& imageX, int16_t& imageY, uint16_t& handle, int16_t& x1, int16_t& y1,
                       int16_t& x2, int16_t& y2);
  void DrawEmsImage(int16_t& x, int16_t& y, uint16_t& handle);
  void DrawEmsImagePart(int16_t& x, int16_t& y, uint16_t& handle, int16_t& x1, int16_t& y1,
                        int16_t& x2, int16_t& y2);
  // Makes the image bound to the slot the drawing surface.
  void SelectEmsImage(int16_t& slot);
  void StoreXmsImage(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2, uint16_t& handle);
  void DrawXmsImage(int16_t& x, int16_t& y, uint16_t& handle);

  // Sprite blocks held by the caller: width - 1, height - 1 (16-bit words),
  // then the rows in the surface's pixel format. A block shorter than its
  // header says is not drawn. GetSpriteInto grows the vector to hold the
  // block; a block must lie in one segment (64 KB), else nothing is taken.
  void GetSpriteInto(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2,
                     std::vector<uint8_t>& sprite);
  void PutSpriteFrom(int16_t& x, int16_t& y, std::vector<uint8_t>& sprite);
  // The sprite as the texture of a triangle; texels outside it draw nothing.
  void DrawTexturedTriangle(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2, int16_t& x3,
                            int16_t& y3, int16_t& s1, int16_t& t1, int16_t& s2, int16_t& t2,
                            int16_t& s3, int16_t& t3, std::vector<uint8_t>& sprite);
  // Turned by angle degrees and scaled about the screen point (cx, cy).
  void DrawRotatedSprite(int16_t& cx, int16_t& cy, int16_t& angle, float& scale,
                         std::vector<uint8_t>& sprite);
  // The sprite's own box at (x, y) filled with its picture turned and zoomed.
  void DrawSpriteTurned(int16_t& x, int16_t& y, int16_t& angle, float& scale,
                        std::vector<uint8_t>& sprite);

  // The mouse driver's position, ranges, speed, and the pointer image (16 by
  // 16 pixels in the surface's format, row by row).
  void SetMousePosition(int16_t& x, int16_t& y);
  void SetMouseWindow(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2);
  void SetMouseSpeed(int16_t& horizontal, int16_t& vertical);
  void SetMousePointer(std::string& image);

  // Picture loaders. A BMP (4, 8 or 24 bits) or an 8-bit PCX is drawn with its
  // top-left corner at (x, y); the first image of a GIF87a at its own place,
  // left of limitX and above limitY. A name without an extension gets ".bmp",
  // ".PCX" or ".GIF"; a file that is not there is created empty. A file of
  // another kind shows its message, waits for a key and ends the program.
  void LoadBmp(std::string& fileName, int16_t& x, int16_t& y);
  void LoadPcx(std::string& fileName, int16_t& x, int16_t& y);
  void LoadGif(std::string& fileName, int16_t& limitX, int16_t& limitY);

 private:
  [[noreturn]] void RefusePicture(std::string message, PictureFile& file);
  [[noreturn]] void FatalExit(std::string_view message, bool waitForKey);
  void RequireVesa();
  void QueryModeInfo(uint16_t mode, platform::FarPtr record);
  void ChooseEmsWindow();
  void SetFixedMode(int16_t width, int16_t height, int16_t& bitsPerPixel);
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
};

}  // namespace gfx
