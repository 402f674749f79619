/*
 * Checks the raster prefilter for three arm set-ups at four headings, with one placed box and two
 * kinds of candidate. For each arm, one state serves an asymmetric L swept on the 50 mm lattice
 * and another serves a plain box tested on a 1 mm lattice around the clearance limit. The L's
 * marks are kept per heading and compared at the end, so a prefilter that ignores the heading is
 * caught even when its marks are sound.
 */
#include "selfcheck/geometry/prefilter_truth_table_section.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "layout/evaluation/shape_placement_state.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/mask_region_predicates.h"
#include "selfcheck/geometry/pocket_fixtures.h"
#include "selfcheck/geometry/prefilter_sweep.h"
#include "selfcheck/geometry/quarter_turn_counts.h"

namespace zarncli {

namespace {

constexpr std::int64_t kTruthTableSpiderRadiusUm = 2000000;
constexpr std::int32_t kLRadius = 16;
// Counted in 1 mm cells, unlike the L's radius in 50 mm cells. It has to cover the farthest probe,
// which is at x = 251 mm for the 301 mm gap.
constexpr std::int32_t kBoxRadius = 350;
// Must stay in the order of gQuarterTurnIndex, because the map comparison names the heading of
// slot a as kHeadings[a].
constexpr std::array<std::int32_t, 4> kHeadings = {0, 90000, 180000, 270000};

// One row of the table: the label opens the error texts, and qUpper picks the spider side for both
// states built from the arm.
struct TqArmCase {
    const wchar_t* label;
    TqArmSpec arm;
    bool qUpper;
};

// The 4000 mm diameters agree with the 2000 mm spider radius the states are built with. The single
// riser height is given both as the scalar and as the one entry of the list.
TqArmSpec gRiserArm() {
    TqArmSpec arm;
    arm.armType = TqArmType::OffsetArm;
    arm.rotationEnvelopeDiameterUm = 4000000;
    arm.offsetArmSpiderDiameterUm = 4000000;
    arm.offsetArmVertDiameterUm = 4000000;
    arm.offsetArmHorzDiameterUm = 4000000;
    arm.offsetArmRiserHeightUm = 250000;
    arm.offsetArmRiserHeightsUm = {250000};
    return arm;
}

// Mold 1 of its list at the position and heading, 100 by 100 mm.
TqFootprintRect gCandidate(std::int64_t xUm, std::int64_t yUm, std::int32_t heading) {
    return {.moldIndex = 1, .xUm = xUm, .yUm = yUm, .wUm = 100000, .hUm = 100000, .angleMilliDeg = heading};
}

// The L's lattice marks, row by row; marked cells the probe accepts are a fault.
std::vector<std::uint8_t> gCheckedLMap(TqCliLayoutTestResult& result, const std::wstring& label,
                                       TqShapePlacementState& state, const std::vector<TqFootprintRect>& placed,
                                       const std::vector<TqMold>& molds, std::int32_t heading) {
    const TqFootprintRect candidate = gCandidate(0, 0, heading);
    const TqShapeRasterPrefilter p = state.gBuildRasterPrefilter(candidate, molds, kPrefilterLatticeStepUm, kLRadius);
    // Cell (-3, -2) is (-150, -100) mm, the centre of the placed box, so the L lies right over it.
    if (!p.qCertainReject(-3, -2)) result.errors.push_back(label + L": full overlap was not skipped");
    TqPrefilterSweep sweep = gSweepRasterPrefilter(state, p, placed, molds, candidate, kLRadius);
    if (sweep.accepted >= 1) {
        result.errors.push_back(label + L": " + std::to_wstring(sweep.accepted) +
                                L" skipped cells were accepted by the direct predicate");
    }
    // The marks are a member of a local, which a plain return would copy; the explicit move avoids
    // that.
    return std::move(sweep.marks);
}

// Two boxes face to face at 299, 300 and 301 mm: the probe's strict boundary, and no accepted
// gap marked on the 1 mm lattice.
void oCheckBoxBoundary(TqCliLayoutTestResult& result, const std::wstring& label, TqShapePlacementState& state,
                       const std::vector<TqFootprintRect>& placed, const std::vector<TqMold>& molds,
                       std::int32_t heading) {
    // Built at a pitch of 1000 um, so cell numbers here are millimetres and must not be fed to the
    // 50 mm sweep.
    const TqShapeRasterPrefilter p2 = state.gBuildRasterPrefilter(gCandidate(0, 0, heading), molds, 1000, kBoxRadius);
    for (const std::int64_t gapMm : {299, 300, 301}) {
        // Both boxes are 100 mm wide and the placed one ends at x = -100 mm. For a gap of 300 the
        // candidate's centre is 300 - 50 = 250 mm, its near edge 200 mm, and 200 - (-100) = 300
        // mm. The y values match, so the gap runs along x alone.
        const TqFootprintRect probe = gCandidate(1000 * gapMm - 50000, -100000, heading);
        TqGeometryEvaluation evaluation;
        const bool qFeasible = state.qCandidateFeasible(probe, placed, molds, evaluation);
        const std::wstring at = label + L" at " + std::to_wstring(gapMm);
        // A gap equal to the 300 mm limit counts as clear; 299 has to be rejected.
        if (qFeasible != (gapMm >= 300))
            result.errors.push_back(at + L" mm did not match the strict predicate boundary");
        // The positions are whole millimetres, so the division is exact: 250000 becomes 250 and
        // -100000 becomes -100.
        const auto i = static_cast<std::int32_t>(probe.xUm / 1000);
        const auto j = static_cast<std::int32_t>(probe.yUm / 1000);
        // One-sided on purpose of the rule: at 299 mm the cell may be marked or not, but a marked
        // cell the probe accepts is an error.
        if (p2.qCertainReject(i, j) && qFeasible) {
            result.errors.push_back(at + L" mm skipped a direct-predicate clear point");
        }
    }
}

void oCheckArmCase(TqCliLayoutTestResult& result, const TqArmCase& armCase, const std::vector<TqMold>& listA,
                   const std::vector<TqMold>& listB, const TqLayoutRuleProfile& rules) {
    const std::vector<TqFootprintRect> placed = {
        {.moldIndex = 0, .xUm = -150000, .yUm = -100000, .wUm = 100000, .hUm = 100000, .angleMilliDeg = 0}};
    // The states differ in their mold list alone. Index 0 is the placed box in both, while index
    // 1, the candidate, is the L in list A and a second box in list B.
    TqShapePlacementState stateA = TqShapePlacementState::gBuild(
        placed, armCase.qUpper, listA, armCase.arm, kTruthTableSpiderRadiusUm, rules, nullptr, nullptr, false);
    TqShapePlacementState stateB = TqShapePlacementState::gBuild(
        placed, armCase.qUpper, listB, armCase.arm, kTruthTableSpiderRadiusUm, rules, nullptr, nullptr, false);
    std::array<std::vector<std::uint8_t>, 4> maps;
    for (const std::int32_t heading : kHeadings) {
        const std::wstring label = std::wstring(armCase.label) + L" " + std::to_wstring(heading);
        maps[gQuarterTurnIndex(heading)] = gCheckedLMap(result, label, stateA, placed, listA, heading);
        oCheckBoxBoundary(result, label, stateB, placed, listB, heading);
    }
    // Compares the six pairs of headings once each. The L looks different after every quarter
    // turn, so two equal maps mean that the turn did not reach the prefilter.
    for (std::size_t a = 0; a < maps.size(); ++a) {
        for (std::size_t b = a + 1; b < maps.size(); ++b) {
            if (maps[a] != maps[b]) continue;
            result.errors.push_back(std::wstring(armCase.label) + L": " + std::to_wstring(kHeadings[a]) + L" and " +
                                    std::to_wstring(kHeadings[b]) + L" reused the same asymmetric prefilter map");
        }
    }
}

}  // namespace

TqCliLayoutTestResult gQ4PrefilterTruthTableSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"Q4 four-heading prefilter truth table stays one-sided at 299/300/301 mm";

    const TqMold box =
        gNamedFixtureMold(L"Q4 prefilter centered box", 100000, 100000, 100000, gGeometryAssetFixture(100, 100, 100));
    // Copying the box keeps its 100 mm size, so the L differs from it in name and bound shape.
    TqMold asymmetricL = box;
    asymmetricL.name = L"Q4 prefilter asymmetric L";
    oBindGeometryAssetFixture(asymmetricL, gRegionMaskAssetFixture(100, 100, 100, 50, qAsymmetricLColumn));
    const std::vector<TqMold> listA = {box, asymmetricL};
    const std::vector<TqMold> listB = {box, box};

    // The two straight cases use equal arms and differ in the spider side; the riser case is
    // tested on the upper side.
    const std::array<TqArmCase, 3> armCases = {{{L"Straight upper", gStraightFixtureArm(4000000, 4000000), true},
                                                {L"Straight lower", gStraightFixtureArm(4000000, 4000000), false},
                                                {L"Offset Arm riser", gRiserArm(), true}}};
    for (const TqArmCase& armCase : armCases) oCheckArmCase(result, armCase, listA, listB, run.defaultRuleProfile);

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
