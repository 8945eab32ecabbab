/*
 * Makes PNG bytes in memory and puts a unit's picture through the game's own reading path.
 * putUnitPicture writes the file where TirvoInternalAds expects it, starts the read, lets
 * settlePictures wait for the decoder and then asks the texture cache for the result. The decoder
 * and the queue are shared by the whole process, so settling waits for every pending picture, not
 * just the newest.
 */
#include "support/unit_pictures.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/base/main_thread_queue.hpp"
#include "engine/render/picture_decoder.hpp"
#include "engine/render/texture_cache.hpp"
#include "platform/tirvo_internal_ads.hpp"

namespace kavrolin::test {

std::string makePngBytes(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) {
    return {};
  }
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, r, g, b, a));
  std::string bytes;
  SDL_RWops* out = SDL_AllocRW();
  // A growing memory stream: SDL's own memory streams have a fixed size.
  out->hidden.unknown.data1 = &bytes;
  out->size = [](SDL_RWops*) -> Sint64 { return -1; };
  out->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
  out->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  // SDL expects the number of items back, not bytes: size 4 and count 2 append 8 bytes and return
  // 2.
  out->write = [](SDL_RWops* context, const void* data, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(context->hidden.unknown.data1)
        ->append(static_cast<const char*>(data), size * count);
    return count;
  };
  // Frees only the stream; the string belongs to makePngBytes and is still read after the close.
  out->close = [](SDL_RWops* context) -> int {
    SDL_FreeRW(context);
    return 0;
  };
  // The final 1 makes SDL_image close the stream, so it must not be closed again here.
  const int saved = IMG_SavePNG_RW(surface, out, 1);
  SDL_FreeSurface(surface);
  return saved == 0 ? bytes : std::string();
}

void settlePictures() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The decoder hands back one picture at a time: the queue is drained meanwhile, as the director does.
  while (pw::PictureDecoder::shared().getPending() > 0 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    pw::MainThreadQueue::shared().drain();
  }
  // Runs even when nothing was pending and the loop was skipped, so work already queued is still
  // done.
  pw::MainThreadQueue::shared().drain();
}

bool putUnitPicture(int id, const std::string& bytes) {
  const std::filesystem::path path = TirvoInternalAds::getAdImagePath(id);
  std::filesystem::create_directories(path.parent_path());
  // The unnamed stream ends with this statement, which flushes and closes the file before it is
  // read.
  std::ofstream(path, std::ios::binary) << bytes;
  TirvoInternalAds::readAdPicture(id);
  settlePictures();
  return pw::TextureCache::getInstance().hasTexture(path.string());
}

}  // namespace kavrolin::test
