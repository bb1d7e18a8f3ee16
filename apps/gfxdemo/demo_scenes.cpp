/*
 * Runs a demo of seven scenes on an 8-bit 640x480 screen, one at a time. Start sets the mode, the
 * colours and the user font before it shows the first scene; after that HandleKey changes scenes
 * or scrolls, and Step counts frames and moves the two animated scenes. Show first calls
 * LeaveScene, so that every scene begins on page 0 with the plain screen size and no pointer. The
 * EMS and XMS blocks of the stored pictures outlive their scene and are released by End, which
 * also shuts the graphics down and so comes last.
 */
#include "apps/gfxdemo/demo_scenes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "apps/gfxdemo/demo_palette.h"
#include "ems/manager.h"
#include "gfx/services.h"
#include "platform/machine.h"
#include "video/library.h"
#include "video/surface_state.h"

namespace dravik13::gfxdemo {

namespace {

using namespace layout;

constexpr int16_t kScreenWidth = 640, kScreenHeight = 480;
constexpr uint32_t kPictureBytes = uint32_t(kPictureWidth) * kPictureHeight;
// Four bytes of header, then 16 rows of one byte for each of 256 characters: 4100 bytes.
constexpr uint32_t kUserFontBytes = 4 + 256 * 16;

// Scan codes of the keys the scrolling scene takes.
constexpr char kUp = 0x48, kDown = 0x50, kLeft = 0x4B, kRight = 0x4D, kHome = 0x47;

// The 32 by 32 sprite: a square centre, a ring round it and a bar along the
// top edge, so both the turn and the zoom show.
std::vector<uint8_t> MakeSprite() {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < kSpriteSide; ++y)
    for (int x = 0; x < kSpriteSide; ++x) {
      // Doubling the coordinates puts the centre exactly between pixels 15 and 16. The larger of
      // the two distances makes the shape square: x = 8 gives 15 / 2 = 7, still centre, and x = 7
      // gives 17 / 2 = 8, already ring, so the centre spans 8 to 23.
      const int fromCentre = std::max(std::abs(2 * x - 31), std::abs(2 * y - 31)) / 2;
      // The bar is tested first, so it covers the ring over the full width of the top four rows.
      pixels.push_back(y < 4            ? kTitle.index
                       : fromCentre < 8 ? kSpriteCentre.index
                                        : kSpriteRing.index);
    }
  return video::SpriteBlock(kSpriteSide, kSpriteSide, 1, pixels);
}

// A 16 by 16 checkerboard of 4-pixel squares, the triangles' texture.
std::vector<uint8_t> MakeTexture() {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      pixels.push_back((x / 4 + y / 4) % 2 ? kSpriteRing.index : kSpriteCentre.index);
  return video::SpriteBlock(16, 16, 1, pixels);
}

void SetColour(video::Library& library, const DemoColour& colour) {
  library.SetColorEntry(colour.index, {colour.red, colour.green, colour.blue});
}

// The digit at the head of each title must agree with the key that HandleKey maps to that scene.
const char* SceneTitle(Scene scene) {
  switch (scene) {
    case Scene::kSprites:
      return "1  A sprite turning and zooming";
    case Scene::kTriangles:
      return "2  Flat, shaded and textured triangles";
    case Scene::kShapes:
      return "3  Circles and patterned lines";
    case Scene::kPages:
      return "4  Page flipping, the pointer carried over";
    case Scene::kScrolling:
      return "5  A logical screen of 1280x960: arrows scroll, Home returns";
    case Scene::kStoredImages:
      return "6  A picture kept in EMS and one in XMS, drawn back";
    case Scene::kText:
      return "7  Firmware fonts and a user font";
  }
  return "";
}

}  // namespace

// Only builds the two pixel blocks; the screen is not touched until Start.
Demo::Demo(platform::Machine& machine, video::Library& library, ems::Manager& ems,
           gfx::Services& services)
    : machine_(machine),
      library_(library),
      ems_(ems),
      services_(services),
      sprite_(MakeSprite()),
      texture_(MakeTexture()) {}

Demo::~Demo() {
  // End sets the handle to 0, so the block is freed here only if End did not do it.
  if (xmsBlock_ != 0) library_.XmsFree(xmsBlock_);
}

