#include <algorithm>
#include <array>
#include <cstring>

#include "platform/machine.h"
#include "video/block_bytes.h"
#include "video/library.h"
#include "video/library_addressing.h"
#include "video/screen_view.h"

namespace dravik13::video {

namespace {

// The built-in arrow, one word per row, the most significant bit leftmost. A
// pixel is transparent where the first mask has a 1, else white where the
// second has a 1, else black.
constexpr std::array<uint16_t, 16> kTransparentMask = {
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
    0x003F, 0x003F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC7F};
constexpr std::array<uint16_t, 16> kWhiteMask = {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00,
                                                 0x7E00, 0x7F00, 0x7F80, 0x7800, 0x6C00, 0x4600,
                                                 0x0600, 0x0300, 0x0300, 0x0000};

struct PointerColours {
  uint32_t transparent, white, black;
};

PointerColours PointerColoursFor(uint8_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 15:
    case 16:
      return {0x00FF, 0xFFFF, 0};
    case 32:
      return {0x000000FF, 0x00FFFFFF, 0};
    default:
      return {0xFF, 0x0F, 0};
  }
}

// While the pointer is drawn or put back, the surface is the screen at the
// origins of the page on display, whatever surface or page is being drawn
// on; the sprite key stays the caller's until the pointer's own is needed.
class PointerDrawing : public ScreenView {
 public:
  explicit PointerDrawing(SurfaceState& state)
      : ScreenView(state, state.displayXOrigin, state.displayYOrigin, state.spriteKey) {}
};

BlockBytes BlockOf(PointerBlock& block) {
  return BlockBytes(block.bytes.data(), uint32_t(block.bytes.size()));
}

}  // namespace

void Library::MouseHandler(platform::Cpu& cpu) {
  // One event's position and buttons, recorded together.
  state().mouseX = int16_t(cpu.cx());
  state().mouseY = int16_t(cpu.dx());
  state().mouseButtons = cpu.bx();
}

void Library::BuildPointerImage() {
  const PointerColours colours = PointerColoursFor(state().bitsPerPixel);
  const uint32_t size = std::min<uint32_t>(state().bytesPerPixel, 4);
  uint8_t* pixel = state().pointerImage.pixels();
  for (int row = 0; row < PointerBlock::kSide; ++row) {
    for (int column = 0; column < PointerBlock::kSide; ++column, pixel += size) {
      const uint16_t bit = uint16_t(0x8000 >> column);
      uint32_t value = (kTransparentMask[row] & bit) ? colours.transparent
                       : (kWhiteMask[row] & bit)     ? colours.white
                                                     : colours.black;
      std::memcpy(pixel, &value, size);
    }
  }
}

void Library::SavePointerBackground() {
  state().pointerX = state().mouseX;
  state().pointerY = state().mouseY;
  BlockBytes save = BlockOf(state().pointerSave);
  GetSpriteInto(state().pointerX, state().pointerY, int16_t(state().pointerX + 15),
                int16_t(state().pointerY + 15), save);
}

void Library::DrawPointerImage() {
  BlockBytes image = BlockOf(state().pointerImage);
  state().spriteKey = state().pointerKey;
  PutSpriteFrom(state().pointerX, state().pointerY, image);
}

void Library::RestorePointerBackground() {
  BlockBytes save = BlockOf(state().pointerSave);
  state().spriteKey = -1;
  PutSpriteFrom(state().pointerX, state().pointerY, save);
}

void Library::ShowMouse() {
  if (state().pointerVisible == 1) return;
  state().pointerVisible = 1;
  PointerDrawing drawing(state());
  SavePointerBackground();
  DrawPointerImage();
}

void Library::HideMouse() {
  if (state().pointerVisible == 0) return;
  state().pointerVisible = 0;
  PointerDrawing drawing(state());
  RestorePointerBackground();
}

void Library::UpdateMouse() {
  if (state().pointerVisible == 0) return;
  if (state().mouseX == state().pointerX && state().mouseY == state().pointerY) return;
  PointerDrawing drawing(state());
  RestorePointerBackground();
  SavePointerBackground();
  DrawPointerImage();
}

void Library::SetPointerShape(uint16_t offset, uint16_t segment) {
  const uint32_t bytes =
      PointerBlock::kSide * PointerBlock::kSide * std::min<uint32_t>(state().bytesPerPixel, 4);
  BlockBytes source(machine_.memory(), platform::FarPtr{segment, offset});
  if (const uint8_t* pixels = source.Read(0, bytes))
    std::memcpy(state().pointerImage.pixels(), pixels, bytes);
}

}  // namespace dravik13::video
