/*
 * Encodes a picture of palette indices as a PNG in memory through libpng. The public function
 * prepares the colours, transparency table and row pointers, then one helper makes the libpng
 * calls that can jump out on an error. Output bytes and any error text both gather in a sink that
 * libpng's callbacks reach by pointer, so it must outlive the write structure.
 */
#include "pictures/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace dravik13::pictures {
namespace {

struct Sink {
  std::vector<uint8_t>* bytes;
  char message[200] = "libpng refused the picture";
};

// libpng delivers the file in pieces, so each call appends to what is already there.
void WriteToSink(png_structp png, png_bytep data, size_t count) {
  Sink& sink = *static_cast<Sink*>(png_get_io_ptr(png));
  sink.bytes->insert(sink.bytes->end(), data, data + count);
}

void FlushSink(png_structp) {}

// libpng requires that an error handler never return. The text is copied into the sink, cut to 199
// characters, before the jump.
void OnError(png_structp png, png_const_charp message) {
  Sink& sink = *static_cast<Sink*>(png_get_error_ptr(png));
  std::snprintf(sink.message, sizeof sink.message, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Holds nothing with a destructor: libpng may jump back into it.
bool WriteAll(png_structp png, png_infop info, int32_t width, int32_t height, png_bytepp rows,
              const png_color* colours, int colourCount, const png_byte* alpha, int alphaCount) {
  // An error in the calls below lands here a second time with a nonzero value, turning the jump
  // into a plain false.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, colourCount);
  if (alphaCount > 0) png_set_tRNS(png, info, alpha, alphaCount, nullptr);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> WriteIndexedPng(int32_t width, int32_t height,
                                                    std::span<const uint8_t> indices,
                                                    std::span<const Rgb> palette,
                                                    std::optional<uint8_t> transparentIndex,
                                                    std::string* reason) {
  std::vector<uint8_t> bytes;
  Sink sink{&bytes};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_color> colours;
  for (const Rgb& entry : palette) colours.push_back(png_color{entry.red, entry.green, entry.blue});
  std::vector<png_byte> alpha;
  if (transparentIndex) {
    // The table runs only up to the transparent entry, since PNG treats palette entries beyond it
    // as opaque: index 3 gives 255, 255, 255, 0.
    alpha.assign(size_t(*transparentIndex) + 1, 255);
    alpha.back() = 0;
  }
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  // Rows point straight into the caller's indices, one byte a pixel: at width 320, row 2 starts at
  // byte 640. The cast only satisfies libpng's parameter type.
  for (size_t y = 0; y < rows.size(); ++y)
    rows[y] = const_cast<png_bytep>(indices.data() + y * size_t(width));
  bool written = false;
  if (info) {
    png_set_write_fn(png, &sink, WriteToSink, FlushSink);
    written = WriteAll(png, info, width, height, rows.data(), colours.data(), int(colours.size()),
                       alpha.data(), int(alpha.size()));
  }
  // Success and a libpng error both come through here, because the helper returns in either case.
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  if (written) return bytes;
  if (reason) *reason = info ? sink.message : "out of memory";
  return std::nullopt;
}

}  // namespace dravik13::pictures