void Demo::Start(Scene first) {
  services_.SetMode640x480(8);
  for (const DemoColour& colour : {kBackground, kTitle, kSpriteCentre, kSpriteRing, kFlatTriangle,
                                   kCircle, kPageZero, kPageOne, kLine, kPicture, kPictureMark})
    SetColour(library_, colour);
  for (const DemoColour& colour : kScrollCells) SetColour(library_, colour);
  // Sixteen steps fill entries 64 to 79. The last is (63, 40, 18), so the red just reaches the
  // 6-bit limit; a longer ramp would pass it.
  for (uint8_t step = 0; step <= kShadeLast - kShadeFirst; ++step)
    SetColour(library_, ShadeColour(step));
  BuildUserFont();
  Show(first);
}

// False asks the caller to end the demo. An empty key means none was pressed, and keys without a
// meaning are ignored, so both go on.
bool Demo::HandleKey(std::string_view key) {
  if (key.empty()) return true;
  if (key == "q" || key == "Q" || key == "\x1B") return false;
  // The digit's value is cast straight to Scene, '3' to Scene(3), so the enumerators must run from
  // 1 without gaps. Pressing the current scene's digit starts it afresh.
  if (key.size() == 1 && key[0] >= '1' && key[0] < '1' + kSceneCount) {
    Show(Scene(key[0] - '0'));
    return true;
  }
  // Arrow keys and Home arrive as two characters, a zero and then the scan code; they matter only
  // while the scrolling scene is shown.
  if (scene_ != Scene::kScrolling || key.size() != 2 || key[0] != '\0') return true;
  switch (key[1]) {
    case kLeft:
      Scroll(-kScrollStep, 0);
      break;
    case kRight:
      Scroll(kScrollStep, 0);
      break;
    case kUp:
      Scroll(0, -kScrollStep);
      break;
    case kDown:
      Scroll(0, kScrollStep);
      break;
    case kHome:
      // Moving back by the whole current offset lands on (0, 0).
      Scroll(int16_t(-scrollX_), int16_t(-scrollY_));
      break;
    default:
      break;
  }
  return true;
}

void Demo::Step() {
  // Counted before the scenes move, so they see frame 1 on the first step; ShowSprites draws frame
  // 0 itself.
  ++frame_;
  if (scene_ == Scene::kSprites) StepSprites();
  if (scene_ == Scene::kPages) StepPages();
}

void Demo::End() {
  // Must run while the graphics are still up, since it sets pages and the screen size through the
  // library.
  LeaveScene();
  if (emsBlock_ != 0) ems_.EmsRelease(emsBlock_);
  // A cleared handle keeps a later release from freeing the block twice, and tells
  // ShowStoredImages to allocate anew.
  emsBlock_ = 0;
  if (xmsBlock_ != 0) library_.XmsFree(xmsBlock_);
  xmsBlock_ = 0;
  services_.ShutdownGraphics();
}

void Demo::Show(Scene scene) {
  // Has to precede the clearing below, which would otherwise work on the page and screen size the
  // last scene left behind.
  LeaveScene();
  scene_ = scene;
  frame_ = 0;
  library_.ClearScreen(kBackground.index);
  switch (scene) {
    case Scene::kSprites:
      ShowSprites();
      break;
    case Scene::kTriangles:
      ShowTriangles();
      break;
    case Scene::kShapes:
      ShowShapes();
      break;
    case Scene::kPages:
      ShowPages();
      break;
    case Scene::kScrolling:
      ShowScrolling();
      break;
    case Scene::kStoredImages:
      ShowStoredImages();
      break;
    case Scene::kText:
      ShowText();
      break;
  }
}

// Whatever a scene changed beyond its pixels goes back: the pointer, the page
// on display, the logical screen.
void Demo::LeaveScene() {
  library_.HideMouse();
  library_.ShowPage(0);
  library_.SetDrawPage(0);
  // Only the scrolling scene sets this flag. The display start returns to the corner before the
  // screen shrinks, so the view does not lie outside it, and the zeroed offsets match that
  // position for the next visit.
  if (logicalScreen_) {
    library_.SetDisplayStart(0, 0);
    library_.SetLogicalSize(kScreenWidth, kScreenHeight);
    logicalScreen_ = false;
    scrollX_ = scrollY_ = 0;
  }
}

