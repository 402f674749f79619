#pragma once
// Fixture pieces that several layout suites build alike: the rule profile of the balance and
// round tests (the default rules with one clearance as minimum and target), a straight arm of
// one diameter, footprints on a spider, and the fit-circle check of a placed footprint. A
// suite that runs the packing primitives installs its rules on the thread with
// tqlayout::TqLayoutRuleScope, which puts the previous values back on every way out.
#include <cstdint>
#include <string>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout_state/layout_thread_state.h"
#include "layout_state/solver_settings.h"

namespace zarncli {

// "default_layout_v1" with the default switches and weights and `clearanceUm` as both the
// minimum and the target mold-to-mold clearance.
TqLayoutRuleProfile gSuiteRuleProfile(std::int64_t clearanceUm);

// Options of the suites that run whole solves: the rules above without clearance, one fast
// deterministic, profiled greedy sequence (seed 1, 25 ms not stated by the caller) with exact
// radial angles on and every other lane off, English solver texts. Callers change what differs.
TqLayoutOptions gSuiteSearchOptions();

// A proposal policy of `kind` with its heading and base (the grid angle of an expansion base)
// set and nothing else.
tqlayout::TqShapeProposalPolicy gSuiteProposalPolicy(tqlayout::TqShapeProposalKind kind, std::int32_t headingMilliDeg,
                                                     std::int32_t baseMilliDeg);

// The proposal headings of `mold` with `policy` installed on the thread for this one call; the
// policy in force before is back afterwards, also when the call throws.
std::vector<TqMoldOrient> gSuiteProposalHeadings(const TqMold& mold, const tqlayout::TqShapeProposalPolicy& policy);

// A straight arm whose rotation envelope, spider and straight spider diameters are all
// `diameterUm`; no weight cap, no model text; with the arm's own default spiders when asked.
TqArmSpec gSuiteStraightArm(std::int64_t diameterUm, std::int64_t centerDeadHeightUm, bool qDefaultSpiders);

// A default mold with only these fields set.
TqMold gSuiteMold(std::int64_t footprintXUm, std::int64_t footprintZUm, std::int64_t heightUm, double weightKg,
                  bool qRound);

// A footprint of `w` by `h` micrometres at angle 0.
TqFootprintRect gSuiteFootprint(std::int32_t moldIndex, std::int64_t xUm, std::int64_t yUm, std::int64_t wUm,
                                std::int64_t hUm, bool qCircle);

// Whether footprint `index` of `list` lies inside its mold's fit circle and keeps the clearance
// in force to the others. A footprint naming no mold of the list is never looked up and fails.
bool qSuiteFootprintFeasible(const std::vector<TqFootprintRect>& list, std::size_t index,
                             const std::vector<TqMold>& molds, const TqArmSpec& arm, std::int64_t spiderRadiusUm);

// A double in fixed notation with six decimals, in the classic locale.
std::wstring gFixedSixDecimals(double value);

}  // namespace zarncli
