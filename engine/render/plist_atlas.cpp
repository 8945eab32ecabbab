/*
 * Turns a parsed property list into a list of sprite frames and checks a frame against the picture
 * it is cut from. readPlistAtlas settles the format first, because that number decides which keys
 * a frame's dictionary is read by, then reads the frames one at a time. A frame without a usable
 * rectangle is counted and skipped, while a missing frames dictionary or an unknown format fails
 * the whole read. A frame's position and offset may still be nan or out of bounds after reading;
 * frameFitsPicture rejects those once the picture's size is known.
 */
#include "engine/render/plist_atlas.hpp"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/render/texture.hpp"

namespace pw {
namespace {

// A missing key and text that is no pair are treated alike: both give fallback.
Vec2 pairOr(const PlistValue* value, Vec2 fallback) {
  if (!value) {
    return fallback;
  }
  const auto pair = parsePlistPair(value->getString());
  return pair ? Vec2{pair->first, pair->second} : fallback;
}

// A missing key counts as 0, while nan or a number beyond 1e30 in size comes back as nan, so that
// later comparisons reject it.
float numberOf(const PlistValue& dict, std::string_view key) {
  const PlistValue* value = dict.find(key);
  // Checked before the cast: a double beyond float's range has no float value.
  const double number = value ? value->getNumber() : 0.0;
  return std::fabs(number) <= 1e30 ? static_cast<float>(number) : NAN;
}

// Reads one frame's dictionary in the atlas's format; nullopt when it has no
// usable rectangle.
std::optional<PlistFrame> readFrame(const PlistValue& dict, int format) {
  PlistFrame record;
  if (format == 0) {
    record.rect = Rect{Vec2{numberOf(dict, "x"), numberOf(dict, "y")},
                       Size{numberOf(dict, "width"), numberOf(dict, "height")}};
    record.offset = Vec2{numberOf(dict, "offsetX"), numberOf(dict, "offsetY")};
    record.originalSize = Size{numberOf(dict, "originalWidth"), numberOf(dict, "originalHeight")};
  } else if (format == 1 || format == 2) {
    const PlistValue* frame = dict.find("frame");
    const auto rect = frame ? parsePlistRect(frame->getString()) : std::nullopt;
    if (!rect) {
      return std::nullopt;
    }
    record.rect = Rect{Vec2{(*rect)[0], (*rect)[1]}, Size{(*rect)[2], (*rect)[3]}};
    record.offset = pairOr(dict.find("offset"), {});
    // Format 1 leaves rotated at false even if the key is present.
    if (format == 2) {
      const PlistValue* rotated = dict.find("rotated");
      record.rotated = rotated && rotated->getBool();
    }
    // Without sourceSize the frame counts as untrimmed, so its original size is the rectangle's
    // own.
    const Vec2 source =
        pairOr(dict.find("sourceSize"), Vec2{record.rect.size.width, record.rect.size.height});
    record.originalSize = Size{source.x, source.y};
  } else {
    const PlistValue* textureRect = dict.find("textureRect");
    const auto rect = textureRect ? parsePlistRect(textureRect->getString()) : std::nullopt;
    if (!rect) {
      return std::nullopt;
    }
    // spriteSize, when present, replaces the size in textureRect but not the position:
    // {{10,20},{32,16}} with a spriteSize of {30,16} gives a 30 by 16 rectangle at (10, 20).
    const Vec2 spriteSize = pairOr(dict.find("spriteSize"), Vec2{(*rect)[2], (*rect)[3]});
    record.rect = Rect{Vec2{(*rect)[0], (*rect)[1]}, Size{spriteSize.x, spriteSize.y}};
    record.offset = pairOr(dict.find("spriteOffset"), {});
    const Vec2 source = pairOr(dict.find("spriteSourceSize"), spriteSize);
    record.originalSize = Size{source.x, source.y};
    const PlistValue* rotated = dict.find("textureRotated");
    record.rotated = rotated && rotated->getBool();
    if (const PlistValue* aliases = dict.find("aliases")) {
      for (const PlistValue& alias : aliases->getArray()) {
        // Items that are not strings come out as empty names and are dropped here.
        if (std::string name = alias.getString(); !name.empty()) {
          record.aliases.push_back(std::move(name));
        }
      }
    }
  }
  // Negated comparisons reject nan together with zero and negative sizes; a plain width <= 0 would
  // let nan through.
  if (!(record.rect.size.width > 0) || !(record.rect.size.height > 0)) {
    return std::nullopt;
  }
  return record;
}

}  // namespace

std::optional<PlistAtlas> readPlistAtlas(const PlistValue& root, std::string& error) {
  const PlistValue* frames = root.find("frames");
  if (!frames || !frames->isDict()) {
    error = "not a sprite-frame plist";
    return std::nullopt;
  }
  PlistAtlas atlas;
  const PlistValue* metadata = root.find("metadata");
  if (const PlistValue* format = metadata ? metadata->find("format") : nullptr) {
    // Compared as a double: nan, 1e300 or 3e9 have no int value to cast to.
    const double number = format->getNumber(-1.0);
    // The negated range test also fails for nan, and the floor test refuses fractions such as 2.5.
    // A format that holds no number reads as -1 and is refused too, whereas a missing key leaves
    // the atlas at format 0.
    if (!(number >= 0.0 && number <= 3.0) || number != std::floor(number)) {
      char shown[32];
      std::snprintf(shown, sizeof shown, "%g", number);
      error = std::string("unknown format ") + shown;
      return std::nullopt;
    }
    atlas.format = static_cast<int>(number);
  }
  if (const PlistValue* name = metadata ? metadata->find("textureFileName") : nullptr) {
    atlas.textureFileName = name->getString();
  }
  // The dictionary is sorted by key, so frames are stored in name order, not in the order of the
  // file.
  for (const auto& [name, dict] : frames->getDict()) {
    std::optional<PlistFrame> frame = readFrame(dict, atlas.format);
    if (!frame) {
      ++atlas.unreadable;
      continue;
    }
    frame->name = name;
    atlas.frames.push_back(std::move(*frame));
  }
  return atlas;
}

bool frameFitsPicture(const PlistFrame& frame, int width, int height) {
  const float limit = static_cast<float>(Texture::kMaxSide);
  // Offsets may be negative, so the lower bound is a parameter: -limit for them and 0 for
  // positions and sizes.
  const auto within = [limit](float value, float low) { return value >= low && value <= limit; };
  const Rect& rect = frame.rect;
  // Every comparison is false for nan, so an unreadable number fails here.
  if (!within(rect.origin.x, 0) || !within(rect.origin.y, 0) || !within(rect.size.width, 0) ||
      !within(rect.size.height, 0) || !within(frame.originalSize.width, 0) ||
      !within(frame.originalSize.height, 0) || !within(frame.offset.x, -limit) ||
      !within(frame.offset.y, -limit)) {
    return false;
  }
  // The size is stored unrotated, so a rotated frame covers its height across and its width down:
  // one of 30 by 10 at x 100 needs a picture at least 110 wide.
  const float coveredWidth = frame.rotated ? rect.size.height : rect.size.width;
  const float coveredHeight = frame.rotated ? rect.size.width : rect.size.height;
  return rect.origin.x + coveredWidth <= static_cast<float>(width) &&
         rect.origin.y + coveredHeight <= static_cast<float>(height);
}

}  // namespace pw
