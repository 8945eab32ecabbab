#pragma once
// A picture in memory: the pixels stay in an RGBA surface, and each SDL
// renderer gets its own device copy on first use. Keeping the pixels lets
// textures exist before any window does and survive a renderer's end. A
// window's game holds each picture once: with holdPixelsOnlyIn(renderer) the
// surface is dropped after upload, leaving a one-bit opacity mask; a picture
// from a file is read again if another renderer ever needs it. A picture
// from a file can also be let go of entirely while nothing shows it
// (releasePixels) and read again before it is shown (holdPixels).

#include <cstdint>
#include <string>

#include "engine/core/ref.hpp"
#include "engine/core/types.hpp"
#include "engine/render/opacity_mask.hpp"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace pw {

class Texture : public Ref {
 public:
  /// The longest side of a picture the engine loads: what the renderers we
  /// draw with all support, four times our largest atlas.
  static constexpr int kMaxSide = 8192;
  /// The largest image file read.
  static constexpr std::uint64_t kMaxFileBytes = 64u << 20;

  /// Decodes an image file of at most kMaxSide on each side into a new
  /// surface; nullptr with the reason in error otherwise. A PNG's declared
  /// size is checked before anything is decoded.
  [[nodiscard]] static SDL_Surface* loadSurface(const std::string& path, std::string& error);
  /// Loads an image file through SDL_image; nullptr and one log line when it fails.
  [[nodiscard]] static RefPtr<Texture> createWithFile(const std::string& path);
  /// A texture of a PNG file known only by its header: its pixels are read by
  /// the first holdPixels (or drawing), and until then it counts as not opaque.
  /// nullptr (one log line) when the file is no PNG within kMaxSide.
  [[nodiscard]] static RefPtr<Texture> createUnread(const std::string& path);
  /// Adopts a surface (converted to the engine's pixel format); nullptr for a
  /// null surface or one with a side above kMaxSide.
  [[nodiscard]] static RefPtr<Texture> createWithSurface(SDL_Surface* surface);
  /// The same for an ARGB8888 surface whose opacity was found elsewhere (off
  /// the main thread, see isSurfaceOpaque): a large picture is not looked
  /// through again where every frame waits for it.
  [[nodiscard]] static RefPtr<Texture> createWithSurface(SDL_Surface* surface, bool opaque);
  /// Whether every pixel of an ARGB8888 surface is fully opaque. Any thread.
  [[nodiscard]] static bool isSurfaceOpaque(const SDL_Surface* surface);

  ~Texture() override;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  [[nodiscard]] int getPixelsWide() const { return _width; }
  [[nodiscard]] int getPixelsHigh() const { return _height; }
  [[nodiscard]] Size getContentSize() const;
  /// The file the pixels came from, empty for generated textures.
  [[nodiscard]] const std::string& getPath() const { return _path; }
  void setPath(std::string path) { _path = std::move(path); }

  /// True when every pixel is fully opaque (such pictures need no blending).
  [[nodiscard]] bool isOpaque() const { return _opaque; }
  /// True when every pixel of the rectangle (pixels, y down) is fully opaque.
  [[nodiscard]] bool isRegionOpaque(int x, int y, int width, int height) const;
  /// Changes whenever the pixels change; unique across all textures.
  [[nodiscard]] uint64_t getPixelsId() const { return _pixelsId; }
  /// The pixels (ARGB8888), valid until the texture is uploaded with pixels
  /// not kept (then nullptr) or its pixels change.
  [[nodiscard]] SDL_Surface* getSurface() const { return _surface; }
  /// Replaces the pixels (a label's new text); device copies are remade on next use.
  void setSurface(SDL_Surface* surface);

  /// The device copy for renderer, made on first use; nullptr if SDL refuses.
  [[nodiscard]] SDL_Texture* getDeviceTexture(SDL_Renderer* renderer);
  /// Lets go of the pixels and of every device copy, keeping the size, the
  /// opacity facts and the path, when the pixels can be read again from the
  /// picture's file (a pack no running screen shows); false, keeping them,
  /// for pictures made in memory. Reading them again is holdPixels' work; a
  /// released picture that is drawn anyway is read on the spot (logged once).
  bool releasePixels();
  /// Reads released pixels again now, and uploads them where pictures live
  /// only in the renderer, so that no frame waits for the file; true when
  /// the pixels are in memory afterwards.
  bool holdPixels();
  /// Whether the pixels are in memory, as a surface or as a device copy.
  [[nodiscard]] bool hasPixels() const { return _surface != nullptr || _device != nullptr; }

  /// Drops every texture's copy for renderer; called just before that renderer ends.
  static void releaseDeviceTextures(SDL_Renderer* renderer);
  /// With a renderer, every texture is uploaded to it as soon as it has
  /// pixels and keeps no CPU copy (a window's game: each picture held once);
  /// nullptr (the default, for tests and headless frames) keeps the pixels.
  static void holdPixelsOnlyIn(SDL_Renderer* renderer);

 private:
  Texture(SDL_Surface* surface, const bool* knownOpaque);
  Texture(std::string path, int width, int height);
  void learnOpacity(const SDL_Surface* pixels);
  [[nodiscard]] SDL_Texture* readStraightInto(SDL_Renderer* renderer);
  void dropDeviceTexture();
  void takeSurface(SDL_Surface* surface, const bool* knownOpaque = nullptr);
  void dropPixelsAfterUpload();
  void uploadIfHeldOnlyThere();
  [[nodiscard]] bool reloadPixels();

  SDL_Surface* _surface = nullptr;
  // What is left of the pixels once _surface is dropped (empty for opaque pictures).
  OpacityMask _mask;
  SDL_Texture* _device = nullptr;
  SDL_Renderer* _deviceOwner = nullptr;
  SDL_Renderer* _uploadFailedFor = nullptr;
  bool _opaque = false;
  bool _released = false;
  bool _opacityKnown = false;
  bool _drawnWhileReleased = false;
  uint64_t _pixelsId = 0;
  int _width = 0;
  int _height = 0;
  std::string _path;
};

}  // namespace pw
