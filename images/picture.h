#pragma once

/// @file
/// Pictures in memory: read from a file without touching the screen, drawn
/// later onto any surface, or turned into a sprite block.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "pictures/image.h"
#include "platform/result.h"

namespace dravik13::video {
class Library;
}

namespace dravik13 {

/// How an indexed picture's colours reach a screen of 8-bit pixels (on 15-,
/// 16- and 32-bit screens every pixel simply gets its colour).
enum class PaletteUse {
  /// The picture's palette becomes the colour table (a truecolour picture
  /// sets a 6x6x6 colour cube plus 40 greys and is shown through it).
  kSetColourTable,
  /// The colour table stays; each colour becomes the entry nearest to it.
  kNearestColours,
  /// The colour table stays; the picture's indices are stored as they are (a
  /// truecolour picture's pixels as indices of the cube and greys).
  kRawIndices,
};

/// A picture held in memory: its size, depth, pixels and its own palette.
/// Reading one changes neither the screen nor the colour table.
class Picture {
 public:
  explicit Picture(pictures::Image image) : image_(std::move(image)) {}

  int32_t width() const { return image_.width; }
  int32_t height() const { return image_.height; }
  /// 8: one palette index a pixel; 32: red, green, blue and alpha a pixel.
  int depth() const { return image_.indexed() ? 8 : 32; }
  /// Row by row from the top: indices (depth 8) or RGBA bytes (depth 32).
  const std::vector<uint8_t>& pixels() const {
    return image_.indexed() ? image_.indices : image_.rgba;
  }
  /// The picture's own colours (8-bit components); empty at depth 32.
  const std::vector<pictures::Rgb>& palette() const { return image_.palette; }
  const pictures::Image& image() const { return image_; }

 private:
  pictures::Image image_;
};

/// Reads the first picture of a BMP (1 to 32 bits, RLE4 and RLE8 too), PCX,
/// GIF or PNG file, told apart by their first bytes. The file is a host path
/// (a relative one from the process's current directory, which is DOS's).
/// Fails with "cannot open NAME" or the reader's reason.
platform::Result<Picture> LoadPicture(const std::filesystem::path& file);

/// Draws the picture on the library's current surface (the screen page being
/// drawn on, or a selected EMS image) with its top-left corner at (x, y),
/// clipped. On an 8-bit surface `use` says what becomes of the colours.
void DrawPicture(video::Library& library, const Picture& picture, int32_t x, int32_t y,
                 PaletteUse use = PaletteUse::kSetColourTable);

/// The picture as a sprite block (video::SpriteBlock's layout) in the
/// surface's pixel format, for gfx::Services::PutSpriteFrom and the sprite
/// turns. Pixels the picture leaves uncovered get the library's sprite key
/// (0 while there is none).
std::vector<uint8_t> ToSpriteBlock(video::Library& library, const Picture& picture,
                                   PaletteUse use = PaletteUse::kNearestColours);

}  // namespace dravik13
