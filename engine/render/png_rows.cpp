/*
 * Decodes a PNG held in memory straight into rows of caller-owned pixels through libpng.
 * decodePngRows checks its arguments and the signature, creates the libpng structures and a table
 * of row pointers, then leaves the decoding to an inner function that holds the setjmp. An error
 * inside libpng stores its message and jumps back there, so a failed decode still returns to the
 * place where the structures are freed. Rows written before a failure stay in the caller's memory.
 */
#include "engine/render/png_rows.hpp"

#include <SDL_endian.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace pw {
namespace {

struct Source {
  std::string_view data;
  size_t at = 0;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  // Compared by subtraction because at never passes data.size(), whereas at + length could wrap.
  // png_error does not return, so the copy below runs only when enough bytes remain.
  if (length > source->data.size() - source->at) {
    png_error(png, "the file ends early");
  }
  std::memcpy(out, source->data.data() + source->at, length);
  source->at += length;
}

// libpng requires that an error handler never return, hence the jump to the setjmp in decode.
void keepMessage(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  *error = message;
  png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// Everything between setjmp and the end lives outside this frame or is plain data, so the jump leaves
// nothing undestroyed.
bool decode(png_structp png, png_infop info, Source& source, png_bytep* rows, int width, int height,
            std::string& error) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_set_read_fn(png, &source, &readFromMemory);
  // Makes libpng refuse a larger picture while it reads the header; the comparison below then
  // catches smaller ones.
  png_set_user_limits(png, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height));
  png_read_info(png, info);
  if (png_get_image_width(png, info) != static_cast<png_uint_32>(width) ||
      png_get_image_height(png, info) != static_cast<png_uint_32>(height)) {
    error = "the picture's size changed";
    return false;
  }
  // Together these bring each PNG kind to four 8-bit channels: palettes, low-depth grey and
  // transparency chunks are expanded, 16-bit samples cut to 8, grey spread over three channels,
  // and opaque alpha added where there is none. They must precede png_read_update_info, which
  // recomputes the row size checked after it.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
  png_set_bgr(png);  // B, G, R, A in memory: ARGB8888 as a little-endian word
#else
  png_set_swap_alpha(png);  // A, R, G, B in memory
#endif
  (void)png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) {
    error = "unexpected row layout";
    return false;
  }
  png_read_image(png, rows);
  // Reads on to the end chunk, so a file cut off after its pixels still fails.
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

bool decodePngRows(std::string_view data, void* pixels, int pitch, int width, int height,
                   std::string& error) {
  if (pixels == nullptr || width <= 0 || height <= 0 || pitch < width * 4) {
    error = "no room for the pixels";
    return false;
  }
  if (data.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(data.data()), 0, 8) != 0) {
    error = "not a PNG";
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, &keepMessage, &ignoreWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    error = "out of memory";
    return false;
  }
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    rows[static_cast<size_t>(y)] = static_cast<png_bytep>(pixels) + static_cast<ptrdiff_t>(y) * pitch;
  }
  Source source{data};
  const bool ok = decode(png, info, source, rows.data(), width, height, error);
  png_destroy_read_struct(&png, &info, nullptr);
  return ok;
}

}  // namespace pw
