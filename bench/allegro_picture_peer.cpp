/*
 * Reads BMP and PCX files with Allegro's loaders and hands the indices out on request.
 * AllegroStart must run before either loader.
 */
#include <allegro.h>

#include <cstdlib>

#include "bench/picture_peers.h"

namespace dravik13::bench {

namespace {

// Takes over the bitmap and destroys it, with or without a frame to fill. Null means the load
// failed. The copy takes one byte per pixel, so the picture must have 8 bits.
bool Keep(BITMAP* bitmap, DecodedFrame* frame) {
  if (!bitmap) return false;
  if (frame) {
    frame->width = bitmap->w;
    frame->height = bitmap->h;
    frame->pixels.clear();
    for (int y = 0; y < bitmap->h; ++y)
      frame->pixels.insert(frame->pixels.end(), bitmap->line[y], bitmap->line[y] + bitmap->w);
  }
  destroy_bitmap(bitmap);
  return true;
}

}  // namespace

void AllegroStart() {
  install_allegro(SYSTEM_NONE, &errno, atexit);
  set_color_depth(8);
  // Pictures keep their own depth and indices.
  set_color_conversion(COLORCONV_NONE);
}

bool AllegroLoadBmp(const std::string& path, DecodedFrame* frame) {
  PALETTE palette;
  return Keep(load_bmp(path.c_str(), palette), frame);
}

bool AllegroLoadPcx(const std::string& path, DecodedFrame* frame) {
  PALETTE palette;
  return Keep(load_pcx(path.c_str(), palette), frame);
}

}  // namespace dravik13::bench
