#pragma once
// Unit pictures for tests: the bytes of real (and of broken) picture files,
// and a unit picture put on disk and read the way a finished download is.

#include <cstdint>
#include <string>

namespace kavrolin::test {

/// A PNG file of a width x height picture of one colour.
[[nodiscard]] std::string makePngBytes(int width, int height, uint8_t r = 200, uint8_t g = 60, uint8_t b = 40,
                                       uint8_t a = 255);

/// Writes bytes as unit id's picture file and reads it as a finished download
/// is (decoded off the main thread); returns once that has settled, true
/// when the picture decoded. The main thread's queue is drained meanwhile.
bool putUnitPicture(int id, const std::string& bytes);

/// Waits until every picture handed to the decoder has been decoded and handed back.
void settlePictures();

}  // namespace kavrolin::test
