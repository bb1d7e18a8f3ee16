// PNG through libpng, every colour type and depth: palette pictures keep
// their indices (transparent entries become uncovered pixels), the others
// come out as 8-bit RGBA.
//
// libpng reports errors by longjmp. The functions that call it hold nothing
// with a destructor and fill buffers sized before their setjmp, so a jump
// back skips no C++ clean-up.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <string>

#include "pictures/byte_reader.h"
#include "pictures/formats.h"

namespace dravik13::pictures {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// No chunk that libpng keeps in memory (the palette, the transparency
// table) comes near this; it bounds what any other could ask for.
constexpr png_alloc_size_t kLargestChunk = 1u << 20;

struct Source {
  std::span<const uint8_t> bytes;
  size_t position = 0;
};

// A fixed buffer, so OnError can keep the message without allocating just before it jumps.
struct Failure {
  char message[200] = "the PNG file is damaged";
};

void ReadFromSource(png_structp png, png_bytep out, size_t count) {
  Source& source = *static_cast<Source*>(png_get_io_ptr(png));
  // png_error does not return, so the copy below runs only when enough bytes are left. Since
  // position never passes the size, the subtraction cannot wrap.
  if (count > source.bytes.size() - source.position) png_error(png, "the file ends too early");
  std::memcpy(out, source.bytes.data() + source.position, count);
  source.position += count;
}

// libpng requires that an error handler never return. The jump lands in the setjmp of ReadLayout
// or ReadPixels, whichever is running, and that function then gives false with the text already
// stored.
void OnError(png_structp png, png_const_charp message) {
  Failure& failure = *static_cast<Failure*>(png_get_error_ptr(png));
  std::snprintf(failure.message, sizeof failure.message, "%s", message);
  png_longjmp(png, 1);
}

// Takes the place of libpng's default handler, which prints warnings to stderr.
void OnWarning(png_structp, png_const_charp) {}

// What png_read_info leaves, after the transformations are chosen.
struct Layout {
  png_uint_32 width = 0, height = 0;
  bool palette = false;
  int paletteEntries = 0;
  png_color paletteColours[256]{};
  int transparentEntries = 0;
  png_byte paletteAlpha[256]{};
  size_t rowBytes = 0;
};

// Needs the header chunks already read. The palette and its alpha are copied into the layout, from
// which FillPalette later works without libpng.
void ChooseTransformations(png_structp png, png_infop info, Layout& layout) {
  const int colourType = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  layout.palette = colourType == PNG_COLOR_TYPE_PALETTE;
  if (layout.palette) {
    png_colorp colours = nullptr;
    png_get_PLTE(png, info, &colours, &layout.paletteEntries);
    std::memcpy(layout.paletteColours, colours, sizeof(png_color) * layout.paletteEntries);
    png_bytep alpha = nullptr;
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
      png_get_tRNS(png, info, &alpha, &layout.transparentEntries, nullptr);
      std::memcpy(layout.paletteAlpha, alpha, layout.transparentEntries);
    }
    // Unpacks to one byte an index without scaling the values: five 4-bit pixels take 3 bytes in
    // the file and 5 here.
    if (depth < 8) png_set_packing(png);
  } else {
    if (depth == 16) png_set_scale_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
      png_set_gray_to_rgb(png);
    // Adds an opaque alpha only where the pixels still have none, so every picture without a
    // palette ends at four bytes a pixel.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  }
  // Must be asked for before the update below, so that png_read_image merges the passes of an
  // interlaced picture into whole rows.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
}

bool ReadLayout(png_structp png, png_infop info, Layout& layout) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  layout.width = png_get_image_width(png, info);
  layout.height = png_get_image_height(png, info);
  ChooseTransformations(png, info, layout);
  // Read after the update, so it counts the bytes of a transformed row, not of a row as stored.
  layout.rowBytes = png_get_rowbytes(png, info);
  return true;
}

bool ReadPixels(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  return true;
}

