/*
 * Maps resolved file paths to textures that the cache holds by reference, and hands out raw
 * pointers to them. Each method taking a path first resolves it with
 * FileUtils::fullPathForFilename, so spellings that resolve alike share one entry. The two loaders
 * add an entry only on success.
 */
#include "engine/render/texture_cache.hpp"

#include "engine/base/log.hpp"
#include "engine/services/file_utils.hpp"

namespace pw {

TextureCache& TextureCache::getInstance() {
  static TextureCache cache;
  return cache;
}

Texture* TextureCache::addImage(const std::string& path) {
  const std::string full = FileUtils::fullPathForFilename(path);
  if (auto it = _textures.find(full); it != _textures.end()) {
    return it->second.get();
  }
  std::string error;
  SDL_Surface* surface = Texture::loadSurface(full, error);
  if (!surface) {
    // A missing picture may appear later (a download), so it is tried again
    // on every request; only the first failure is logged.
    if (_reportedMissing.insert(full).second) {
      logError("TextureCache: cannot load image '%s': %s", full.c_str(), error.c_str());
    }
    return nullptr;
  }
  RefPtr<Texture> texture = Texture::createWithSurface(surface);
  if (!texture) {
    return nullptr;
  }
  texture->setPath(full);
  // Taken before the move below empties the RefPtr. The pointer stays valid only while the map
  // entry or another holder keeps the texture.
  Texture* raw = texture.get();
  _textures.emplace(full, std::move(texture));
  return raw;
}

Texture* TextureCache::addImageUnread(const std::string& path) {
  const std::string full = FileUtils::fullPathForFilename(path);
  if (auto it = _textures.find(full); it != _textures.end()) {
    return it->second.get();
  }
  RefPtr<Texture> texture = Texture::createUnread(full);
  if (!texture) {
    return nullptr;
  }
  Texture* raw = texture.get();
  _textures.emplace(full, std::move(texture));
  return raw;
}

void TextureCache::putTexture(const std::string& path, RefPtr<Texture> texture) {
  const std::string full = FileUtils::fullPathForFilename(path);
  if (!texture) {
    // A null texture unfiles the path, so the map holds no null entries.
    _textures.erase(full);
    return;
  }
  // Forgets the earlier failure, so a later one for this file is logged again.
  _reportedMissing.erase(full);
  // Assignment replaces an existing entry; emplace would keep the old texture.
  _textures[full] = std::move(texture);
}

Texture* TextureCache::getTextureForKey(const std::string& path) const {
  const auto it = _textures.find(FileUtils::fullPathForFilename(path));
  return it == _textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& path) {
  _textures.erase(FileUtils::fullPathForFilename(path));
}

void TextureCache::removeAllTextures() { _textures.clear(); }

}  // namespace pw
