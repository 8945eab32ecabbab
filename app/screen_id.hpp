#pragma once
// Every screen of the game by name, including those not built yet. Screens
// name where they go by one of these; only the registry turns it into a scene.

namespace kavrolin {

enum class ScreenId {
  Splash,
  Loading,
  Menu,
  PilihBermain,
  PilihBelajar,
  Setting,
  Rapor,
  Exit,
  Bye,
  Result,
  Bermain01,
  Bermain02,
  Bermain03,
  Bermain04,
  BelajarMobil,
  BelajarMotor,
  More,
  TokoTirvo,
};

/// The screen's class name, for log lines ("SceneMenu").
[[nodiscard]] const char* screenName(ScreenId id);

}  // namespace kavrolin
