#pragma once
// The cross-promotion feed as the server sends it: a JSON object with titles,
// descriptions and a list of units. Reading it is pure (no files, no network)
// so that any text from outside can be thrown at it; every field is checked
// for its type before use and the text is bounded in size and nesting.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// One promotion unit of the feed.
struct AdsStruct {
  int idUnit = 0;
  /// kavrolin::kUnitIcon or kavrolin::kUnitExit, from the start of nameUnit.
  int unitKind = 0;
  std::string nameUnit;
  /// The picture's address; empty when the feed gave none (or one that is not http or https).
  std::string urlImage;
  bool clickable = true;
};

namespace kavrolin {

/// Unit kinds: shown in the side strip, or in the exit panel.
inline constexpr int kUnitIcon = 0;
inline constexpr int kUnitExit = 1;

/// A feed is a few hundred bytes per unit; anything past this is not one.
inline constexpr size_t kMaxFeedBytes = size_t{256} * 1024;
/// Root, "ads", unit, field: deeper nesting has no use in a feed.
inline constexpr int kMaxFeedDepth = 16;
/// More units than the strip and the downloader slots could ever show are dropped.
inline constexpr size_t kMaxFeedUnits = 64;

/// What one feed document holds; a key that is missing, or of another type, stays empty.
struct PromoFeed {
  std::optional<std::string> titleID;
  std::optional<std::string> titleEN;
  std::optional<std::string> descriptionID;
  std::optional<std::string> descriptionEN;
  /// The usable units in feed order.
  std::vector<AdsStruct> units;
  /// Elements of "ads" left out: not an object, no integer "id_unit", or past kMaxFeedUnits.
  int droppedUnits = 0;
  /// Units kept without a picture because "url_image" was not an http or https address.
  int refusedPictures = 0;
};

/// Reads a feed document; nothing (the reason in error) when the text is too large, too deep, not JSON or
/// not a JSON object.
[[nodiscard]] std::optional<PromoFeed> parsePromoFeed(std::string_view text, std::string& error);

/// True for an absolute http or https address without spaces or control characters.
[[nodiscard]] bool isPictureAddress(std::string_view url);

}  // namespace kavrolin
