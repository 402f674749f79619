/*
 * Sets two molds a known gap apart and checks the distance that gets certified, which may be lower
 * than the real gap. The first section puts a band between hard minimum and target to the pair
 * evaluation and then to layout results; the second sets a custom mold beside a native box and a
 * native cylinder at 300 and 299 mm. Both draw the cube asset and the default rules from the
 * shared run and collect errors in a result of their own.
 */
#include "selfcheck/geometry/band_edge_sections.h"

#include <cmath>
#include <string>
#include <vector>

#include "selfcheck/geometry/gap_evaluation.h"
#include "selfcheck/geometry/pair_evaluations.h"

namespace zarncli {

namespace {

// The tolerance is inclusive and in millimetres: against 150, a value of 150.0005 passes and
// 150.002 does not. A NaN distance fails, because the comparison is then false.
bool qWithinMicrometre(double valueMm, double expectedMm) { return std::fabs(valueMm - expectedMm) <= 0.001; }

// The suite's rules with the hard minimum lowered to 150 mm below the 300 mm target.
TqLayoutRuleProfile gBandProfile(const TqLayoutRuleProfile& defaultProfile) {
    // Changes a copy, so the run's default rules stay intact for the other section.
    TqLayoutRuleProfile band = defaultProfile;
    band.moldToMoldClearanceMinUm = 150000;
    band.moldToMoldClearanceTargetUm = 300000;
    return band;
}

// A feasible pair certified at the band edge, with or without one target-shortfall pair.
bool qCertifiedAtEdge(const TqGeometryEvaluation& e, int shortfallPairs, double edgeMm) {
    // The shortfall count must match exactly: 0 for a pair that reaches the target, 1 for the
    // single pair lying between minimum and target.
    return e.qCustomFeasible && e.targetShortfallPairCount == shortfallPairs &&
           qWithinMicrometre(e.minimumSurfaceDistanceMm, edgeMm);
}

}  // namespace

TqCliLayoutTestResult gBandEdgeSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"band queries pin the traffic-light edges at 150 and 300 mm";
    std::vector<std::wstring>& errors = result.errors;
    const TqLayoutRuleProfile band = gBandProfile(run.defaultRuleProfile);

    // The four gaps cover the target itself, the inside of the band, the hard minimum itself and a
    // value below it.
    const TqGeometryEvaluation e300 = gGeometryGapEvaluation(300, run.cubeAsset, band, nullptr, nullptr);
    const TqGeometryEvaluation e200 = gGeometryGapEvaluation(200, run.cubeAsset, band, nullptr, nullptr);
    const TqGeometryEvaluation e150 = gGeometryGapEvaluation(150, run.cubeAsset, band, nullptr, nullptr);
    const TqGeometryEvaluation e100 = gGeometryGapEvaluation(100, run.cubeAsset, band, nullptr, nullptr);
    if (!qCertifiedAtEdge(e300, 0, 300)) errors.push_back(L"a 300 mm gap did not certify the 300 mm target edge");
    // 200 lies between the edges, so the distance reported is the lower edge, 150, and the pair
    // counts as one shortfall. The mask counter must be above zero to show that the voxel masks
    // took part in the decision.
    if (!qCertifiedAtEdge(e200, 1, 150) || e200.geometryMask50Checks == 0) {
        errors.push_back(L"a 200 mm gap did not round down to the 150 mm hard-minimum edge");
    }
    // A gap exactly on the hard minimum is still feasible, so that edge belongs to the band.
    if (!qCertifiedAtEdge(e150, 1, 150)) errors.push_back(L"a 150 mm gap did not certify the 150 mm hard-minimum edge");
    // Below the minimum neither edge can be certified: the distance reads 0, not 100, and the pair
    // is counted as one conflict.
    if (e100.qCustomFeasible || e100.pairConflictCount != 1 || !qWithinMicrometre(e100.minimumSurfaceDistanceMm, 0)) {
        errors.push_back(L"a 100 mm gap was not rejected below the hard minimum");
    }

    // Repeats three of the gaps on layout results, to check that the clearance metrics tell the
    // same story as the pair evaluation.
    const TqLayoutResult l300 = gBandLayoutFixture(band, run.cubeAsset, 300);
    const TqLayoutResult l200 = gBandLayoutFixture(band, run.cubeAsset, 200);
    const TqLayoutResult l100 = gBandLayoutFixture(band, run.cubeAsset, 100);
    if (!l300.feasible || !l300.clearanceMetrics.qMeetsTarget || !l300.clearanceMetrics.qMeetsHardMinimum) {
        errors.push_back(L"the 300 mm layout did not read as a green fit");
    }
    // Feasible but short of the target: the hard minimum holds, and exactly one pair is counted as
    // relaxed.
    if (!l200.feasible || l200.clearanceMetrics.qMeetsTarget || !l200.clearanceMetrics.qMeetsHardMinimum ||
        l200.clearanceMetrics.relaxedPairCount != 1) {
        errors.push_back(L"the 200 mm layout did not read as a yellow fit");
    }
    // Only feasibility is checked here; the metrics of a rejected layout are left open.
    if (l100.feasible) errors.push_back(L"the 100 mm layout did not read as a red fit");

    oFinishLayoutTestResult(result);
    return result;
}

TqCliLayoutTestResult gMixedPairBoundarySection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"native masks and asset masks decide mixed pairs at the boundary";
    std::vector<std::wstring>& errors = result.errors;

    // Both rows run through the same checks and differ only in the neighbour's shape, with texts
    // that tell the two apart on the record.
    const struct {
        bool qRound;
        const wchar_t* clearRejected;
        const wchar_t* blockedEscaped;
    } twins[] = {
        {false, L"a clear custom/box pair was rejected or used the mesh", L"a blocked custom/box pair escaped the runtime mask"},
        {true, L"a clear custom/cylinder pair was rejected or used the mesh",
         L"a blocked custom/cylinder pair escaped the runtime mask"},
    };
    for (const auto& twin : twins) {
        // These pairs use the run's default rules, not the lowered band. One millimetre separates
        // the two gaps: 300 must pass and 299 must be refused.
        const TqGeometryEvaluation clear =
            gMixedPairGeometryEvaluation(run.cubeAsset, run.defaultRuleProfile, twin.qRound, 300);
        const TqGeometryEvaluation blocked =
            gMixedPairGeometryEvaluation(run.cubeAsset, run.defaultRuleProfile, twin.qRound, 299);
        // A mesh counter of zero shows that the pair was settled without falling back to the
        // triangle mesh.
        if (!clear.qCustomFeasible || clear.geometryMeshChecks != 0) errors.push_back(twin.clearRejected);
        // A refusal alone is not enough: it must be one conflict, with the mask counter above zero
        // and the mesh counter at zero, so that it is known to come from the masks.
        if (blocked.qCustomFeasible || blocked.pairConflictCount != 1 || blocked.geometryMask50Checks == 0 ||
            blocked.geometryMeshChecks != 0) {
            errors.push_back(twin.blockedEscaped);
        }
    }

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
