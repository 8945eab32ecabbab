#pragma once
// A node that plays a Spine skeleton: loads the JSON skeleton and its text
// atlas, advances track 0 every tick while it is in the running scene, and
// draws one textured quad per visible region attachment in draw order. The
// skeleton's origin sits at the node's position (anchor (0,0), size 0).

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/render/texture.hpp"
#include "engine/spine/animation_state.hpp"
#include "engine/spine/atlas.hpp"
#include "engine/spine/skeleton.hpp"

namespace pw {

class SkeletonAnimation : public Node {
 public:
  /// A skeleton from a JSON file and the atlas its attachments are packed in
  /// (relative paths under the asset root; page pictures next to the atlas),
  /// sized by scale. Null and exactly one log line naming the file when a
  /// file is missing or malformed or an attachment has no atlas region.
  [[nodiscard]] static RefPtr<SkeletonAnimation> createWithJsonFile(const std::string& jsonPath,
                                                                    const std::string& atlasPath,
                                                                    float scale = 1.0f);

  /// Plays the named animation on the track from its start, posing the
  /// skeleton at once; false and one log line for an unknown name or a track
  /// other than 0.
  bool setAnimation(int track, const std::string& name, bool loop);
  /// Stops the track; the skeleton goes back to its setup pose.
  void clearTrack(int track = 0);

  /// Speed of the animation: 2 plays twice as fast, 0 holds the pose.
  void setTimeScale(float timeScale) { _state.setTimeScale(timeScale); }
  [[nodiscard]] float getTimeScale() const { return _state.getTimeScale(); }

  /// Advances the track by dt and poses the skeleton (runs every tick once scheduled).
  void update(float dt) override;
  /// Emits the visible regions, coloured skeleton × slot × attachment × node.
  void draw(Renderer& renderer, const AffineTransform& world) override;

  /// The pose, in the node's own space.
  [[nodiscard]] const spine::Skeleton& getSkeleton() const { return _skeleton; }
  [[nodiscard]] spine::Skeleton& getSkeleton() { return _skeleton; }
  [[nodiscard]] const spine::AnimationState& getState() const { return _state; }

  // Public for makeRef; use createWithJsonFile.
  struct PlacedRegion {
    const spine::AtlasRegion* region = nullptr;
    const Texture* texture = nullptr;
  };
  SkeletonAnimation(const std::shared_ptr<const spine::SkeletonData>& data, spine::Atlas atlas,
                    std::vector<RefPtr<Texture>> pages);
  ~SkeletonAnimation() override;

 private:
  [[nodiscard]] bool placeAttachments(const std::string& jsonPath, const std::string& atlasPath);
  void pose();

  std::shared_ptr<const spine::SkeletonData> _data;
  spine::Atlas _atlas;
  std::vector<RefPtr<Texture>> _pages;
  spine::Skeleton _skeleton;
  spine::AnimationState _state;
  std::unordered_map<const spine::RegionAttachment*, PlacedRegion> _placed;
};

}  // namespace pw
