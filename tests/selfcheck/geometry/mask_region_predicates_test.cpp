// The plan-view regions of the synthetic masks at their edges: open rectangles that a column
// only touches, inclusive and strict half-planes and discs, the pocket's closed inside and the
// sloped top's ends, each as one row.
#include "selfcheck/geometry/mask_region_predicates.h"

#include <gtest/gtest.h>

#include <vector>

namespace zarncli {
namespace mask_region_predicates_test {
namespace {

using TqRegion = double (*)(double, double, double, double);

// A column predicate read as a height: 1 for solid, 0 for empty.
template <bool (*Predicate)(double, double, double, double)>
double gSolid(double xMin, double xMax, double zMin, double zMax) {
    // Turning the answer into a number lets solid-or-empty predicates share one function pointer
    // type, and so one table, with the sloped top's height function. The predicate is a template
    // argument, so no capture is needed.
    return Predicate(xMin, xMax, zMin, zMax) ? 1 : 0;
}

// One row is one call: a region function, the column's bounds in plan view, and the answer
// expected for them. The name is used only in failure output.
struct TqRegionCase {
    const char* name;
    TqRegion region;
    // Passed on in exactly this order, both x bounds before both z bounds.
    double xMin, xMax, zMin, zMax;
    // 1 or 0 for the predicates, a height for the sloped top. That slope falls by 800 over the
    // 1100 from x = -500 to x = 600 and is taken at the column's lower x bound: from 550 it gives
    // 1200 - 800 * 1050 / 1100, about 436.4. A column starting before -500 still gets 1200 and no
    // more. From x = 600 the answer is 0, although the slope itself would end at 400.
    double expected;
};

// For the half-planes the corner reaching deepest into the region decides. The lower triangle
// looks at the minimum corner, where 0 + 0 is inside and 0 + 50 is not; the upper one looks at the
// maximum corner, where 100 + 100 is inside and 99 + 100 is not.
TEST(MaskRegionPredicates, ColumnsAtTheRegionEdges) {
    // The disc rows use whole-number triangles, so the limits are hit exactly: 294 and 392 give a
    // distance of 490, which still counts as solid, while 240 and 320 give 400, which does not.
    // Moving x by one flips each answer. The two spill regions differ on purpose at x = 300: the
    // search region is empty there and the acceptance region is solid.
    const std::vector<TqRegionCase> cases = {
        {"L: 50 mm column touching x = -500 from outside", gSolid<qLAssemblyColumn>, -550, -500, 0, 50, 0},
        {"L: 30 mm column cut by x = -500", gSolid<qLAssemblyColumn>, -510, -480, 0, 30, 1},
        {"L: the free quarter's corner column", gSolid<qLAssemblyColumn>, -100, -50, -100, -50, 0},
        {"L: inside the -z arm", gSolid<qLAssemblyColumn>, 400, 450, -150, -100, 1},
        {"lower triangle: xMin + zMin = 0 is inside", gSolid<qLowerTriangleColumn>, 0, 50, 0, 50, 1},
        {"lower triangle: xMin + zMin = 50", gSolid<qLowerTriangleColumn>, 0, 50, 50, 100, 0},
        {"upper triangle: xMax + zMax = 200 is inside", gSolid<qUpperTriangleColumn>, 50, 100, 50, 100, 1},
        {"upper triangle: xMax + zMax = 199", gSolid<qUpperTriangleColumn>, 49, 99, 50, 100, 0},
        {"staircase L: bottom bar", gSolid<qStaircaseLColumn>, 650, 700, -450, -400, 1},
        {"staircase L: right of the left bar above the bottom bar", gSolid<qStaircaseLColumn>, -200, -150, 0, 50, 0},
        {"staircase L: below z = -900", gSolid<qStaircaseLColumn>, 0, 50, -950, -900, 0},
        {"off-centre L: 50 mm column touching the bar at x = -300", gSolid<qOffCentreLColumn>, -300, -250, 0, 50, 0},
        {"off-centre L: 50 mm column inside the bar", gSolid<qOffCentreLColumn>, -400, -350, 450, 500, 1},
        {"off-centre L: the foot's gap column", gSolid<qOffCentreLColumn>, -401, -400, 0, 50, 0},
        {"off-centre L: 30 mm column cut by the foot at z = 100", gSolid<qOffCentreLColumn>, -480, -450, 90, 120, 1},
        {"off-centre L: beside the foot beyond z = 100", gSolid<qOffCentreLColumn>, -450, -420, 100, 130, 0},
        {"off-centre bar: 50 mm column over its length", gSolid<qOffCentreBarColumn>, -400, -350, 0, 50, 1},
        {"off-centre bar: touching z = 10", gSolid<qOffCentreBarColumn>, -400, -350, 10, 60, 0},
        {"off-centre bar: touching x = -350", gSolid<qOffCentreBarColumn>, -350, -300, 0, 50, 0},
        {"round in frame: nearest point exactly 490 away", gSolid<qRoundInFrameColumn>, 294, 324, 392, 422, 1},
        {"round in frame: nearest point beyond 490", gSolid<qRoundInFrameColumn>, 295, 325, 392, 422, 0},
        {"round in frame: the top wall", gSolid<qRoundInFrameColumn>, 450, 480, 500, 530, 1},
        {"round in frame: touching the frame from outside", gSolid<qRoundInFrameColumn>, 550, 600, 0, 50, 0},
        {"active cylinder: nearest point exactly 400 away", gSolid<qActiveCylinderColumn>, 240, 270, 320, 350, 0},
        {"active cylinder: nearest point just inside 400", gSolid<qActiveCylinderColumn>, 239, 269, 320, 350, 1},
        {"active cylinder: column over the centre", gSolid<qActiveCylinderColumn>, -25, 25, -25, 25, 1},
        {"pocket ring: wholly inside the pocket", gSolid<qPocketRingColumn>, 200, 250, 0, 50, 0},
        {"pocket ring: straddling x = 100", gSolid<qPocketRingColumn>, 80, 130, 0, 30, 1},
        {"pocket ring: outside the square", gSolid<qPocketRingColumn>, 1200, 1250, 0, 50, 0},
        {"box twin: touching x = 550", gSolid<qBoxTwinColumn>, 550, 600, 0, 50, 0},
        {"symmetric pair: touching z = 330", gSolid<qSymmetricPairColumn>, 0, 30, 330, 360, 0},
        {"drop-in: touching z = -150", gSolid<qDropInColumn>, 0, 50, -200, -150, 0},
        {"zero-only candidate: x from 150 to 200", gSolid<qZeroOnlyCandidateColumn>, 150, 200, 100, 150, 1},
        {"asymmetric L: the free +x, +z quarter", gSolid<qAsymmetricLColumn>, 0, 30, 0, 30, 0},
        {"asymmetric L: the -x arm at +z", gSolid<qAsymmetricLColumn>, -30, 0, 0, 30, 1},
        {"spill search: x from 300", gSolid<qSpillSearchColumn>, 300, 350, 0, 50, 0},
        {"spill acceptance: x from 300", gSolid<qSpillAcceptanceColumn>, 300, 330, 0, 30, 1},
        {"sloped top: from the -x edge", gSlopedTopHeight, -500, -450, 0, 50, 1200},
        {"sloped top: cut by the -x edge", gSlopedTopHeight, -520, -490, 0, 30, 1200},
        {"sloped top: from x = 550", gSlopedTopHeight, 550, 600, 0, 50, 1200 - 800 * (1050.0 / 1100.0)},
        {"sloped top: from x = 600", gSlopedTopHeight, 600, 650, 0, 50, 0},
        {"sloped top: beyond z = 550", gSlopedTopHeight, 0, 50, 550, 600, 0},
    };
    for (const TqRegionCase& row : cases) {
        // The tolerance of a few units in the last place matters for the sloped row, whose
        // division may round differently; 0 and 1 compare exactly. A failing row does not stop the
        // loop, so the name tells which one it was.
        EXPECT_DOUBLE_EQ(row.region(row.xMin, row.xMax, row.zMin, row.zMax), row.expected) << row.name;
    }
}

}  // namespace
}  // namespace mask_region_predicates_test
}  // namespace zarncli