void Demo::Title(std::string_view text, int32_t background) {
  services_.PrintText(8, 8, text, kTitle.index, background);
  // Row 464 leaves exactly 16 lines down to 480, the height of the 8x16 font that is selected
  // between scenes.
  services_.PrintText(8, 464, "1-7 scenes   q quits", kTitle.index, background);
}

// --- 1: the sprite turns a few degrees each frame and breathes between one
// and three times its size; beside it, its own box shows it turned in place.
void Demo::ShowSprites() {
  Title(SceneTitle(Scene::kSprites));
  // The upright sprite is drawn once for comparison; StepSprites does not draw it again.
  services_.PutSpriteFrom(kTurnedBoxX, int16_t(kTurnedBoxY - 48), sprite_);
  StepSprites();
}

void Demo::StepSprites() {
  // Six degrees a frame make a full turn in 60 frames: frame 61 gives 366 % 360 = 6.
  const int16_t angle = int16_t(frame_ * 6 % 360);
  // The sine moves the scale between 1 and 3, one cycle taking about 126 frames (2 pi / 0.05).
  const float scale = 2.0f + std::sin(float(frame_) * 0.05f);
  constexpr int16_t kReach = 72;  // half the diagonal at three times the size, and some
  // Wipes the previous frame at the largest size it can have: half of 32 * 3 is 48, and 48 * 1.414
  // is about 68, inside the reach of 72. A larger sprite or scale needs a larger reach, or traces
  // remain.
  library_.FillBox(kTurningX - kReach, kTurningY - kReach, kTurningX + kReach, kTurningY + kReach,
                   kBackground.index);
  services_.DrawRotatedSprite(kTurningX, kTurningY, angle, scale, sprite_);
  services_.DrawSpriteTurned(kTurnedBoxX, kTurnedBoxY, int16_t(-angle), 1.5f, sprite_);
}

// --- 2: one triangle of each kind, side by side.
void Demo::ShowTriangles() {
  Title(SceneTitle(Scene::kTriangles));
  // A right-angled triangle: top left, top right, bottom left. The shades and texture points below
  // are listed in this order.
  auto corners = [](int16_t left) {
    return std::array<int16_t, 6>{left,         kTriangleTop, int16_t(left + kTriangleWidth),
                                  kTriangleTop, left,         kTriangleBottom};
  };
  const auto flat = corners(kFlatLeft), shaded = corners(kShadedLeft),
             textured = corners(kTexturedLeft);
  library_.FillTriangle(flat[0], flat[1], flat[2], flat[3], flat[4], flat[5], kFlatTriangle.index);
  // The corners get entries 64, 79 and (64 + 79) / 2 = 71, so the shades in between stay inside
  // the ramp Start loaded.
  library_.ShadeTriangle(shaded[0], shaded[1], shaded[2], shaded[3], shaded[4], shaded[5],
                         kShadeFirst, kShadeLast, int16_t((kShadeFirst + kShadeLast) / 2));
  // The texture points run to 15, the last column and row of the 16 by 16 texture.
  services_.DrawTexturedTriangle(textured[0], textured[1], textured[2], textured[3], textured[4],
                                 textured[5], 0, 0, 15, 0, 0, 15, texture_);
}

// --- 3: a filled circle, rings, and a line of each pattern.
void Demo::ShowShapes() {
  Title(SceneTitle(Scene::kShapes));
  library_.FillCircle(kFilledCircleX, kFilledCircleY, kFilledRadius, kCircle.index);
  // Five rings, with radii from 20 to 100.
  for (int16_t radius = 20; radius <= 100; radius = int16_t(radius + 20))
    library_.DrawCircle(kRingsX, kRingsY, radius, kTitle.index);
  int16_t y = kLinesTop;
  for (uint16_t pattern : kLinePatterns) {
    library_.DrawLine(kLinesLeft, y, kLinesRight, y, kLine.index, pattern);
    y = int16_t(y + kLineGap);
  }
}

