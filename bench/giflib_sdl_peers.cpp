/*
 * Decodes a GIF from memory with giflib and a BMP from disk with SDL2. Without a frame the full
 * decode still runs and just the copy is left out, so a timed pass does not pay for it.
 */
#include <SDL.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "bench/picture_peers.h"

namespace dravik13::bench {

namespace {

struct MemoryReader {
  const std::vector<uint8_t>* bytes;
  size_t at = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* into, int count) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  // At the end of the bytes nothing is left and the count returned is 0, short of the request,
  // which giflib takes as a read error.
  const size_t left = reader->bytes->size() - reader->at;
  const size_t taken = std::min(left, size_t(count));
  std::memcpy(into, reader->bytes->data() + reader->at, taken);
  reader->at += taken;
  return int(taken);
}

}  // namespace

bool GiflibDecode(const std::vector<uint8_t>& bytes, DecodedFrame* frame) {
  MemoryReader reader{&bytes};
  int error = 0;
  // giflib keeps just the pointer to the reader, which must live until DGifCloseFile.
  GifFileType* gif = DGifOpen(&reader, ReadFromMemory, &error);
  if (!gif) return false;
  bool good = DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0;
  if (good && frame) {
    const SavedImage& image = gif->SavedImages[0];
    frame->width = image.ImageDesc.Width;
    frame->height = image.ImageDesc.Height;
    // RasterBits has one byte per pixel and is freed with the file, so it is copied before
    // closing.
    frame->pixels.assign(image.RasterBits,
                         image.RasterBits + size_t(frame->width) * size_t(frame->height));
  }
  DGifCloseFile(gif, &error);
  return good;
}

bool SdlLoadBmp(const std::string& path, DecodedFrame* frame) {
  SDL_Surface* surface = SDL_LoadBMP(path.c_str());
  if (!surface) return false;
  if (frame) {
    frame->width = surface->w;
    frame->height = surface->h;
    frame->pixels.clear();
    for (int y = 0; y < surface->h; ++y) {
      const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
      // The copy takes surface->w bytes of a row, which is right for 8-bit surfaces, and leaves
      // out the padding up to the pitch.
      frame->pixels.insert(frame->pixels.end(), row, row + surface->w);
    }
  }
  SDL_FreeSurface(surface);
  return true;
}

}  // namespace dravik13::bench
