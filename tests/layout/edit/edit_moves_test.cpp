/*
 * Turns footprints, moves them as far as a clearance allows and builds the constraint lists for a
 * new solve around an edited footprint. The rect fixtures take millimetres, while moves,
 * constraints and the rects' own fields are in micrometres and angles in thousandths of a degree.
 * The move and constraint tests share one small layout with two upper boxes and one lower box,
 * whose metrics are computed before use.
 */
#include "layout/edit/edit_moves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "factory/layout_metrics.h"
#include "layout/edit/edit_feasibility.h"
#include "support/layout_fixtures.h"

namespace edit_moves_test {
namespace {

using zarntest::gRectAt;

// The imported L with its orientation table replaced by the given angles; angles other than
// the first take the first one's grids, or name grids that do not exist.
TqMold gLWithOrientations(const std::vector<std::int32_t>& angles, bool qGridsExist) {
    zarncli::TqGeometryAsset asset = zarntest::gImportedLAsset();
    // A copy and not a reference, because the table it comes from is cleared on the next line.
    const zarncli::TqGeometryOrientation first = asset.orientations.at(0);
    asset.orientations.clear();
    for (const std::int32_t angle : angles) {
        zarncli::TqGeometryOrientation orientation = first;
        orientation.angleMilliDeg = angle;
        // The first orientation's own angle keeps its grids even when qGridsExist is false, so a
        // turn can start from a valid orientation and fail only at its target.
        if (!qGridsExist && angle != first.angleMilliDeg) orientation.searchMember = orientation.refineMember = "none";
        asset.orientations.push_back(orientation);
    }
    return zarntest::gAssetMold(std::make_shared<zarncli::TqGeometryAsset>(asset));
}

TEST(EditMoves, TurnToTheNextOrientation) {
    const TqMold box = zarntest::gNativeBoxMold(100, 200, 100);
    // A quarter turn swaps width and height, 100 x 200 to 200 x 100, while the centre stays at
    // (10, 20).
    TqRectRotation turn = gRotateRectAtCenter(gRectAt(0, 10, 20, 100, 200), box);
    EXPECT_EQ(turn.status, 0);
    EXPECT_EQ(turn.rect, gRectAt(0, 10, 20, 200, 100, 90000));
    turn = gRotateRectAtCenter(turn.rect, box);  // the last orientation turns to the first
    EXPECT_EQ(turn.rect, gRectAt(0, 10, 20, 100, 200, 0));

    // The box has no orientation at 45000, so there is no next one to turn to: status 1, and the
    // rect comes back unchanged.
    const TqFootprintRect odd = gRectAt(0, 10, 20, 100, 200, 45000);
    turn = gRotateRectAtCenter(odd, box);
    EXPECT_EQ(turn.status, 1);
    EXPECT_EQ(turn.rect, odd);

    const TqMold halfTurns = gLWithOrientations({0, 180000}, true);
    turn = gRotateRectAtCenter(gRectAt(0, 0, 0, 120, 60), halfTurns);
    EXPECT_EQ(turn.status, 0);
    EXPECT_EQ(turn.rect, gRectAt(0, 0, 0, 120, 60, 180000));  // a half turn keeps w and h

    // The next orientation is listed but its grids cannot be found, so the turned width and height
    // are unknown. That is status 2, again with the rect unchanged.
    const TqMold noExtents = gLWithOrientations({0, 45000}, false);
    turn = gRotateRectAtCenter(gRectAt(0, 0, 0, 120, 60), noExtents);
    EXPECT_EQ(turn.status, 2);
    EXPECT_EQ(turn.rect, gRectAt(0, 0, 0, 120, 60));

    // Starts with values no expected result has, so the first check proves that the rect was
    // written. The refused call after it must leave the earlier answer in place.
    TqFootprintRect turned = gRectAt(7, 7, 7, 7, 7);
    EXPECT_TRUE(qSetRectAngleAtCenterForEdit(gRectAt(0, 10, 20, 100, 200), box, 90000, turned));
    EXPECT_EQ(turned, gRectAt(0, 10, 20, 200, 100, 90000));
    EXPECT_FALSE(qSetRectAngleAtCenterForEdit(gRectAt(0, 0, 0, 120, 60), noExtents, 45000, turned));
    EXPECT_EQ(turned, gRectAt(0, 10, 20, 200, 100, 90000));
}

// Upper boxes at x = -200 and 200 mm and a lower one at y = 300 mm, each 100 mm square. The
// constructor sets the rects first and then computes the metrics from them; a test that changes a
// rect afterwards has to recompute them itself.
struct Layout {
    Layout() : molds{zarntest::gNativeBoxMold(100, 100, 100)}, arm(zarntest::gStraightArm(1000, 3000)) {
        result.upperPlacedRects = {gRectAt(0, -200, 0, 100, 100), gRectAt(0, 200, 0, 100, 100)};
        result.lowerPlacedRects = {gRectAt(0, 0, 300, 100, 100)};
        oRecomputeLayoutMetrics(result, molds, &arm);
    }
    // Moves the first upper box, which starts at x = -200 mm, towards a target given in
    // micrometres.
    TqFootprintRect gMove(std::int64_t xUm, std::int64_t yUm, std::int64_t clearanceUm) const {
        return gMoveRectWithLimitForEdit(result, molds, arm, true, 0, xUm, yUm, clearanceUm, nullptr, nullptr, nullptr);
    }
    std::vector<TqMold> molds;
    TqArmSpec arm;
    TqLayoutResult result;
};

TEST(EditMoves, LimitedMove) {
    const Layout layout;
    // A feasible target comes back exactly, without rounding.
    EXPECT_EQ(layout.gMove(-100001, 123457, 0), gRectAt(0, -100.001, 123.457, 100, 100));
    // Blocked half way by the other box: the stop lies just short of its border less the clearance.
    const TqFootprintRect stopped = layout.gMove(200000, 0, 20000);
    // Centres of two boxes 100 mm wide are 100 mm apart when they touch, and the clearance adds 20
    // mm. The path is 400000 µm long, so 28 halvings leave about 0.0015 µm; the further 1 allows
    // for rounding to a whole micrometre.
    const double stopUm = 200000.0 - 100000.0 - 20000.0;  // 80 mm
    EXPECT_LE(stopped.xUm, stopUm);
    EXPECT_GE(stopped.xUm, stopUm - 400000.0 * std::ldexp(1.0, -28) - 1);
    EXPECT_EQ(stopped.yUm, 0);
    // Blocked right at the start: the footprint stays where it is.
    Layout tight;
    // The centres are now 120 mm apart, a gap of 20 mm. The 30 mm asked for is missing already at
    // the start, so no part of the path is allowed.
    tight.result.upperPlacedRects[1] = gRectAt(0, -80, 0, 100, 100);
    oRecomputeLayoutMetrics(tight.result, tight.molds, &tight.arm);
    EXPECT_EQ(tight.gMove(0, 0, 30000), gRectAt(0, -200, 0, 100, 100));
}

TEST(EditMoves, TheBisectionAsksAtMost29Questions) {
    // A wall at x = 1000000 µm on a path of 4000000 µm from the start.
    int questions = 0;
    const TqFootprintRect start = gRectAt(0, 0, 0, 100, 100);
    const TqFootprintRect stopped = gMoveRectWithLimit(start, 4000000, 0, [&questions](const TqFootprintRect& probe) {
        ++questions;
        return probe.xUm <= 1000000;
    });
    // One question for the target itself and 28 for the halvings, which narrow the 4000000 µm path
    // to about 0.015 µm.
    EXPECT_EQ(questions, 29);
    EXPECT_LE(stopped.xUm, 1000000);
    EXPECT_GE(stopped.xUm, 1000000 - 4000000.0 * std::ldexp(1.0, -28) - 1);
    questions = 0;
    // This probe answers yes every time, so the target is accepted at the first question and no
    // bisection follows.
    EXPECT_EQ(gMoveRectWithLimit(start, 5, 5, [&questions](const TqFootprintRect&) { return ++questions > 0; }).xUm, 5);
    EXPECT_EQ(questions, 1);
}

TEST(EditMoves, ConstraintListsPutTheEditedFootprintFirst) {
    const Layout layout;
    // Starts with one entry: the count of 3 after the first call shows that the list is replaced,
    // not appended to.
    std::vector<TqPlacementConstraint> constraints{TqPlacementConstraint{}};
    // Captures the list by reference, so each call reads what the latest builder left there.
    const auto gModes = [&constraints] {
        std::vector<std::int32_t> modes;
        for (const TqPlacementConstraint& constraint : constraints) modes.push_back(constraint.mode);
        return modes;
    };
    // Upper rect 1 is the edited one and comes first, then the other upper rect, then the lower
    // one. All three are free to move.
    oBuildPlacementConstraintsForPaneMove(layout.result, true, 1, false, constraints);
    ASSERT_EQ(constraints.size(), 3u);
    EXPECT_EQ(constraints[0], (TqPlacementConstraint{0, -1, 0, false, 200000, 0, kTqPlacementFree}));
    EXPECT_EQ(constraints[1], (TqPlacementConstraint{0, -1, 0, true, -200000, 0, kTqPlacementFree}));
    EXPECT_EQ(constraints[2], (TqPlacementConstraint{0, -1, 0, false, 0, 300000, kTqPlacementFree}));

    const TqFootprintRect turned = gRectAt(0, -200, 0, 100, 100, 90000);
    // The turned rect is fixed at its new angle and the lower spider stays exactly as it is; only
    // the neighbour on the same spider may give way.
    oBuildPlacementConstraintsForRotate(layout.result, true, 0, turned, constraints);
    EXPECT_EQ(gModes(), (std::vector<std::int32_t>{kTqPlacementExact, kTqPlacementFree, kTqPlacementExact}));
    EXPECT_EQ(constraints[0].angleMilliDeg, 90000);
    EXPECT_EQ(constraints[1].xUm, 200000);
    EXPECT_FALSE(constraints[2].upper);

    // Here the edited rect is the lower one, at its new place of x = 10 mm, with a mode of its
    // own. The two upper rects follow in their old order, both held exactly.
    oBuildPlacementConstraintsForMakeRoom(layout.result, false, 0, gRectAt(0, 10, 320, 100, 100), constraints);
    EXPECT_EQ(gModes(), (std::vector<std::int32_t>{kTqPlacementExactAuthorized, kTqPlacementExact, kTqPlacementExact}));
    EXPECT_FALSE(constraints[0].upper);
    EXPECT_EQ(constraints[0].xUm, 10000);
    EXPECT_TRUE(constraints[1].upper);
    EXPECT_EQ(constraints[2].xUm, 200000);
}

}  // namespace
}  // namespace edit_moves_test
