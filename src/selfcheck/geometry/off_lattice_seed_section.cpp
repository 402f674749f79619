/*
 * Checks the pocket world with its ring moved 7.3 mm along x, so that a drop-in touching the
 * clearance limit cannot sit on a mask lattice point. A hand-made layout first goes through the
 * geometry evaluation, then the shape-aware placement has to find such a spot by itself. Both
 * checks append to one error list and run regardless of each other's outcome.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "layout/evaluation/layout_geometry_eval.h"
#include "layout/packing/pack_records.h"
#include "layout/shape/shape_aware_stage.h"
#include "selfcheck/geometry/millimetre_text.h"
#include "selfcheck/geometry/pocket_fixtures.h"
#include "selfcheck/geometry/search_clear_sections.h"

namespace zarncli {

namespace {

constexpr std::int64_t kOffLatticeSpiderRadiusUm = 1790000;
// The ring sits 7.3 mm along x, so its pocket walls lie on neither the 50 mm nor the 30 mm
// lattice: the acceptance wall is at x 127.3 mm and a drop-in at 577.3 mm keeps exactly 300 mm.
constexpr std::int64_t kRingShiftUm = 7300;

TqFootprintRect gShiftedRingRect() {
    TqFootprintRect ring = gPocketRingRect();
    ring.xUm = kRingShiftUm;
    return ring;
}

// The position is written by hand, so a failure here points to the geometry evaluation and not to
// the search. At x 578 mm the drop-in's near side is at 428 mm, which is 300.7 mm from the wall at
// 127.3 mm and so just beyond the 300 mm target.
void oCheckCertifiedAt578(std::vector<std::wstring>& errors, const std::vector<TqMold>& molds,
                          const TqLayoutRuleProfile& rules) {
    TqLayoutResult layout;
    layout.feasible = true;
    layout.spiderRadiusUm = kOffLatticeSpiderRadiusUm;
    layout.sphereRadiusUm = kOffLatticeSpiderRadiusUm;
    layout.upperPlacedRects = {
        gShiftedRingRect(),
        {.moldIndex = 1, .xUm = 578000, .yUm = 0, .wUm = 300000, .hUm = 300000, .angleMilliDeg = 0}};
    const TqGeometryEvaluation e =
        gEvaluateLayoutGeometry(layout, molds, gPocketArm(), rules, nullptr, nullptr, nullptr, false, false);
    if (!e.qCustomFeasible || e.pairConflictCount != 0 || e.envelopeConflictCount != 0) {
        errors.push_back(L"the drop-in at x 578 was not certified in the shifted pocket");
    }
}

void oCheckReleasedPlacement(std::vector<std::wstring>& errors, const std::vector<TqMold>& molds,
                             const TqLayoutRuleProfile& rules) {
    tqlayout::TqPackBin bin;
    bin.qUpper = true;
    bin.placed = {gShiftedRingRect()};
    std::vector<tqlayout::TqPackRect> rects = {gPocketDropInPackRect()};
    // The size test also guards the code below: with nothing added, the last placed rect would be
    // the ring and would be judged as the drop-in.
    if (!tqlayout::qTryPlaceShapeAwareRectsSingle(bin, rects, molds, gPocketArm(), kOffLatticeSpiderRadiusUm, rules,
                                                  nullptr, nullptr) ||
        bin.placed.size() != 2) {
        errors.push_back(L"the drop-in was not placed - the map missed the shifted pocket");
        return;
    }
    const TqFootprintRect& dropIn = bin.placed.back();
    // The window runs from 0.3 mm below the exact wall position of 577.3 mm to 1.2 mm above it,
    // both ends included.
    if (dropIn.xUm < 577000 || dropIn.xUm > 578500) {
        errors.push_back(L"the drop-in did not settle at the acceptance wall (x " + gSixDecimalMillimetres(dropIn.xUm) +
                         L" mm)");
    }
    // A position of 577300 leaves 27300 and 7300 and passes, while 600000, a multiple of both
    // steps, would be reported.
    if (dropIn.xUm % 50000 == 0 || dropIn.xUm % 30000 == 0) {
        errors.push_back(L"the drop-in remained on a search or acceptance lattice");
    }
    if (dropIn.yUm < -50000 || dropIn.yUm > 50000) {
        errors.push_back(L"the drop-in landed outside the shifted cavity band (z " +
                         gSixDecimalMillimetres(dropIn.yUm) + L" mm)");
    }
}

}  // namespace

TqCliLayoutTestResult gOffLatticeMapSeedSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"the map seed releases off the raster lattice";

    // The order matters: the rects name the ring as mold 0 and the drop-in as mold 1.
    const std::vector<TqMold> molds = {
        gNamedFixtureMold(L"Synthetic off-lattice pocket ring", 2400000, 2400000, 400000, gPocketRingAsset()),
        gNamedFixtureMold(L"Synthetic off-lattice pocket drop-in", 300000, 300000, 300000, gPocketDropInAsset())};
    TqLayoutRuleProfile rules = run.defaultRuleProfile;
    rules.moldToMoldClearanceMinUm = 150000;
    rules.moldToMoldClearanceTargetUm = 300000;

    oCheckCertifiedAt578(result.errors, molds, rules);
    oCheckReleasedPlacement(result.errors, molds, rules);

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
