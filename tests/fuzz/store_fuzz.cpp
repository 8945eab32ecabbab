// The key-value store's file text: never a crash, and whatever is accepted
// is written back to a text that reads as the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/services/key_value_format.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  pw::StoredValues values;
  if (!pw::parseStoreText(text, values)) {
    return 0;
  }
  pw::StoredValues again;
  const std::string written = pw::formatStoreText(values);
  if (!pw::parseStoreText(written, again) || pw::formatStoreText(again) != written) {
    std::abort();
  }
  return 0;
}
