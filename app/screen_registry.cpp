#include "app/screen_registry.hpp"

#include <array>
#include <utility>

#include "app/scene_loading.hpp"
#include "app/scene_splash.hpp"
#include "engine/base/log.hpp"
#include "play/scene_bermain01.hpp"
#include "scenes/scene_bye.hpp"
#include "scenes/scene_exit.hpp"
#include "scenes/scene_menu.hpp"
#include "scenes/scene_pilih_bermain.hpp"
#include "scenes/scene_rapor.hpp"
#include "scenes/scene_result.hpp"
#include "scenes/scene_setting.hpp"

namespace kavrolin {
namespace {

using Make = pw::RefPtr<pw::Scene> (*)();

struct Screen {
  ScreenId id;
  const char* name;
  Make make;  // null: not in the game yet
};

// One line per screen; a new screen fills in its factory here.
constexpr Screen kScreens[] = {
    {ScreenId::Splash, "SceneSplash", &SceneSplash::scene},
    {ScreenId::Loading, "SceneLoading", &SceneLoading::scene},
    {ScreenId::Menu, "SceneMenu", &SceneMenu::scene},
    {ScreenId::PilihBermain, "ScenePilihBermain", &ScenePilihBermain::scene},
    {ScreenId::PilihBelajar, "ScenePilihBelajar", nullptr},
    {ScreenId::Setting, "SceneSetting", &SceneSetting::scene},
    {ScreenId::Rapor, "SceneRapor", &SceneRapor::scene},
    {ScreenId::Exit, "SceneExit", &SceneExit::scene},
    {ScreenId::Bye, "SceneBye", &SceneBye::scene},
    {ScreenId::Result, "SceneResult", &SceneResult::scene},
    {ScreenId::Bermain01, "SceneBermain01", &SceneBermain01::scene},
    {ScreenId::Bermain02, "SceneBermain02", nullptr},
    {ScreenId::Bermain03, "SceneBermain03", nullptr},
    {ScreenId::Bermain04, "SceneBermain04", nullptr},
    {ScreenId::BelajarMobil, "SceneBelajarMobil", nullptr},
    {ScreenId::BelajarMotor, "SceneBelajarMotor", nullptr},
    {ScreenId::More, "SceneMore", nullptr},
    {ScreenId::TokoTirvo, "SceneTokoTirvo", nullptr},
};

constexpr bool listedInOrder() {
  for (size_t i = 0; i < std::size(kScreens); ++i) {
    if (static_cast<size_t>(kScreens[i].id) != i) {
      return false;
    }
  }
  return true;
}
static_assert(listedInOrder(), "kScreens lists every ScreenId once, in enum order");

constexpr std::array<ScreenId, 4> kPlayModules = {ScreenId::Bermain01, ScreenId::Bermain02, ScreenId::Bermain03,
                                                  ScreenId::Bermain04};

ScreenFactory& testFactory() {
  static ScreenFactory factory;
  return factory;
}

const Screen* find(ScreenId id) {
  const auto index = static_cast<size_t>(id);
  return index < std::size(kScreens) ? &kScreens[index] : nullptr;
}

}  // namespace

const char* screenName(ScreenId id) {
  const Screen* screen = find(id);
  return screen != nullptr ? screen->name : "unknown screen";
}

pw::RefPtr<pw::Scene> makeScreen(ScreenId id) {
  if (testFactory()) {
    return testFactory()(id);
  }
  const Screen* screen = find(id);
  if (screen == nullptr || screen->make == nullptr) {
    pw::logWarning("screens: %s is not in the game yet", screenName(id));
    return nullptr;
  }
  return screen->make();
}

bool isScreenBuilt(ScreenId id) {
  const Screen* screen = find(id);
  return screen != nullptr && screen->make != nullptr;
}

std::optional<ScreenId> screenForPlayModule(int module) {
  if (module < 1 || module > static_cast<int>(kPlayModules.size())) {
    return std::nullopt;
  }
  return kPlayModules[static_cast<size_t>(module - 1)];
}

void setScreenFactoryForTests(ScreenFactory factory) { testFactory() = std::move(factory); }

}  // namespace kavrolin
