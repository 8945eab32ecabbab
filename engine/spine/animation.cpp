/*
 * Poses a skeleton at one moment by writing timeline values straight into its bones and slots.
 * Eased timelines go through findSegment, which picks the keys around the time and the eased
 * fraction between them; attachments and draw order go through findHeldKey, since they switch and
 * do not blend. A timeline whose first key still lies ahead writes nothing, so the pose the
 * skeleton already has shows through.
 */
#include "engine/spine/animation.hpp"

#include <algorithm>

#include "engine/spine/skeleton.hpp"

namespace pw::spine {
namespace {

// The segment of a key list that time falls into: keys[index] starts it and
// progress is the eased fraction towards keys[index + 1] (0 on the last key).
struct Segment {
  size_t index = 0;
  float progress = 0.0f;
  bool last = false;
};

// False before the first key, where the setup pose stays.
template <class Key>
[[nodiscard]] bool findSegment(const std::vector<Key>& keys, float time, Segment& out) {
  if (keys.empty() || time < keys.front().time) {
    return false;
  }
  // The first key strictly later than time, so a key exactly at time already starts its segment;
  // of several keys sharing one time, the last counts.
  const auto after =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& key) { return t < key.time; });
  out.index = static_cast<size_t>(after - keys.begin()) - 1;
  out.last = after == keys.end();
  // progress is left unwritten here, and apply reuses one Segment for its timelines, so callers
  // must test last before they read progress or keys[index + 1].
  if (out.last) {
    return true;
  }
  const Key& from = keys[out.index];
  const float span = after->time - from.time;
  const float linear = span > 0.0f ? std::clamp((time - from.time) / span, 0.0f, 1.0f) : 1.0f;
  out.progress = from.curve.apply(linear);
  return true;
}

[[nodiscard]] float lerp(float from, float to, float p) { return from + (to - from) * p; }

// The key at or before time, or null before the first key.
template <class Key>
[[nodiscard]] const Key* findHeldKey(const std::vector<Key>& keys, float time) {
  const auto after =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& key) { return t < key.time; });
  return after == keys.begin() ? nullptr : &*(after - 1);
}

}  // namespace

void Animation::apply(Skeleton& skeleton, float time) const {
  std::vector<Bone>& bones = skeleton.getBones();
  std::vector<Slot>& slots = skeleton.getSlots();
  Segment segment;

  for (const RotateTimeline& timeline : rotates) {
    if (!findSegment(timeline.keys, time, segment)) {
      continue;
    }
    Bone& bone = bones[static_cast<size_t>(timeline.bone)];
    const RotateKey& from = timeline.keys[segment.index];
    float angle = from.angle;
    if (!segment.last) {
      // wrap180 turns the short way round: from 170 to -170 the difference of -340 becomes 20, so
      // halfway the angle is 180 and not 0.
      angle += wrap180(timeline.keys[segment.index + 1].angle - from.angle) * segment.progress;
    }
    // Built from the setup rotation and not from the bone's current one, so applying twice does
    // not add the angle twice.
    bone.rotation = bone.data->rotation + angle;
  }

  for (const BoneVec2Timeline& timeline : vec2s) {
    if (!findSegment(timeline.keys, time, segment)) {
      continue;
    }
    Bone& bone = bones[static_cast<size_t>(timeline.bone)];
    const Vec2Key& from = timeline.keys[segment.index];
    float x = from.x;
    float y = from.y;
    if (!segment.last) {
      const Vec2Key& to = timeline.keys[segment.index + 1];
      x = lerp(from.x, to.x, segment.progress);
      y = lerp(from.y, to.y, segment.progress);
    }
    const BoneData& setup = *bone.data;
    switch (timeline.kind) {
      case BoneVec2Timeline::Kind::Translate:
        bone.x = setup.x + x;
        bone.y = setup.y + y;
        break;
      case BoneVec2Timeline::Kind::Scale:
        bone.scaleX = setup.scaleX * x;
        bone.scaleY = setup.scaleY * y;
        break;
      case BoneVec2Timeline::Kind::Shear:
        bone.shearX = setup.shearX + x;
        bone.shearY = setup.shearY + y;
        break;
    }
  }

  for (const ColorTimeline& timeline : colors) {
    if (!findSegment(timeline.keys, time, segment)) {
      continue;
    }
    const ColorKey& from = timeline.keys[segment.index];
    // Colour keys replace the slot's colour outright; the setup colour is not mixed in.
    Color4F color = from.color;
    if (!segment.last) {
      const Color4F& to = timeline.keys[segment.index + 1].color;
      color = Color4F(lerp(color.r, to.r, segment.progress), lerp(color.g, to.g, segment.progress),
                      lerp(color.b, to.b, segment.progress), lerp(color.a, to.a, segment.progress));
    }
    slots[static_cast<size_t>(timeline.slot)].color = color;
  }

  for (const AttachmentTimeline& timeline : attachments) {
    const AttachmentKey* key = findHeldKey(timeline.keys, time);
    // Names were checked against the skin when the file was read.
    if (key != nullptr) {
      (void)skeleton.setAttachment(timeline.slot, key->name);
    }
  }

  // The draw order belongs to the whole skeleton, so there is one key list and no target index.
  if (const DrawOrderKey* key = findHeldKey(drawOrder, time)) {
    skeleton.setDrawOrder(key->order);
  }
}

}  // namespace pw::spine
