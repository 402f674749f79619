/*
 * Places laid-down frustums and cylinders, a notched L and a triangular prism where gaps and
 * extremes can be worked out by hand, then asks for verdicts just inside and just outside those
 * values. The section function builds two descriptors, lends them to the checks in turn and
 * finishes the result after the last one. What passes between them is the descriptors and one
 * error list, which gains a text for a failed expectation. Shape definitions take micrometres,
 * while placements and limits take half micrometres, so definition sizes double before they meet a
 * limit.
 */
#include "selfcheck/geometry/analytic_distance_section.h"

#include <cstdint>
#include <string>

#include "geometry/box_clearance.h"
#include "geometry/envelope_fit.h"
#include "geometry/placed_solid.h"
#include "geometry/shape_definition.h"
#include "geometry/solid_clearance.h"
#include "selfcheck/geometry/analytic_distance_checks.h"
#include "selfcheck/geometry/analytic_primitive_check.h"
#include "selfcheck/geometry/archive_expectations.h"

namespace zarncli {

namespace {

using Outcome = TqAnalyticClearOutcome;

// Gives the outcome's enum number, so a failure text can show which of the wrong answers came
// back.
std::wstring gCode(Outcome outcome) { return std::to_wstring(static_cast<std::uint32_t>(outcome)); }

// The result keeps the address of the descriptor, not a copy, so the descriptor has to outlive it;
// a temporary passed here would leave a dangling pointer.
TqAnalyticPlacedSolid gPlaced(const TqAnalyticShapeDescriptor& descriptor, std::int64_t x, std::int64_t z,
                              std::int32_t heading, std::int64_t y = 0, std::int32_t sign = 1) {
    return {.descriptor = &descriptor, .xUm2 = x, .zUm2 = z, .headingMilliDeg = heading, .baseYUm2 = y,
            .verticalSign = sign};
}

// A bar two units thick at the height of the frustum's axis, in the plane z = 0, from x = m on.
TqAnalyticBoxUm2 gThinBox(std::int64_t m) {
    // The frustum's large radius is 600000 half micrometres, so its axis lies at that height and
    // the bar covers one unit to either side. The start m has to stay below the fixed end at
    // 1200000.
    return {.minX = m, .minY = 599999, .minZ = -1, .maxX = 1200000, .maxY = 600001, .maxZ = 1};
}

// Holds for one convex pair measured with a fresh stats object: a second run, or a run without
// iterations, fails it.
bool qOneRunWithIterations(const TqAnalyticConvexDistanceStats& stats) {
    return stats.distanceRuns == 1 && stats.iterations != 0;
}

bool qContains(const TqAnalyticBoxUm2& outer, const TqAnalyticBoxUm2& inner) {
    return outer.minX <= inner.minX && outer.minY <= inner.minY && outer.minZ <= inner.minZ &&
           outer.maxX >= inner.maxX && outer.maxY >= inner.maxY && outer.maxZ >= inner.maxZ;
}

constexpr std::int32_t kHeadingStep = 30000;
constexpr std::int32_t kHeadingEnd = 360000;

}  // namespace

void oCheckAnalyticSolidReferences(std::vector<std::wstring>& errors, const TqAnalyticShapeDescriptor& frustum,
                                   const TqAnalyticShapeDescriptor& cylinder) {
    oCheckArbitraryAnalyticPrimitive(errors);

    const TqAnalyticPlacedSolid p1 = gPlaced(frustum, 0, 0, 0);
    TqAnalyticBoxUm2 b1;
    const bool qBoundsOk = qTqAnalyticPlacedSolidBounds(p1, b1);
    TqAnalyticConvexDistanceStats s1;
    TqAnalyticConvexDistanceStats s2;
    TqAnalyticConvexDistanceStats s3;
    // Side by side, the large ends reach 600000 towards each other. An offset of 1800002 therefore
    // leaves 600002 against the required 600000, and 1799998 leaves 599998.
    const Outcome o1 = gTqAnalyticSolidsClear(p1, gPlaced(frustum, 0, 1800002, 0), 600000, &s1);
    const Outcome o2 = gTqAnalyticSolidsClear(p1, gPlaced(frustum, 0, 1799998, 0), 600000, &s2);
    // At the exact gap both Clear and Inconclusive are accepted below; Blocked alone would be a
    // wrong refusal.
    const Outcome o3 = gTqAnalyticSolidsClear(p1, gPlaced(frustum, 0, 1800000, 0), 600000, nullptr);
    const TqAnalyticPlacedSolid turnedCylinder = gPlaced(cylinder, 0, 0, 30000);
    const Outcome o4 = gTqAnalyticSolidsClear(turnedCylinder, gPlaced(frustum, 6000000, 0, 120000), 600000, nullptr);
    const Outcome o5 = gTqAnalyticSolidsClear(turnedCylinder, gPlaced(frustum, 0, 0, 120000), 600000, nullptr);
    const TqAnalyticShapeDescriptor smallCylinder = gTwelveHeadingAnalyticDescriptor(
        TqCylinderDefinition{.axisLengthUm = 100000, .diameterUm = 100000, .mount = TqShapeMount::laidDown});
    const TqAnalyticShapeDescriptor notchedL = gTwelveHeadingAnalyticDescriptor(
        TqLPrismDefinition{.heightUm = 200000,
                           .notchQuadrant = TqNotchQuadrant::positiveXPositiveZ,
                           .notchXSpanUm = 400000,
                           .notchZSpanUm = 400000,
                           .outsideXSpanUm = 800000,
                           .outsideZSpanUm = 800000});
    const TqAnalyticPlacedSolid lSolid = gPlaced(notchedL, 0, 0, 0);
    // The notch covers 0 to 800000 in x and z. A cylinder of half length and radius 100000 centred
    // at 400000/400000 keeps 300000 from both notch walls, enough for 200000; centred at x =
    // 100000 it touches the wall at x = 0. A convex hull over the L would also reach the first
    // cylinder and turn its Clear into Blocked.
    const Outcome o6 = gTqAnalyticSolidsClear(lSolid, gPlaced(smallCylinder, 400000, 400000, 0), 200000, nullptr);
    const Outcome o7 = gTqAnalyticSolidsClear(lSolid, gPlaced(smallCylinder, 100000, 400000, 0), 200000, nullptr);
    // The frustum ends at x = 400000, so a bar starting at 1000002 leaves two units more than the
    // clearance and one starting at 999998 two units less.
    const Outcome bx1 = gTqAnalyticSolidBoxClear(p1, gThinBox(1000002), 600000, &s3);
    const Outcome bx2 = gTqAnalyticSolidBoxClear(p1, gThinBox(999998), 600000, nullptr);
    const Outcome bx3 = gTqAnalyticSolidBoxClear(p1, gThinBox(1000000), 600000, nullptr);

    if (o1 != Outcome::Clear || o2 != Outcome::Blocked || o3 == Outcome::Blocked || o4 != Outcome::Clear ||
        o5 != Outcome::Blocked || o6 != Outcome::Clear || o7 != Outcome::Blocked || !qOneRunWithIterations(s1) ||
        !qOneRunWithIterations(s2)) {
        errors.push_back(L"the bounded support reference did not certify easy clear/blocked curve pairs");
    }
    // Containment, not equality, is asked: the support bounds may be rounded outward but may not
    // cut the exact box on any side.
    if (!qBoundsOk || !qContains(b1, frustum.boundsUm2)) {
        errors.push_back(L"the placed-solid support bounds did not retain exact heading zero");
    }
    if (bx1 != Outcome::Clear || bx2 != Outcome::Blocked || bx3 == Outcome::Blocked) {
        errors.push_back(L"analytic-solid/voxel-box boundary outcomes were " + gCode(bx1) + L"/" + gCode(bx2) + L"/" +
                         gCode(bx3));
    }
    if (!qOneRunWithIterations(s3)) errors.push_back(L"the analytic-solid/voxel-box reference did not record its work");
    // The solids share a centre, as the pair behind o5 does. There, with a positive clearance,
    // Blocked is required; here, at zero, even Blocked counts as a failure.
    if (gTqAnalyticSolidsClear(p1, gPlaced(frustum, 0, 0, 120000), 0, nullptr) != Outcome::Inconclusive) {
        errors.push_back(L"zero-clearance penetration was decided without a topology certificate");
    }
}

void oCheckAnalyticBoundaryExtrema(std::vector<std::wstring>& errors, const TqAnalyticShapeDescriptor& cylinder) {
    const TqAnalyticShapeDescriptor triangle = gTwelveHeadingAnalyticDescriptor(TqTriangularPrismDefinition{
        .baseZSpanUm = 400000, .heightUm = 500000, .pointXDepthUm = 300000, .pointZOffsetUm = 0});
    for (std::int32_t h = 0; h < kHeadingEnd; h += kHeadingStep) {
        // The prism is 1000000 tall. Standing, a fills heights 400000 to 1400000; hanging, b fills
        // -600000 to 400000, which gives the two height limits below.
        const TqAnalyticPlacedSolid a = gPlaced(triangle, 0, 0, h, 400000, 1);
        const TqAnalyticPlacedSolid b = gPlaced(triangle, 0, 0, h, 400000, -1);
        // The base corners sit 300000 and 400000 off the axis, a radius of exactly 500000. The end
        // face lies 1000000 from the sphere's centre height, so its corners are sqrt(500000^2 +
        // 1000000^2) = 1118034 away. Turning about the vertical axis changes neither figure, so
        // one set of limits serves every heading.
        const bool qBracketed = gTqAnalyticSolidWithinRadialCylinder(a, 500002) == Outcome::Clear &&
                                gTqAnalyticSolidWithinRadialCylinder(a, 499998) == Outcome::Blocked &&
                                gTqAnalyticSolidWithinRadialCylinder(a, 500000) != Outcome::Blocked &&
                                gTqAnalyticSolidWithinSphere(a, 400000, 1118036) == Outcome::Clear &&
                                gTqAnalyticSolidWithinSphere(a, 400000, 1118031) == Outcome::Blocked &&
                                gTqAnalyticSolidWithinSphere(b, 400000, 1118036) == Outcome::Clear &&
                                gTqAnalyticSolidWithinSphere(b, 400000, 1118031) == Outcome::Blocked &&
                                gTqAnalyticSolidAtOrAboveHeight(a, 400000) == Outcome::Clear &&
                                gTqAnalyticSolidAtOrAboveHeight(a, 400002) == Outcome::Blocked &&
                                gTqAnalyticSolidAtOrAboveHeight(b, -600000) == Outcome::Clear &&
                                gTqAnalyticSolidAtOrAboveHeight(b, -599998) == Outcome::Blocked;
        if (!qBracketed) {
            errors.push_back(L"triangle boundary extrema lost the +/-1 um bracket at heading " + std::to_wstring(h));
            break;
        }
    }

    for (std::int32_t h = 0; h < kHeadingEnd; h += kHeadingStep) {
        const TqAnalyticPlacedSolid a = gPlaced(cylinder, 0, 0, h, 0, 1);
        const TqAnalyticPlacedSolid b = gPlaced(cylinder, 0, 0, h, 1200000, -1);
        // The cap rim reaches sqrt(400000^2 + 600000^2) = 721110 from the vertical axis and, at
        // its top, sqrt(400000^2 + 1200000^2) = 1264911 from the sphere's centre. The corner of a
        // bounding box would lie at 1400000, so the sphere limit holds only if the cap is treated
        // as a disk.
        const Outcome outcomes[] = {
            gTqAnalyticSolidWithinRadialCylinder(a, 721113), gTqAnalyticSolidWithinRadialCylinder(a, 721108),
            gTqAnalyticSolidWithinSphere(a, 0, 1264914),     gTqAnalyticSolidWithinSphere(a, 0, 1264909),
            gTqAnalyticSolidAtOrAboveHeight(a, 0),           gTqAnalyticSolidAtOrAboveHeight(a, 2),
            gTqAnalyticSolidAtOrAboveHeight(b, 0),           gTqAnalyticSolidAtOrAboveHeight(b, 2),
        };
        bool qBracketed = true;
        std::wstring codes;
        for (std::size_t i = 0; i < std::size(outcomes); ++i) {
            // Within the limit at even positions, outside it at odd ones.
            if (outcomes[i] != (i % 2 == 0 ? Outcome::Clear : Outcome::Blocked)) qBracketed = false;
            codes += (i == 0 ? L"" : L"/") + gCode(outcomes[i]);
        }
        if (!qBracketed) {
            errors.push_back(L"laid-cylinder cap-disk extrema lost the +/-1 um bracket at heading " +
                             std::to_wstring(h) + L": " + codes);
            break;
        }
    }
}

TqCliLayoutTestResult gBoundedAnalyticDistanceSection() {
    TqCliLayoutTestResult result;
    result.title = L"bounded three-dimensional analytic distance brackets laid-down curves";

    // The limits in the checks are worked out from these sizes, so changing a length or diameter
    // here means working them out anew.
    const TqAnalyticShapeDescriptor frustum = gTwelveHeadingAnalyticDescriptor(TqFrustumDefinition{
        .axisLengthUm = 400000, .largeDiameterUm = 600000, .mount = TqShapeMount::laidDown, .smallDiameterUm = 400000});
    const TqAnalyticShapeDescriptor cylinder = gTwelveHeadingAnalyticDescriptor(
        TqCylinderDefinition{.axisLengthUm = 400000, .diameterUm = 600000, .mount = TqShapeMount::laidDown});
    oCheckAnalyticSolidReferences(result.errors, frustum, cylinder);
    oCheckAnalyticBoundaryExtrema(result.errors, cylinder);
    oCheckLayoutAnalyticAuthority(result.errors, frustum);

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