// Owns both libpng structures and frees them on every return from ReadPng. Copying is barred
// because two owners would free them twice; the Failure passed in must outlive this object.
class ReadStructs {
 public:
  explicit ReadStructs(Failure& failure) {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, OnError, OnWarning);
    if (png_) info_ = png_create_info_struct(png_);
  }
  ~ReadStructs() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
  ReadStructs(const ReadStructs&) = delete;
  ReadStructs& operator=(const ReadStructs&) = delete;
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// Runs after the pixels are decoded, since coverage depends on each index. The palette is filled
// up to 256 entries with black, so any 8-bit index stays below its size.
void FillPalette(const Layout& layout, Image& image) {
  image.palette.assign(256, Rgb{});
  for (int i = 0; i < layout.paletteEntries; ++i)
    image.palette[i] = Rgb{layout.paletteColours[i].red, layout.paletteColours[i].green,
                           layout.paletteColours[i].blue};
  bool anyTransparent = false;
  // Alpha is cut to on or off: 127 leaves a pixel uncovered, 128 makes it fully opaque.
  for (int i = 0; i < layout.transparentEntries; ++i)
    anyTransparent = anyTransparent || layout.paletteAlpha[i] < 128;
  // An empty covered vector already means that every pixel belongs to the picture.
  if (!anyTransparent) return;
  image.covered.assign(image.pixelCount(), 1);
  for (size_t i = 0; i < image.pixelCount(); ++i) {
    const uint8_t index = image.indices[i];
    // Indices past the transparency table are opaque.
    if (index < layout.transparentEntries && layout.paletteAlpha[index] < 128) image.covered[i] = 0;
  }
}

}  // namespace

bool LooksLikePng(std::span<const uint8_t> bytes) {
  return bytes.size() >= sizeof kSignature && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

Decoded ReadPng(std::span<const uint8_t> bytes, const Limits& limits) {
  if (!LooksLikePng(bytes)) return Decoded::Failure("not a PNG file");
  Failure failure;
  ReadStructs structs(failure);
  if (!structs.info()) return Decoded::Failure("out of memory");
  Source source{bytes, 0};
  png_set_read_fn(structs.png(), &source, ReadFromSource);
  // libpng's own bound only keeps its row buffers sane; the picture's size is
  // checked against the limits with a message of ours once the header is read.
  constexpr png_uint_32 kLargestPngSide = 32767;
  png_set_user_limits(structs.png(), kLargestPngSide, kLargestPngSide);
  png_set_chunk_malloc_max(structs.png(), kLargestChunk);
  // Only the header, the palette, the transparency table and the pixels make
  // the picture. Every other chunk (text, colour profiles, ones libpng does
  // not know) is passed over unread: a compressed text chunk may inflate to
  // megabytes, and a file may carry hundreds of them.
  png_set_keep_unknown_chunks(structs.png(), PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  Layout layout;
  if (!ReadLayout(structs.png(), structs.info(), layout)) return Decoded::Failure(failure.message);
  if (auto fault = CheckSize(layout.width, layout.height, limits)) return Decoded::Failure(*fault);
  Image image;
  image.width = int32_t(layout.width);
  image.height = int32_t(layout.height);
  const size_t pixelBytes = layout.palette ? 1 : 4;
  if (layout.rowBytes != size_t(layout.width) * pixelBytes)
    return Decoded::Failure("unexpected PNG row layout");
  std::vector<uint8_t>& pixels = layout.palette ? image.indices : image.rgba;
  pixels.assign(image.pixelCount() * pixelBytes, 0);
  std::vector<png_bytep> rows(layout.height);
  for (size_t y = 0; y < layout.height; ++y) rows[y] = pixels.data() + y * layout.rowBytes;
  if (!ReadPixels(structs.png(), rows.data())) return Decoded::Failure(failure.message);
  if (layout.palette) FillPalette(layout, image);
  return image;
}

}  // namespace dravik13::pictures
