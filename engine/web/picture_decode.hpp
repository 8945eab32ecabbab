#pragma once
// Pictures that come from a page: only PNG, JPEG and GIF, and only up to a
// size on each side, read from their headers before anything is decoded (a
// small file can claim a huge picture; a GIF's frames each say their own
// size). The web view decodes off the main thread (picture_decoder.hpp); this
// is the same on the calling thread.

#include <string>

#include "engine/core/ref.hpp"
#include "engine/render/texture.hpp"

namespace pw {

/// The picture's width and height from its header (for a GIF the largest of
/// its screen and frames); false for another kind or a broken header.
[[nodiscard]] bool readPictureSize(const std::string& bytes, int& width, int& height);

/// A texture of the picture, or nullptr when it is of another kind, broken,
/// or wider or higher than maxSide pixels.
[[nodiscard]] RefPtr<Texture> decodePicture(const std::string& bytes, int maxSide);

}  // namespace pw
