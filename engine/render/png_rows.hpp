#pragma once
// A PNG decoded row by row straight into memory the caller owns (a locked
// texture), in the engine's pixel format, with no whole decoded copy in
// between: reading a pack's picture then needs the picture's memory once,
// not twice.

#include <string>
#include <string_view>

namespace pw {

/// Decodes the PNG file data into width x height pixels of ARGB8888 (as SDL
/// lays that format out) at pixels, rows pitch bytes apart; any PNG colour
/// type and depth comes out as 8-bit ARGB, without gamma changes, as SDL_image
/// reads it. False, with the reason in error, for data that is no PNG, is
/// damaged or has another size.
[[nodiscard]] bool decodePngRows(std::string_view data, void* pixels, int pitch, int width, int height,
                                 std::string& error);

}  // namespace pw
