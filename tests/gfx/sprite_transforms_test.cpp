#include <cmath>
#include <limits>

#include "tests/gfx/services_fixture.h"

namespace dravik13::gfx_test {
namespace {

constexpr int32_t kBackground = 200;

// A sprite of side n whose texel (s, t) has the colour 10 + 16 t + s: no two
// alike, so any mirror or turn shows.
int32_t Texel(int s, int t) { return 10 + 16 * t + s; }
std::vector<uint8_t> NumberedSprite(int n) {
  std::vector<uint8_t> sprite = {uint8_t(n - 1), 0, uint8_t(n - 1), 0};
  for (int t = 0; t < n; ++t)
    for (int s = 0; s < n; ++s) sprite.push_back(uint8_t(Texel(s, t)));
  return sprite;
}

class SpriteTransformsTest : public ServicesTest {
 protected:
  void SetUp() override {
    SetMode(320, 200, 8);
    library->ClearScreen(kBackground);
  }

  void Rotated(int16_t cx, int16_t cy, int16_t angle, float scale, std::vector<uint8_t> sprite) {
    services->DrawRotatedSprite(cx, cy, angle, scale, sprite);
  }
  void Turned(int16_t x, int16_t y, int16_t angle, float scale, std::vector<uint8_t> sprite) {
    services->DrawSpriteTurned(x, y, angle, scale, sprite);
  }

