/*
 * Builds a drawable node from a skeleton file and its atlas, then poses and draws it. Creation
 * loads atlas, skeleton and page pictures, and ties every skin attachment to its region and
 * texture once, so drawing needs only a pointer lookup. Each update advances the animation state,
 * which writes the local pose, and then recomputes the world transforms that draw reads. Any
 * failure during creation gives null.
 */
#include "engine/spine/skeleton_animation.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/log.hpp"
#include "engine/core/renderer.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/services/file_utils.hpp"
#include "engine/spine/region_quad.hpp"

namespace pw {
namespace {

// Keeps the slash, so a page name can be appended directly: "a/b.atlas" gives "a/", and a bare
// file name gives an empty folder.
[[nodiscard]] std::string folderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Clamped first, since a value outside 0 to 1 would not fit the byte; 0.5 becomes 127.5 and rounds
// to 128.
[[nodiscard]] uint8_t toByte(float channel) {
  return static_cast<uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

RefPtr<SkeletonAnimation> SkeletonAnimation::createWithJsonFile(const std::string& jsonPath,
                                                                const std::string& atlasPath, float scale) {
  std::optional<spine::Atlas> atlas = spine::Atlas::loadFile(atlasPath);
  if (!atlas) {
    return nullptr;
  }
  std::shared_ptr<const spine::SkeletonData> data = spine::SkeletonData::loadFile(jsonPath, scale);
  if (!data) {
    return nullptr;
  }

  const std::string atlasFull = FileUtils::fullPathForFilename(atlasPath);
  std::vector<RefPtr<Texture>> pages;
  for (size_t i = 0; i < atlas->getPages().size(); ++i) {
    const spine::AtlasPage& page = atlas->getPages()[i];
    const std::string picture = folderOf(atlasFull) + page.name;
    // Checked here because the texture cache reports a missing file only the first time.
    if (!FileUtils::isFileExist(picture)) {
      logError("Skeleton atlas %s: page picture %s not found", atlasFull.c_str(), picture.c_str());
      return nullptr;
    }
    Texture* texture = TextureCache::getInstance().addImage(picture);
    if (texture == nullptr) {
      return nullptr;  // The texture cache has logged the picture.
    }
    const int width = texture->getPixelsWide();
    const int height = texture->getPixelsHigh();
    // A width of 0 means the atlas gave no size, so the picture's own size is taken without
    // comparison.
    if (page.width != 0 && (page.width != width || page.height != height)) {
      logError("Skeleton atlas %s: page %s is %dx%d but its picture is %dx%d", atlasFull.c_str(),
               page.name.c_str(), page.width, page.height, width, height);
      return nullptr;
    }
    std::string error;
    // Sets the texture coordinates of this page's regions, which the quads are built from later.
    if (!atlas->setPageSize(static_cast<int>(i), width, height, error)) {
      logError("Skeleton atlas %s: %s", atlasFull.c_str(), error.c_str());
      return nullptr;
    }
    // One entry per atlas page in the same order, so a region's page number is also the index
    // here.
    pages.emplace_back(texture);
  }

  RefPtr<SkeletonAnimation> node =
      makeRef<SkeletonAnimation>(std::move(data), std::move(*atlas), std::move(pages));
  // Attachments are placed only after the atlas has moved into the node, because _placed keeps
  // pointers to regions inside the node's own _atlas.
  if (!node || !node->init() || !node->placeAttachments(jsonPath, atlasPath)) {
    return nullptr;
  }
  node->scheduleUpdate();
  return node;
}

// Skeleton and state share one data object, so the attachments that slots point to are the very
// ones used as keys in _placed.
SkeletonAnimation::SkeletonAnimation(const std::shared_ptr<const spine::SkeletonData>& data,
                                     spine::Atlas atlas, std::vector<RefPtr<Texture>> pages)
    : _data(data), _atlas(std::move(atlas)), _pages(std::move(pages)), _skeleton(data), _state(data) {}

SkeletonAnimation::~SkeletonAnimation() = default;

bool SkeletonAnimation::placeAttachments(const std::string& jsonPath, const std::string& atlasPath) {
  for (const spine::Skin& skin : _data->skins) {
    for (size_t slot = 0; slot < skin.attachments.size(); ++slot) {
      for (const auto& [name, attachment] : skin.attachments[slot]) {
        const spine::AtlasRegion* region = _atlas.findRegion(attachment.path);
        if (region == nullptr) {
          logError("Skeleton %s: attachment \"%s\" of slot \"%s\" needs region \"%s\", which %s lacks",
                   FileUtils::fullPathForFilename(jsonPath).c_str(), name.c_str(),
                   _data->slots[slot].name.c_str(), attachment.path.c_str(),
                   FileUtils::fullPathForFilename(atlasPath).c_str());
          return false;
        }
        // Key and values are raw pointers; they hold because the node keeps _data, _atlas and
        // _pages for its whole life.
        _placed[&attachment] = PlacedRegion{region, _pages[static_cast<size_t>(region->page)].get()};
      }
    }
  }
  return true;
}

bool SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
  if (!_state.setAnimation(track, name, loop)) {
    logError("SkeletonAnimation: no animation \"%s\" on track %d", name.c_str(), track);
    return false;
  }
  // Posed at once, so the new animation shows even before the next update.
  pose();
  return true;
}

void SkeletonAnimation::clearTrack(int track) {
  _state.clearTrack(track);
  pose();
}

void SkeletonAnimation::update(float dt) {
  _state.update(dt);
  pose();
}

void SkeletonAnimation::pose() {
  // The state resets to the setup pose and writes local values only, so the world transforms must
  // be recomputed after it.
  _state.apply(_skeleton);
  _skeleton.updateWorldTransform();
}

void SkeletonAnimation::draw(Renderer& renderer, const AffineTransform& world) {
  const Color3B& nodeColor = getDisplayedColor();
  const Color4F& skeletonColor = _skeleton.getColor();
  // The node's byte colour is brought to 0 to 1 here, once for all slots: skeleton 1.0 with node
  // 128 gives about 0.502.
  const float tintR = skeletonColor.r * static_cast<float>(nodeColor.r) / 255.0f;
  const float tintG = skeletonColor.g * static_cast<float>(nodeColor.g) / 255.0f;
  const float tintB = skeletonColor.b * static_cast<float>(nodeColor.b) / 255.0f;
  const float tintA = skeletonColor.a * static_cast<float>(getDisplayedOpacity()) / 255.0f;
  const std::vector<spine::Slot>& slots = _skeleton.getSlots();
  for (const int index : _skeleton.getDrawOrder()) {
    const spine::Slot& slot = slots[static_cast<size_t>(index)];
    if (slot.attachment == nullptr) {
      continue;
    }
    const auto placed = _placed.find(slot.attachment);
    if (placed == _placed.end()) {
      continue;  // Every skin attachment was placed at creation.
    }
    const Color4F& own = slot.attachment->color;
    // Multiplied as floats and rounded once: tint 0.5, slot 1.0 and attachment 0.5 give 0.25,
    // which becomes 64.
    const Color4B color(toByte(tintR * slot.color.r * own.r), toByte(tintG * slot.color.g * own.g),
                        toByte(tintB * slot.color.b * own.b), toByte(tintA * slot.color.a * own.a));
    if (color.a == 0) {
      continue;
    }
    const spine::RegionQuad quad = spine::computeRegionQuad(
        *slot.attachment, *placed->second.region, _skeleton.getBones()[static_cast<size_t>(slot.data->bone)]);
    Vertex vertices[4];
    for (size_t i = 0; i < 4; ++i) {
      // The quad is in skeleton space, which is the node's own space; world carries it the rest of
      // the way.
      vertices[i].position = world.apply(quad.positions[i]);
      vertices[i].uv = quad.uvs[i];
      vertices[i].color = color;
    }
    renderer.drawQuad(placed->second.texture, vertices, slot.data->blend);
  }
}

}  // namespace pw
