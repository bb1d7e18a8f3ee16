// The demo run headless through every scene, each screenshot checked against
// the pixels its scene must show. Colours come from the demo's own table, as
// the display widens a 6-bit entry v to v << 2 | v >> 4.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "apps/gfxdemo/demo_palette.h"
#include "apps/gfxdemo/demo_scenes.h"
#include "program_run.h"
#include "screenshot.h"

namespace dravik13::end_to_end {
namespace {

namespace fs = std::filesystem;
using namespace gfxdemo;
using namespace gfxdemo::layout;

uint32_t Widened(uint8_t v) { return uint32_t(v << 2 | v >> 4); }
uint32_t Shown(const DemoColour& colour) {
  return Widened(colour.red) << 16 | Widened(colour.green) << 8 | Widened(colour.blue);
}
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;  // the pointer's, from the VGA table

// One headless tour of every scene for all the tests, each looking at its
// own screenshots.
class GfxdemoTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = fs::path(testing::TempDir()) / ("gfxdemo_" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // Every scene in turn; the polls between keys are the frames the scenes step.
    std::ofstream(folder_ / "tour.script") << "wait 5\n"
                                              "screenshot sprites.bmp\n"
                                              "key 2\nwait 2\nscreenshot triangles.bmp\n"
                                              "key 3\nwait 2\nscreenshot shapes.bmp\n"
                                              "move 300 200\n"
                                              "key 4\nwait 3\nscreenshot page0.bmp\n"
                                              "wait 30\nscreenshot page1.bmp\n"
                                              "key 5\nkey right\nkey right\nkey right\n"
                                              "key down\nkey down\nwait 2\n"
                                              "screenshot scrolled.bmp\n"
                                              "key 6\nwait 2\nscreenshot stored.bmp\n"
                                              "key 7\nwait 2\nscreenshot text.bmp\n"
                                              "key q\n";
    run_ = RunProgram(
        D13_GFXDEMO, {},
        {{"DRAVIK13_HOST", "headless"}, {"DRAVIK13_SCRIPT", (folder_ / "tour.script").string()}},
        folder_.string());
  }
  static void TearDownTestSuite() { fs::remove_all(folder_); }
  void SetUp() override { ASSERT_EQ(run_.status, 0) << run_.err; }
  static Picture Shot(const std::string& name) {
    Picture picture = ReadBmp24(folder_ / name);
    EXPECT_EQ(picture.width, 640) << name;
    EXPECT_EQ(picture.height, 480) << name;
    return picture;
  }
  static void ExpectAt(const Picture& shot, int x, int y, uint32_t colour, const char* what) {
    EXPECT_EQ(shot.At(x, y), colour) << what << " at (" << x << ", " << y << ")";
  }

