// The arm-kind matrix of the exact-angle self-test: one footprint of every fixture at 45.123
// degrees near the centre of a spider, on four arm kinds, must be decided by exactly two
// analytic boundary answers (the spider's cylinder and the envelope), both within, with no
// fallback and no voxel mask.
#include <algorithm>

#include "factory/mold_orientation.h"
#include "selfcheck/geometry/exact_angle_selftest.h"

namespace zarncli {

namespace {

// One row of the matrix. The arm pointer does not own its arm, which must outlive the row.
struct TqExactAngleArmKind {
    const char* label;
    const TqArmSpec* arm;
    bool qUpperSpider;
    std::int64_t riserHeightUm;
};

// The offset arm shared by two rows of the matrix, with a 6 m spider and an 8 m envelope. The
// default spiders are asked for last, once the type and all the sizes are set.
TqArmSpec gOffsetTestArm() {
    TqArmSpec arm;
    arm.armType = TqArmType::OffsetArm;
    arm.rotationEnvelopeDiameterUm = 8000000;
    arm.offsetArmSpiderDiameterUm = 6000000;
    arm.offsetArmVertDiameterUm = 8000000;
    arm.offsetArmSpiderYOffsetUm = 500000;
    arm.offsetArmHorzDiameterUm = 8000000;
    arm.offsetArmRiserHeightsUm = {250000};
    arm.spiders = arm.gDefaultSpiders();
    return arm;
}

// Size of a mold in micrometres at the test angle. It stays zero until the extents query in
// qHasExactAuthority has run.
struct TqExtents {
    std::int64_t x = 0;
    std::int64_t z = 0;
    std::int64_t height = 0;
};

// The four authority tests in order; the first that fails ends them.
bool qHasExactAuthority(const TqMold& mold, const TqMoldManualAngleCapability& capability, TqExtents& extents) {
    if (!qTqMoldHasAnalyticMilliDegreeAuthority(mold)) return false;
    // The test angle must not be a licensed orientation. If it were, a pass could come from the
    // licence list and would say nothing about free manual angles.
    const std::vector<std::int32_t> licensed = gTqMoldLicensedOrientations(mold);
    if (std::find(licensed.begin(), licensed.end(), kExactAngleTestOrientation) != licensed.end()) return false;
    // Fills the extents that later become the placed rect, so a size below 1 um on any axis is
    // refused here as well.
    if (!qTqMoldAuthorityExtentsAtOrientation(mold, kExactAngleTestOrientation, extents.x, extents.z, extents.height,
                                              nullptr, false) ||
        extents.x < 1 || extents.z < 1 || extents.height < 1) {
        return false;
    }
    // A step of 1 millidegree is what makes 45123 millidegrees a reachable manual angle.
    return capability.manualAngleResolutionMilliDeg == 1;
}

// Feasible alone is not enough: the counters must also show how the answer came about. Two queries
// with two within already account for both, and the zero checks on the rest catch an extra
// fallback or mask check behind a correct verdict.
bool qConclusive(const TqGeometryEvaluation& e) {
    return e.qCustomEvaluated && e.qCustomFeasible && e.geometryAnalyticBoundaryQueries == 2 &&
           e.geometryAnalyticBoundaryWithin == 2 && e.geometryAnalyticBoundaryOutside == 0 &&
           e.geometryAnalyticBoundaryInconclusive == 0 && e.geometryAnalyticBoundaryFallbackQueries == 0 &&
           e.geometryMask50Checks == 0 && e.geometryMask30Checks == 0;
}

// Lists the counters that qConclusive reads, in groups joined by slashes. A good boundary group
// reads 2/2/0/0, in the order queries, within, outside, inconclusive.
std::string gPlacementText(const std::string& fixtureLabel, const char* rowLabel, const TqGeometryEvaluation& e) {
    return fixtureLabel + " / " + rowLabel +
           " did not stay on conclusive analytic boundary authority: evaluated=" +
           gExactAngleCountText({e.qCustomEvaluated}) + ", feasible=" + gExactAngleCountText({e.qCustomFeasible}) +
           ", boundary=" +
           gExactAngleCountText({e.geometryAnalyticBoundaryQueries, e.geometryAnalyticBoundaryWithin,
                                 e.geometryAnalyticBoundaryOutside, e.geometryAnalyticBoundaryInconclusive}) +
           ", fallback=" + gExactAngleCountText({e.geometryAnalyticBoundaryFallbackQueries}) +
           ", mask=" + gExactAngleCountText({e.geometryMask50Checks, e.geometryMask30Checks});
}

}  // namespace

// Also used by the mixed-authority stage, so a change of size here moves both stages.
TqArmSpec gExactAngleStraightTestArm() {
    TqArmSpec arm;
    arm.armType = TqArmType::Straight;
    arm.rotationEnvelopeDiameterUm = 8000000;
    arm.straightSpiderDiameterUm = 6000000;
    arm.centerDeadHeightUm = 1000000;
    arm.spiders = arm.gDefaultSpiders();
    return arm;
}

void oRunExactAngleArmMatrix(const std::vector<TqExactAngleShapeFixture>& fixtures,
                             TqExactAngleGeometrySelfTestResult& result, TqLayoutGeometryEvaluator evaluate) {
    // Both arms stay local to this function because the rows below point at them.
    const TqArmSpec straight = gExactAngleStraightTestArm();
    const TqArmSpec offset = gOffsetTestArm();
    const TqExactAngleArmKind kinds[] = {
        {"Straight upper", &straight, true, 0},
        {"Straight lower", &straight, false, 0},
        {"Offset/L arm", &offset, true, 0},
        {"Offset/L arm with 250 mm riser", &offset, true, 250000},
    };
    // A clearance of 0 is enough, as each layout holds a single mold and has no pair to keep
    // apart.
    const TqLayoutRuleProfile rules = gExactAngleRuleProfile(0);

    for (const TqExactAngleShapeFixture& fixture : fixtures) {
        const TqMoldManualAngleCapability capability = gTqMoldManualAngleCapability(fixture.mold);
        TqExtents extents;
        // A fixture without the authority costs one failure text and no placements, so
        // placementCount grows by four only for fixtures that get past this test.
        if (!qHasExactAuthority(fixture.mold, capability, extents)) {
            result.failures.push_back(fixture.label + " did not expose its exact 0.001-degree manual authority");
            continue;
        }
        // Placed about 144 mm off the spider's centre. Width and depth are the extents at the test
        // angle, not the mold's own footprint fields.
        const TqFootprintRect rect{.moldIndex = 0,
                                   .xUm = 120000,
                                   .yUm = -80000,
                                   .wUm = extents.x,
                                   .hUm = extents.z,
                                   .angleMilliDeg = kExactAngleTestOrientation,
                                   .qCircle = qTqMoldAuthorityCircle(fixture.mold)};
        const std::vector<TqMold> molds{fixture.mold};
        for (const TqExactAngleArmKind& kind : kinds) {
            ++result.placementCount;
            TqLayoutResult layout;
            // The radii are half of the 6 m spider and 8 m envelope diameters that both test arms
            // carry, so layout and arm have to be changed together.
            layout.spiderRadiusUm = 3000000;
            layout.sphereRadiusUm = 4000000;
            // The row's pointer tells the arm kinds apart. The straight arm's gap equals its
            // centerDeadHeightUm of 1 m, and the offset arm has none.
            layout.centerGapUm = kind.arm == &straight ? 1000000 : 0;
            layout.offsetArmRiserHeightUm = kind.riserHeightUm;
            (kind.qUpperSpider ? layout.upperPlacedRects : layout.lowerPlacedRects).push_back(rect);
            const TqGeometryEvaluation e =
                evaluate(layout, molds, *kind.arm, rules, nullptr, nullptr, nullptr, false, false);
            if (qConclusive(e)) {
                ++result.conclusiveCount;
            } else {
                result.failures.push_back(gPlacementText(fixture.label, kind.label, e));
            }
        }
    }
}

}  // namespace zarncli
