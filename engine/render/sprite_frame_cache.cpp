/*
 * Keeps sprite frames by name and remembers which names each atlas brought in, so an atlas can be
 * unloaded as a whole. The public loaders share loadAtlas, which reads the plist, obtains the
 * picture and registers the frames that fit it. The first frame under a name wins, and the name
 * table and the per-atlas lists must change together.
 */
#include "engine/render/sprite_frame_cache.hpp"

#include <filesystem>

#include "engine/base/log.hpp"
#include "engine/render/plist.hpp"
#include "engine/render/plist_atlas.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/services/file_utils.hpp"

namespace pw {

SpriteFrameCache& SpriteFrameCache::getInstance() {
  static SpriteFrameCache cache;
  return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& texturePath) {
  return loadAtlas(plist, &texturePath, true);
}

bool SpriteFrameCache::addSpriteFramesUnread(const std::string& plist, const std::string& texturePath) {
  return loadAtlas(plist, &texturePath, false);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
  return loadAtlas(plist, nullptr, true);
}

bool SpriteFrameCache::loadAtlas(const std::string& plist, const std::string* texturePath, bool readPicture) {
  // Atlases are known by the plist string as given, so a repeated load succeeds at once, even with
  // another texturePath.
  if (_namesByAtlas.contains(plist)) {
    return true;
  }
  const std::string plistPath = FileUtils::fullPathForFilename(plist);
  const FileUtils::FileRead read = FileUtils::readRegularFile(plistPath, FileUtils::kMaxFileBytes);
  if (read.status != FileUtils::FileRead::Status::Ok) {
    logError("SpriteFrameCache: cannot read atlas '%s'", plist.c_str());
    return false;
  }
  const std::optional<PlistValue> root = parsePlist(read.text);
  // This text stands when parsing yields no root, since readPlistAtlas is then not called.
  std::string error = "not a sprite-frame plist";
  const std::optional<PlistAtlas> atlas = root ? readPlistAtlas(*root, error) : std::nullopt;
  if (!atlas) {
    logError("SpriteFrameCache: atlas '%s': %s", plist.c_str(), error.c_str());
    return false;
  }

  std::string imagePath;
  if (texturePath) {
    imagePath = *texturePath;
  } else {
    namespace fs = std::filesystem;
    // Picture paths are relative to the plist: "ui/menu.plist" naming "a.png" gives "ui/a.png",
    // and naming nothing gives "ui/menu.png".
    imagePath = atlas->textureFileName.empty()
                    ? fs::path(plist).replace_extension(".png").string()
                    : (fs::path(plist).parent_path() / atlas->textureFileName).string();
  }
  Texture* texture = readPicture ? TextureCache::getInstance().addImage(imagePath)
                                 : TextureCache::getInstance().addImageUnread(imagePath);
  if (!texture) {
    return false;  // the texture cache has logged the missing picture
  }

  // Entered only once plist and picture are there, so a failed load can be tried again. An atlas
  // whose frames are all refused still counts as loaded.
  std::vector<std::string>& owned = _namesByAtlas[plist];
  int refused = atlas->unreadable;
  for (const PlistFrame& record : atlas->frames) {
    // A frame beyond its picture would make drawing read and scale far
    // outside it; such a frame is no frame.
    if (!frameFitsPicture(record, texture->getPixelsWide(), texture->getPixelsHigh())) {
      ++refused;
      continue;
    }
    RefPtr<SpriteFrame> frame = SpriteFrame::create(RefPtr<Texture>(texture), record.rect, record.rotated,
                                                    record.offset, record.originalSize);
    auto addName = [&](const std::string& frameName) {
      // emplace keeps an existing frame, and only names really added are listed as owned.
      // Unloading this atlas therefore cannot remove a name that another atlas supplied first.
      // Aliases share the one frame object.
      if (_frames.emplace(frameName, frame).second) {
        owned.push_back(frameName);
      }
    };
    addName(record.name);
    for (const std::string& alias : record.aliases) {
      addName(alias);
    }
  }
  if (refused > 0) {
    logWarning("SpriteFrameCache: atlas '%s' has %d unreadable frames or frames outside its %d x %d picture",
               plist.c_str(), refused, texture->getPixelsWide(), texture->getPixelsHigh());
  }
  return true;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
  const auto it = _namesByAtlas.find(plist);
  if (it == _namesByAtlas.end()) {
    return;
  }
  // Only the cache's references go; a sprite showing one of these frames holds its own.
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
    // A taken name keeps its old frame. The name joins no atlas list, so unloading an atlas does
    // not remove a frame added here.
    _frames.emplace(name, std::move(frame));
  }
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
  if (_frames.erase(name) == 0) {
    return;
  }
  // The name must leave its atlas's list too; otherwise a frame added later under that name would
  // vanish when the old atlas is unloaded.
  for (auto& [atlas, names] : _namesByAtlas) {
    std::erase(names, name);
  }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
  const auto it = _frames.find(name);
  // The pointer is borrowed from the cache; a caller that keeps it past a removal needs its own
  // reference.
  return it == _frames.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrames() {
  _frames.clear();
  _namesByAtlas.clear();
}

}  // namespace pw
