/*
 * Binds screen ids to the functions that build the screens, and connects the promotion code to the
 * same table. installGameScreens registers the table and two callbacks. Both callbacks go through
 * makeScreen when they are invoked, so the promotion panels and the more-apps page need no screen
 * class of their own choosing. Adding a screen means adding its row to the table.
 */
#include "app/game_screens.hpp"

#include "app/scene_loading.hpp"
#include "app/scene_splash.hpp"
#include "app/screen_registry.hpp"
#include "engine/core/director.hpp"
#include "learn/scene_belajar_mobil.hpp"
#include "learn/scene_belajar_motor.hpp"
#include "platform/host_setup.hpp"
#include "platform/promo_screens.hpp"
#include "platform/scene_more.hpp"
#include "platform/scene_toko_tirvo.hpp"
#include "play/scene_bermain01.hpp"
#include "play/scene_bermain02.hpp"
#include "play/scene_bermain03.hpp"
#include "play/scene_bermain04.hpp"
#include "scenes/scene_bye.hpp"
#include "scenes/scene_exit.hpp"
#include "scenes/scene_menu.hpp"
#include "scenes/scene_pilih_belajar.hpp"
#include "scenes/scene_pilih_bermain.hpp"
#include "scenes/scene_rapor.hpp"
#include "scenes/scene_result.hpp"
#include "scenes/scene_setting.hpp"

namespace kavrolin {
namespace {

// One line per built screen; a screen missing here is "not in the game yet"
// for every button that leads to it.
// clang-format off
constexpr ScreenMaker kGameScreens[] = {
    {ScreenId::Splash, &SceneSplash::scene},
    {ScreenId::Loading, &SceneLoading::scene},
    {ScreenId::Menu, &SceneMenu::scene},
    {ScreenId::PilihBermain, &ScenePilihBermain::scene},
    {ScreenId::PilihBelajar, &ScenePilihBelajar::scene},
    {ScreenId::Setting, &SceneSetting::scene},
    {ScreenId::Rapor, &SceneRapor::scene},
    {ScreenId::Exit, &SceneExit::scene},
    {ScreenId::Bye, &SceneBye::scene},
    {ScreenId::Result, &SceneResult::scene},
    {ScreenId::Bermain01, &SceneBermain01::scene},
    {ScreenId::Bermain02, &SceneBermain02::scene},
    {ScreenId::Bermain03, &SceneBermain03::scene},
    {ScreenId::Bermain04, &SceneBermain04::scene},
    {ScreenId::BelajarMobil, &SceneBelajarMobil::scene},
    {ScreenId::BelajarMotor, &SceneBelajarMotor::scene},
    {ScreenId::More, &SceneMore::scene},
    {ScreenId::TokoTirvo, &SceneTokoTirvo::scene},
};
// clang-format on

constexpr bool eachScreenOnce() {
  // Compares each pair of rows once, by starting j after i. It is constexpr so that the
  // static_assert below can run it during compilation: a repeated id stops the build instead of
  // leaving two makers for one screen.
  for (size_t i = 0; i < std::size(kGameScreens); ++i) {
    for (size_t j = i + 1; j < std::size(kGameScreens); ++j) {
      if (kGameScreens[i].id == kGameScreens[j].id) {
        return false;
      }
    }
  }
  return true;
}
static_assert(eachScreenOnce(), "kGameScreens lists each screen once");

// The promotion panels' three destinations, by the registry's ids.
pw::RefPtr<pw::Scene> makePromoDestination(PromoScreen screen) {
  // There is no default case, so a compiler that warns about unhandled enum values can point here
  // when PromoScreen grows.
  switch (screen) {
    case PromoScreen::MoreApps:
      return makeScreen(ScreenId::More);
    case PromoScreen::Store:
      return makeScreen(ScreenId::TokoTirvo);
    case PromoScreen::Farewell:
      return makeScreen(ScreenId::Bye);
  }
  // Reached only by a value outside the three cases. Callers should expect null here, and also
  // from makeScreen above.
  return nullptr;
}

}  // namespace

void installGameScreens() {
  // The table has static storage, so it stays valid for the whole run however the registry refers
  // to it.
  installScreens(kGameScreens);
  // Only the function's address is handed over here. No screen is built until a promotion panel
  // asks for one.
  setPromoScreenMaker(&makePromoDestination);
  // The desktop's more-apps page is the game's own more-apps screen.
  setInGameMorePage([] {
    // Built before the director is touched, so a failure leaves the current scene running and
    // reports false to the caller.
    pw::RefPtr<pw::Scene> more = makeScreen(ScreenId::More);
    if (!more) {
      return false;
    }
    // Ownership of the new scene moves to the director, and more must not be used after this.
    pw::Director::getInstance()->replaceScene(std::move(more));
    return true;
  });
}

}  // namespace kavrolin
