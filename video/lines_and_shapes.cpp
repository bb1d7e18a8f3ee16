#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/machine.h"
#include "video/block_bytes.h"
#include "video/library.h"
#include "video/library_rows.h"

namespace dravik13::video {

namespace {

// Fixed point with 16 fraction bits. Values are kept in 64 bits so that edges
// between any two 16-bit coordinates step without overflow; where 32 bits
// would have held them the results are the same.
constexpr int64_t Fixed(int32_t whole) { return int64_t(whole) * 65536; }

// (difference << 16) / steps, truncating toward zero; 0 when there are no steps.
constexpr int64_t Slope(int32_t from, int32_t to, int32_t steps) {
  return steps == 0 ? 0 : Fixed(to - from) / steps;
}

// The pixel of a 16.16 value: the arithmetic shift rounds toward minus infinity.
constexpr int32_t Whole(int64_t fixed) { return int32_t(fixed >> 16); }

constexpr int16_t Clamp16(int64_t value) {
  return int16_t(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

// A triangle's corner: its position and what is interpolated across it
// (nothing, a palette index, or the two texture coordinates).
template <size_t N>
struct Corner {
  int32_t x, y;
  std::array<int32_t, N> carried;
};

// One edge walked a row at a time, its x and carried values in 16.16.
template <size_t N>
class Edge {
 public:
  void Start(const Corner<N>& from, const Corner<N>& to) {
    const int32_t rows = to.y - from.y;
    x_ = Fixed(from.x);
    xSlope_ = Slope(from.x, to.x, rows);
    for (size_t i = 0; i < N; ++i) {
      values_[i] = Fixed(from.carried[i]);
      slopes_[i] = Slope(from.carried[i], to.carried[i], rows);
    }
  }
  // Exactly what `rows` single steps would give.
  void Step(int64_t rows = 1) {
    x_ += xSlope_ * rows;
    for (size_t i = 0; i < N; ++i) values_[i] += slopes_[i] * rows;
  }
  int16_t X() const { return Clamp16(Whole(x_)); }
  int16_t Carried(size_t i) const { return Clamp16(Whole(values_[i])); }

 private:
  int64_t x_ = 0, xSlope_ = 0;
  std::array<int64_t, N> values_{}, slopes_{};
};

// Sorts the corners by y (top A, then B, bottom C) and hands every row of
// the surface that the triangle covers to row(y, edge AB or BC, edge CA):
// rows from A while above B on AB, then from B to C inclusive on BC, the CA
// edge running on throughout. Rows above the surface are stepped over in one
// go; the walk stops at the surface's bottom.
template <size_t N, typename Row>
void WalkTriangle(std::array<Corner<N>, 3> corners, int32_t height, Row&& row) {
  auto order = [&](size_t first, size_t second) {
    if (corners[first].y > corners[second].y) std::swap(corners[first], corners[second]);
  };
  order(0, 1);
  order(0, 2);
  order(1, 2);
  const Corner<N>& a = corners[0];
  const Corner<N>& b = corners[1];
  const Corner<N>& c = corners[2];
  Edge<N> first, across;
  first.Start(a, b);
  across.Start(a, c);
  int32_t y = a.y;
  auto rowsUpTo = [&](int32_t end) {  // rows y .. end - 1
    if (y < 0) {
      const int32_t skipped = std::min(end, 0) - y;
      if (skipped > 0) {
        first.Step(skipped);
        across.Step(skipped);
        y += skipped;
      }
    }
    for (; y < end && y < height; ++y) {
      row(int16_t(y), first, across);
      first.Step();
      across.Step();
    }
  };
  rowsUpTo(b.y);
  if (y < b.y) return;  // the surface ended first
  first.Start(b, c);
  rowsUpTo(c.y + 1);
}

// The midpoint circle walk of one eighth, from the top (i = 0, j = r) until
// i passes j; step(i, j) for every point.
template <typename Step>
void WalkCircleEighth(int32_t r, Step&& step) {
  int32_t i = 0, j = r, d = 3 - 2 * r;
  while (i <= j) {
    step(i, j);
    ++i;
    if (d <= 0) {
      d += 4 * i;
    } else {
      d += 4 * (i - j) + 10;
      --j;
    }
  }
}

}  // namespace

void Library::PlotOnPath(int32_t x, int32_t y, const uint8_t* value, uint32_t size,
                         PathBank& cache) {
  if (x < 0 || x >= state().width || y < 0 || y >= state().height) return;
  const uint32_t linear = LinearAddress(int16_t(x), int16_t(y));
  const uint32_t bank = linear >> 16;
  const uint16_t offset = uint16_t(linear);
  if (bank != cache.bank) {
    SelectBank(uint16_t(bank));
    cache.bank = bank;
    cache.window = window_->Writable(state().surfaceSegment);
  }
  if (cache.window && offset + size <= BankWindow::kSize) {
    if (size == 1)
      cache.window[offset] = value[0];
    else
      std::memcpy(cache.window + offset, value, size);
    return;
  }
  StoreBytes(linear, value, size);
  cache.bank = ~0u;  // the store may have moved on to the next bank
}

// --- Lines.

// Bresenham's walk of one line: the pixel count, the error term and its two
// increments, and where the two kinds of step go.
struct LineWalk {
  int32_t count;  // pixels, the first at the start
  int32_t d, plainIncrement, diagonalIncrement;
  int32_t plainX, plainY, stepX, stepY;
};

namespace {

LineWalk WalkOf(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  const int32_t dx = std::abs(int32_t(x2) - x1), dy = std::abs(int32_t(y2) - y1);
  const int32_t stepX = x2 < x1 ? -1 : 1, stepY = y2 < y1 ? -1 : 1;
  // Equal distances go y-major.
  const bool xMajor = dy < dx;
  const int32_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
  return LineWalk{major + 1,          2 * minor - major,  2 * minor, 2 * (minor - major),
                  xMajor ? stepX : 0, xMajor ? 0 : stepY, stepX,     stepY};
}

// Bit 15 governs the first pixel; after 16 pixels the pattern repeats.
inline bool NextPatternBit(uint16_t& pattern) {
  const bool drawn = pattern & 0x8000;
  pattern = uint16_t(pattern << 1 | pattern >> 15);
  return drawn;
}

}  // namespace

void Library::DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Color colour,
                       uint16_t pattern) {
  if (referencePaths_) return ReferenceDrawLine(x1, y1, x2, y2, colour, pattern);
  const uint32_t packed = PackColor(colour);
  uint8_t value[4];
  std::memcpy(value, &packed, 4);
  const uint32_t size = std::min<uint32_t>(state().bytesPerPixel, 4);
  LineWalk walk = WalkOf(x1, y1, x2, y2);
  // A line with both ends on the surface has all its pixels there, and their
  // addresses follow from the steps alone.
  if (InsideSurface(x1, y1) && InsideSurface(x2, y2) && AddressesFollowSteps(x1, y1, x2, y2)) {
    switch (size) {
      case 1:
        return DrawInsideLine<1>(LinearAddress(x1, y1), walk, value, pattern);
      case 2:
        return DrawInsideLine<2>(LinearAddress(x1, y1), walk, value, pattern);
      case 4:
        return DrawInsideLine<4>(LinearAddress(x1, y1), walk, value, pattern);
    }
  }
  int32_t x = x1, y = y1;
  PathBank cache;
  for (int32_t n = 0; n < walk.count; ++n) {
    if (NextPatternBit(pattern)) PlotOnPath(x, y, value, size, cache);
    if (walk.d < 0) {
      x += walk.plainX;
      y += walk.plainY;
      walk.d += walk.plainIncrement;
    } else {
      x += walk.stepX;
      y += walk.stepY;
      walk.d += walk.diagonalIncrement;
    }
  }
}

bool Library::AddressesFollowSteps(int16_t x1, int16_t y1, int16_t x2, int16_t y2) const {
  // Neither the row nor the column sum wraps anywhere between the two ends.
  auto row = [&](int16_t y) { return int32_t(y) + state().yOrigin; };
  auto column = [&](int16_t x) { return (int32_t(x) + state().xOrigin) << state().pixelShift; };
  return std::min(row(y1), row(y2)) >= 0 && std::max(row(y1), row(y2)) <= 0xFFFF &&
         std::min(column(x1), column(x2)) >= 0 && std::max(column(x1), column(x2)) <= 0xFFFF;
}

template <uint32_t Size>
void Library::DrawInsideLine(uint32_t linear, LineWalk walk, const uint8_t* value,
                             uint16_t pattern) {
  const int32_t stepX = walk.stepX * int32_t(Size);
  const int32_t stepY = walk.stepY * int32_t(state().bytesPerLine);
  const int32_t plainStep = walk.plainX ? stepX : stepY, diagonalStep = stepX + stepY;
  uint32_t bank = ~0u;
  uint8_t* window = nullptr;
  for (int32_t n = 0; n < walk.count; ++n) {
    if (NextPatternBit(pattern)) {
      const uint16_t offset = uint16_t(linear);
      if (linear >> 16 != bank) {
        bank = linear >> 16;
        SelectBank(uint16_t(bank));
        window = window_->Writable(state().surfaceSegment);
      }
      if (window && offset + Size <= BankWindow::kSize) {
        std::memcpy(window + offset, value, Size);
      } else {
        StoreBytes(linear, value, Size);
        bank = ~0u;  // the store may have moved on to the next bank
      }
    }
    if (walk.d < 0) {
      linear += uint32_t(plainStep);
      walk.d += walk.plainIncrement;
    } else {
      linear += uint32_t(diagonalStep);
      walk.d += walk.diagonalIncrement;
    }
  }
}

// --- Circles.

void Library::DrawCircle(int16_t x, int16_t y, int16_t r, Color colour) {
  if (r < 0) return;
  const uint32_t packed = PackColor(colour);
  uint8_t value[4];
  std::memcpy(value, &packed, 4);
  const uint32_t size = std::min<uint32_t>(state().bytesPerPixel, 4);
  PathBank cache;
  auto plot = [&](int32_t px, int32_t py) { PlotOnPath(px, py, value, size, cache); };
  // Four passes, each plotting a mirrored pair of points per step.
  WalkCircleEighth(r, [&](int32_t i, int32_t j) {
    plot(x - i, y - j);
    plot(x + i, y - j);
  });
  WalkCircleEighth(r, [&](int32_t i, int32_t j) {
    plot(x - j, y - i);
    plot(x + j, y - i);
  });
  WalkCircleEighth(r, [&](int32_t i, int32_t j) {
    plot(x + j, y + i);
    plot(x - j, y + i);
  });
  WalkCircleEighth(r, [&](int32_t i, int32_t j) {
    plot(x + i, y + j);
    plot(x - i, y + j);
  });
}

void Library::FillCircle(int16_t x, int16_t y, int16_t r, Color colour) {
  if (r < 0) return;
  // Rows and ends are worked out in 32 bits, so a circle reaching past the
  // coordinate range is clipped rather than wrapped onto the other side.
  auto span = [&](int32_t row, int32_t from, int32_t to) {
    if (row < 0 || row >= state().height) return;
    FillSpan(int16_t(row), Clamp16(from), Clamp16(to), colour);
  };
  WalkCircleEighth(r, [&](int32_t i, int32_t j) { span(y - j, x - i, x + i); });
  WalkCircleEighth(r, [&](int32_t i, int32_t j) { span(y - i, x - j, x + j); });
  WalkCircleEighth(r, [&](int32_t i, int32_t j) { span(y + i, x + j, x - j); });
  WalkCircleEighth(r, [&](int32_t i, int32_t j) { span(y + j, x + i, x - i); });
}

// --- Triangles.

void Library::FillTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                           Color colour) {
  WalkTriangle<0>({Corner<0>{x1, y1, {}}, Corner<0>{x2, y2, {}}, Corner<0>{x3, y3, {}}},
                  state().height, [&](int16_t y, const Edge<0>& first, const Edge<0>& across) {
                    FillSpan(y, first.X(), across.X(), colour);
                  });
}

void Library::GradientSpan(int16_t y, int16_t x1, int16_t x2, int16_t c1, int16_t c2) {
  if (x1 >= x2) {
    std::swap(x1, x2);
    std::swap(c1, c2);
  }
  const int64_t slope = Slope(c1, c2, int32_t(x2) - x1);  // from the ends as given
  const int32_t width = state().width;
  int32_t left = x1, right = std::min<int32_t>(x2, width - 1), skipped = 0;
  if (left < 0) {
    skipped = -left;
    left = 0;
  }
  if (right < 0 || left >= width || uint16_t(y) >= state().height) return;
  int64_t colour = Fixed(c1) + slope * skipped;
  const uint32_t count = uint32_t(right - left + 1);
  // One byte a pixel, whatever the pixel size: the gradient is for 8-bit
  // surfaces, where the byte is the palette index.
  const uint32_t linear = uint32_t(uint16_t(y + state().yOrigin)) * state().bytesPerLine +
                          uint16_t(left + state().xOrigin);
  auto shade = [&](uint8_t* bytes) {
    for (uint32_t i = 0; i < count; ++i, colour += slope) bytes[i] = uint8_t(Whole(colour));
  };
  if (uint8_t* row = WritableRow(linear, count)) return shade(row);
  scratch_.resize(count);
  shade(scratch_.data());
  StoreBytes(linear, scratch_.data(), count);
}

void Library::ShadeTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                            int16_t c1, int16_t c2, int16_t c3) {
  WalkTriangle<1>({Corner<1>{x1, y1, {c1}}, Corner<1>{x2, y2, {c2}}, Corner<1>{x3, y3, {c3}}},
                  state().height, [&](int16_t y, const Edge<1>& first, const Edge<1>& across) {
                    GradientSpan(y, first.X(), across.X(), first.Carried(0), across.Carried(0));
                  });
}

