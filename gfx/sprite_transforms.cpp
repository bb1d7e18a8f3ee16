#include <array>
#include <cmath>
#include <optional>

#include "gfx/dos_requests.h"
#include "gfx/services.h"
#include "gfx/sprite_blocks.h"
#include "video/library.h"
#include "video/surface_state.h"

namespace dravik13::gfx {

namespace {

// The two single-precision values of pi the turns are computed with.
constexpr float kPiForRotation = 3.1415927f;
constexpr float kPiForTurning = 3.1415929f;
// Zooms of this much or less draw nothing.
constexpr float kSmallestZoom = 0.008f;

struct Point {
  float x, y;
};

// The nearest integer, halves to the even neighbour, when it can be passed on
// as a 16-bit coordinate; huge scales and non-numbers cannot.
std::optional<int16_t> Rounded(float value) {
  const float rounded = std::nearbyint(value);
  if (!(rounded >= -32768.0f && rounded <= 32767.0f)) return std::nullopt;
  return int16_t(rounded);
}

// The corners of a sprite of (w + 1) by (h + 1) pixels about its centre, in
// the order top-left, top-right, bottom-right, bottom-left, turned by the
// angle whose cosine and sine are given.
std::array<Point, 4> TurnedCorners(uint16_t w, uint16_t h, float c, float s) {
  const float halfW = float(w) / 2, halfH = float(h) / 2;
  std::array<Point, 4> corners{Point{-halfW, -halfH}, Point{halfW, -halfH}, Point{halfW, halfH},
                               Point{-halfW, halfH}};
  for (Point& p : corners) p = Point{p.x * c - p.y * s, p.x * s + p.y * c};
  return corners;
}

struct SpriteHeader {
  uint16_t w, h;
};
SpriteHeader HeaderOf(const std::vector<uint8_t>& sprite) {
  return {uint16_t(sprite[0] | sprite[1] << 8), uint16_t(sprite[2] | sprite[3] << 8)};
}

// A quadrilateral of screen points P0..P3 with their texture points.
struct Quad {
  std::array<int16_t, 4> x, y, s, t;
};

// Two textured triangles over it: P0 P3 P2, then P0 P1 P2.
void DrawQuad(video::Library& library, const Quad& quad, platform::FarPtr texture) {
  const auto draw = [&](size_t a, size_t b, size_t c) {
    library.TextureTriangle(quad.x[a], quad.y[a], quad.x[b], quad.y[b], quad.x[c], quad.y[c],
                            quad.s[a], quad.t[a], quad.s[b], quad.t[b], quad.s[c], quad.t[c],
                            texture.offset, texture.segment);
  };
  draw(0, 3, 2);
  draw(0, 1, 2);
}

}  // namespace

void Services::DrawTexturedTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3,
                                    int16_t y3, int16_t s1, int16_t t1, int16_t s2, int16_t t2,
                                    int16_t s3, int16_t t3, const std::vector<uint8_t>& sprite) {
  const std::optional<uint32_t> bytes =
      WholeSpriteBlockBytes(sprite, library_.state().bytesPerPixel);
  if (!bytes) return;
  DosRequests dos(machine_, in_, out_);
  ConventionalSprite texture(dos, sprite, *bytes);
  if (!texture.valid()) return;
  library_.TextureTriangle(x1, y1, x2, y2, x3, y3, s1, t1, s2, t2, s3, t3, texture.at().offset,
                           texture.at().segment);
}

void Services::DrawRotatedSprite(int16_t cx, int16_t cy, int16_t angle, float scale,
                                 const std::vector<uint8_t>& sprite) {
  const std::optional<uint32_t> bytes =
      WholeSpriteBlockBytes(sprite, library_.state().bytesPerPixel);
  if (!bytes) return;
  const SpriteHeader header = HeaderOf(sprite);
  const float a = kPiForRotation * float(-int32_t(angle)) / 180;
  const std::array<Point, 4> corners = TurnedCorners(header.w, header.h, std::cos(a), std::sin(a));
  Quad quad{};
  for (size_t i = 0; i < 4; ++i) {
    std::optional<int16_t> x = Rounded(corners[i].x * scale + float(cx));
    std::optional<int16_t> y = Rounded(corners[i].y * scale + float(cy));
    if (!x || !y) return;
    quad.x[i] = *x;
    quad.y[i] = *y;
  }
  // The texture runs from (0, 0) to (width, height): the far edges' texels
  // lie just outside it.
  const int32_t width = int32_t(header.w) + 1, height = int32_t(header.h) + 1;
  if (width > 32767 || height > 32767) return;
  quad.s = {0, int16_t(width), int16_t(width), 0};
  quad.t = {0, 0, int16_t(height), int16_t(height)};

  DosRequests dos(machine_, in_, out_);
  ConventionalSprite texture(dos, sprite, *bytes);
  if (!texture.valid()) return;
  DrawQuad(library_, quad, texture.at());
}

void Services::DrawSpriteTurned(int16_t x, int16_t y, int16_t angle, float scale,
                                const std::vector<uint8_t>& sprite) {
  if (!(scale > kSmallestZoom)) return;
  const std::optional<uint32_t> bytes =
      WholeSpriteBlockBytes(sprite, library_.state().bytesPerPixel);
  if (!bytes) return;
  const SpriteHeader header = HeaderOf(sprite);
  const float k = 1 / scale;
  const float a = kPiForTurning * float(angle) / 180;
  const std::array<Point, 4> corners = TurnedCorners(header.w, header.h, std::cos(a), std::sin(a));
  Quad quad{};
  for (size_t i = 0; i < 4; ++i) {
    std::optional<int16_t> s = Rounded(corners[i].x * k + float(header.w) / 2);
    std::optional<int16_t> t = Rounded(corners[i].y * k + float(header.h) / 2);
    if (!s || !t) return;
    quad.s[i] = *s;
    quad.t[i] = *t;
  }
  // The sprite's own box on the screen, which must be a 16-bit rectangle.
  const int32_t right = int32_t(x) + header.w, bottom = int32_t(y) + header.h;
  if (right > 32767 || bottom > 32767) return;
  quad.x = {x, int16_t(right), int16_t(right), x};
  quad.y = {y, y, int16_t(bottom), int16_t(bottom)};

  DosRequests dos(machine_, in_, out_);
  ConventionalSprite texture(dos, sprite, *bytes);
  if (!texture.valid()) return;
  DrawQuad(library_, quad, texture.at());
}

}  // namespace dravik13::gfx
