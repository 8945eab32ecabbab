#include "platform/promo_feed.hpp"

#include <rapidjson/document.h>

#include <cmath>

#include "engine/services/json_document.hpp"

namespace kavrolin {
namespace {

const rapidjson::Value* member(const rapidjson::Value& object, const char* key) {
  const auto it = object.FindMember(key);
  return it == object.MemberEnd() ? nullptr : &it->value;
}

std::optional<std::string> stringMember(const rapidjson::Value& object, const char* key) {
  const rapidjson::Value* value = member(object, key);
  if (value == nullptr || !value->IsString()) {
    return std::nullopt;
  }
  return std::string(value->GetString(), value->GetStringLength());
}

// "clickable" is a number read as an integer: only a value that is 0 as an
// integer turns a tap off. A JSON boolean is taken at its word; anything else
// keeps the default.
bool clickableOf(const rapidjson::Value* value) {
  if (value == nullptr) {
    return true;
  }
  if (value->IsBool()) {
    return value->GetBool();
  }
  if (value->IsInt64()) {
    return value->GetInt64() != 0;
  }
  if (value->IsUint64()) {
    return value->GetUint64() != 0;
  }
  if (value->IsDouble()) {
    return std::trunc(value->GetDouble()) != 0.0;
  }
  return true;
}

int kindOf(std::string_view name) { return name.substr(0, 4) == "exit" ? kUnitExit : kUnitIcon; }

}  // namespace

bool isPictureAddress(std::string_view url) {
  const bool http = url.starts_with("http://") && url.size() > 7;
  const bool https = url.starts_with("https://") && url.size() > 8;
  if (!http && !https) {
    return false;
  }
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) {
      return false;
    }
  }
  return true;
}

std::optional<PromoFeed> parsePromoFeed(std::string_view text, std::string& error) {
  rapidjson::Document doc;
  // Bounded in size and nesting, and parsed iteratively: no feed, however deep, can use up the stack.
  if (!pw::parseJsonDocument(text, doc, error, kMaxFeedBytes, kMaxFeedDepth)) {
    if (error.starts_with("JSON error")) {
      error = "not JSON (" + error + ")";
    }
    return std::nullopt;
  }
  if (!doc.IsObject()) {
    error = "not a JSON object";
    return std::nullopt;
  }

  PromoFeed feed;
  feed.titleID = stringMember(doc, "title_id");
  feed.titleEN = stringMember(doc, "title_en");
  feed.descriptionID = stringMember(doc, "desc_id");
  feed.descriptionEN = stringMember(doc, "desc_en");

  // A missing "ads", or one that is not a list, is an empty list.
  const rapidjson::Value* ads = member(doc, "ads");
  if (ads == nullptr || !ads->IsArray()) {
    return feed;
  }
  for (const rapidjson::Value& element : ads->GetArray()) {
    // The id names the unit's picture file: a unit without a whole-number id
    // cannot have one, and is left out rather than given a made-up id.
    const rapidjson::Value* id = element.IsObject() ? member(element, "id_unit") : nullptr;
    if (id == nullptr || !id->IsInt() || feed.units.size() >= kMaxFeedUnits) {
      ++feed.droppedUnits;
      continue;
    }
    AdsStruct unit;
    unit.idUnit = id->GetInt();
    if (std::optional<std::string> name = stringMember(element, "name_unit")) {
      unit.nameUnit = std::move(*name);
      unit.unitKind = kindOf(unit.nameUnit);
    }
    unit.clickable = clickableOf(member(element, "clickable"));
    if (std::optional<std::string> url = stringMember(element, "url_image")) {
      if (isPictureAddress(*url)) {
        unit.urlImage = std::move(*url);
      } else {
        ++feed.refusedPictures;
      }
    }
    feed.units.push_back(std::move(unit));
  }
  return feed;
}

}  // namespace kavrolin
