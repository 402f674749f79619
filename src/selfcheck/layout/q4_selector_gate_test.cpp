/*
 * Checks that the ordinary candidate selector passes over a position that is clear by rectangles
 * but collides in custom geometry, and takes the clear one instead. One TqSelectorGateCase carries
 * the fixture, molds and radius through direct gate calls, the selector and finally the public
 * constrained solver. The two direct parts return the positions they worked out, a side-touch x
 * and an offset d, and the public solves must land on exactly those. The direct calls need the
 * TqQ4GateThreadScope that oRunSelectorGateChecks installs.
 */
#include "selfcheck/layout/q4_selector_gate_test.h"

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "devtools/q4_fixtures.h"
#include "devtools/q4_runs.h"
#include "foundation/utf8.h"
#include "layout/entry/layout_entries.h"
#include "layout/packing/candidate_choice.h"
#include "layout/packing/pack_primitives.h"
#include "layout/packing/pack_rects.h"
#include "layout/packing/shape_gates.h"
#include "selfcheck/layout/q4_gate_scope.h"

namespace zarncli {

namespace {

using tqlayout::TqPackRect;
using tqlayout::TqPlacedCand;

// Milli-degrees; the same heading has index 2 in the ledger's count by quarter turns.
constexpr TqMoldOrient kSelectorHalfTurn = 180000;
// Where the mirror part pins the L: far enough right of the spider axis that the blocker only
// fits beside it, on either side.
constexpr std::int64_t kSelectorMirrorXUm = 64582;

// What the selector and the public solves are asked about: the fixture with its four-heading
// molds, the spider radius and the blocker's pin.
struct TqSelectorGateCase {
    TqQ4PerformanceFixture fixture;
    std::vector<TqMold> molds;
    // Stays 0 until oRunSelectorGateChecks sets it to half the arm's spider diameter.
    std::int64_t radiusUm = 0;
};

TqPlacedCand gSelectorCand(std::int64_t xUm, const TqPackRect& rect, TqMoldOrient angle) {
    // Width and height are copied as they are, whatever the angle. That suits 0 and 180 degrees,
    // where a rectangle keeps its extents along x and y; a quarter turn would need them swapped.
    return TqPlacedCand{.xUm = xUm,
                        .yUm = 0,
                        .wUm = rect.wUm,
                        .hUm = rect.hUm,
                        .angleMilliDeg = angle,
                        .score = 0,
                        .qCircle = rect.qCircle};
}

TqFootprintRect gSelectorFootprint(std::int32_t moldIndex, const TqPlacedCand& cand) {
    return TqFootprintRect{moldIndex, cand.xUm, cand.yUm, cand.wUm, cand.hUm, cand.angleMilliDeg, cand.qCircle};
}

std::int32_t gSelectorDecision(const TqSelectorGateCase& gate, std::int32_t moldIndex, const TqPlacedCand& cand,
                               const std::vector<TqFootprintRect>& placed, bool qForced) {
    // The result is a code, not a yes or no. Callers compare it with the one constant they expect,
    // so any other outcome counts as a failure.
    return tqlayout::gShapeCandidateDecision(gSelectorFootprint(moldIndex, cand), placed, -1, true, gate.molds,
                                             gate.fixture.arm, gate.radiusUm, qForced);
}

bool qSelectorRectClear(const TqSelectorGateCase& gate, const TqPlacedCand& cand, const TqPackRect& rect,
                        const std::vector<TqFootprintRect>& placed) {
    // Judges rectangles and fit radius without the molds' geometry. A candidate that passes here
    // and is then rejected by gSelectorDecision was turned down for its shape, which is the case
    // these tests need.
    return tqlayout::qRectFeasible(cand, placed, rect.fitRadiusUm, gate.fixture.arm, gate.radiusUm);
}

std::int32_t gSelectorChoice(const TqSelectorGateCase& gate, TqPlacedCand& chosen, const TqPackRect& rect,
                             const std::vector<TqFootprintRect>& placed) {
    // Cleared first so that no candidate from an earlier call can be mistaken for a new choice.
    // The returned status has to equal kChooseChosen before the candidate means anything.
    chosen = TqPlacedCand{};
    return tqlayout::qChooseBestCand(chosen, rect, placed, gate.molds, rect.fitRadiusUm, gate.fixture.arm,
                                     gate.radiusUm, static_cast<tqlayout::TqPackOrderMode>(0), true, nullptr);
}

bool qSelectorLayoutFeasible(const TqSelectorGateCase& gate, std::vector<TqFootprintRect> upper) {
    // A second judgement apart from the selector's own gate: the finished set of footprints goes
    // through the full 3D evaluation.
    return qQ4GateGeometryFeasible(gQ4GateSpiderLayout(gate.fixture.arm, gate.radiusUm, std::move(upper)), gate.molds,
                                   gate.fixture.arm, gate.fixture.options.ruleProfile);
}

// The first upper footprint of the mold, or null.
const TqFootprintRect* gSelectorFirstUpper(const TqLayoutResult& solved, std::int32_t moldIndex) {
    // The result points into the layout passed in, so it may be used only while that layout is
    // alive and unchanged.
    for (const TqFootprintRect& rect : solved.upperPlacedRects) {
        if (rect.moldIndex == moldIndex) return &rect;
    }
    return nullptr;
}

bool qSelectorAt(const TqFootprintRect* rect, TqMoldOrient angle, std::int64_t xUm) {
    // A missing footprint counts as a mismatch, so the result of gSelectorFirstUpper can be passed
    // on unchecked. Positions are compared to the micrometre, and y must be 0.
    return rect != nullptr && rect->angleMilliDeg == angle && rect->xUm == xUm && rect->yUm == 0;
}

bool qSelectorAlgorithmHas(const TqLayoutResult& solved, const wchar_t* stage) {
    // The solver's algorithm text names the stages it went through; the checks use it to show that
    // a placement did not come from the polar or shape-aware stage.
    return solved.algorithm.find(stage) != std::wstring::npos;
}

// Steps 3 to 5: the L beside the pinned blocker. Returns the side-touch x.
std::int64_t oCheckSelectorSideTouch(const TqSelectorGateCase& gate, const TqQ4GateThreadScope& scope,
                                     std::vector<std::wstring>& errors) {
    // at() throws when the fixture has no constraint, and the test reports that as an error
    // instead of reading past the end.
    const TqPlacementConstraint& pin = gate.fixture.placementConstraints.at(0);
    const TqPackRect a = tqlayout::gPackRectFromMold(0, gate.molds, gate.fixture.arm, gate.radiusUm);
    const TqPackRect b = tqlayout::gPackRectFromMold(1, gate.molds, gate.fixture.arm, gate.radiusUm);
    // The constraint's z becomes the footprint's y, as the spider plane is described by x and y
    // here.
    const TqFootprintRect blocker{0, pin.xUm, pin.zUm, a.wUm, a.hUm, 0, false};
    const std::vector<TqFootprintRect> placed = {blocker};

    const TqPlacedCand upright{
        .xUm = 0, .yUm = 0, .wUm = b.wUm, .hUm = b.hUm, .angleMilliDeg = 0, .score = 0, .qCircle = false};
    // The shape decision is asked for only when the rectangles are clear; otherwise a rejection
    // would prove nothing about the custom geometry. The failure text adds the fit radius and the
    // scope's reject counters to show which rectangle rule was hit.
    if (!qSelectorRectClear(gate, upright, b, placed)) {
        errors.push_back(L"the Q4 selector fixture no longer admits the zero-degree rectangle seed (fit=" +
                         std::to_wstring(b.fitRadiusUm) + L", envelope=" +
                         std::to_wstring(scope.profile.envelopeRejects) + L", overlap=" +
                         std::to_wstring(scope.profile.overlapRejects) + L")");
    } else if (gSelectorDecision(gate, 1, upright, placed, false) != tqlayout::kShapeGateReject) {
        errors.push_back(L"the zero-degree rectangle seed was not rejected by custom geometry");
    }
    // Only the angle differs from the rejected candidate, so the opposite answers can come only
    // from the heading.
    TqPlacedCand turned = upright;
    turned.angleMilliDeg = kSelectorHalfTurn;
    if (gSelectorDecision(gate, 1, turned, placed, false) != tqlayout::kShapeGateAccept) {
        errors.push_back(L"the LWH180 rectangle seed was not geometry-feasible");
    }

    // Centre distance at which the rectangles keep exactly the clearance, with the half sum of the
    // widths rounded up. With a pin at -300000, a clearance of 30000 and widths of 400000 and
    // 300001, the half sum is 350001 and x is 80001; rounding down would leave the gap half a
    // micrometre short.
    const std::int64_t sideTouchX = pin.xUm + tqlayout::gMoldToMoldClearanceUm() + (a.wUm + b.wUm + 1) / 2;
    TqPlacedCand chosen;
    const std::int32_t status = gSelectorChoice(gate, chosen, b, placed);
    if (status != tqlayout::kChooseChosen || chosen.angleMilliDeg != kSelectorHalfTurn || chosen.xUm != sideTouchX ||
        chosen.yUm != 0) {
        // The 3D check follows only if the choice is the expected one, so one wrong choice does
        // not produce two errors.
        errors.push_back(L"the ordinary selector did not select the exact clear LWH180 side-touch candidate");
    } else if (!qSelectorLayoutFeasible(gate, {blocker, gSelectorFootprint(1, chosen)})) {
        errors.push_back(L"the selected LWH180 candidate was not geometry-feasible");
    }
    // Returned even after errors, because the public solve is compared with the same x.
    return sideTouchX;
}

// Steps 6 to 9: the L pinned right of the axis, the blocker added. Returns the offset d.
std::int64_t oCheckSelectorMirror(const TqSelectorGateCase& gate, std::vector<std::wstring>& errors) {
    // The roles are swapped against the side-touch part: p is the L, mold 1, now fixed, and q is
    // the blocker, mold 0, now the one to place.
    const TqPackRect p = tqlayout::gPackRectFromMold(1, gate.molds, gate.fixture.arm, gate.radiusUm);
    const TqPackRect q = tqlayout::gPackRectFromMold(0, gate.molds, gate.fixture.arm, gate.radiusUm);
    const TqFootprintRect l{1, kSelectorMirrorXUm, 0, p.wUm, p.hUm, 0, p.qCircle};
    const std::vector<TqFootprintRect> mirror = {l};
    // The L alone must already be feasible at its shifted place, or the later failures would say
    // nothing about the blocker.
    if (!qSelectorLayoutFeasible(gate, mirror)) {
        errors.push_back(L"the shifted expanded mirror mold was not geometry-feasible");
    }

    // The same distance is used to the left and to the right. Widths of 300000 and 400000 with a
    // clearance of 30000 give d = 380000, so the two candidates lie at x = -315418 and x = 444582
    // around the L at 64582.
    const std::int64_t d = tqlayout::gMoldToMoldClearanceUm() + (p.wUm + q.wUm + 1) / 2;
    const TqPlacedCand left = gSelectorCand(kSelectorMirrorXUm - d, q, 0);
    // Both halves matter: the left touch must pass as a rectangle and still be rejected by its
    // shape, so that the selector has a real trap to avoid.
    if (!qSelectorRectClear(gate, left, q, mirror) ||
        gSelectorDecision(gate, 0, left, mirror, true) != tqlayout::kShapeGateReject) {
        errors.push_back(L"the mirror legacy left side-touch was not a rectangle-clear custom collision");
    }
    const TqPlacedCand right = gSelectorCand(kSelectorMirrorXUm + d, q, 0);
    // Both answers are worked out before the test, so the error text can show the two of them even
    // when the first already failed.
    const bool qRight = qSelectorRectClear(gate, right, q, mirror);
    const std::int32_t decision = gSelectorDecision(gate, 0, right, mirror, true);
    if (!qRight || decision != tqlayout::kShapeGateAccept) {
        errors.push_back(L"the shifted mirror right side-touch was not an accepted geometry candidate (rectangle=" +
                         std::wstring(qRight ? L"1" : L"0") + L", decision=" + std::to_wstring(decision) + L", x=" +
                         std::to_wstring(right.xUm) + L", w=" + std::to_wstring(right.wUm) + L", h=" +
                         std::to_wstring(right.hUm) + L", fit=" + std::to_wstring(q.fitRadiusUm) + L")");
    }

    TqPlacedCand chosen;
    const std::int32_t status = gSelectorChoice(gate, chosen, q, mirror);
    if (status != tqlayout::kChooseChosen || chosen.angleMilliDeg != 0 || chosen.xUm != kSelectorMirrorXUm + d ||
        chosen.yUm != 0) {
        // The position is printed only when something was chosen; otherwise the candidate holds
        // just its reset values.
        const std::wstring detail = status != tqlayout::kChooseChosen
                                        ? L" (no ordinary candidate)"
                                        : L" (actual " + std::to_wstring(chosen.angleMilliDeg) + L" at " +
                                              std::to_wstring(chosen.xUm) + L"," + std::to_wstring(chosen.yUm) + L")";
        errors.push_back(
            L"the ordinary selector did not reject the legacy blocker left touch for its clear right touch" + detail);
    } else if (!qSelectorLayoutFeasible(gate, {l, gSelectorFootprint(0, chosen)})) {
        errors.push_back(L"the selected mirror legacy blocker right touch was not geometry-feasible");
    }
    return d;
}

// Steps 11 to 13: the same questions through the public constrained solve.
void oCheckSelectorPublicSolves(const TqSelectorGateCase& gate, std::int64_t sideTouchX, std::int64_t d,
                                std::vector<std::wstring>& errors) {
    // Works on a copy, so the fixture keeps its own options. With one sequence variant and polar
    // rings off, the solve is held to the ordinary selector that the direct checks examined.
    TqLayoutOptions options = gate.fixture.options;
    options.searchProfile.maxSequenceVariants = 1;
    options.searchProfile.qUsePolarRings = false;
    const TqLayoutResult solved = gSolveLayoutConstrained(gate.molds, gate.fixture.quantities, gate.fixture.arm,
                                                          gate.fixture.placementConstraints, options);
    // The position must be exactly the side-touch x from the direct check, and the algorithm text
    // must name neither of the other two stages.
    if (!solved.feasible || !qSelectorAt(gSelectorFirstUpper(solved, 1), kSelectorHalfTurn, sideTouchX) ||
        qSelectorAlgorithmHas(solved, L"/PolarRing") || qSelectorAlgorithmHas(solved, L"/ShapeAware")) {
        errors.push_back(L"the constrained public solver did not commit the exact ordinary LWH180 candidate");
    } else if (!qQ4GateGeometryFeasible(solved, gate.molds, gate.fixture.arm, options.ruleProfile)) {
        errors.push_back(L"the public solver's LWH180 placement was not geometry-feasible");
    }
    // Read from the solve's own profile, which is keyed by milli-degrees, and not from the scope's
    // ledger, which is indexed by quarter turns.
    if (gQ4CountOrZero(solved.profile.geometryShapeProbesByOrientation, kSelectorHalfTurn) == 0) {
        errors.push_back(L"the public solver did not probe its committed LWH180 heading");
    }

    // Pins the L, mold 1, exactly at the mirror x. It replaces the fixture's constraints in the
    // next solve, so the blocker is no longer pinned and the solver has to find the right touch at
    // +d itself.
    const TqPlacementConstraint pinnedL{1, -1, 0, true, kSelectorMirrorXUm, 0, kTqPlacementExact};
    const TqLayoutResult mirrored =
        gSolveLayoutConstrained(gate.molds, gate.fixture.quantities, gate.fixture.arm, {pinnedL}, options);
    const bool qMirrored = mirrored.feasible && qSelectorAt(gSelectorFirstUpper(mirrored, 1), 0, kSelectorMirrorXUm) &&
                           qSelectorAt(gSelectorFirstUpper(mirrored, 0), 0, kSelectorMirrorXUm + d) &&
                           !qSelectorAlgorithmHas(mirrored, L"/ShapeAware") &&
                           qQ4GateGeometryFeasible(mirrored, gate.molds, gate.fixture.arm, options.ruleProfile);
    if (!qMirrored) {
        std::wstring text = L"the constrained public solver did not commit the mirror legacy blocker right touch";
        // Lists each upper footprint as mold:angle@x,y, followed by the selected lane, so a
        // failure shows what the solver placed instead.
        for (const TqFootprintRect& rect : mirrored.upperPlacedRects) {
            text += L" [" + std::to_wstring(rect.moldIndex) + L":" + std::to_wstring(rect.angleMilliDeg) + L"@" +
                    std::to_wstring(rect.xUm) + L"," + std::to_wstring(rect.yUm) + L"]";
        }
        errors.push_back(text + L" lane=" + mirrored.profile.geometryShapeSelectedLane);
    }
}

void oRunSelectorGateChecks(std::vector<std::wstring>& errors) {
    // Declared before the scope because the scope keeps a pointer to the rule profile inside it;
    // locals are destroyed in reverse order, so the scope ends first. The fixture must also be
    // filled before the scope reads its clearance.
    TqSelectorGateCase gate;
    gate.fixture = gQ4OrdinarySelectorFixture();
    gate.molds = gQ4PerformanceTableMolds(gate.fixture.molds, true);
    gate.radiusUm = gate.fixture.arm.gSpiderDiameterUm() / 2;
    TqQ4GateThreadScope scope(gate.fixture.options.ruleProfile);

    const std::int64_t sideTouchX = oCheckSelectorSideTouch(gate, scope, errors);
    const std::int64_t d = oCheckSelectorMirror(gate, errors);
    // Index 2 is two quarter turns, 180 degrees. It is read here, before the public solves, so the
    // count covers just the direct checks above.
    if (gQ4HeadingCount(scope.ledger.probesByOrientation, 2) == 0) {
        errors.push_back(L"the ordinary selector did not probe its accepted added heading");
    }
    oCheckSelectorPublicSolves(gate, sideTouchX, d, errors);
}

}  // namespace

TqCliLayoutTestResult gQ4OrdinarySelectorGeometryGateTest() {
    TqCliLayoutTestResult result;
    result.title = L"Q4 ordinary selector skips a rectangle-valid custom collision for LWH180";
    try {
        // Errors gathered before an exception stay in the result, since the checks append to the
        // list by reference.
        oRunSelectorGateChecks(result.errors);
    } catch (const std::exception& error) {
        result.errors.push_back(L"the Q4 ordinary selector test threw: " + gWideFromUtf8(error.what()));
    }
    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
