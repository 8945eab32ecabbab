#pragma once
// Which texture packs each screen shows, and holding only those in memory.
// Every pack's frames stay loaded for the whole run (any sprite can be made
// at any time); what comes and goes is a pack's picture: a screen change
// reads in the pictures of the next screen's packs before it is built and
// lets go of every other pack's. A screen change replaces the running screen
// within the same tick, so nothing draws the old one again; the few fades
// between screens (the splash into the title, the menu to and from its
// promotion pages and into the farewell) go between screens that show the
// shared pack only, and a picture drawn while let go of is read on the spot
// (late, and logged). Reading one in takes one pack load, within the
// splash's 0.1 s bar step.

#include <span>

#include "app/screen_id.hpp"

namespace kavrolin {

/// The five packs of the game's pictures.
[[nodiscard]] std::span<const char* const> gamePacks();

/// The packs whose pictures the screen shows (the shared pack among them).
[[nodiscard]] std::span<const char* const> packsOfScreen(ScreenId id);

/// Called as the screen next is made: holds its packs' pictures and lets go
/// of the others'.
void holdPacksFor(ScreenId next);

/// Whether the screen being shown shows the pack (the splash reads only those
/// packs' pictures; the others wait for their screen).
[[nodiscard]] bool isPackShown(const char* pack);

/// Forgets which screens were made (tests start from the splash again).
void resetPackHolding();

}  // namespace kavrolin