  static inline fs::path folder_;
  static inline RunResult run_;
  const uint32_t background = Shown(kBackground);
};

TEST_F(GfxdemoTest, TheSpriteTurnsAboutItsCentre) {
  const Picture sprites = Shot("sprites.bmp");
  ASSERT_FALSE(sprites.pixels.empty());
  ExpectAt(sprites, kTurningX, kTurningY, Shown(kSpriteCentre), "the turning sprite's centre");
  ExpectAt(sprites, 600, 200, background, "the background");
}

TEST_F(GfxdemoTest, TrianglesAreFlatShadedAndTextured) {
  const Picture triangles = Shot("triangles.bmp");
  ASSERT_FALSE(triangles.pixels.empty());
  ExpectAt(triangles, kFlatLeft + 20, kTriangleTop + 20, Shown(kFlatTriangle), "the flat triangle");
  std::set<uint32_t> ramp;
  for (uint8_t step = 0; step <= kShadeLast - kShadeFirst; ++step)
    ramp.insert(Shown(ShadeColour(step)));
  for (auto [dx, dy] : {std::pair{5, 5}, {80, 10}, {10, 200}, {40, 60}})
    EXPECT_TRUE(ramp.count(triangles.At(kShadedLeft + dx, kTriangleTop + dy)))
        << "the shaded triangle at +" << dx << ",+" << dy;
  EXPECT_NE(triangles.At(kShadedLeft + 2, kTriangleTop + 2),
            triangles.At(kShadedLeft + 2, kTriangleBottom - 10));
  ExpectAt(triangles, kTexturedLeft + 5, kTriangleTop + 5, Shown(kSpriteCentre),
           "the texture's first square");
  ExpectAt(triangles, kTexturedLeft + kTriangleWidth - 5, kTriangleBottom - 5, background,
           "outside the textured triangle");
}

TEST_F(GfxdemoTest, CirclesAndLinesFollowTheirShapesAndPatterns) {
  const Picture shapes = Shot("shapes.bmp");
  ASSERT_FALSE(shapes.pixels.empty());
  ExpectAt(shapes, kFilledCircleX, kFilledCircleY, Shown(kCircle), "the filled circle's centre");
  ExpectAt(shapes, kFilledCircleX + kFilledRadius + 3, kFilledCircleY, background, "beside it");
  ExpectAt(shapes, kRingsX + 20, kRingsY, Shown(kTitle), "the innermost ring");
  ExpectAt(shapes, kRingsX + 30, kRingsY, background, "between the rings");
  // Each line's first 32 pixels follow its pattern, bit 15 first.
  int y = kLinesTop;
  for (uint16_t pattern : kLinePatterns) {
    for (int x = 0; x < 32; ++x) {
      const bool drawn = pattern >> (15 - x % 16) & 1;
      EXPECT_EQ(shapes.At(kLinesLeft + x, y), drawn ? Shown(kLine) : background)
          << "pattern " << std::hex << pattern << std::dec << " pixel " << x;
    }
    y += kLineGap;
  }
}

TEST_F(GfxdemoTest, PagesTakeTurnsWithThePointerOnEach) {
  // The pages take turns; the pointer stays where the mouse is on each.
  for (const auto& [name, page] : {std::pair{"page0.bmp", kPageZero}, {"page1.bmp", kPageOne}}) {
    const Picture shot = Shot(name);
    ASSERT_FALSE(shot.pixels.empty());
    ExpectAt(shot, 10, 100, Shown(page), name);
    ExpectAt(shot, 300, 200, kBlack, "the pointer's tip");
    ExpectAt(shot, 301, 202, kWhite, "inside the pointer");
  }
}

TEST_F(GfxdemoTest, TheScrolledDisplayShowsTheLogicalScreenFromItsStart) {
  // Three steps right and two down: the display starts at (48, 32) of the
  // logical screen, so each pixel shows the cell 48 pixels right and 32 lines
  // down of it.
  const Picture scrolled = Shot("scrolled.bmp");
  ASSERT_FALSE(scrolled.pixels.empty());
  for (int sy : {0, 20, 200, 479})
    for (int sx : {0, 15, 16, 100, 333, 639}) {
      const int x = sx + 48, y = sy + 32;
      const size_t cell = size_t(x / kScrollCell + 3 * (y / kScrollCell)) % kScrollCells.size();
      ExpectAt(scrolled, sx, sy, Shown(kScrollCells[cell]), "a scrolled cell");
    }
}

TEST_F(GfxdemoTest, PicturesComeBackFromEmsAndXms) {
  const Picture stored = Shot("stored.bmp");
  ASSERT_FALSE(stored.pixels.empty());
  for (int left : {kEmsCopyX, kXmsCopyX}) {
    ExpectAt(stored, left + 5, kCopiesY + 5, Shown(kPicture), "a copy's corner");
    ExpectAt(stored, left + kPictureWidth / 2, kCopiesY + kPictureHeight / 2, Shown(kPictureMark),
             "a copy's centre");
  }
  ExpectAt(stored, kPictureX + 5, kPictureY + 5, background, "where the picture was");
}

TEST_F(GfxdemoTest, TextComesInTheFirmwareFontsAndTheUserFont) {
  // Text in the title's colour on each firmware font's line, and the user
  // font's line in its own colours, its glyphs two firmware rows tall.
  const Picture text = Shot("text.bmp");
  ASSERT_FALSE(text.pixels.empty());
  for (int row : kFontRows) {
    int lit = 0;
    for (int y = row; y < row + 8; ++y)
      for (int x = kTextLeft; x < kTextLeft + 200; ++x) lit += text.At(x, y) == Shown(kTitle);
    EXPECT_GT(lit, 40) << "the firmware font's line at " << row;
  }
  int lit = 0;
  for (int y = kUserFontRow; y < kUserFontRow + 16; y += 2)
    for (int x = kTextLeft; x < kTextLeft + 200; ++x) {
      lit += text.At(x, y) == Shown(kCircle);
      EXPECT_EQ(text.At(x, y), text.At(x, y + 1)) << "a tall glyph's rows at " << x << "," << y;
    }
  EXPECT_GT(lit, 100);
}

}  // namespace
}  // namespace dravik13::end_to_end
