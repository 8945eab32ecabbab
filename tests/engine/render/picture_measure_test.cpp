// Pictures from outside are measured from their headers before anything is
// decoded, and decoded off the main thread into what their place needs.

#include "engine/render/picture_measure.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/main_thread_queue.hpp"
#include "engine/render/picture_decoder.hpp"
#include "engine/render/picture_fit.hpp"

namespace pw {
namespace {

// Picks the encoder in makeFile(). The GIF cases don't go through it: their bytes are written out
// by hand below.
enum class Kind { Png, Jpeg };

// A real file of a width x height picture, left half red, right half blue.
std::string makeFile(Kind kind, int width, int height) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 220, 20, 20, 255));
  // Taking the rest of the width keeps odd sizes covered: at 33 wide the right half starts at 16
  // and is 17 wide.
  SDL_Rect right{width / 2, 0, width - width / 2, height};
  SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 20, 20, 220, 255));
  // 4 MiB of fixed memory: SDL_RWFromMem cannot grow it, so an encoded picture has to fit.
  std::vector<char> buffer(size_t{4} << 20);
  SDL_RWops* out = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  // The 0 after out keeps the stream open after saving, because its position is still read below;
  // 90 is the JPEG quality.
  const int saved = kind == Kind::Png ? IMG_SavePNG_RW(s, out, 0) : IMG_SaveJPG_RW(s, out, 0, 90);
  const Sint64 size = SDL_RWtell(out);
  SDL_RWclose(out);
  SDL_FreeSurface(s);
  // An empty string stands for a failed save, so callers can assert on it.
  return saved == 0 && size > 0 ? std::string(buffer.data(), static_cast<size_t>(size)) : std::string();
}

