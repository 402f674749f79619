#pragma once
// Probes of the solver's manual seeding: a placement constraint seeded alone into fresh bins,
// either at a chosen x for a given pack rect (the verdict, the filled upper bin and the message
// go back to the caller) or as an exact-heading seed of a one-mold list that must lock exactly
// one footprint at 180 degrees, on both spiders of a straight arm or on the single spider of an
// offset arm.
#include <cstdint>
#include <string>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/mold.h"
#include "layout/packing/pack_records.h"
#include "layout_state/placement_constraint.h"
#include "layout_state/solver_settings.h"
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// What a seed at a chosen x takes from its section, all read only.
struct TqSeedContext {
    const tqlayout::TqPackRect& packRect;
    const TqPlacementConstraint& constraint;
    const std::vector<TqMold>& molds;
    const TqArmSpec& arm;
    const TqLayoutOptions& options;
};

// What an exact-heading check takes from its section; failure texts go to `result`.
struct TqHeadingSeedContext {
    const TqArmSpec& arm;
    const TqPlacementConstraint& constraint;
    const TqLayoutOptions& options;
    TqCliLayoutTestResult& result;
};

// Empties the upper bin (upper flag set, nothing placed, its storage released) and seeds a copy
// of the constraint moved to (x, 0) from a list holding the pack rect alone, with a fresh lower
// bin and spider radius 1750 mm. Returns the seeding's answer; a refusal leaves its message.
bool qSeedConstraintAtX(const TqSeedContext& context, std::int64_t xUm, tqlayout::TqPackBin& upper,
                        std::wstring& message);

// Seeds the constraint for a list holding the mold alone (its pack rect and spider radius at
// 1500 mm) into empty upper and lower bins; appends "<label> did not follow the exact heading
// licence" unless the seed succeeded with exactly one upper footprint at 180000.
void oCheckDualExactHeadingSeed(const TqHeadingSeedContext& context, const TqMold& mold, const std::wstring& label);
// The same into the one bin of an offset arm.
void oCheckSingleExactHeadingSeed(const TqHeadingSeedContext& context, const TqMold& mold, const std::wstring& label);

}  // namespace zarncli
