/*
 * Keeps two pieces of shared state, the installed table of screens and an optional test factory,
 * each in a function-local static. A request for a scene goes to the test factory when one is set,
 * otherwise to a linear search of the table. Whether a screen is built is answered from the table
 * alone. Names for the log come from a separate constant list indexed by the enum value.
 */
#include "app/screen_registry.hpp"

#include <array>
#include <utility>

#include "engine/base/log.hpp"

namespace kavrolin {
namespace {

struct Name {
  ScreenId id;
  const char* name;
};

// A row's position must equal its id's enum value, because screenName indexes the list without
// searching.
constexpr Name kNames[] = {
    {ScreenId::Splash, "SceneSplash"},
    {ScreenId::Loading, "SceneLoading"},
    {ScreenId::Menu, "SceneMenu"},
    {ScreenId::PilihBermain, "ScenePilihBermain"},
    {ScreenId::PilihBelajar, "ScenePilihBelajar"},
    {ScreenId::Setting, "SceneSetting"},
    {ScreenId::Rapor, "SceneRapor"},
    {ScreenId::Exit, "SceneExit"},
    {ScreenId::Bye, "SceneBye"},
    {ScreenId::Result, "SceneResult"},
    {ScreenId::Bermain01, "SceneBermain01"},
    {ScreenId::Bermain02, "SceneBermain02"},
    {ScreenId::Bermain03, "SceneBermain03"},
    {ScreenId::Bermain04, "SceneBermain04"},
    {ScreenId::BelajarMobil, "SceneBelajarMobil"},
    {ScreenId::BelajarMotor, "SceneBelajarMotor"},
    {ScreenId::More, "SceneMore"},
    {ScreenId::TokoTirvo, "SceneTokoTirvo"},
};

constexpr bool listedInOrder() {
  for (size_t i = 0; i < std::size(kNames); ++i) {
    if (static_cast<size_t>(kNames[i].id) != i) {
      return false;
    }
  }
  return true;
}
static_assert(listedInOrder(), "kNames lists every ScreenId once, in enum order");

// Index = module number - 1.
constexpr std::array<ScreenId, 4> kPlayModules = {ScreenId::Bermain01, ScreenId::Bermain02,
                                                  ScreenId::Bermain03, ScreenId::Bermain04};

// Main thread only, like every screen change.
ScreenFactory& testFactory() {
  static ScreenFactory factory;
  return factory;
}

// Starts as an empty span, so lookups before installScreens find nothing. The span owns no rows:
// the array behind it must outlive every lookup.
std::span<const ScreenMaker>& installed() {
  static std::span<const ScreenMaker> screens;
  return screens;
}

using Make = pw::RefPtr<pw::Scene> (*)();

Make findMaker(ScreenId id) {
  for (const ScreenMaker& screen : installed()) {
    if (screen.id == id) {
      return screen.make;
    }
  }
  return nullptr;
}

}  // namespace

const char* screenName(ScreenId id) {
  const auto index = static_cast<size_t>(id);
  return index < std::size(kNames) ? kNames[index].name : "unknown screen";
}

pw::RefPtr<pw::Scene> makeScreen(ScreenId id) {
  // The test factory's result is final: an empty scene from it neither falls back to the table nor
  // logs.
  if (testFactory()) {
    return testFactory()(id);
  }
  const Make make = findMaker(id);
  if (make == nullptr) {
    pw::logWarning("screens: %s is not in the game yet", screenName(id));
    return nullptr;
  }
  return make();
}

bool isScreenBuilt(ScreenId id) { return findMaker(id) != nullptr; }

std::optional<ScreenId> screenForPlayModule(int module) {
  // Checked before the cast to an unsigned index: 0 and 5 give nullopt, 4 gives index 3,
  // Bermain04.
  if (module < 1 || module > static_cast<int>(kPlayModules.size())) {
    return std::nullopt;
  }
  return kPlayModules[static_cast<size_t>(module - 1)];
}

void setScreenFactoryForTests(ScreenFactory factory) { testFactory() = std::move(factory); }

void installScreens(std::span<const ScreenMaker> screens) { installed() = screens; }

}  // namespace kavrolin