// --- 4: two pages of their own colours, shown in turn, the pointer on
// whichever is on display.
void Demo::ShowPages() {
  // A count below 1 is taken to mean that page 0 is the only one, so page 1 must not be drawn on.
  // StepPages makes the same test.
  if (library_.GetPageCount() < 1) {
    Title("4  Page flipping: the card holds one page only");
    return;
  }
  // Each page has its own pixels, so background, captions and label are drawn on both; the flip
  // then needs no redrawing.
  for (int16_t page : {0, 1}) {
    library_.SetDrawPage(page);
    library_.ClearScreen(page == 0 ? kPageZero.index : kPageOne.index);
    Title(SceneTitle(Scene::kPages));
    services_.PrintText(280, 232, page == 0 ? "Page 0" : "Page 1", kTitle.index, -1);
  }
  // Both pages are finished before the pointer appears, and page 0, the one on display since
  // LeaveScene, is the draw page again.
  library_.SetDrawPage(0);
  library_.ShowMouse();
}

void Demo::StepPages() {
  if (library_.GetPageCount() < 1) return;
  library_.UpdateMouse();
  // Subtracting from 1 swaps pages 0 and 1. Step has already raised the frame to at least 1, so
  // the first flip comes only after a full interval.
  if (frame_ % kPageFlipFrames == 0) library_.ShowPage(int16_t(1 - library_.state().displayPage));
}

// --- 5: cells of eight colours over the whole logical screen.
void Demo::ShowScrolling() {
  library_.SetLogicalSize(kLogicalWidth, kLogicalHeight);
  logicalScreen_ = true;
  // Show cleared the screen at its old size; the larger logical screen needs clearing again.
  library_.ClearScreen(kBackground.index);
  // Box corners are inclusive, hence the - 1 that keeps neighbours from overlapping. The cell at
  // cx = 5, cy = 2 takes colour (5 + 6) % 8 = 3 of the table, entry 211. The captions come after
  // the cells, which would paint over them, and being part of the logical screen they scroll away
  // with it.
  for (int16_t cy = 0; cy * kScrollCell < kLogicalHeight; ++cy)
    for (int16_t cx = 0; cx * kScrollCell < kLogicalWidth; ++cx)
      library_.FillBox(int16_t(cx * kScrollCell), int16_t(cy * kScrollCell),
                       int16_t(cx * kScrollCell + kScrollCell - 1),
                       int16_t(cy * kScrollCell + kScrollCell - 1),
                       kScrollCells[size_t(cx + 3 * cy) % kScrollCells.size()].index);
  // Light cells would swallow light letters: the captions on the dark background.
  Title(SceneTitle(Scene::kScrolling), kBackground.index);
  library_.SetDisplayStart(0, 0);
}

void Demo::Scroll(int16_t dx, int16_t dy) {
  // The view stops at the edges: on a logical screen of 1280x960 the offsets reach at most 1280 -
  // 640 = 640 and 960 - 480 = 480. A step past an edge is cut short rather than refused.
  scrollX_ = int16_t(std::clamp<int>(scrollX_ + dx, 0, library_.GetScreenWidth() - kScreenWidth));
  scrollY_ = int16_t(std::clamp<int>(scrollY_ + dy, 0, library_.GetScreenHeight() - kScreenHeight));
  library_.SetDisplayStart(scrollX_, scrollY_);
}

