#pragma once
// What a picture from outside will cost, read from its header before a single
// pixel is decoded: a file of a few bytes can declare a picture of gigabytes
// (a PNG's header, a GIF whose screen is small but one frame is huge, a JPEG's
// frame). Only the kinds the engine decodes are known here (PNG, JPEG, GIF);
// anything else is refused, so no other decoder ever sees outside data.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pw {

enum class PictureFormat : uint8_t { Png, Jpeg, Gif };

struct PictureMeasure {
  PictureFormat format = PictureFormat::Png;
  /// The size the decoder may produce: for a GIF the largest of its screen and of every frame.
  int width = 0;
  int height = 0;
  /// GIF frames seen (1 for the other kinds).
  int frames = 1;
  [[nodiscard]] uint64_t pixels() const {
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  }
};

/// What one picture may be.
struct PictureLimits {
  int maxSide = 4096;
  uint64_t maxPixels = uint64_t{4096} * 4096;
};

/// The header's facts, or nothing with the reason in why: another kind of
/// file, a header cut short or broken, a side of 0.
[[nodiscard]] std::optional<PictureMeasure> measurePicture(std::string_view bytes, std::string& why);

/// Whether a measured picture is within limits; the reason in why when not.
[[nodiscard]] bool fitsLimits(const PictureMeasure& measure, const PictureLimits& limits, std::string& why);

}  // namespace pw
