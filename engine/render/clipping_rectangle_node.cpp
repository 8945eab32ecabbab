/*
 * Brackets the drawing of a subtree with a clip pushed on the renderer and popped afterwards. The
 * rectangle is worked out anew on each visit from the parent transform and the scales up the tree,
 * so moves need no notification.
 */
#include "engine/render/clipping_rectangle_node.hpp"

#include <cmath>

#include "engine/core/renderer.hpp"

namespace pw {

RefPtr<ClippingRectangleNode> ClippingRectangleNode::create(const Rect& region) {
  RefPtr<ClippingRectangleNode> node(new ClippingRectangleNode());
  node->_region = region;
  return node;
}

RefPtr<ClippingRectangleNode> ClippingRectangleNode::create() {
  RefPtr<ClippingRectangleNode> node(new ClippingRectangleNode());
  node->_clippingEnabled = false;
  return node;
}

Rect ClippingRectangleNode::getWorldClip(const AffineTransform& parentWorld) const {
  const AffineTransform world = getNodeToParentTransform().concat(parentWorld);
  const Vec2 origin = world.apply(_region.origin);
  float scaleX = 1;
  float scaleY = 1;
  // Starts at this node, so its own scale counts as well as that of every ancestor.
  for (const Node* node = this; node; node = node->getParent()) {
    scaleX *= node->getScaleX();
    scaleY *= node->getScaleY();
  }
  Rect clip{origin, Size{_region.size.width * scaleX, _region.size.height * scaleY}};
  // A negative scale mirrors the rectangle; keep it a proper rectangle.
  if (clip.size.width < 0) {
    // A width of -40 at x 100 becomes a width of 40 at x 60.
    clip.origin.x += clip.size.width;
    clip.size.width = -clip.size.width;
  }
  if (clip.size.height < 0) {
    clip.origin.y += clip.size.height;
    clip.size.height = -clip.size.height;
  }
  return clip;
}

void ClippingRectangleNode::visit(Renderer& renderer, const AffineTransform& parentWorld) {
  if (!isVisible()) {
    return;
  }
  if (!_clippingEnabled) {
    Node::visit(renderer, parentWorld);
    return;
  }
  // The pop must follow on the same path, or the clip would also cut whatever is drawn next.
  renderer.pushClip(getWorldClip(parentWorld));
  Node::visit(renderer, parentWorld);
  renderer.popClip();
}

}  // namespace pw
