#pragma once
// A skeleton as read from a Spine 3.x JSON file: the setup pose of its bones
// and slots, the region attachments of its skins and its animations. Only the
// subset a looping character animation needs is accepted; anything else in a
// file (meshes, constraints, other bone transform modes) makes it malformed
// rather than drawn wrong.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/renderer.hpp"
#include "engine/core/types.hpp"
#include "engine/spine/animation.hpp"

namespace pw::spine {

struct BoneData {
  std::string name;
  int parent = -1;  // Index of an earlier bone; -1 for a root.
  float length = 0.0f;
  float x = 0.0f;
  float y = 0.0f;
  float rotation = 0.0f;  // Degrees counter-clockwise.
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float shearX = 0.0f;
  float shearY = 0.0f;
};

struct SlotData {
  std::string name;
  int bone = 0;
  Color4F color{1.0f, 1.0f, 1.0f, 1.0f};
  std::string attachment;  // Setup attachment; empty for none.
  BlendMode blend = BlendMode::Alpha;
};

/// A textured rectangle placed in its bone's space.
struct RegionAttachment {
  std::string name;
  std::string path;  // The atlas region's name.
  float x = 0.0f;
  float y = 0.0f;
  float rotation = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float width = 32.0f;  // Original picture size, in skeleton units.
  float height = 32.0f;
  Color4F color{1.0f, 1.0f, 1.0f, 1.0f};
};

struct Skin {
  std::string name;
  // Per slot index: attachment name -> attachment.
  std::vector<std::map<std::string, RegionAttachment, std::less<>>> attachments;

  /// The slot's attachment of that name in this skin, or null.
  [[nodiscard]] const RegionAttachment* findAttachment(int slot, std::string_view attachmentName) const;
};

class SkeletonData {
 public:
  /// Reads a skeleton from JSON text; positions and sizes are multiplied by
  /// scale. Nothing (and the reason in error) when the text is malformed.
  [[nodiscard]] static std::optional<SkeletonData> parseJson(std::string_view json, float scale,
                                                             std::string& error);
  /// Reads a skeleton file (relative paths under the asset root); null and
  /// exactly one log line naming the file when it is missing or malformed.
  [[nodiscard]] static std::shared_ptr<const SkeletonData> loadFile(const std::string& path, float scale);

  std::string version;  // "skeleton.spine", e.g. "3.8.99".
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<Skin> skins;  // The "default" skin, if any, is first.
  std::vector<Animation> animations;

  /// Index of the named bone or slot, -1 when absent.
  [[nodiscard]] int findBone(std::string_view name) const;
  [[nodiscard]] int findSlot(std::string_view name) const;
  [[nodiscard]] const Animation* findAnimation(std::string_view name) const;
  /// The "default" skin, or null when the file has none.
  [[nodiscard]] const Skin* getDefaultSkin() const;
};

}  // namespace pw::spine
