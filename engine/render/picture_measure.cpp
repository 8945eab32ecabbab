/*
 * Finds the size of a PNG, JPEG or GIF from its headers, without decoding pixels. The leading
 * bytes choose one of three readers, which walks that format's structure and returns either a
 * measure or nothing with the reason in why. The caller then holds the measure against its limits
 * with fitsLimits. File name and declared type play no part, as only the bytes are looked at.
 */
#include "engine/render/picture_measure.hpp"

#include <algorithm>

namespace pw {
namespace {

// Neither this nor the three readers below check bounds: the caller compares its furthest index
// with b.size() first. The cast keeps bytes from 0x80 up from becoming negative.
unsigned byteAt(std::string_view b, size_t i) { return static_cast<unsigned char>(b[i]); }

uint32_t bigEndian32(std::string_view b, size_t i) {
  return (uint32_t{byteAt(b, i)} << 24) | (uint32_t{byteAt(b, i + 1)} << 16) |
         (uint32_t{byteAt(b, i + 2)} << 8) | uint32_t{byteAt(b, i + 3)};
}
unsigned bigEndian16(std::string_view b, size_t i) { return (byteAt(b, i) << 8) | byteAt(b, i + 1); }
unsigned littleEndian16(std::string_view b, size_t i) { return byteAt(b, i) | (byteAt(b, i + 1) << 8); }

std::optional<PictureMeasure> measurePng(std::string_view b, std::string& why) {
  // Signature, then IHDR first: length 13, type, width, height.
  if (b.size() < 24 || b.substr(12, 4) != "IHDR" || bigEndian32(b, 8) != 13) {
    why = "a PNG without its header";
    return std::nullopt;
  }
  const uint32_t w = bigEndian32(b, 16);
  const uint32_t h = bigEndian32(b, 20);
  // PNG allows at most 2^31 - 1 on a side.
  if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) {
    why = "a PNG of an impossible size";
    return std::nullopt;
  }
  return PictureMeasure{PictureFormat::Png, static_cast<int>(w), static_cast<int>(h), 1};
}

// The range C0 to CF holds the frame headers, except C4 (Huffman tables), C8 (reserved) and CC
// (arithmetic coding), whose contents are not a size.
bool isJpegFrame(unsigned marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Hops from segment to segment until a frame header turns up. A break anywhere in the loop means
// that none was found and ends in the reason at the bottom.
std::optional<PictureMeasure> measureJpeg(std::string_view b, std::string& why) {
  // The caller has matched FF D8 FF, so the first marker begins right after the two bytes of the
  // start marker.
  size_t i = 2;
  while (i + 1 < b.size()) {
    if (byteAt(b, i) != 0xFF) {
      break;
    }
    const unsigned marker = byteAt(b, i + 1);
    if (marker == 0xFF) {  // fill byte before a marker
      ++i;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length follows
      i += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) {
      break;  // the end, or the scan: no frame header came before it
    }
    if (i + 4 > b.size()) {
      break;
    }
    const size_t length = bigEndian16(b, i + 2);
    if (length < 2) {
      break;
    }
    if (isJpegFrame(marker)) {
      // Marker, length and precision take five bytes, then come height and width in that order, so
      // the last byte read is i + 8.
      if (length < 8 || i + 9 > b.size()) {
        break;
      }
      const unsigned h = bigEndian16(b, i + 5);
      const unsigned w = bigEndian16(b, i + 7);
      if (w == 0 || h == 0) {
        why = "a JPEG without a size in its frame header";
        return std::nullopt;
      }
      return PictureMeasure{PictureFormat::Jpeg, static_cast<int>(w), static_cast<int>(h), 1};
    }
    // The length counts its own two bytes but not the marker's: a segment at 2 with length 16 puts
    // the next marker at 20.
    i += 2 + length;
  }
  why = "a JPEG without a frame header";
  return std::nullopt;
}

// Skips a run of GIF sub-blocks starting at i; false when the data ends first.
bool skipSubBlocks(std::string_view b, size_t& i) {
  while (i < b.size()) {
    const size_t n = byteAt(b, i);
    ++i;
    if (n == 0) {
      return true;
    }
    // This may step past the end; the loop condition then stops the walk and the data counts as
    // cut short.
    i += n;
  }
  return false;
}

std::optional<PictureMeasure> measureGif(std::string_view b, std::string& why) {
  if (b.size() < 13) {
    why = "a GIF without its screen";
    return std::nullopt;
  }
  // The frame count starts at 0 here, not at the struct's default of 1, so that a file without
  // frames can be told apart below.
  PictureMeasure m{PictureFormat::Gif, static_cast<int>(littleEndian16(b, 6)),
                   static_cast<int>(littleEndian16(b, 8)), 0};
  const unsigned screenFlags = byteAt(b, 10);
  size_t i = 13;
  if ((screenFlags & 0x80) != 0) {
    // A colour table holds 2^(n+1) colours of three bytes: the low bits 7 give 3 << 8 = 768 bytes.
    i += size_t{3} << ((screenFlags & 7) + 1);
  }
  // Every frame says its own size, and a decoder makes room for each: all are measured.
  bool ended = false;
  while (i < b.size() && !ended) {
    const unsigned block = byteAt(b, i);
    if (block == 0x21) {  // extension: label, then sub-blocks
      i += 2;
      ended = !skipSubBlocks(b, i);
    } else if (block == 0x2C) {  // a frame: position, size, flags
      if (i + 10 > b.size()) {
        why = "a GIF whose frame header is cut short";
        return std::nullopt;
      }
      const int w = static_cast<int>(littleEndian16(b, i + 5));
      const int h = static_cast<int>(littleEndian16(b, i + 7));
      const unsigned flags = byteAt(b, i + 9);
      if (w == 0 || h == 0) {
        why = "a GIF with a frame of no size";
        return std::nullopt;
      }
      // Width and height grow separately: a 10 x 200 frame on a 100 x 50 screen measures 100 x
      // 200.
      m.width = std::max(m.width, w);
      m.height = std::max(m.height, h);
      // Counted before its data is skipped, so a frame whose pixels are cut short is still
      // measured.
      ++m.frames;
      i += 10;
      if ((flags & 0x80) != 0) {
        i += size_t{3} << ((flags & 7) + 1);
      }
      i += 1;  // the smallest code size
      ended = !skipSubBlocks(b, i);
    } else {
      ended = true;  // the trailer (0x3B), or not a GIF block: nothing after it is read
    }
  }
  if (m.frames == 0) {
    why = "a GIF without a frame";
    return std::nullopt;
  }
  if (m.width == 0 || m.height == 0) {
    why = "a GIF of no size";
    return std::nullopt;
  }
  return m;
}

}  // namespace

std::optional<PictureMeasure> measurePicture(std::string_view bytes, std::string& why) {
  if (bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) {
    return measurePng(bytes, why);
  }
  if (bytes.size() >= 3 && byteAt(bytes, 0) == 0xFF && byteAt(bytes, 1) == 0xD8 && byteAt(bytes, 2) == 0xFF) {
    return measureJpeg(bytes, why);
  }
  if (bytes.size() >= 6 && (bytes.substr(0, 6) == "GIF87a" || bytes.substr(0, 6) == "GIF89a")) {
    return measureGif(bytes, why);
  }
  why = "not a PNG, JPEG or GIF picture";
  return std::nullopt;
}

bool fitsLimits(const PictureMeasure& measure, const PictureLimits& limits, std::string& why) {
  // The side is tested as well as the area: 5000 x 10 is only 50000 pixels but exceeds a maxSide
  // of 4096. A value equal to its limit passes.
  if (measure.width > limits.maxSide || measure.height > limits.maxSide ||
      measure.pixels() > limits.maxPixels) {
    why = "a picture of " + std::to_string(measure.width) + " x " + std::to_string(measure.height) +
          " pixels is larger than " + std::to_string(limits.maxSide) + " x " + std::to_string(limits.maxSide);
    return false;
  }
  return true;
}

}  // namespace pw
