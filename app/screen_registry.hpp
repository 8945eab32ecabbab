#pragma once
// The one way between screens: a screen asks for the next one by id and never
// includes another screen's header. A screen not in the game yet gives no
// scene (one log line), and callers stay where they are. Which screens the
// game has is handed over once at start-up (app/game_screens.hpp), so this
// part sits below the screens and they can use it.

#include <functional>
#include <optional>
#include <span>

#include "app/screen_id.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene.hpp"

namespace kavrolin {

/// A new scene of the screen id; empty (one log line) when that screen is not built yet or its build failed.
[[nodiscard]] pw::RefPtr<pw::Scene> makeScreen(ScreenId id);

/// Whether the game has a screen for id (a fact of the game, whatever factory tests put in place).
[[nodiscard]] bool isScreenBuilt(ScreenId id);

/// The screen of a play module number (1 sorting, 2 memory cards, 3 motorbike ride, 4 bus trip).
[[nodiscard]] std::optional<ScreenId> screenForPlayModule(int module);

/// Tests stop a scene at its own boundary: while set, makeScreen asks this instead of making the game's
/// screens; an empty function restores them.
using ScreenFactory = std::function<pw::RefPtr<pw::Scene>(ScreenId)>;
void setScreenFactoryForTests(ScreenFactory factory);

/// One built screen: its id and its static factory.
struct ScreenMaker {
  ScreenId id;
  pw::RefPtr<pw::Scene> (*make)();
};

/// Hands over the screens the game has (static data, kept by reference); start-up does it once, before the
/// first screen is asked for. Until then no screen is built.
void installScreens(std::span<const ScreenMaker> screens);

}  // namespace kavrolin
