#pragma once

// The drawing workloads measured side by side: every library gets the same
// lists, made once before timing.

#include <cstdint>
#include <string>
#include <vector>

namespace dravik13::bench {

constexpr int kWidth = 640, kHeight = 480;

class SplitMix64 {
 public:
  explicit SplitMix64(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return int(Next() % uint64_t(n)); }

 private:
  uint64_t state_;
};

struct Point {
  int x, y;
};

// The 40 by 40 grid of cells of the box workloads, and their colours.
inline int GridColour(int gx, int gy) { return 1 + (gx + 40 * gy) % 255; }

// The 16 by 16 keyed sprite: a disc of colours, 0 (the key) outside it.
inline std::vector<uint8_t> SpritePixels() {
  std::vector<uint8_t> pixels(256, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if ((2 * x - 15) * (2 * x - 15) + (2 * y - 15) * (2 * y - 15) <= 256)
        pixels[size_t(y * 16 + x)] = uint8_t(1 + (x + 16 * y) % 255);
  return pixels;
}

constexpr int kSpriteCount = 10000;
inline std::vector<Point> SpritePositions() {
  SplitMix64 random(4);
  std::vector<Point> points;
  for (int i = 0; i < kSpriteCount; ++i) {
    int x = random.Below(655) - 15;
    int y = random.Below(495) - 15;
    points.push_back({x, y});
  }
  return points;
}

constexpr int kTextCount = 10000;
inline const char* kText = "The quick brown fox jumps over the lazy dog.";
inline std::vector<Point> TextPositions() {
  SplitMix64 random(5);
  std::vector<Point> points;
  for (int i = 0; i < kTextCount; ++i) {
    int x = random.Below(289);
    int y = random.Below(465);
    points.push_back({x, y});
  }
  return points;
}

constexpr int kLineCount = 10000;
struct Line {
  Point from, to;
  int colour;
};
inline std::vector<Line> Lines() {
  SplitMix64 random(6);
  std::vector<Line> lines;
  for (int i = 0; i < kLineCount; ++i) {
    Line line;
    line.from.x = random.Below(640);
    line.from.y = random.Below(480);
    line.to.x = random.Below(640);
    line.to.y = random.Below(480);
    line.colour = 1 + random.Below(255);
    lines.push_back(line);
  }
  return lines;
}

constexpr int kTriangleCount = 10000;
struct Triangle {
  Point corners[3];
  int colour;
};
inline std::vector<Triangle> Triangles() {
  SplitMix64 random(7);
  std::vector<Triangle> triangles;
  for (int i = 0; i < kTriangleCount; ++i) {
    Triangle triangle;
    for (Point& corner : triangle.corners) {
      corner.x = random.Below(640);
      corner.y = random.Below(480);
    }
    triangle.colour = 1 + random.Below(255);
    triangles.push_back(triangle);
  }
  return triangles;
}

// A peer library: draws each workload into its own 8-bit 640 by 480 surface
// and lets the harness read the surface back.
class Peer {
 public:
  virtual ~Peer() = default;
  virtual const char* Name() const = 0;
  virtual void Clear() = 0;
  virtual void FilledBoxes() = 0;
  virtual void Outlines() = 0;
  virtual void Sprites(const std::vector<Point>& positions) = 0;
  virtual bool Texts(const std::vector<Point>& positions) = 0;  // false: not offered
  virtual int TextCellPixels() const { return 8 * 8; }
  virtual void DrawLines(const std::vector<Line>& lines) = 0;
  virtual void FillTriangles(const std::vector<Triangle>& triangles) = 0;
  virtual uint8_t Pixel(int x, int y) = 0;
};

std::vector<Peer*> MakePeers();

}  // namespace dravik13::bench
