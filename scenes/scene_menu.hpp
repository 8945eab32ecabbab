#pragma once
// The main menu, as far as the screens that lead back to it need it.
// NOTE: a minimal declaration until the menu's own unit lands; its author
// replaces this file with the full class.

#include "engine/core/ref.hpp"
#include "engine/core/scene.hpp"

class SceneMenu {
 public:
  /// The main menu in a new scene; empty when it cannot be built.
  static pw::RefPtr<pw::Scene> scene();
};
