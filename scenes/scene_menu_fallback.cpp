// NOTE: lets the game link before the main menu's unit exists. The menu's
// own definition of SceneMenu::scene() overrides this weak one; delete this
// file once it has landed.
#include "engine/base/log.hpp"
#include "scenes/scene_menu.hpp"

__attribute__((weak)) pw::RefPtr<pw::Scene> SceneMenu::scene() {
  pw::logError("SceneMenu: the main menu is not built into this game yet");
  return nullptr;
}
