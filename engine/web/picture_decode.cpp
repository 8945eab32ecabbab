/*
 * Measures a picture first, and decodes it only when the measure fits the limits.
 */
#include "engine/web/picture_decode.hpp"

#include <optional>

#include "engine/render/picture_decoder.hpp"
#include "engine/render/picture_measure.hpp"

namespace pw {

bool readPictureSize(const std::string& bytes, int& width, int& height) {
  std::string why;
  const std::optional<PictureMeasure> measure = measurePicture(bytes, why);
  // On failure width and height keep what the caller put there.
  if (!measure) {
    return false;
  }
  width = measure->width;
  height = measure->height;
  return true;
}

RefPtr<Texture> decodePicture(const std::string& bytes, int maxSide) {
  std::string why;
  const std::optional<PictureMeasure> measure = measurePicture(bytes, why);
  // Widened to 64 bits before squaring: 65,536 squared is 4,294,967,296, too much for 32 bits. A
  // negative maxSide counts as 0.
  const auto side = static_cast<uint64_t>(maxSide > 0 ? maxSide : 0);
  if (!measure || !fitsLimits(*measure, {maxSide, side * side}, why)) {
    return nullptr;
  }
  SDL_Surface* surface = decodeMeasuredPicture(bytes, *measure, 0, 0, why);
  return surface != nullptr ? Texture::createWithSurface(surface) : nullptr;
}

}  // namespace pw
