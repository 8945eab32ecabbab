#pragma once
// The screens the game has, handed to the screen registry at start-up. The
// one file that includes every screen's header is its source.

namespace kavrolin {

/// Makes every built screen reachable through makeScreen; safe to call again.
void installGameScreens();

}  // namespace kavrolin
