#include <SDL.h>

#include <vector>

#include "bench/workloads.h"

namespace dravik13::bench {
namespace {

class SdlPeer : public Peer {
 public:
  SdlPeer() {
    screen_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 8, SDL_PIXELFORMAT_INDEX8);
    sprite_ = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 8, SDL_PIXELFORMAT_INDEX8);
    // One palette for both, so the blit copies indices unchanged.
    SDL_SetSurfacePalette(sprite_, screen_->format->palette);
    std::vector<uint8_t> pixels = SpritePixels();
    for (int y = 0; y < 16; ++y)
      std::copy(pixels.begin() + y * 16, pixels.begin() + y * 16 + 16,
                static_cast<uint8_t*>(sprite_->pixels) + y * sprite_->pitch);
    SDL_SetColorKey(sprite_, SDL_TRUE, 0);
    // Lines and triangles go through the software renderer on the same
    // surface. It maps a colour to the nearest palette entry, so every entry
    // gets a colour of its own: index i is the grey (i, i, i).
    SDL_Color greys[256];
    for (int i = 0; i < 256; ++i) greys[i] = SDL_Color{Uint8(i), Uint8(i), Uint8(i), 255};
    SDL_SetPaletteColors(screen_->format->palette, greys, 0, 256);
    renderer_ = SDL_CreateSoftwareRenderer(screen_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  }
  ~SdlPeer() override {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(sprite_);
    SDL_FreeSurface(screen_);
  }
  const char* Name() const override { return "SDL2"; }
  void Clear() override { SDL_FillRect(screen_, nullptr, 0); }
  void FilledBoxes() override {
    for (int gy = 0; gy < 40; ++gy)
      for (int gx = 0; gx < 40; ++gx) {
        SDL_Rect box{8 * gx, 8 * gy, 7, 7};
        SDL_FillRect(screen_, &box, Uint32(GridColour(gx, gy)));
      }
  }
  void Outlines() override {
    for (int gy = 0; gy < 40; ++gy)
      for (int gx = 0; gx < 40; ++gx) {
        const Uint32 colour = Uint32(GridColour(gx, gy));
        const int x = 8 * gx, y = 8 * gy;
        SDL_Rect edges[4] = {
            {x, y, 9, 1}, {x, y + 8, 9, 1}, {x, y + 1, 1, 7}, {x + 8, y + 1, 1, 7}};
        for (SDL_Rect& edge : edges) SDL_FillRect(screen_, &edge, colour);
      }
  }
  void Sprites(const std::vector<Point>& positions) override {
    for (const Point& at : positions) {
      SDL_Rect place{at.x, at.y, 16, 16};
      SDL_BlitSurface(sprite_, nullptr, screen_, &place);
    }
  }
  bool Texts(const std::vector<Point>&) override { return false; }
  void DrawLines(const std::vector<Line>& lines) override {
    for (const Line& line : lines) {
      const Uint8 grey = Uint8(line.colour);
      SDL_SetRenderDrawColor(renderer_, grey, grey, grey, 255);
      SDL_RenderDrawLine(renderer_, line.from.x, line.from.y, line.to.x, line.to.y);
    }
    SDL_RenderFlush(renderer_);
  }
  // All the triangles in one call, as the renderer is meant to be fed. Making
  // the vertex list costs a few microseconds of the pass.
  void FillTriangles(const std::vector<Triangle>& triangles) override {
    MakeVertices(triangles);
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), int(vertices_.size()), nullptr, 0);
    SDL_RenderFlush(renderer_);
  }
  uint8_t Pixel(int x, int y) override {
    return static_cast<uint8_t*>(screen_->pixels)[y * screen_->pitch + x];
  }

 private:
  void MakeVertices(const std::vector<Triangle>& triangles) {
    vertices_.clear();
    for (const Triangle& triangle : triangles) {
      const Uint8 grey = Uint8(triangle.colour);
      for (const Point& corner : triangle.corners)
        vertices_.push_back(SDL_Vertex{SDL_FPoint{float(corner.x), float(corner.y)},
                                       SDL_Color{grey, grey, grey, 255}, SDL_FPoint{0, 0}});
    }
  }

  SDL_Surface* screen_;
  SDL_Surface* sprite_;
  SDL_Renderer* renderer_;
  std::vector<SDL_Vertex> vertices_;
};

}  // namespace

Peer* MakeSdlPeer() { return new SdlPeer(); }

}  // namespace dravik13::bench