void Library::TextureSpan(int16_t y, int16_t x1, int16_t x2, int16_t s1, int16_t s2, int16_t t1,
                          int16_t t2, uint16_t textureOffset, uint16_t textureSegment) {
  if (x1 >= x2) {
    std::swap(x1, x2);
    std::swap(s1, s2);
    std::swap(t1, t2);
  }
  const int32_t steps = int32_t(x2) - x1;
  const int64_t ds = Slope(s1, s2, steps), dt = Slope(t1, t2, steps);
  const int32_t width = state().width;
  int32_t left = x1, right = std::min<int32_t>(x2, width - 1), skipped = 0;
  if (left < 0) {
    skipped = -left;
    left = 0;
  }
  if (right < 0 || left >= width || uint16_t(y) >= state().height) return;
  int64_t s = Fixed(s1) + ds * skipped, t = Fixed(t1) + dt * skipped;

  BlockBytes texture(machine_.memory(), platform::FarPtr{textureSegment, textureOffset});
  const uint32_t columns = uint32_t(texture.ReadWord(0)) + 1;
  const uint32_t rows = uint32_t(texture.ReadWord(2)) + 1;
  const uint32_t size = std::min<uint32_t>(state().bytesPerPixel, 4);
  // A texture that fits its segment is looked at once; a larger one (its
  // offsets wrap within the segment) texel by texel.
  const uint64_t textureBytes = kSpriteHeaderBytes + uint64_t(columns) * rows * size;
  const uint8_t* whole =
      textureBytes <= 0x10000 ? texture.Read(0, uint32_t(textureBytes)) : nullptr;

  const uint32_t count = uint32_t(right - left + 1);
  scratch_.resize(size_t(count) * size);
  shownScratch_.assign(count, 0);
  const bool keyed = state().spriteKey >= 0;
  const uint32_t key = uint32_t(state().spriteKey);
  for (uint32_t i = 0; i < count; ++i, s += ds, t += dt) {
    const int32_t column = Whole(s), row = Whole(t);
    if (column < 0 || uint32_t(column) >= columns || row < 0 || uint32_t(row) >= rows) continue;
    const uint64_t at =
        kSpriteHeaderBytes + (uint64_t(uint32_t(row)) * columns + uint32_t(column)) * size;
    const uint8_t* texel = whole ? whole + at : texture.Read(uint32_t(at), size);
    if (!texel) continue;
    uint32_t value = 0;
    std::memcpy(&value, texel, size);
    if (keyed && value == key) continue;
    std::memcpy(scratch_.data() + size_t(i) * size, texel, size);
    shownScratch_[i] = 1;
  }
  StoreCellRow(LinearAddress(int16_t(left), y), scratch_.data(), shownScratch_.data(), count);
}

void Library::TextureTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3,
                              int16_t y3, int16_t s1, int16_t t1, int16_t s2, int16_t t2,
                              int16_t s3, int16_t t3, uint16_t textureOffset,
                              uint16_t textureSegment) {
  WalkTriangle<2>(
      {Corner<2>{x1, y1, {s1, t1}}, Corner<2>{x2, y2, {s2, t2}}, Corner<2>{x3, y3, {s3, t3}}},
      state().height, [&](int16_t y, const Edge<2>& first, const Edge<2>& across) {
        TextureSpan(y, first.X(), across.X(), first.Carried(0), across.Carried(0), first.Carried(1),
                    across.Carried(1), textureOffset, textureSegment);
      });
}

}  // namespace dravik13::video
