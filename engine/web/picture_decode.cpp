/*
 * Reads a picture's size straight from its header bytes and decodes it into a texture only when
 * that size is acceptable. Each format has a small reader that first checks the signature, and
 * readPictureSize takes the first one that matches. Data none of them recognises never reaches
 * SDL_image.
 */
#include "engine/web/picture_decode.hpp"

#include <SDL.h>
#include <SDL_image.h>

namespace pw {
namespace {

unsigned byteAt(const std::string& bytes, size_t i) { return static_cast<unsigned char>(bytes[i]); }

bool pngSize(const std::string& b, int& w, int& h) {
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  // 24 bytes cover the signature (8), the chunk length (4), "IHDR" (4), and the width and height
  // (4 each).
  if (b.size() < 24 || b.compare(0, 8, kSignature, 8) != 0 || b.compare(12, 4, "IHDR") != 0) {
    return false;
  }
  const auto be32 = [&](size_t i) {
    return (byteAt(b, i) << 24) | (byteAt(b, i + 1) << 16) | (byteAt(b, i + 2) << 8) | byteAt(b, i + 3);
  };
  // Clearing the top bit keeps the value within a signed int, so it cannot turn negative.
  w = static_cast<int>(be32(16) & 0x7FFFFFFF);
  h = static_cast<int>(be32(20) & 0x7FFFFFFF);
  return true;
}

bool gifSize(const std::string& b, int& w, int& h) {
  if (b.size() < 10 || (b.compare(0, 6, "GIF87a") != 0 && b.compare(0, 6, "GIF89a") != 0)) {
    return false;
  }
  w = static_cast<int>(byteAt(b, 6) | (byteAt(b, 7) << 8));
  h = static_cast<int>(byteAt(b, 8) | (byteAt(b, 9) << 8));
  return true;
}

bool jpegSize(const std::string& b, int& w, int& h) {
  if (b.size() < 4 || byteAt(b, 0) != 0xFF || byteAt(b, 1) != 0xD8) {
    return false;
  }
  size_t i = 2;
  // The frame size ends at byte i + 8, so this bound keeps every read below inside the string.
  while (i + 9 < b.size()) {
    if (byteAt(b, i) != 0xFF) {
      return false;
    }
    const unsigned marker = byteAt(b, i + 1);
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    const size_t length = (byteAt(b, i + 2) << 8) | byteAt(b, i + 3);
    // C4, C8 and CC lie in the same range but do not start a frame, so they hold no size.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      h = static_cast<int>((byteAt(b, i + 5) << 8) | byteAt(b, i + 6));
      w = static_cast<int>((byteAt(b, i + 7) << 8) | byteAt(b, i + 8));
      return true;
    }
    if (length < 2) {
      return false;
    }
    // The length counts its own two bytes but not the marker's two: a segment at 2 with length 16
    // leads to 20.
    i += 2 + length;
  }
  return false;
}

}  // namespace

bool readPictureSize(const std::string& bytes, int& width, int& height) {
  return pngSize(bytes, width, height) || gifSize(bytes, width, height) || jpegSize(bytes, width, height);
}

RefPtr<Texture> decodePicture(const std::string& bytes, int maxSide) {
  int width = 0;
  int height = 0;
  if (!readPictureSize(bytes, width, height) || width <= 0 || height <= 0 || width > maxSide ||
      height > maxSide || bytes.size() > static_cast<size_t>(INT32_MAX)) {
    return nullptr;
  }
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!stream) {
    return nullptr;
  }
  // The 1 hands the stream to SDL_image, which closes it even when decoding fails.
  SDL_Surface* surface = IMG_Load_RW(stream, 1);
  if (!surface) {
    return nullptr;
  }
  // The decoder's answer is what counts: a header can lie about the size.
  if (surface->w > maxSide || surface->h > maxSide) {
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return Texture::createWithSurface(surface);
}

}  // namespace pw
