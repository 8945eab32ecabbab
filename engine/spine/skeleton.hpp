#pragma once
// The live pose of one skeleton: each bone's local values and world
// transform, each slot's colour and attachment, and the draw order. Many
// skeletons may share one SkeletonData.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/types.hpp"
#include "engine/spine/skeleton_data.hpp"

namespace pw::spine {

struct Bone {
  const BoneData* data = nullptr;
  float x = 0.0f;
  float y = 0.0f;
  float rotation = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float shearX = 0.0f;
  float shearY = 0.0f;
  // World transform: a point (px, py) of the bone maps to
  // (a·px + b·py + worldX, c·px + d·py + worldY) in skeleton space.
  float a = 1.0f;
  float b = 0.0f;
  float c = 0.0f;
  float d = 1.0f;
  float worldX = 0.0f;
  float worldY = 0.0f;

  /// A point of the bone's space in skeleton space (valid after updateWorldTransform).
  [[nodiscard]] Vec2 localToWorld(const Vec2& point) const {
    return {a * point.x + b * point.y + worldX, c * point.x + d * point.y + worldY};
  }
};

struct Slot {
  const SlotData* data = nullptr;
  Color4F color{1.0f, 1.0f, 1.0f, 1.0f};
  const RegionAttachment* attachment = nullptr;  // Null: the slot shows nothing.
};

class Skeleton {
 public:
  /// A skeleton in its setup pose with world transforms computed.
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);

  [[nodiscard]] const SkeletonData& getData() const { return *_data; }

  /// Puts bones, slots and the draw order back to the setup pose.
  void setToSetupPose();
  void setBonesToSetupPose();
  void setSlotsToSetupPose();

  /// Recomputes every bone's world transform from the local values, parents first.
  void updateWorldTransform();

  /// Gives the slot its attachment of that name from the default skin (empty
  /// name: none); false, and no change, when there is no such attachment.
  [[nodiscard]] bool setAttachment(int slot, std::string_view name);

  [[nodiscard]] std::vector<Bone>& getBones() { return _bones; }
  [[nodiscard]] const std::vector<Bone>& getBones() const { return _bones; }
  [[nodiscard]] std::vector<Slot>& getSlots() { return _slots; }
  [[nodiscard]] const std::vector<Slot>& getSlots() const { return _slots; }
  /// Slot indices, first drawn first.
  [[nodiscard]] const std::vector<int>& getDrawOrder() const { return _drawOrder; }
  /// Replaces the draw order; an order that does not name every slot (such as
  /// an empty one) means the setup order.
  void setDrawOrder(const std::vector<int>& order);

  /// The named bone, or null.
  [[nodiscard]] const Bone* findBone(std::string_view name) const;

  /// Where the root bones' origin sits in the skeleton's space.
  void setPosition(const Vec2& position) { _position = position; }
  [[nodiscard]] const Vec2& getPosition() const { return _position; }
  /// Tint of every slot.
  void setColor(const Color4F& color) { _color = color; }
  [[nodiscard]] const Color4F& getColor() const { return _color; }

 private:
  std::shared_ptr<const SkeletonData> _data;
  std::vector<Bone> _bones;
  std::vector<Slot> _slots;
  std::vector<int> _drawOrder;
  Vec2 _position;
  Color4F _color{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace pw::spine