  // The screen holds `rows` (texel colours, -1 for the background) with its
  // top-left corner at (x, y), and the background everywhere else.
  void ExpectPicture(int x, int y, const std::vector<std::vector<int32_t>>& rows) {
    int wrong = 0;
    for (int sy = 0; sy < 200; ++sy)
      for (int sx = 0; sx < 320; ++sx) {
        const int r = sy - y, c = sx - x;
        int32_t want = kBackground;
        if (r >= 0 && r < int(rows.size()) && c >= 0 && c < int(rows[size_t(r)].size()) &&
            rows[size_t(r)][size_t(c)] >= 0)
          want = rows[size_t(r)][size_t(c)];
        const int32_t got = library->GetPixel(int16_t(sx), int16_t(sy));
        if (got != want && ++wrong <= 5)
          ADD_FAILURE() << "pixel (" << sx << ", " << sy << ") is " << got << ", not " << want;
      }
    EXPECT_EQ(wrong, 0);
  }
  void ExpectUntouched() { ExpectPicture(0, 0, {}); }
};

// The colours of an n by n picture whose pixel (column i, row j) shows `texel(i, j)`.
std::vector<std::vector<int32_t>> Picture(int n, const std::function<int32_t(int, int)>& texel) {
  std::vector<std::vector<int32_t>> rows(static_cast<size_t>(n),
                                         std::vector<int32_t>(static_cast<size_t>(n)));
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) rows[size_t(j)][size_t(i)] = texel(i, j);
  return rows;
}

TEST_F(SpriteTransformsTest, QuarterTurnsAtScaleOneShowTheWholeSpriteTurned) {
  // About (100, 100) the corners of a 4 by 4 sprite fall on 98 and 102; the
  // square of 16 pixels on their inside sits toward the corner where texel
  // (0, 0) went.
  struct Case {
    int16_t angle;
    int x, y;
    std::function<int32_t(int, int)> texel;
  } cases[] = {
      {0, 98, 98, [](int i, int j) { return Texel(i, j); }},
      {90, 98, 99, [](int i, int j) { return Texel(3 - j, i); }},
      {180, 99, 99, [](int i, int j) { return Texel(3 - i, 3 - j); }},
      {270, 99, 98, [](int i, int j) { return Texel(j, 3 - i); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angle << " degrees");
    library->ClearScreen(kBackground);
    Rotated(100, 100, c.angle, 1.0f, NumberedSprite(4));
    ExpectPicture(c.x, c.y, Picture(4, c.texel));
  }
}

TEST_F(SpriteTransformsTest, AThirtyTwoBitSpriteTurnsWithAllFourBytesOfEachTexel) {
  SetMode(320, 200, 32);
  library->ClearScreen(kBackground);
  auto colour = [](int s, int t) { return int32_t(0x00A0B000 | Texel(s, t)); };
  std::vector<uint8_t> sprite = {3, 0, 3, 0};
  for (int t = 0; t < 4; ++t)
    for (int s = 0; s < 4; ++s)
      for (int byte = 0; byte < 4; ++byte) sprite.push_back(uint8_t(colour(s, t) >> 8 * byte));
  Rotated(100, 100, 90, 1.0f, sprite);
  ExpectPicture(98, 99, Picture(4, [&](int i, int j) { return colour(3 - j, i); }));
}

TEST_F(SpriteTransformsTest, ASixteenPixelSpriteAboutAWholePointSpansTheRoundedCorners) {
  // 100 - 7.5 and 100 + 7.5 round to 92 and 108.
  Rotated(100, 100, 0, 1.0f, NumberedSprite(16));
  ExpectPicture(92, 92, Picture(16, [](int i, int j) { return Texel(i, j) & 0xFF; }));
}

TEST_F(SpriteTransformsTest, AtScaleTwoTheCornersMoveOutTwiceAsFar) {
  // A 3 by 3 sprite: the corners at 100 -+ 2 spread 3 texels over 4 pixels,
  // three quarters of a texel a pixel, each edge's texel taken whole.
  Rotated(100, 100, 0, 2.0f, NumberedSprite(3));
  const int32_t a00 = Texel(0, 0), a10 = Texel(1, 0), a20 = Texel(2, 0);
  const int32_t a01 = Texel(0, 1), a11 = Texel(1, 1), a21 = Texel(2, 1);
  const int32_t a02 = Texel(0, 2), a12 = Texel(1, 2), a22 = Texel(2, 2);
  ExpectPicture(
      98, 98,
      {{a00, a00, a10, a20}, {a00, a00, a10, a20}, {a01, a01, a11, a21}, {a02, a02, a12, a22}});
}

TEST_F(SpriteTransformsTest, TurningInPlaceFillsTheSpritesOwnBox) {
  Turned(50, 60, 0, 1.0f, NumberedSprite(4));
  ExpectPicture(50, 60, Picture(4, [](int i, int j) { return Texel(i, j); }));
  library->ClearScreen(kBackground);
  Turned(50, 60, 90, 1.0f, NumberedSprite(4));
  ExpectPicture(50, 60, Picture(4, [](int i, int j) { return Texel(3 - j, i); }));
}

TEST_F(SpriteTransformsTest, ZoomsOfAtMostTheSmallestDrawNothing) {
  for (float scale : {0.008f, 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(scale);
    Turned(50, 60, 0, scale, NumberedSprite(4));
    ExpectUntouched();
  }
  // Zoomed out to a half, texels 0 and 2 of each direction land inside the box.
  Turned(50, 60, 0, 0.5f, NumberedSprite(4));
  EXPECT_EQ(library->GetPixel(51, 61), Texel(0, 0));
}

TEST_F(SpriteTransformsTest, CornersBeyondSixteenBitsDrawNothing) {
  const float huge = std::numeric_limits<float>::max();
  for (float scale : {huge, -huge, std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::quiet_NaN(), 30000.0f}) {
    SCOPED_TRACE(scale);
    Rotated(100, 100, 45, scale, NumberedSprite(4));
    ExpectUntouched();
  }
  // A box reaching past 32767 cannot be passed on either.
  Turned(32766, 0, 0, 1.0f, NumberedSprite(4));
  ExpectUntouched();
}

TEST_F(SpriteTransformsTest, ABlockShorterThanItsHeaderSaysIsNotDrawn) {
  std::vector<uint8_t> sprite = NumberedSprite(4);
  sprite.pop_back();
  Rotated(100, 100, 0, 1.0f, sprite);
  Turned(50, 60, 0, 1.0f, sprite);
  int16_t x1 = 10, y1 = 10, x2 = 10, y2 = 14, x3 = 14, y3 = 14;
  int16_t s1 = 0, t1 = 0, s2 = 0, t2 = 4, s3 = 4, t3 = 4;
  services->DrawTexturedTriangle(x1, y1, x2, y2, x3, y3, s1, t1, s2, t2, s3, t3, sprite);
  ExpectUntouched();
}

TEST_F(SpriteTransformsTest, ATexturedTriangleTakesItsTexelsFromTheSprite) {
  // The lower-left half of the sprite, its diagonal included; the key leaves
  // texel (1, 2) out.
  library->SetSpriteKey(Texel(1, 2));
  int16_t x1 = 10, y1 = 10, x2 = 10, y2 = 14, x3 = 14, y3 = 14;
  int16_t s1 = 0, t1 = 0, s2 = 0, t2 = 4, s3 = 4, t3 = 4;
  std::vector<uint8_t> sprite = NumberedSprite(4);
  services->DrawTexturedTriangle(x1, y1, x2, y2, x3, y3, s1, t1, s2, t2, s3, t3, sprite);
  ExpectPicture(10, 10, Picture(4, [](int i, int j) {
                  return i > j || (i == 1 && j == 2) ? -1 : Texel(i, j);
                }));
}

}  // namespace
}  // namespace dravik13::gfx_test
