// The cross-promotion feed reader: any text from the promotion server.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/promo_feed.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (const auto feed = kavrolin::parsePromoFeed(text, error)) {
    // What the game does with a unit next: a file name from its id, a transfer from its address.
    for (const AdsStruct& unit : feed->units) {
      if (!unit.urlImage.empty() && !kavrolin::isPictureAddress(unit.urlImage)) {
        __builtin_trap();
      }
      (void)std::to_string(unit.idUnit);
    }
  }
  return 0;
}
