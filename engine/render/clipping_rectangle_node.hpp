#pragma once
// A node whose subtree is drawn only inside a rectangle of its own space
// (the rectangle follows position and scale; rotation is ignored).

#include "engine/core/node.hpp"

namespace pw {

class ClippingRectangleNode : public Node {
 public:
  /// A node clipping its children to region (in its own space).
  [[nodiscard]] static RefPtr<ClippingRectangleNode> create(const Rect& region);
  /// A node that clips nothing until a region is set.
  [[nodiscard]] static RefPtr<ClippingRectangleNode> create();

  void setClippingRegion(const Rect& region) { _region = region; }
  [[nodiscard]] const Rect& getClippingRegion() const { return _region; }
  void setClippingEnabled(bool enabled) { _clippingEnabled = enabled; }
  [[nodiscard]] bool isClippingEnabled() const { return _clippingEnabled; }

  /// The clip rectangle in world space for a given parent world transform.
  [[nodiscard]] Rect getWorldClip(const AffineTransform& parentWorld) const;

  void visit(Renderer& renderer, const AffineTransform& parentWorld) override;

 private:
  Rect _region;
  bool _clippingEnabled = true;
};

}  // namespace pw
