#include "engine/render/sprite_frame_cache.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/log.hpp"
#include "engine/render/plist.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/services/file_utils.hpp"

namespace pw {
namespace {

std::optional<std::string> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    return std::nullopt;
  }
  return text.str();
}

struct FrameRecord {
  Rect rect;
  bool rotated = false;
  Vec2 offset;
  Size originalSize;
  std::vector<std::string> aliases;
};

Vec2 pairOr(const PlistValue* value, Vec2 fallback) {
  if (!value) {
    return fallback;
  }
  const auto pair = parsePlistPair(value->getString());
  return pair ? Vec2{pair->first, pair->second} : fallback;
}

float numberOf(const PlistValue& dict, std::string_view key) {
  const PlistValue* value = dict.find(key);
  return value ? static_cast<float>(value->getNumber()) : 0.0f;
}

// Reads one frame's dictionary in the atlas's format; nullopt when it has no
// usable rectangle.
std::optional<FrameRecord> readFrame(const PlistValue& dict, int format) {
  FrameRecord record;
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
    if (format == 2) {
      const PlistValue* rotated = dict.find("rotated");
      record.rotated = rotated && rotated->getBool();
    }
    const Vec2 source =
        pairOr(dict.find("sourceSize"), Vec2{record.rect.size.width, record.rect.size.height});
    record.originalSize = Size{source.x, source.y};
  } else if (format == 3) {
    const PlistValue* textureRect = dict.find("textureRect");
    const auto rect = textureRect ? parsePlistRect(textureRect->getString()) : std::nullopt;
    if (!rect) {
      return std::nullopt;
    }
    const Vec2 spriteSize = pairOr(dict.find("spriteSize"), Vec2{(*rect)[2], (*rect)[3]});
    record.rect = Rect{Vec2{(*rect)[0], (*rect)[1]}, Size{spriteSize.x, spriteSize.y}};
    record.offset = pairOr(dict.find("spriteOffset"), {});
    const Vec2 source = pairOr(dict.find("spriteSourceSize"), spriteSize);
    record.originalSize = Size{source.x, source.y};
    const PlistValue* rotated = dict.find("textureRotated");
    record.rotated = rotated && rotated->getBool();
    if (const PlistValue* aliases = dict.find("aliases")) {
      for (const PlistValue& alias : aliases->getArray()) {
        if (const std::string name = alias.getString(); !name.empty()) {
          record.aliases.push_back(name);
        }
      }
    }
  } else {
    return std::nullopt;
  }
  if (record.rect.size.width <= 0 || record.rect.size.height <= 0) {
    return std::nullopt;
  }
  return record;
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
  static SpriteFrameCache cache;
  return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& texturePath) {
  return loadAtlas(plist, &texturePath);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) { return loadAtlas(plist, nullptr); }

bool SpriteFrameCache::loadAtlas(const std::string& plist, const std::string* texturePath) {
  if (_namesByAtlas.contains(plist)) {
    return true;
  }
  const std::string plistPath = FileUtils::fullPathForFilename(plist);
  const std::optional<std::string> text = readWholeFile(plistPath);
  if (!text) {
    logError("SpriteFrameCache: cannot read atlas '%s'", plist.c_str());
    return false;
  }
  const std::optional<PlistValue> root = parsePlist(*text);
  const PlistValue* frames = root ? root->find("frames") : nullptr;
  if (!frames || !frames->isDict()) {
    logError("SpriteFrameCache: atlas '%s' is not a sprite-frame plist", plist.c_str());
    return false;
  }
  const PlistValue* metadata = root->find("metadata");
  const int format =
      metadata && metadata->find("format") ? static_cast<int>(metadata->find("format")->getNumber()) : 0;

  std::string imagePath;
  if (texturePath) {
    imagePath = *texturePath;
  } else {
    const std::string named = metadata && metadata->find("textureFileName")
                                  ? metadata->find("textureFileName")->getString()
                                  : std::string();
    namespace fs = std::filesystem;
    imagePath = named.empty() ? fs::path(plist).replace_extension(".png").string()
                              : (fs::path(plist).parent_path() / named).string();
  }
  Texture* texture = TextureCache::getInstance().addImage(imagePath);
  if (!texture) {
    return false;  // the texture cache has logged the missing picture
  }

  std::vector<std::string>& owned = _namesByAtlas[plist];
  int skipped = 0;
  for (const auto& [name, dict] : frames->getDict()) {
    const std::optional<FrameRecord> record = readFrame(dict, format);
    if (!record) {
      ++skipped;
      continue;
    }
    RefPtr<SpriteFrame> frame = SpriteFrame::create(RefPtr<Texture>(texture), record->rect, record->rotated,
                                                    record->offset, record->originalSize);
    auto addName = [&](const std::string& frameName) {
      if (_frames.emplace(frameName, frame).second) {
        owned.push_back(frameName);
      }
    };
    addName(name);
    for (const std::string& alias : record->aliases) {
      addName(alias);
    }
  }
  if (skipped > 0) {
    logWarning("SpriteFrameCache: atlas '%s' has %d unreadable frames", plist.c_str(), skipped);
  }
  return true;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
  const auto it = _namesByAtlas.find(plist);
  if (it == _namesByAtlas.end()) {
    return;
  }
  for (const std::string& name : it->second) {
    _frames.erase(name);
  }
  _namesByAtlas.erase(it);
}

bool SpriteFrameCache::hasSpriteFramesFromFile(const std::string& plist) const {
  return _namesByAtlas.contains(plist);
}

void SpriteFrameCache::addSpriteFrame(RefPtr<SpriteFrame> frame, const std::string& name) {
  if (frame) {
    _frames.emplace(name, std::move(frame));
  }
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
  if (_frames.erase(name) == 0) {
    return;
  }
  for (auto& [atlas, names] : _namesByAtlas) {
    std::erase(names, name);
  }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
  const auto it = _frames.find(name);
  return it == _frames.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrames() {
  _frames.clear();
  _namesByAtlas.clear();
}

}  // namespace pw
