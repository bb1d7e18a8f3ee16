#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "video/far_block.h"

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
class Services;
}

namespace dravik13::gfxdemo {

// The scenes, by the key that shows each.
enum class Scene : int {
  kSprites = 1,   // a sprite turning and zooming
  kTriangles,     // flat, shaded and textured triangles
  kShapes,        // circles and patterned lines
  kPages,         // page flipping, the pointer carried over
  kScrolling,     // a logical screen larger than the display, scrolled by the arrows
  kStoredImages,  // a picture kept in EMS and one in XMS, drawn back
  kText,          // the three firmware fonts and a user font
};
inline constexpr int kSceneCount = 7;

// Where the scenes put what can be checked on the screen (640 by 480).
namespace layout {
inline constexpr int16_t kSpriteSide = 32;
inline constexpr int16_t kTurningX = 320, kTurningY = 240;  // the turning sprite's centre
inline constexpr int16_t kTurnedBoxX = 40, kTurnedBoxY = 224;
inline constexpr int16_t kTriangleTop = 120, kTriangleBottom = 360;
inline constexpr int16_t kFlatLeft = 40, kShadedLeft = 240, kTexturedLeft = 440;
inline constexpr int16_t kTriangleWidth = 160;
inline constexpr int16_t kFilledCircleX = 160, kFilledCircleY = 220, kFilledRadius = 80;
inline constexpr int16_t kRingsX = 480, kRingsY = 220;
inline constexpr int16_t kLinesLeft = 40, kLinesRight = 599, kLinesTop = 360, kLineGap = 12;
inline constexpr uint16_t kLinePatterns[] = {0xFFFF, 0xF0F0, 0xFF00, 0xAAAA, 0xE4E4};
inline constexpr int kPageFlipFrames = 30;  // frames each page stays on display
inline constexpr int16_t kLogicalWidth = 1280, kLogicalHeight = 960;
inline constexpr int16_t kScrollCell = 32, kScrollStep = 16;
inline constexpr int16_t kPictureX = 240, kPictureY = 56, kPictureWidth = 160, kPictureHeight = 120;
inline constexpr int16_t kEmsCopyX = 60, kXmsCopyX = 420, kCopiesY = 260;
inline constexpr int16_t kTextLeft = 40;
inline constexpr int16_t kFontRows[] = {100, 130, 160};  // 8x8, 8x14, 8x16
inline constexpr int16_t kUserFontRow = 220;
}  // namespace layout

// The demo on the graphics library: one scene at a time, stepped a frame per
// pass of the program's loop. The layers belong to the caller; the expanded
// and extended memory blocks and the user font belong to the demo.
class Demo {
 public:
  Demo(platform::Machine& machine, video::Library& library, ems::Manager& ems,
       gfx::Services& services);
  ~Demo();
  Demo(const Demo&) = delete;
  Demo& operator=(const Demo&) = delete;

  // Sets 640x480 with 256 colours and the demo's colours, then shows the scene.
  void Start(Scene first);
  // A key as platform::ReadKeyWithoutWaiting gives it ("" for none): 1 to 7
  // choose a scene, the arrows and Home scroll, q or Esc ask to leave.
  // False once the demo is to end.
  bool HandleKey(std::string_view key);
  // One frame of the scene on show.
  void Step();
  // Back to the first page and the plain screen; the graphics are shut down.
  void End();

  Scene scene() const { return scene_; }
  int16_t scrollX() const { return scrollX_; }
  int16_t scrollY() const { return scrollY_; }

 private:
  void Show(Scene scene);
  void LeaveScene();
  // The scene's caption and the keys' line; with `background` (a colour
  // index) each on a band of it, for scenes whose picture would swallow them.
  void Title(std::string_view text, int32_t background = -1);
  void ShowSprites();
  void ShowTriangles();
  void ShowShapes();
  void ShowPages();
  void ShowScrolling();
  void ShowStoredImages();
  void ShowText();
  void StepSprites();
  void StepPages();
  void Scroll(int16_t dx, int16_t dy);
  void BuildUserFont();

  platform::Machine& machine_;
  video::Library& library_;
  ems::Manager& ems_;
  gfx::Services& services_;
  Scene scene_ = Scene::kSprites;
  uint32_t frame_ = 0;
  int16_t scrollX_ = 0, scrollY_ = 0;
  bool logicalScreen_ = false;
  std::vector<uint8_t> sprite_, texture_;
  uint16_t emsBlock_ = 0, xmsBlock_ = 0;
  std::vector<uint8_t> userFont_;
};

}  // namespace dravik13::gfxdemo
