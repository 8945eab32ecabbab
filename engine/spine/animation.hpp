#pragma once
// One named animation of a skeleton: keyframed timelines for bones (rotate,
// translate, scale, shear), slots (attachment, colour) and the draw order.
// Every timeline's keys are sorted by time; each key's curve eases the
// segment that starts at it.

#include <string>
#include <vector>

#include "engine/core/types.hpp"
#include "engine/spine/curve.hpp"

namespace pw::spine {

class Skeleton;

struct RotateKey {
  float time = 0.0f;
  float angle = 0.0f;  // Degrees counter-clockwise, added to the setup rotation.
  Curve curve;
};

struct RotateTimeline {
  int bone = 0;
  std::vector<RotateKey> keys;
};

struct Vec2Key {
  float time = 0.0f;
  float x = 0.0f;
  float y = 0.0f;
  Curve curve;
};

/// Translate and shear add their values to the setup pose; scale multiplies it.
struct BoneVec2Timeline {
  enum class Kind { Translate, Scale, Shear };
  Kind kind = Kind::Translate;
  int bone = 0;
  std::vector<Vec2Key> keys;
};

struct ColorKey {
  float time = 0.0f;
  Color4F color{1.0f, 1.0f, 1.0f, 1.0f};
  Curve curve;
};

struct ColorTimeline {
  int slot = 0;
  std::vector<ColorKey> keys;
};

struct AttachmentKey {
  float time = 0.0f;
  std::string name;  // Empty: the slot shows nothing.
};

struct AttachmentTimeline {
  int slot = 0;
  std::vector<AttachmentKey> keys;
};

struct DrawOrderKey {
  float time = 0.0f;
  std::vector<int> order;  // Slot indices, first drawn first; empty: the setup order.
};

class Animation {
 public:
  std::string name;
  float duration = 0.0f;  // The latest key time of all timelines.
  std::vector<RotateTimeline> rotates;
  std::vector<BoneVec2Timeline> vec2s;
  std::vector<ColorTimeline> colors;
  std::vector<AttachmentTimeline> attachments;
  std::vector<DrawOrderKey> drawOrder;

  /// Poses the skeleton at time (seconds from the animation's start) over its
  /// setup pose: before a timeline's first key the setup value stays, after
  /// its last key the last value holds. Call setToSetupPose first.
  void apply(Skeleton& skeleton, float time) const;
};

}  // namespace pw::spine
