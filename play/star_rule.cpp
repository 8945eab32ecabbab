/*
 * Maps a score to stars: bands run from the highest down and the first one reached wins, so 50
 * gives 2.
 */
#include "play/star_rule.hpp"

namespace kavrolin {
namespace {

struct StarBand {
  int leastScore;
  int stars;
};
constexpr StarBand kStarBands[] = {{130, 3}, {50, 2}, {1, 1}};

}  // namespace

int starsForScore(int score) {
  for (const StarBand& band : kStarBands) {
    if (score >= band.leastScore) {
      return band.stars;
    }
  }
  return 0;
}

}  // namespace kavrolin
