#pragma once
// Where the promotion panels lead: the more-apps page, the store page and the
// farewell. The panels sit below the screens, so the screens they open are
// handed to them once at start-up, as the registry's screens are.

#include "engine/core/ref.hpp"
#include "engine/core/scene.hpp"

namespace kavrolin {

enum class PromoScreen { MoreApps, Store, Farewell };

/// Makes a new scene of a promotion destination; empty when that screen is not in the game.
using PromoScreenMaker = pw::RefPtr<pw::Scene> (*)(PromoScreen screen);

/// Hands over how the destinations are made (start-up; tests may put their own in place).
void setPromoScreenMaker(PromoScreenMaker maker);

/// A new scene of screen; empty (one log line) when none can be made.
[[nodiscard]] pw::RefPtr<pw::Scene> makePromoScreen(PromoScreen screen);

}  // namespace kavrolin
