// The unit pictures: what a download brought is measured from its header,
// decoded off the main thread, fitted to its place on screen and kept in the
// texture cache under the file's path, where the panels' sprites find it. Only
// a decoded picture makes its unit loaded and sends its view ping.

#include <string>

#include "engine/base/log.hpp"
#include "engine/render/picture_decoder.hpp"
#include "engine/render/picture_measure.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/services/file_utils.hpp"
#include "platform/tirvo_internal_ads.hpp"

namespace {

// The exit unit's picture stands on the 723 x 547 panel, centred 50 above the
// panel's centre, over the exit and install buttons (80 high, centred at
// 212): 25 in from the panel's sides, and as far below its centre as the
// buttons' top edge.
constexpr pw::Size kExitPlace{723.0f - 2 * 25.0f, 2 * (434.0f - (212.0f + 40.0f))};
// The icon frame's own size, should its picture be missing.
constexpr pw::Size kIconPlaceWithoutFrame{110.0f, 110.0f};

// A downloaded picture is never larger than its transfer's cap; reading it again is bounded the same.
constexpr std::uint64_t kMaxPictureFileBytes = std::uint64_t{2} * 1024 * 1024;

int kindOf(int id) {
  for (const AdsStruct& unit : TirvoInternalAds::adsVector) {
    if (unit.idUnit == id) {
      return unit.unitKind;
    }
  }
  return kavrolin::kUnitIcon;
}

}  // namespace

pw::Size TirvoInternalAds::getPicturePlace(int unitKind) {
  if (unitKind == kavrolin::kUnitExit) {
    return kExitPlace;
  }
  // Only the frame's header is read: its size is all that is needed here.
  const pw::Texture* frame = pw::TextureCache::getInstance().addImageUnread(kIconFrame);
  return frame != nullptr ? frame->getContentSize() : kIconPlaceWithoutFrame;
}

void TirvoInternalAds::readAdPicture(int id) {
  kavrolin::UnitPicture& picture = _state.pictures[id];
  const uint64_t generation = ++picture.generation;
  const std::string path = getAdImagePath(id);
  const pw::FileUtils::FileRead read = pw::FileUtils::readRegularFile(path, kMaxPictureFileBytes);
  if (read.status != pw::FileUtils::FileRead::Status::Ok) {
    refusePicture(id, "its file cannot be read");
    return;
  }
  std::string why;
  const std::optional<pw::PictureMeasure> measure = pw::measurePicture(read.text, why);
  if (!measure || !pw::fitsLimits(*measure, {kMaxPictureSide, kMaxPicturePixels}, why)) {
    refusePicture(id, why);
    return;
  }
  // The menu shows every unit's picture at once: all of them together are bounded too.
  uint64_t others = 0;
  for (const auto& [otherId, other] : _state.pictures) {
    others += otherId == id ? 0 : other.pixels;
  }
  if (others + measure->pixels() > kPictureBudgetPixels) {
    refusePicture(id, "the feed's pictures together would be larger than " +
                          std::to_string(kPictureBudgetPixels) + " pixels");
    return;
  }
  picture.pixels = measure->pixels();
  const pw::Size place = getPicturePlace(kindOf(id));
  const std::weak_ptr<bool> alive = _state.alive;
  pw::PictureDecoder::shared().decode(
      read.text, *measure, static_cast<int>(place.width), static_cast<int>(place.height),
      [id, generation, alive, path](pw::RefPtr<pw::Texture> texture, const std::string& failure) {
        if (alive.expired()) {
          return;  // the feed's state was reset meanwhile
        }
        const auto found = _state.pictures.find(id);
        if (found == _state.pictures.end() || found->second.generation != generation) {
          return;  // a newer download of this unit is on its way
        }
        if (!texture) {
          refusePicture(id, failure);
          return;
        }
        pw::TextureCache::getInstance().putTexture(path, std::move(texture));
        found->second.decoded = true;
        found->second.lastRefusal.clear();
      });
}

void TirvoInternalAds::refusePicture(int id, const std::string& why) {
  kavrolin::UnitPicture& picture = _state.pictures[id];
  picture.decoded = false;
  picture.pixels = 0;
  const std::string path = getAdImagePath(id);
  pw::TextureCache::getInstance().removeTextureForKey(path);
  // Nothing may read the file later as if it were the unit's picture.
  (void)pw::FileUtils::removeFile(path);
  // The feed's retry then fetches every picture again, this one included.
  _isFailedDownload = true;
  if (picture.lastRefusal != why) {
    picture.lastRefusal = why;
    pw::logWarning("TirvoInternalAds: the picture of unit %d is not shown: %s", id, why.c_str());
  }
}

bool TirvoInternalAds::isAdLoaded(int id) {
  const auto found = _state.pictures.find(id);
  if (found == _state.pictures.end() || !found->second.decoded) {
    return false;
  }
  registerImpression(id);
  return true;
}

pw::RefPtr<pw::Sprite> TirvoInternalAds::getAdSprite(int id) {
  const auto found = _state.pictures.find(id);
  if (found == _state.pictures.end() || !found->second.decoded) {
    return nullptr;
  }
  pw::Texture* texture = pw::TextureCache::getInstance().getTextureForKey(getAdImagePath(id));
  return texture != nullptr ? pw::Sprite::createWithTexture(texture) : nullptr;
}