// The 35-byte GIF of the hostile server: a 100 x 100 screen and one frame of 30000 x 30000.
std::string hugeFrameGif() {
  const unsigned char bytes[] = {'G', 'I',  'F',  '8',  '9',  'a',  100,  0,    100,  0,    0,   0,
                                 0,   0x2C, 0,    0,    0,    0,    0x30, 0x75, 0x30, 0x75, 0,   2,
                                 8,   0x84, 0x8F, 0xA9, 0xCB, 0xED, 0x0F, 0xA3, 0x9C, 0,    0x3B};
  // The length is passed because the bytes contain zeros; built from the pointer alone, the string
  // would end at the first one.
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// A 1 x 1 GIF, then the same with a second frame of 5000 x 20 after it.
std::string smallGif(bool withHugeSecondFrame) {
  const unsigned char first[] = {'G', 'I', 'F', '8', '9', 'a',  1,    0, 1, 0, 0x80, 0,    0,    0xFF,
                                 0,   0,   0,   0,   0,   0x21, 0xF9, 4, 0, 0, 0,    0,    0,    0x2C,
                                 0,   0,   0,   0,   1,   0,    1,    0, 0, 2, 2,    0x44, 0x01, 0};
  std::string gif(reinterpret_cast<const char*>(first), sizeof first);
  if (withHugeSecondFrame) {
    const unsigned char second[] = {0x2C, 0, 0, 0, 0, 0x88, 0x13, 20, 0, 0, 2, 2, 0x44, 0x01, 0};
    gif.append(reinterpret_cast<const char*>(second), sizeof second);
  }
  // The trailer ends a GIF, so it goes in after the optional second frame.
  gif += '\x3B';
  return gif;
}

// One input and what measuring it must give. When known is false, the sizes and withinLimits are
// not looked at.
struct MeasureCase {
  const char* name;
  std::string bytes;
  bool known;  // measured at all
  int width, height;
  bool withinLimits;  // 4096 x 4096 at most
};

TEST(PictureMeasure, HeadersOfEveryKindAreReadAndOtherKindsRefused) {
  const std::string png = makeFile(Kind::Png, 30, 20);
  const std::string jpeg = makeFile(Kind::Jpeg, 33, 17);
  // The header edits below write up to index 23, which an empty string does not have.
  ASSERT_FALSE(png.empty());
  ASSERT_FALSE(jpeg.empty());
  std::string png8192 = png;  // the header of a picture of 8192 x 8192
  // A PNG keeps its width in bytes 16 to 19 and its height in bytes 20 to 23, highest byte first,
  // so 00 00 20 00 is 8192. The header's checksum is left as it was: the case expects a size from
  // the header alone.
  png8192[18] = 0x20;
  png8192[19] = 0x00;
  png8192[22] = 0x20;
  png8192[23] = 0x00;
  png8192[16] = png8192[17] = png8192[20] = png8192[21] = 0;
  std::string jpegWithoutFrame = jpeg.substr(0, 20);
  // A GIF is expected to measure as its largest frame, not its screen: 5000 x 20 for a 1 x 1
  // screen, and 30000 x 30000 for a 100 x 100 one. One side over 4096 is enough to break the
  // limits.
  const MeasureCase cases[] = {
      {"PNG", png, true, 30, 20, true},
      {"PNG declaring 8192 x 8192", png8192, true, 8192, 8192, false},
      {"PNG cut inside its header", png.substr(0, 20), false, 0, 0, false},
      {"JPEG", jpeg, true, 33, 17, true},
      {"JPEG ending before its frame header", jpegWithoutFrame, false, 0, 0, false},
      {"GIF of one frame", smallGif(false), true, 1, 1, true},
      {"GIF whose second frame is 5000 wide", smallGif(true), true, 5000, 20, false},
      {"35-byte GIF with a frame of 30000 x 30000", hugeFrameGif(), true, 30000, 30000, false},
      {"GIF cut inside its frame header", hugeFrameGif().substr(0, 18), false, 0, 0, false},
      {"HTML error page", "<html><body>502 Bad Gateway</body></html>", false, 0, 0, false},
      {"five bytes", "GIF89", false, 0, 0, false},
      {"empty", "", false, 0, 0, false},
      {"BMP", "BM\x36\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00", false, 0, 0, false},
      {"WebP", std::string("RIFF\x24\x00\x00\x00WEBPVP8 ", 16), false, 0, 0, false},
  };
  for (const MeasureCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    const std::optional<PictureMeasure> m = measurePicture(c.bytes, why);
    // Has to stop the test on a mismatch, since the checks below dereference m.
    ASSERT_EQ(m.has_value(), c.known) << why;
    if (!m) {
      EXPECT_FALSE(why.empty());
      continue;
    }
    EXPECT_EQ(m->width, c.width);
    EXPECT_EQ(m->height, c.height);
    EXPECT_EQ(fitsLimits(*m, PictureLimits{}, why), c.withinLimits);
  }
}

TEST(PictureMeasure, FittingKeepsProportionsAndAveragesThePixels) {
  struct Case {
    int w, h, maxW, maxH, fitW, fitH;
  };
  // The tighter side sets the scale and the other is rounded: 2000 x 900 in 673 x 364 scales by
  // 0.3365, and 302.85 becomes 303. Smaller pictures are not enlarged, 30 x 3000 keeps a width of
  // 1, and a maximum of 0 means no limit.
  for (const Case& c : {Case{1000, 500, 110, 110, 110, 55}, Case{90, 90, 110, 110, 90, 90},
                        Case{2000, 900, 673, 364, 673, 303}, Case{30, 3000, 110, 110, 1, 110},
                        Case{500, 500, 0, 0, 500, 500}}) {
    int w = 0;
    int h = 0;
    fittedSize(c.w, c.h, c.maxW, c.maxH, w, h);
    EXPECT_EQ(w, c.fitW) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.fitH) << c.w << "x" << c.h;
  }
  // Half opaque white, half transparent: the fitted pixels are white at half opacity, not grey.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_ARGB8888);
  // Columns alternate, so each 4 x 4 block that becomes one fitted pixel holds 8 white and 8
  // transparent pixels.
  for (int y = 0; y < 40; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < 40; ++x) {
      row[x] = x % 2 == 0 ? 0xFFFFFFFFu : 0x00000000u;
    }
  }
  SDL_Surface* fitted = fitPicture(s, 10, 10);
  ASSERT_NE(fitted, nullptr);
  const Uint32 p = *static_cast<const Uint32*>(fitted->pixels);
  // Half of 255 is 127.5, so either rounding passes. The colour must be weighted by alpha; a plain
  // average would mix in the transparent pixels' black.
  EXPECT_NEAR(static_cast<int>(p >> 24), 128, 1);
  EXPECT_EQ(p & 0xFFFFFFu, 0xFFFFFFu);
  SDL_FreeSurface(fitted);
  SDL_FreeSurface(s);
}

