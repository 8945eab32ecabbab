/*
 * Holds and computes a pose: setup values are copied from the shared data into bones and slots,
 * may then be changed from outside, and are turned into world transforms. updateWorldTransform
 * must run after local values or the position change, or localToWorld keeps answering for the old
 * pose. Bones and slots keep the index order of the data, which parent links and the draw order
 * rely on.
 */
#include "engine/spine/skeleton.hpp"

#include <cmath>
#include <numbers>
#include <utility>

namespace pw::spine {
namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;

}  // namespace

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {
  _bones.resize(_data->bones.size());
  for (size_t i = 0; i < _bones.size(); ++i) {
    // Points into the vectors of _data, which the shared pointer keeps alive.
    _bones[i].data = &_data->bones[i];
  }
  _slots.resize(_data->slots.size());
  for (size_t i = 0; i < _slots.size(); ++i) {
    _slots[i].data = &_data->slots[i];
  }
  setToSetupPose();
  updateWorldTransform();
}

void Skeleton::setToSetupPose() {
  setBonesToSetupPose();
  setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
  for (Bone& bone : _bones) {
    const BoneData& setup = *bone.data;
    bone.x = setup.x;
    bone.y = setup.y;
    bone.rotation = setup.rotation;
    bone.scaleX = setup.scaleX;
    bone.scaleY = setup.scaleY;
    bone.shearX = setup.shearX;
    bone.shearY = setup.shearY;
  }
}

void Skeleton::setSlotsToSetupPose() {
  const Skin* skin = _data->getDefaultSkin();
  for (size_t i = 0; i < _slots.size(); ++i) {
    Slot& slot = _slots[i];
    slot.color = slot.data->color;
    // Without a default skin or a setup name the slot starts empty.
    slot.attachment = skin != nullptr && !slot.data->attachment.empty()
                          ? skin->findAttachment(static_cast<int>(i), slot.data->attachment)
                          : nullptr;
  }
  setDrawOrder({});
}

void Skeleton::updateWorldTransform() {
  for (Bone& bone : _bones) {
    const float rotX = (bone.rotation + bone.shearX) * kRadiansPerDegree;
    // The y axis stands 90 degrees ahead of the x axis unless sheared: rotation 0 and shearY 10
    // put it at 100 degrees.
    const float rotY = (bone.rotation + 90.0f + bone.shearY) * kRadiansPerDegree;
    const float la = std::cos(rotX) * bone.scaleX;
    const float lb = std::cos(rotY) * bone.scaleY;
    const float lc = std::sin(rotX) * bone.scaleX;
    const float ld = std::sin(rotY) * bone.scaleY;
    if (bone.data->parent < 0) {
      bone.a = la;
      bone.b = lb;
      bone.c = lc;
      bone.d = ld;
      bone.worldX = bone.x + _position.x;
      bone.worldY = bone.y + _position.y;
      continue;
    }
    // Parents precede children in the data, so the parent is already posed.
    const Bone& parent = _bones[static_cast<size_t>(bone.data->parent)];
    bone.worldX = parent.a * bone.x + parent.b * bone.y + parent.worldX;
    bone.worldY = parent.c * bone.x + parent.d * bone.y + parent.worldY;
    // Parent matrix times local matrix, so a parent's turn, scale and shear all carry over to the
    // child.
    bone.a = parent.a * la + parent.b * lc;
    bone.b = parent.a * lb + parent.b * ld;
    bone.c = parent.c * la + parent.d * lc;
    bone.d = parent.c * lb + parent.d * ld;
  }
}

bool Skeleton::setAttachment(int slot, std::string_view name) {
  if (slot < 0 || static_cast<size_t>(slot) >= _slots.size()) {
    return false;
  }
  if (name.empty()) {
    _slots[static_cast<size_t>(slot)].attachment = nullptr;
    return true;
  }
  const Skin* skin = _data->getDefaultSkin();
  const RegionAttachment* attachment = skin != nullptr ? skin->findAttachment(slot, name) : nullptr;
  // A failed lookup leaves the slot as it was; an empty name is the way to clear it.
  if (attachment == nullptr) {
    return false;
  }
  _slots[static_cast<size_t>(slot)].attachment = attachment;
  return true;
}

void Skeleton::setDrawOrder(const std::vector<int>& order) {
  // Length alone decides here, so callers must pass valid slot indices.
  if (order.size() == _slots.size()) {
    _drawOrder = order;
    return;
  }
  // With three slots, an empty list gives 0, 1, 2.
  _drawOrder.resize(_slots.size());
  for (size_t i = 0; i < _drawOrder.size(); ++i) {
    _drawOrder[i] = static_cast<int>(i);
  }
}

const Bone* Skeleton::findBone(std::string_view name) const {
  const int index = _data->findBone(name);
  return index < 0 ? nullptr : &_bones[static_cast<size_t>(index)];
}

}  // namespace pw::spine
