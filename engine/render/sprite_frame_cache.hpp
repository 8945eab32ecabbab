#pragma once
// Named sprite frames from plist atlases (formats 0 to 3, rotated and
// trimmed frames). Each atlas file remembers the frames it added, so that
// removing it takes away exactly those and never another atlas's frames.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/render/sprite_frame.hpp"

namespace pw {

class SpriteFrameCache {
 public:
  /// The process-wide cache.
  [[nodiscard]] static SpriteFrameCache& getInstance();

  /// Adds the frames of a plist atlas drawn from the texture at texturePath;
  /// a name already loaded keeps its first frame. False (and one log line)
  /// when the plist or the texture cannot be read.
  [[nodiscard]] bool addSpriteFramesWithFile(const std::string& plist, const std::string& texturePath);
  /// The same, with the texture's pixels read only when it is first held or
  /// drawn (TextureCache::addImageUnread): an atlas no screen shows yet.
  [[nodiscard]] bool addSpriteFramesUnread(const std::string& plist, const std::string& texturePath);
  /// The same, with the texture named in the plist (or the plist's name with ".png").
  [[nodiscard]] bool addSpriteFramesWithFile(const std::string& plist);
  /// Removes the frames that plist added; frames of other atlases stay.
  void removeSpriteFramesFromFile(const std::string& plist);
  [[nodiscard]] bool hasSpriteFramesFromFile(const std::string& plist) const;

  /// Adds one frame under name unless the name is taken.
  void addSpriteFrame(RefPtr<SpriteFrame> frame, const std::string& name);
  void removeSpriteFrameByName(const std::string& name);
  /// The frame called name, or nullptr (quietly; callers decide what to log).
  [[nodiscard]] SpriteFrame* getSpriteFrameByName(const std::string& name) const;
  [[nodiscard]] bool hasSpriteFrame(const std::string& name) const {
    return getSpriteFrameByName(name) != nullptr;
  }
  [[nodiscard]] size_t getSpriteFrameCount() const { return _frames.size(); }
  /// Forgets every frame and every atlas.
  void removeSpriteFrames();

 private:
  SpriteFrameCache() = default;
  [[nodiscard]] bool loadAtlas(const std::string& plist, const std::string* texturePath, bool readPicture);

  std::map<std::string, RefPtr<SpriteFrame>, std::less<>> _frames;
  std::map<std::string, std::vector<std::string>, std::less<>> _namesByAtlas;
};

}  // namespace pw
