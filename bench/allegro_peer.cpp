/*
 * Draws the shared workloads with Allegro 4 into a memory bitmap of 8-bit indices, without a
 * window or graphics driver. The constructor starts the library and prepares the screen and the
 * sprite, on which the drawing methods rely; single pixels can be read back to compare results.
 */
#include <allegro.h>

#include <cstdlib>

#include "bench/workloads.h"

namespace dravik13::bench {
namespace {

class AllegroPeer : public Peer {
 public:
  AllegroPeer() {
    install_allegro(SYSTEM_NONE, &errno, atexit);
    // create_bitmap takes its depth from this setting, so it must come before both bitmaps.
    set_color_depth(8);
    screen_ = create_bitmap(kWidth, kHeight);
    sprite_ = create_bitmap(16, 16);
    std::vector<uint8_t> pixels = SpritePixels();
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) putpixel(sprite_, x, y, pixels[size_t(y * 16 + x)]);
  }
  ~AllegroPeer() override {
    destroy_bitmap(sprite_);
    destroy_bitmap(screen_);
  }
  const char* Name() const override { return "Allegro 4"; }
  void Clear() override { clear_to_color(screen_, 0); }
  // rectfill includes both corners, so a box is 7 pixels wide and one pixel stays free: column 1
  // covers x = 8 to 14.
  void FilledBoxes() override {
    for (int gy = 0; gy < 40; ++gy)
      for (int gx = 0; gx < 40; ++gx)
        rectfill(screen_, 8 * gx, 8 * gy, 8 * gx + 6, 8 * gy + 6, GridColour(gx, gy));
  }
  // Neighbours share an edge: column 0 ends at x = 8, where column 1 starts, and the later cell's
  // colour stays.
  void Outlines() override {
    for (int gy = 0; gy < 40; ++gy)
      for (int gx = 0; gx < 40; ++gx)
        rect(screen_, 8 * gx, 8 * gy, 8 * gx + 8, 8 * gy + 8, GridColour(gx, gy));
  }
  void Sprites(const std::vector<Point>& positions) override {
    // draw_sprite leaves out pixels of index 0, so the background shows through there.
    for (const Point& at : positions) draw_sprite(screen_, sprite_, at.x, at.y);
  }
  bool Texts(const std::vector<Point>& positions) override {
    for (const Point& at : positions) textout_ex(screen_, font, kText, at.x, at.y, 15, 1);
    return true;
  }
  void DrawLines(const std::vector<Line>& lines) override {
    for (const Line& l : lines) line(screen_, l.from.x, l.from.y, l.to.x, l.to.y, l.colour);
  }
  void FillTriangles(const std::vector<Triangle>& triangles) override {
    for (const Triangle& t : triangles)
      triangle(screen_, t.corners[0].x, t.corners[0].y, t.corners[1].x, t.corners[1].y,
               t.corners[2].x, t.corners[2].y, t.colour);
  }
  uint8_t Pixel(int x, int y) override { return uint8_t(getpixel(screen_, x, y)); }

 private:
  BITMAP* screen_;
  BITMAP* sprite_;
};

}  // namespace

Peer* MakeAllegroPeer() { return new AllegroPeer(); }

}  // namespace dravik13::bench
