#pragma once
// The small fixed world the user-edit suites judge documents against: a build input with two
// instance bindings ("edit-b" for mold 0, "edit-a" for mold 1), a layout with mold 1 turned a
// quarter turn on the upper spider of a straight arm and mold 0 unplaced, two molds carrying
// fixture geometry assets (an imported one and a generated one), a straight arm, an offset arm
// and a strict rule profile; the build of the fixture document from them; and the expectation
// that a mutated world is refused with a named build error. Every fixture reads no state and
// makes a new value on each call, so a section may change what it gets freely.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "geometry/geometry_asset.h"
#include "layout/edit/user_edit_build.h"
#include "layout_state/solver_settings.h"
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// "doc-shadow-1", revision 7, operation sequence 11, two spiders, bindings
// ("edit-b", "mold-frame", "physical-2", 2) and ("edit-a", "mold-tank", no physical id, 1),
// no unplaced-reason overrides.
TqUserEditBuildInput gUserEditFixtureInput();

// Mold 1 at (-125000, 250000), 400000 x 300000 at 90000 on the upper spider, mold 0 unplaced;
// the radii and centre gap of the fixture straight arm and a solve clearance of 20000.
TqLayoutResult gUserEditFixtureLayout();

// A validated, authoritative, conservatively solid asset without grids, mesh or analytic
// shape: id "sha256:" and 64 `fill`, the revision, one orientation record per listed angle in
// list order (repeats kept).
std::shared_ptr<TqGeometryAsset> gUserEditFixtureAsset(char fill, const std::string& revision,
                                                       const std::vector<std::int32_t>& angles);

// Mold 0: 500000 x 450000 x 260000, 52.25 kg, imported asset "b" revision "asset-b-r1".
// Mold 1: 300000 x 400000 x 220000, 84.5 kg, asset "a" revision "asset-a-r2" generated from
// "shape-tank-v2". Both assets permit the four quarter turns.
std::vector<TqMold> gUserEditFixtureMolds();

// "fixture straight arm": 950.5 kg, envelope 3150000, straight spider 2800000, dead height 420000.
TqArmSpec gUserEditFixtureArm();

// "fixture Offset/L arm" with `riserUm` as the riser in force, stored as given (a negative one too).
TqArmSpec gUserEditFixtureOffsetArm(std::int64_t riserUm);

// "fixture-strict-rule": the default switches except installed moves allowed, clearance
// minimum 10000 and target 30000.
TqLayoutRuleProfile gUserEditFixtureRuleProfile();

// The document of `input` and `layout` over the fixture molds, straight arm and rule profile.
TqUserEditBuildResult gBuildUserEditFixture(const TqUserEditBuildInput& input, const TqLayoutResult& layout);

// Builds the fixture document of `input` and `layout` and appends to `record` "<label>:
// expected error <n>, got <m>" when the error differs (and nothing more), else "<label>: wrong
// binding index" and "<label>: wrong layout index" for each index that is not -1 and differs.
// The passed flag is left to the caller.
void oExpectUserEditBuildError(TqCliLayoutTestResult& record, const TqUserEditBuildInput& input,
                               const TqLayoutResult& layout, TqUserEditBuildError expected, const std::wstring& label,
                               std::int32_t bindingIndex, std::int32_t layoutIndex);

}  // namespace zarncli