// What the worker hands back, waited for as the main thread would.
struct Outcome {
  // Tells a time-out from a refused picture, as both leave the texture null.
  bool came = false;
  RefPtr<Texture> texture;
  std::string why;
};
// Measures first, as the decoder needs the measure, then drains the main thread's queue until the
// answer arrives. A picture that can't be measured is reported the same way as one that fails to
// decode.
Outcome decodeAndWait(const std::string& bytes, int fitW, int fitH) {
  std::string why;
  const std::optional<PictureMeasure> m = measurePicture(bytes, why);
  Outcome outcome;
  if (!m) {
    outcome.came = true;
    outcome.why = why;
    return outcome;
  }
  PictureDecoder::shared().decode(bytes, *m, fitW, fitH,
                                  [&outcome](RefPtr<Texture> texture, const std::string& w) {
                                    outcome.came = true;
                                    outcome.texture = std::move(texture);
                                    outcome.why = w;
                                  });
  // Never inside the call: the answer comes through the main thread's queue.
  EXPECT_FALSE(outcome.came);
  // Keeps a lost answer from hanging the test: came stays false and the caller's assertion fails.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!outcome.came && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    MainThreadQueue::shared().drain();
  }
  return outcome;
}

TEST(PictureDecoder, DecodesEachKindOffTheMainThreadAndFitsItToItsPlace) {
  const std::string png = makeFile(Kind::Png, 1000, 500);
  const std::string jpeg = makeFile(Kind::Jpeg, 64, 48);
  struct Case {
    const char* name;
    std::string bytes;
    int fitW, fitH;
    bool decodes;
    int width, height;
  };
  // Half of the PNG still has its whole header, so it can be measured and has to fail in decoding.
  // A fit of 0 x 0 keeps the picture's own size.
  const Case cases[] = {
      {"PNG fitted to an icon's frame", png, 110, 110, true, 110, 55},
      {"PNG at its own size", png, 0, 0, true, 1000, 500},
      {"JPEG", jpeg, 0, 0, true, 64, 48},
      {"GIF", smallGif(false), 0, 0, true, 1, 1},
      {"PNG cut short", png.substr(0, png.size() / 2), 0, 0, false, 0, 0},
      {"JPEG cut short", jpeg.substr(0, 200), 0, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = decodeAndWait(c.bytes, c.fitW, c.fitH);
    // Checked before the texture, so a time-out does not pass for an expected refusal.
    ASSERT_TRUE(outcome.came);
    ASSERT_EQ(outcome.texture != nullptr, c.decodes) << outcome.why;
    if (!outcome.texture) {
      EXPECT_FALSE(outcome.why.empty());
      continue;
    }
    EXPECT_EQ(outcome.texture->getPixelsWide(), c.width);
    EXPECT_EQ(outcome.texture->getPixelsHigh(), c.height);
  }
  // The fitted PNG still shows its two halves.
  const Outcome fitted = decodeAndWait(png, 110, 110);
  ASSERT_TRUE(fitted.texture);
  const SDL_Surface* s = fitted.texture->getSurface();
  ASSERT_NE(s, nullptr);
  // Row 20 of 55. The pitch counts bytes, so the offset is added before the cast to pixels.
  const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + 20 * s->pitch);
  // The halves meet at column 55, so columns 10 and 100 are clear of pixels blended across the
  // edge. 0xDC1414 is the 220, 20, 20 that makeFile() painted; the mask drops alpha.
  EXPECT_EQ(row[10] & 0xFFFFFFu, 0xDC1414u);
  EXPECT_EQ(row[100] & 0xFFFFFFu, 0x1414DCu);
}

}  // namespace
}  // namespace pw
