#pragma once
// The heading-table fixtures that time the four-heading layout work: the options every such
// solve runs under, the off-centre L beside a fixed narrow blocker and the staircase L that must
// nest half-turned into a pinned copy of itself, each on a uniform offset arm; the mold list of
// a two- or four-heading table; and the 64-bit fingerprint that compares profiled answers (whose
// elapsed times differ from run to run) by what they place.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout_state/placement_constraint.h"
#include "layout_state/solver_settings.h"

namespace zarntest {

struct TqQ4PerformanceFixture {
    std::wstring id;
    std::wstring description;
    std::vector<TqMold> molds;
    std::vector<int> quantities;
    TqArmSpec arm;
    std::vector<TqPlacementConstraint> placementConstraints;
    TqLayoutOptions options;
    bool qExpectsExactRecovery = false;
};

// The wide flag picks a minimum clearance of 300 mm rather than 150 mm; the target is 300 mm.
TqLayoutOptions gQ4PerformanceOptions(bool qWideClearance);
// The molds of one heading table: every asset copied once, its headings replaced by 0 and 90
// degrees (and 180 and 270 with the flag) on its first row's grids at grid angle 0.
std::vector<TqMold> gQ4PerformanceTableMolds(const std::vector<TqMold>& molds, bool qFourHeadings);
TqQ4PerformanceFixture gQ4OrdinarySelectorFixture();
TqQ4PerformanceFixture gQ4PerformanceRecoveryFixture();

// 16 lower-case hex digits over feasibility, code, counts, riser, solver tag and both spiders'
// rects; throws std::invalid_argument for an angle that is not a quarter turn in [0, 360000).
std::string gQ4PerformanceResultHash(const TqLayoutResult& result);
// Mold 0 at the origin at 0 degrees and mold 1 at (720, 720) mm at 180 degrees, both upper.
bool qQ4PerformanceExactRecovery(const TqLayoutResult& result);

}  // namespace zarntest
