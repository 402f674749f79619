/*
 * Dense two-mold layouts are evaluated at gaps on both sides of 300 mm, and the verdicts are
 * compared together with the number of mask and mesh checks that led to them. The first three
 * evaluations fix the boundary in one pose; the 300 mm case is then repeated in other poses. Each
 * mismatch adds a text to the errors, and later checks still run.
 */
#include "selfcheck/geometry/realistic_mask_section.h"

#include <cmath>
#include <cstdint>

#include "selfcheck/geometry/dense_evaluation.h"

namespace zarncli {

namespace {

// One 50 mm mask check, and the acceptance masks only when asked for; never the mesh.
bool qMaskChecks(const TqGeometryEvaluation& e, std::int32_t mask30Checks) {
    return e.geometryMask50Checks == 1 && e.geometryMask30Checks == mask30Checks && e.geometryMeshChecks == 0;
}

// Zero 30 mm checks are part of the proof: a correct verdict that needed refinement still fails
// here.
bool qProvedClear(const TqGeometryEvaluation& e) {
    return e.qCustomFeasible && e.pairConflictCount == 0 && qMaskChecks(e, 0);
}

}  // namespace

TqCliLayoutTestResult gRealisticMaskBoundarySection() {
    TqCliLayoutTestResult result;
    result.title = L"realistic conservative voxel masks preserve the exact 299/300/301 mm boundary";
    std::vector<std::wstring>& errors = result.errors;

    const TqGeometryEvaluation d299 = gDenseGeometryEvaluation(299, 0, true, false);
    const TqGeometryEvaluation d300 = gDenseGeometryEvaluation(300, 0, true, false);
    const TqGeometryEvaluation d301 = gDenseGeometryEvaluation(301, 0, true, false);
    // The rejection must cost one check at each mask level and leave nothing inconclusive. The
    // lower cache bound of 1 byte shows that the index cache was used at all, the upper one caps
    // its peak at 16 MiB.
    if (d299.qCustomFeasible || d299.pairConflictCount != 1 || !qMaskChecks(d299, 1) ||
        d299.voxelInconclusiveCount != 0 || d299.voxelIndexCachePeakBytes < 1 ||
        d299.voxelIndexCachePeakBytes > 16777216) {
        errors.push_back(L"3,456/16,000-cell masks did not refine and reject the 299 mm gap");
    }
    if (!qProvedClear(d300) || !qProvedClear(d301)) {
        errors.push_back(L"realistic 50 mm mask did not prove a clear 300/301 mm gap");
    }
    if (!d300.qMinimumSurfaceDistanceCertified || std::fabs(d300.minimumSurfaceDistanceMm - 300) > 0.001) {
        errors.push_back(L"mask authority did not certify the 300 mm band edge");
    }

    // The upper, unturned, straight-arm pose is left out because d300 already covers it.
    const struct {
        TqMoldOrient angle;
        bool qUpper;
        bool qOffsetArm;
    } transforms[] = {{90000, true, false}, {0, false, false}, {90000, false, false}, {0, true, true},
                      {90000, false, true}};
    bool qParity = true;
    for (const auto& transform : transforms) {
        const TqGeometryEvaluation e =
            gDenseGeometryEvaluation(300, transform.angle, transform.qUpper, transform.qOffsetArm);
        // One flag gathers all five poses, so several failing poses still give a single error
        // text.
        if (!e.qCustomFeasible || e.envelopeConflictCount != 0 || !qMaskChecks(e, 0)) qParity = false;
    }
    if (!qParity) errors.push_back(L"rotation, spider-side, or OffsetArm riser transform lost mask parity");

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