// --- 6: a picture drawn, kept in an EMS block and an XMS block, wiped, and
// drawn back from each.
void Demo::ShowStoredImages() {
  Title(SceneTitle(Scene::kStoredImages));
  const int16_t right = int16_t(kPictureX + kPictureWidth - 1),
                bottom = int16_t(kPictureY + kPictureHeight - 1);
  library_.FillBox(kPictureX, kPictureY, right, bottom, kPicture.index);
  library_.FillCircle(int16_t(kPictureX + kPictureWidth / 2),
                      int16_t(kPictureY + kPictureHeight / 2), 40, kPictureMark.index);
  library_.DrawBox(kPictureX, kPictureY, right, bottom, kTitle.index);

  // The blocks are kept from one visit to the next. A handle of 0 means there is none yet, so the
  // allocation is tried again on the next visit.
  if (emsBlock_ == 0) emsBlock_ = ems_.EmsAllocate(kPictureBytes);
  if (xmsBlock_ == 0) xmsBlock_ = library_.XmsAlloc(kPictureBytes);
  // Both copies must be taken before the box below wipes the original, so that what appears
  // afterwards can only come from the stored blocks.
  const bool inEms = services_.CaptureEmsImage(kPictureX, kPictureY, right, bottom, emsBlock_);
  const bool inXms = services_.StoreXmsImage(kPictureX, kPictureY, right, bottom, xmsBlock_);
  library_.FillBox(kPictureX, kPictureY, right, bottom, kBackground.index);

  const int16_t labelY = int16_t(kCopiesY + kPictureHeight + 8);
  // Drawing is tried only after a successful capture; if either fails, the message takes the place
  // of the label.
  if (inEms && services_.DrawEmsImage(kEmsCopyX, kCopiesY, emsBlock_))
    services_.PrintText(kEmsCopyX, labelY, "from EMS", kTitle.index, -1);
  else
    services_.PrintText(kEmsCopyX, labelY, "no extended memory for the tables", kTitle.index, -1);
  if (inXms && services_.DrawXmsImage(kXmsCopyX, kCopiesY, xmsBlock_))
    services_.PrintText(kXmsCopyX, labelY, "from XMS", kTitle.index, -1);
  else
    services_.PrintText(kXmsCopyX, labelY, "no extended memory", kTitle.index, -1);
}

// --- 7: a line in each firmware font, and one in the demo's own font, made
// from the 8x8 firmware glyphs twice as tall and emboldened.
void Demo::ShowText() {
  Title(SceneTitle(Scene::kText));
  constexpr int16_t kFonts[] = {0, 2, 1};  // 8x8, 8x14, 8x16
  constexpr const char* kNames[] = {"The firmware font of 8x8 pixels",
                                    "The firmware font of 8x14 pixels",
                                    "The firmware font of 8x16 pixels"};
  for (size_t i = 0; i < 3; ++i) {
    library_.SelectBiosFont(kFonts[i]);
    services_.PrintText(kTextLeft, kFontRows[i], kNames[i], kTitle.index, -1);
  }
  // The other scenes draw their captions in whatever font is selected, so each change of font ends
  // with a return to the 8x16 one.
  library_.SelectBiosFont(1);

  const video::FarBlock font = video::FarBlock::Bytes(machine_, userFont_);
  const video::FarBlock text = video::FarBlock::String(machine_, "A user font, bold and tall");
  if (!font.valid() || !text.valid()) return;
  // The library takes the offset before the segment, the reverse of FarPtr.
  library_.SetUserFont(font.offset(), font.segment());
  library_.DrawText(kTextLeft, kUserFontRow, text.offset(), text.segment(), kCircle.index,
                    kBackground.index);
  // The user font lies in a local block, so the firmware font is selected again before that block
  // goes out of scope.
  library_.SelectBiosFont(1);
}

void Demo::BuildUserFont() {
  // Selecting the 8x8 font makes the library's state point at its glyphs, which are copied before
  // the 8x16 font is selected again.
  library_.SelectBiosFont(0);
  const platform::FarPtr glyphs{library_.state().fontSegment, library_.state().fontOffset};
  std::vector<uint8_t> eightByEight(256 * 8);
  machine_.memory().Read(glyphs, eightByEight.data(), eightByEight.size());
  library_.SelectBiosFont(1);
  // Zeroing everything also sets bytes 1 and 3 of the header, which are not written below.
  userFont_.assign(kUserFontBytes, 0);
  userFont_[0] = 8;   // glyph width
  userFont_[2] = 16;  // glyph height
  for (size_t code = 0; code < 256; ++code)
    for (size_t row = 0; row < 16; ++row) {
      // Halving the row uses each source row twice: rows 4 and 5 both come from row 2.
      const uint8_t line = eightByEight[code * 8 + row / 2];
      // Each set pixel also sets its right neighbour, so strokes grow one pixel wider: 0x18
      // becomes 0x18 | 0x0C = 0x1C. A pixel in the last column has no neighbour to set, and the
      // glyph stays 8 wide.
      userFont_[4 + code * 16 + row] = uint8_t(line | line >> 1);
    }
}

}  // namespace dravik13::gfxdemo
