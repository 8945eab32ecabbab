#pragma once
// The star rule the memory cards, the motorbike ride and the bus trip share;
// the sorting game counts its stars by wrong drops instead.

namespace kavrolin {

/// Stars for a round's score: 0 gives none, 1 to 49 one, 50 to 129 two, 130 or more three.
[[nodiscard]] int starsForScore(int score);

}  // namespace kavrolin
