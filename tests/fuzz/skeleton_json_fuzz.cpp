// Spine JSON skeletons: the bounded JSON reading and the skeleton reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/spine/skeleton_data.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  (void)pw::spine::SkeletonData::parseJson(text, 0.5f, error);
  return 0;
}
