#include "platform/hosts/web/page_canvas.h"

#include <emscripten.h>

using namespace dravik13;

// The page's drawing call: the canvas takes the size and the RGBA bytes, and
// the page hears of the frame (for its scale and its first-frame time).
// (JavaScript inside, which C++ formatting would break.)
// clang-format off
EM_JS(void, d13_draw_canvas, (const uint8_t* rgba, int width, int height), {
  const canvas = document.getElementById('screen');
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  canvas.getContext('2d').putImageData(new ImageData(bytes.slice(), width, height), 0, 0);
  if (window.dravik13 && window.dravik13.onFrame) window.dravik13.onFrame(width, height);
});
// clang-format on

namespace dravik13::platform::web {

bool PageCanvas::Show(const Frame& frame) {
  if (frame.width == shown_.width && frame.height == shown_.height && frame.pixels == shown_.pixels)
    return false;
  shown_ = frame;
  rgba_.resize(frame.pixels.size() * 4);
  for (size_t i = 0; i < frame.pixels.size(); ++i) {
    const uint32_t pixel = frame.pixels[i];
    rgba_[4 * i] = uint8_t(pixel >> 16);
    rgba_[4 * i + 1] = uint8_t(pixel >> 8);
    rgba_[4 * i + 2] = uint8_t(pixel);
    rgba_[4 * i + 3] = 0xFF;
  }
  d13_draw_canvas(rgba_.data(), frame.width, frame.height);
  return true;
}

}  // namespace dravik13::platform::web
