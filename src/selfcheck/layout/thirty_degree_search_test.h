#pragma once
// The bounded heading search on a square mold that only a 30-degree heading fits onto a tight
// arm: the greedy solve must place it at 30 degrees with the extents baked for that heading
// while the quarter-turn compatibility lane stays infeasible; the centred fit and the polar
// ring must use the baked extents of the heading they were steered to; molds that gain nothing
// from extra headings must lay out alike with or without them; and proposal headings must stay
// within each mold's own asset. Builds its archives in memory and touches no file.
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// "D4 bounded search recovers a baked 30-degree fit". Catches standard exceptions only.
TqCliLayoutTestResult gD4ThirtyDegreeSearchTest();

}  // namespace zarncli
