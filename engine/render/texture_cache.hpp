#pragma once
// Textures loaded from image files, shared by path so every sprite of one
// file draws from one texture.

#include <map>
#include <set>
#include <string>

#include "engine/render/texture.hpp"

namespace pw {

class TextureCache {
 public:
  /// The process-wide cache.
  [[nodiscard]] static TextureCache& getInstance();

  /// The texture of an image file (asset names are looked up under the asset
  /// root), loaded on first use; nullptr when the file cannot be read (logged
  /// once per file).
  [[nodiscard]] Texture* addImage(const std::string& path);
  /// The same, but a PNG not loaded yet is only looked at (its size): its
  /// pixels are read when it is first held or drawn (Texture::createUnread).
  [[nodiscard]] Texture* addImageUnread(const std::string& path);
  /// Files as the given texture from now on (a picture decoded elsewhere, off
  /// the main thread): sprites of path show it and nothing reads the file.
  void putTexture(const std::string& path, RefPtr<Texture> texture);
  /// The texture already loaded for path, or nullptr.
  [[nodiscard]] Texture* getTextureForKey(const std::string& path) const;
  [[nodiscard]] bool hasTexture(const std::string& path) const { return getTextureForKey(path) != nullptr; }
  /// Forgets one texture; sprites still showing it keep it alive.
  void removeTextureForKey(const std::string& path);
  /// Forgets every texture.
  void removeAllTextures();

 private:
  TextureCache() = default;

  std::map<std::string, RefPtr<Texture>, std::less<>> _textures;
  std::set<std::string, std::less<>> _reportedMissing;
};

}  // namespace pw
