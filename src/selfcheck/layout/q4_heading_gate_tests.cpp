/*
 * Checks that placement code picks a turned heading when the real solids, not the rectangles,
 * decide what fits. The square-frame part goes through the public solver and its candidate
 * batches, while the polar part calls the ring placement directly on a hand-filled bin under a
 * TqQ4GateThreadScope. In the polar part the expected ring and the 3D check both depend on that
 * scope's settings, so it must be installed first. Helpers append to a shared error list, and the
 * two public tests turn that list into a result.
 */
#include "selfcheck/layout/q4_heading_gate_tests.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "devtools/q4_fixtures.h"
#include "devtools/q4_runs.h"
#include "foundation/utf8.h"
#include "layout/core/polar_rings.h"
#include "layout/entry/tq_solver.h"
#include "layout/packing/pack_primitives.h"
#include "layout/packing/pack_rects.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/mask_region_predicates.h"
#include "selfcheck/geometry/mesh_voxel_fixtures.h"
#include "selfcheck/geometry/square_frame_surface.h"
#include "selfcheck/layout/q4_gate_scope.h"
#include "selfcheck/layout/suite_fixtures.h"

namespace zarncli {

namespace {

using tqlayout::TqPackBin;
using tqlayout::TqPackRect;

// Angles are in milli-degrees, so this is 270 degrees.
constexpr TqMoldOrient kPolarGateRingAngle = 270000;
// Half of the 2000000 spider diameter that gPolarGateArm sets; the two must change together,
// because the footprints and the 3D check use this radius next to that arm.
constexpr std::int64_t kPolarGateSpiderRadiusUm = 1000000;

void oRunSquareFrameGateChecks(std::vector<std::wstring>& errors) {
    if (!qQ4SquareFrameAsymmetricLMaskCoversCycleSolids(gQ4SquareFrameAsymmetricLSurface(true))) {
        errors.push_back(L"the baked-180 square-frame cycle solids were not covered by both authoritative masks");
    }
    const TqQ4PerformanceFixture fixture = gQ4PerformanceSyntheticFixture();
    const std::vector<TqMold> molds = gQ4PerformanceTableMolds(fixture.molds, true);
    const TqLayoutResult solved = TqSolver::gSolveGreedyRoundPackConstrained(
        molds, fixture.quantities, fixture.arm, fixture.placementConstraints, fixture.options);
    // Placement and probing are both required: a right position without a single counted probe at
    // 180000 would mean that the heading was committed without the shape check being recorded.
    if (!qQ4PerformanceSyntheticLwh180Placement(solved, fixture) ||
        gQ4CountOrZero(solved.profile.geometryShapeProbesByOrientation, 180000) <= 0) {
        errors.push_back(L"the four-heading public solver did not commit and probe LWH180 at the frame origin");
    }
    // Checked even if the placement test above failed, so one run can report both errors.
    if (!qQ4GateGeometryFeasible(solved, molds, fixture.arm, fixture.options.ruleProfile)) {
        errors.push_back(L"the four-heading square-frame public solve was not geometry-feasible");
    }
    // The batch entry gets the same inputs as the single solve but keeps its own profile, so its
    // probes are counted separately from those of the solve above.
    const TqLayoutCandidateBatch batch = TqSolver::gSolveGreedyRoundPackCandidatesConstrained(
        molds, fixture.quantities, fixture.arm, fixture.placementConstraints, fixture.options);
    if (gQ4CountOrZero(batch.profile.geometryShapeProbesByOrientation, 180000) <= 0) {
        errors.push_back(L"the square-frame candidate batches did not exercise their licensed shape headings");
    }
}

// A 100 mm round mold whose only solid is a 100 by 10 mm bar 350 to 450 mm off its centre on
// -x: its rectangle clears its neighbours long before its geometry does.
TqMold gPolarGateBarMold() {
    TqGeometryMesh mesh = gGeometryBoxFixture(100, 10, 100);
    // The box arrives centred on x and z: moving x by -400 turns -50..50 into -450..-350, and
    // moving z by 5 turns -5..5 into 0..10. The bounds set below are written by hand and must
    // match these shifts.
    for (std::array<double, 3>& vertex : mesh.vertices) {
        vertex[0] -= 400;
        vertex[2] += 5;
    }
    oSetGeometryMeshBounds(mesh, {-450, 0, 0, -350, 100, 10});
    // Both masks are filled by the same column predicate, so they describe the same bar. The mesh
    // is moved into the asset here, so its vertices and bounds have to be final before this call.
    const auto asset =
        gGeometryGridAssetFixture(std::move(mesh), gGeometryColumnMaskFixture(50, -500, 500, 100, qOffCentreBarColumn),
                                  gGeometryColumnMaskFixture(30, -500, 500, 100, qOffCentreBarColumn));
    // The footprint reaches only 50 mm from the centre while the bar starts at 350 mm, so the
    // solid lies wholly outside its own rectangle. That is what lets a rectangle check pass where
    // the solids collide.
    TqMold bar = gSuiteMold(100000, 100000, 100000, 1, true);
    bar.name = L"Q4 polar off-centre bar";
    oBindGeometryAssetFixture(bar, asset);
    return bar;
}

TqMold gPolarGateBlockerMold() {
    // A 10 by 10 mm footprint with no geometry asset bound to it, unlike the bar.
    TqMold blocker = gSuiteMold(10000, 10000, 100000, 1, false);
    blocker.name = L"Q4 polar fixed legacy blocker";
    return blocker;
}

TqArmSpec gPolarGateArm() {
    TqArmSpec arm;
    arm.armType = TqArmType::Straight;
    arm.model = L"Q4 polar 2000";
    // All three diameters are 2000 mm, twice kPolarGateSpiderRadiusUm.
    arm.rotationEnvelopeDiameterUm = 2000000;
    arm.spiderDiameterUm = 2000000;
    arm.straightSpiderDiameterUm = 2000000;
    return arm;
}

struct TqPolarGateBlocker {
    std::int32_t moldIndex;
    std::int64_t xUm;
    std::int64_t yUm;
};

// A leading bin holding the blockers at their positions, upright.
TqPackBin gPolarGateBin(const std::vector<TqPolarGateBlocker>& blockers, const std::vector<TqMold>& molds,
                        const TqArmSpec& arm) {
    TqPackBin bin;
    bin.qUpper = true;
    // Blockers go in first and keep their order, so the ring members that a later placement
    // appends start at the index equal to the number of blockers. oCheckPolarGateRing relies on
    // this with its offset of 3.
    for (const TqPolarGateBlocker& blocker : blockers) {
        const TqPackRect rect = tqlayout::gPackRectFromMold(blocker.moldIndex, molds, arm, kPolarGateSpiderRadiusUm);
        tqlayout::oAddPlacedRect(bin, rect,
                                 tqlayout::TqPlacedCand{.xUm = blocker.xUm,
                                                        .yUm = blocker.yUm,
                                                        .wUm = rect.wUm,
                                                        .hUm = rect.hUm,
                                                        .angleMilliDeg = 0,
                                                        .score = 0,
                                                        .qCircle = rect.qCircle});
    }
    return bin;
}

// The three bars, each numbered by its position, with a fit radius 250 mm beyond its half
// diagonal: room for the ring, which the gate, not the circle, must judge.
std::vector<TqPackRect> gPolarGatePending(const std::vector<TqMold>& molds, const TqArmSpec& arm) {
    std::vector<TqPackRect> pending;
    // The loop index serves as mold index and instance number alike, so the mold list must hold
    // the bars at positions 0 to 2.
    for (std::int32_t i = 0; i < 3; ++i) {
        TqPackRect rect = tqlayout::gPackRectFromMold(i, molds, arm, kPolarGateSpiderRadiusUm);
        rect.instanceOrdinal = i;
        // The half diagonal is in millimetres and the fit radius in micrometres: a half diagonal
        // of 50 mm would give (50 + 250) * 1000 = 300000.
        rect.fitRadiusUm = std::llround((rect.halfDiagMm + 250.0) * 1000.0);
        pending.push_back(rect);
    }
    return pending;
}

bool qPolarGateLayoutFeasible(const TqPackBin& bin, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                              const TqLayoutRuleProfile& rules) {
    return qQ4GateGeometryFeasible(gQ4GateSpiderLayout(arm, kPolarGateSpiderRadiusUm, bin.placed), molds, arm, rules);
}

// The three members at phase zero on the circle of radius R that clears two neighbours at the
// clearance, with the cosines and sines the ring placement itself works with.
std::array<TqFootprintRect, 3> gPolarGateExpectedRing(const TqPackRect& first) {
    // Three points evenly spread on a circle of radius R lie R times the square root of 3 apart,
    // so R is the needed spacing divided by 1.732..., rounded up to a whole micrometre so that
    // neighbours do not come too close. A spacing of 130000 gives 75055.53, hence 75056, and the
    // first member sits at (75056, 0). The clearance is read from the thread state, so the scope
    // must already be active.
    const double s = static_cast<double>(std::max(first.wUm, first.hUm) + tqlayout::gMoldToMoldClearanceUm());
    const double r = std::ceil(((s / 1000.0) / 1.7320508075688772) * 1000.0);
    const auto member = [&](std::int32_t moldIndex, double cosine, double sine) {
        // Width and height stay 0 because the comparison looks only at mold index, angle and
        // position.
        return TqFootprintRect{moldIndex, std::llround(r * cosine), std::llround(r * sine), 0, 0, kPolarGateRingAngle,
                               false};
    };
    // The cosines must not be tidied to -0.5. With an odd radius such as 75055 the second member
    // rounds to -37527 and the third to -37528, whereas a plain -0.5 would give -37528 for both
    // and miss the exact comparison by a micrometre.
    return {member(0, 1.0, 0.0), member(1, -0.49999999999999983, 0.8660254037844387),
            member(2, -0.5000000000000004, -0.8660254037844384)};
}

void oCheckPolarGateRing(const TqPackBin& bin, const std::array<TqFootprintRect, 3>& expected,
                         std::vector<std::wstring>& errors) {
    bool qExact = true;
    std::wstring actual;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Needs at least six entries in the bin, three blockers and then three members; the caller
        // checks the size before calling.
        const TqFootprintRect& rect = bin.placed[3 + i];
        qExact = qExact && rect.moldIndex == expected[i].moldIndex && rect.angleMilliDeg == kPolarGateRingAngle &&
                 rect.xUm == expected[i].xUm && rect.yUm == expected[i].yUm;
        // The loop does not stop at the first mismatch, so the error text shows all three members.
        if (i > 0) actual += L"; ";
        actual +=
            std::to_wstring(rect.angleMilliDeg) + L"@" + std::to_wstring(rect.xUm) + L"," + std::to_wstring(rect.yUm);
    }
    if (!qExact) {
        errors.push_back(L"the polar production path did not commit the exact WLH270 ring at phase zero (actual " +
                         actual + L")");
    }
}

void oRunPolarGateChecks(std::vector<std::wstring>& errors) {
    const TqMold bar = gPolarGateBarMold();
    const TqMold blocker = gPolarGateBlockerMold();
    // The position in this list is the mold index: 0 to 2 are the bars for the ring, 3 to 5 the
    // blockers named in the bin below. The control list has one blocker, at index 3.
    const std::vector<TqMold> production = {bar, bar, bar, blocker, blocker, blocker};
    const std::vector<TqMold> control = {bar, bar, bar, blocker};
    const TqArmSpec arm = gPolarGateArm();
    const TqLayoutOptions options = gQ4PerformanceOptions(true);
    const TqLayoutRuleProfile& rules = options.ruleProfile;
    TqQ4GateThreadScope scope(rules);

    TqPackBin bin = gPolarGateBin({{3, -700000, 0}, {4, 0, 700000}, {5, 700000, 0}}, production, arm);
    std::vector<TqPackRect> pending = gPolarGatePending(production, arm);
    // Taken before the placement call, which is expected to empty the pending list and would leave
    // no front element to measure.
    const std::array<TqFootprintRect, 3> expected = gPolarGateExpectedRing(pending.front());
    const bool qPlaced =
        tqlayout::qTryPlacePolarRingsSingle(bin, pending, production, arm, kPolarGateSpiderRadiusUm, nullptr);
    // The size test also guards the indexing in oCheckPolarGateRing, which runs only in the else
    // branch.
    if (!qPlaced || !pending.empty() || bin.placed.size() != 6) {
        errors.push_back(L"the polar production path did not commit the completed three-member ring");
    } else {
        oCheckPolarGateRing(bin, expected, errors);
        if (!qPolarGateLayoutFeasible(bin, production, arm, rules)) {
            errors.push_back(L"the committed WLH270 polar ring was not geometry-feasible");
        }
    }
    // Index 3 stands for three quarter turns. The count is read before the control run, which
    // works under the same ledger and could otherwise add to it.
    if (gQ4HeadingCount(scope.ledger.probesByOrientation, 3) == 0) {
        errors.push_back(L"the polar production path did not probe its accepted 270-degree heading");
    }

    // Keeps only the left blocker. The same bars must now form the ring at 90 degrees, which shows
    // that the turn to 270 above comes from the extra blockers and not from a fixed preference.
    TqPackBin controlBin = gPolarGateBin({{3, -700000, 0}}, control, arm);
    std::vector<TqPackRect> controlPending = gPolarGatePending(control, arm);
    const bool qControlPlaced = tqlayout::qTryPlacePolarRingsSingle(controlBin, controlPending, control, arm,
                                                                    kPolarGateSpiderRadiusUm, nullptr);
    // The size is tested first because begin() + 1 is invalid on an empty list, and because all_of
    // would accept a bin that holds the blocker alone. Entry 0 is the blocker and is skipped.
    const bool qControlUpright = controlBin.placed.size() == 4 &&
                                 std::all_of(controlBin.placed.begin() + 1, controlBin.placed.end(),
                                             [](const TqFootprintRect& rect) { return rect.angleMilliDeg == 90000; });
    const bool qControlFeasible = qPolarGateLayoutFeasible(controlBin, control, arm, rules);
    if (!qControlPlaced || !controlPending.empty() || !qControlUpright || !qControlFeasible) {
        errors.push_back(L"the full-table polar control did not commit its clear WLH ring");
    }
}

}  // namespace

TqCliLayoutTestResult gQ4PerformanceSyntheticHeadingGateTest() {
    TqCliLayoutTestResult result;
    result.title = L"Q4 performance square-frame fixture pins LWH180 at the shared origin";
    try {
        // The checks write straight into result.errors, so findings made before an exception are
        // kept and the exception text is added after them.
        oRunSquareFrameGateChecks(result.errors);
    } catch (const std::exception& error) {
        result.errors.push_back(L"the Q4 performance square-frame test threw: " + gWideFromUtf8(error.what()));
    }
    oFinishLayoutTestResult(result);
    return result;
}

TqCliLayoutTestResult gQ4PolarProductionGeometryGateTest() {
    TqCliLayoutTestResult result;
    result.title = L"Q4 polar ring skips rectangle-valid custom collisions for WLH270";
    try {
        oRunPolarGateChecks(result.errors);
    } catch (const std::exception& error) {
        result.errors.push_back(L"the Q4 polar production test threw: " + gWideFromUtf8(error.what()));
    }
    // Runs after the try block, so a run that threw is finished in the same way as one that did
    // not.
    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
