/*
 * Sets up single-cell voxel grids and one arm envelope whose answers can be worked out by hand,
 * and records a failure text for an answer that differs. The clearance cases go through a table
 * and one helper that turns the decision into a number. The envelope checks first confirm that
 * their fixture still isolates one limit, then probe just inside and just outside it. A failure
 * does not end the run, so one result can list several mismatches.
 */
#include "selfcheck/geometry/boundary_suites.h"

#include "factory/arm_specs.h"
#include "selfcheck/geometry/voxel_oracle.h"

namespace zarncli {

namespace {

// The grids are held by pointer, so a table must not outlive the grids it names. The expected
// value uses the helper's numbers, where 1 is not clear and 2 is clear.
struct TqDilationCase {
    const TqGeometryVoxelGrid* a;
    const TqGeometryVoxelGrid* b;
    double gapMm;
    std::uint32_t expected;
    const wchar_t* failure;
};

}  // namespace

std::uint32_t gDilationBoundaryDecision(const TqVoxelAxisTransform& transform, const TqGeometryVoxelGrid& a,
                                        const TqGeometryVoxelGrid& b, double requiredGapMm) {
    // Caches and budget are made anew in this call, so no case can reuse spans or spend work left
    // over from an earlier one.
    TqVoxelSpanCache cacheA;
    TqVoxelSpanCache cacheB;
    TqVoxelWorkBudget budget(1048576, 16777216);
    return static_cast<std::uint32_t>(gTqVoxelDefiniteClear(a, transform, cacheA, b, transform, cacheB, requiredGapMm,
                                                            budget, nullptr, nullptr, nullptr, nullptr));
}

TqCliLayoutTestResult gVoxelDilationBoundaryTest() {
    TqCliLayoutTestResult result;
    result.title = L"voxel clearance decides exactly at the required dilation boundary";
    const TqGeometryVoxelGrid a = gSingleCellGrid(0, 0.0);  // x 0..50
    // Cell 7 starts at 7 x 50 = 350 mm and cell 0 ends at 50 mm, which leaves the 300 mm gap.
    const TqGeometryVoxelGrid b = gSingleCellGrid(7, 0.0);  // x 350..400
    const TqGeometryVoxelGrid c = gSingleCellGrid(7, 1.0);
    const TqGeometryVoxelGrid d = gSingleCellGrid(0, 0.5);
    const TqGeometryVoxelGrid e = gSingleCellGrid(1, 0.0);  // x 50..100, touching A
    const TqVoxelAxisTransform transform = gVoxelTestTransform(0, 0, 0, 0);
    // Declared errors come off the gap before it is compared. A and C leave 300 - 1 = 299 mm,
    // clear at 299 but not at 300. D and C leave 300 - 0.5 - 1 = 298.5 mm, which fails 299 only if
    // both errors count. Touching cells are not clear even when the required gap is 0.
    const TqDilationCase cases[] = {
        {&a, &b, 299, 2, L"a 300 mm gap was not clear of a 299 mm requirement"},
        {&a, &b, 300, 2, L"a 300 mm gap was not clear of a 300 mm requirement"},
        {&a, &b, 301, 1, L"a 300 mm gap was accepted against a 301 mm requirement"},
        {&a, &c, 299, 2, L"a 1 mm allowance removed a 299 mm clearance"},
        {&a, &c, 300, 1, L"a declared distance error was not subtracted from the gap"},
        {&d, &c, 299, 1, L"only one grid's declared distance error was subtracted"},
        {&a, &e, 0, 1, L"abutting occupied cells reported clearance"},
    };
    for (const TqDilationCase& k : cases) {
        // The comparison is exact, so an inconclusive 0 also fails, under the same text as a wrong
        // decision.
        if (gDilationBoundaryDecision(transform, *k.a, *k.b, k.gapMm) != k.expected)
            result.errors.emplace_back(k.failure);
    }
    oFinishLayoutTestResult(result);
    return result;
}

TqCliLayoutTestResult gOffsetArmEnvelopeConservatismTest() {
    TqCliLayoutTestResult result;
    result.title = L"Offset Arm envelope enforces bottom trim and radial limit apart from the sphere";
    const TqOffsetArmGeometry envelope{
        .sphereRadiusMm = 1000, .spiderWorldHMm = 500, .sphereCenterLocalUMm = 400, .columnRadiusMm = 700};
    const auto oExpect = [&result](bool qHolds, const wchar_t* failure) {
        if (!qHolds) result.errors.emplace_back(failure);
    };
    // Just below the spider top the sphere is wider than the radial limit, so only the trim can
    // keep those points out.
    for (const double u : {-1.0, -300.0}) {
        // The sphere centre sits 400 mm above the spider top, so the section radius is about 916
        // mm at -1 and 714 mm at -300, both over the 700 mm limit. World heights 499 and 200 below
        // are these same two levels.
        const double r = envelope.gSphereSectionRadiusAtLocalHeightMm(u);
        oExpect(r > 0 && r > envelope.columnRadiusMm, L"the below-trim fixture is no longer admitted by the sphere");
    }
    oExpect(!envelope.qPointWithinEnvelope(0, 0, 499), L"a point below the spider top was inside the envelope");
    oExpect(!envelope.qPointWithinEnvelope(0, 0, 200), L"a point well below the spider top was inside the envelope");
    oExpect(envelope.qPointWithinEnvelope(0, 0, 500), L"the spider top itself was outside the envelope");
    // At the sphere's centre height its section is the full 1000 mm, so the 700 mm radial limit
    // alone decides between 699 and 701.
    const double centreH = envelope.gWorldHMm(400);
    oExpect(envelope.qPointWithinEnvelope(699, 0, centreH), L"a point inside the radial limit was rejected");
    oExpect(!envelope.qPointWithinEnvelope(701, 0, centreH), L"the radial limit did not bound the sphere section");
    const double highH = envelope.gWorldHMm(1300);
    // 900 mm above the centre the section is the root of 1000² - 900², about 436 mm. That is under
    // the radial limit, so here the sphere alone decides.
    const double s = envelope.gSphereSectionRadiusAtLocalHeightMm(1300);
    oExpect(s > 400 && s < 700, L"the high-section fixture no longer isolates the sphere");
    oExpect(envelope.qPointWithinEnvelope(s - 1, 0, highH), L"a point inside the sphere section was rejected");
    oExpect(!envelope.qPointWithinEnvelope(s + 1, 0, highH), L"the sphere section did not bound the radial limit");
    // The span starts 1 mm below the spider top; a negative radius is the answer for no fit.
    oExpect(envelope.gFitRadiusMm(499, centreH) < 0, L"a span hanging below the spider top was given a fit radius");
    const double fit = envelope.gFitRadiusMm(centreH, highH);
    // The top of this span is its narrowest section, so the fit may not exceed s; the small margin
    // absorbs rounding.
    oExpect(fit > 0 && fit <= s + 1e-6, L"a height span was not bounded by its tightest section");
    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
