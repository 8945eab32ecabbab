#pragma once
// The root of a node tree shown by the director. Its size is the visible size.

#include "engine/core/node.hpp"

namespace pw {

class Scene : public Node {
 public:
  /// A scene the size of the visible area.
  [[nodiscard]] static RefPtr<Scene> create();
  Scene();
  bool init() override;
};

}  // namespace pw
