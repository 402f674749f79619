/*
 * Hands small hand-built layouts to the edit and solve functions and compares the results field by
 * field, adding one error text per broken expectation. The checkpoint test gives one mounted
 * layout to the placement function under a high and a low load limit, then sends a similar layout
 * as a JSON request through the edit-action handler. The make-room test is a chain in which each
 * step feeds the next: turn the target, build constraints from the turned pose, solve under them.
 * The JSON case repeats the mounted pose as literal text, so it has to change together with
 * gMountedRect.
 */
#include "selfcheck/layout/user_edit_placement_tests.h"

#include <algorithm>
#include <string>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_geometry.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "foundation/json_reader.h"
#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "layout/edit/edit_feasibility.h"
#include "layout/edit/edit_metrics.h"
#include "layout/edit/edit_moves.h"
#include "layout/entry/layout_entries.h"
#include "selfcheck/layout/suite_fixtures.h"
#include "service/layout/layout_handlers.h"
#include "service/layout_result_json.h"

namespace zarncli {

namespace {

TqMold gNamedMold(const wchar_t* name, std::int64_t footprintXUm, std::int64_t footprintZUm, std::int64_t heightUm,
                  double weightKg) {
    TqMold mold = gSuiteMold(footprintXUm, footprintZUm, heightUm, weightKg, false);
    mold.name = name;
    return mold;
}

// The angle is only recorded: wUm and hUm are not recomputed from it, so the caller passes the
// extents the rectangle has after turning. The mounted copy of a 400000 by 300000 mold at 90000 is
// therefore given as 300000 by 400000.
TqFootprintRect gRect(std::int32_t moldIndex, std::int64_t xUm, std::int64_t yUm, std::int64_t wUm, std::int64_t hUm,
                      std::int32_t angleMilliDeg) {
    TqFootprintRect rect = gSuiteFootprint(moldIndex, xUm, yUm, wUm, hUm, false);
    rect.angleMilliDeg = angleMilliDeg;
    return rect;
}

// Returns a pointer into `rects`, so the vector must outlive it and stay unchanged. Null means
// that the mold has no rectangle in the list, which the tests count as a failure.
const TqFootprintRect* gFirstRectOf(const std::vector<TqFootprintRect>& rects, std::int32_t moldIndex) {
    const auto found = std::find_if(rects.begin(), rects.end(),
                                    [moldIndex](const TqFootprintRect& rect) { return rect.moldIndex == moldIndex; });
    return found == rects.end() ? nullptr : &*found;
}

// Compares exactly, without tolerance, and treats a missing rectangle as a mismatch. The spider is
// not compared; a caller that cares about it chooses the list, as the tests do with
// upperPlacedRects.
bool qSamePose(const TqFootprintRect* rect, const TqFootprintRect& pose) {
    return rect != nullptr && rect->xUm == pose.xUm && rect->yUm == pose.yUm &&
           rect->angleMilliDeg == pose.angleMilliDeg;
}

// The quantity checkpoint's one mounted copy: mold 0 turned a quarter turn on the upper spider.
TqFootprintRect gMountedRect() { return gRect(0, -500000, 125000, 300000, 400000, 90000); }

// Describes the mounted copy both as a footprint and as an end placement, each filled from
// gMountedRect so that the two cannot drift apart. The counts are written by hand and must match
// the lists.
TqLayoutResult gMountedLayout(const TqArmSpec& arm) {
    TqLayoutResult layout;
    layout.feasible = true;
    layout.resultCode = TqLayoutResultCode::Feasible;
    layout.requestedCount = 1;
    layout.placedCount = 1;
    layout.upperPlacedCount = 1;
    layout.spiderRadiusUm = arm.gSpiderDiameterUm() / 2;
    layout.sphereRadiusUm = layout.spiderRadiusUm;
    layout.centerGapUm = 0;
    const TqFootprintRect mounted = gMountedRect();
    layout.upperPlacedRects = {mounted};
    TqMoldPlacement placement;
    placement.iTqMold = 0;
    placement.angleMilliDeg = mounted.angleMilliDeg;
    placement.position.qUpper = true;
    placement.position.xUm = mounted.xUm;
    // The footprint's y is the placement's z: 125000 here, and zMm 125 in the JSON case.
    placement.position.zUm = mounted.yUm;
    layout.endPlacements = {placement};
    // Comes after upperPlacedRects is filled, because placedRects is not written by hand in this
    // fixture.
    oSyncDualPlacedRects(layout);
    return layout;
}

// The layout case of the "placeAdded" frame: the mounted copy as the begin state and the added
// copy requested by the change.
std::string gCheckpointCaseJson() {
    // The shared tail of both mold objects. It starts after the name and brings its own closing
    // brace, so the text around it adds none. The sizes are in millimetres: 400 stands for the
    // 400000 um of the test's mold.
    const std::string mold = R"("footprintXMm":400,"footprintZMm":300,"heightMm":300,"weightKg":10,"quantity":1})";
    return R"({"schema":"zarn.layout.case.v3","factory":{"arm":{"model":"Quantity checkpoint","armType":"Straight",)"
           R"("straightSpiderDiameterMm":2600,"spiderDiameterMm":2600,"rotationEnvelopeDiameterMm":2600,)"
           R"("centerDeadHeightMm":0,"maxLoadWeightKg":1000},"molds":[{"name":"Existing",)" +
           mold + R"(,{"name":"Added",)" + mold +
           R"(]},"request":{"arm":{"iTqMachine":0,"iArm":0},"begin":{"placements":[{"iTqMold":0,)"
           R"("angleMilliDeg":90000,"qUpper":true,"xMm":-500,"zMm":125}]},)"
           R"("change":{"addITqMolds":[1],"removeITqMolds":[]}}})";
}

// The response of the "placeAdded" action on the client layout, and the diagnostic it left.
std::string gPlaceAddedResponse(const TqLayoutResult& clientLayout, std::string& diagnostic) {
    // The case and the layout are spliced in as JSON objects, not as quoted strings. The case
    // holds two molds, so index 1 is the one copy to add, both here and in its addITqMolds.
    const std::string frame = R"({"id":33,"method":"layout.editAction","params":{"documentId":"quantity-checkpoint",)"
                              R"("revision":1,"sequence":1,"case":)" +
                              gCheckpointCaseJson() +
                              R"(,"layout":)" + gServeLayoutJson(clientLayout, TqLengthUnit::Millimetres) +
                              R"(,"action":"placeAdded","addedMoldIndexes":[1],"dryRun":false}})";
    const TqServeJsonReader reader{frame};
    std::string response;
    // Without a "params" member the response would stay empty, and the text checks in the test
    // would then fail.
    for (const TqServeJsonMember& member : reader.gRootMembers()) {
        if (gJsonStringAt(frame, member.keyOffset) != "params") continue;
        response = gHandleServeEditAction(frame, reader, "33", member.value, diagnostic);
    }
    return response;
}

}  // namespace

// Checks the adding of copies under three conditions: load to spare, load for little more than the
// mounted copy, and a request through the handler. A failed condition does not stop the next, so
// one record can carry up to three errors.
TqCliLayoutTestResult gUserEditQuantityPlacementCheckpointTest() {
    TqCliLayoutTestResult record;
    record.title = L"Need increase keeps mounted poses fixed and handles added copies in order";

    TqArmSpec arm;
    arm.armType = TqArmType::Straight;
    arm.maxLoadWeightKg = 1000.0;
    arm.rotationEnvelopeDiameterUm = 2600000;
    arm.spiderDiameterUm = 2600000;
    arm.straightSpiderDiameterUm = 2600000;
    arm.spiders = arm.gDefaultSpiders();
    const TqMold mold = gNamedMold(L"quantity checkpoint mold", 400000, 300000, 300000, 10.0);
    // Three entries for three copies of one mold: index 0 is the mounted copy, 1 and 2 are the
    // added ones. Together they weigh 30 kg, well below the 1000 kg limit of the first arm.
    const std::vector<TqMold> molds = {mold, mold, mold};
    const TqLayoutResult mounted = gMountedLayout(arm);
    const TqFootprintRect mountedRect = gMountedRect();
    TqLayoutOptions options;
    options.qCn = true;
    const std::vector<std::int32_t> added = {1, 2};

    const TqLayoutResult placed = gPlaceAdditionalMoldsKeepingCurrent(mounted, molds, arm, added, options, 0);
    // The added copies may land anywhere, so they are only looked up by index. The mounted copy
    // must still be in the upper list at its old pose.
    if (!placed.feasible || placed.placedCount != 3 || gFirstRectOf(placed.placedRects, 1) == nullptr ||
        gFirstRectOf(placed.placedRects, 2) == nullptr ||
        !qSamePose(gFirstRectOf(placed.upperPlacedRects, 0), mountedRect)) {
        record.errors.push_back(L"the added copy was not placed while preserving the mounted pose");
    }

    TqArmSpec lightArm = arm;
    // The mounted copy weighs 10 kg, so one more would make 20 kg against a limit of 15. Neither
    // added copy can be carried, although each alone is below the limit.
    lightArm.maxLoadWeightKg = 15.0;
    const TqLayoutResult staged = gPlaceAdditionalMoldsKeepingCurrent(mounted, molds, lightArm, added, options, 0);
    // The unplaced indexes are compared as a sequence, so {2, 1} would fail too. The size test
    // must stand before front(), which may not be called on an empty list.
    if (staged.feasible || staged.placedCount != 1 || staged.unplacedRectIndexes != added ||
        staged.upperPlacedRects.size() != 1 || !qSamePose(&staged.upperPlacedRects.front(), mountedRect)) {
        record.errors.push_back(L"an unplaceable added copy did not stay staged behind the fixed layout");
    }

    // The state before the action: two copies are wanted, one is mounted and index 1 waits
    // unplaced, hence Partial and not feasible. A successful action has to bring placedCount from
    // 1 to 2.
    TqLayoutResult clientLayout = mounted;
    clientLayout.feasible = false;
    clientLayout.resultCode = TqLayoutResultCode::Partial;
    clientLayout.requestedCount = 2;
    clientLayout.unplacedRectIndexes = {1};
    std::string diagnostic;
    const std::string response = gPlaceAddedResponse(clientLayout, diagnostic);
    bool qAllFound = true;
    // The fragment with moldIndex and xMm ties the position to the mounted copy, and relies on the
    // response writing these two fields side by side in this order.
    for (const char* text :
         {R"("accepted":true)", R"("placedCount":2)", R"("moldIndex":0,"xMm":-500)", R"("angleMilliDeg":90000)"}) {
        qAllFound = qAllFound && response.find(text) != std::string::npos;
    }
    if (!qAllFound) {
        record.errors.push_back(L"the desktop placeAdded action did not preserve and extend the supplied layout: " +
                                gWideFromUtf8(diagnostic) + L" " + gWideFromUtf8(response));
    }
    oFinishLayoutTestResult(record);
    return record;
}

// Stops early when the turned pose or the constraints are not as expected, because the later steps
// read them.
TqCliLayoutTestResult gUserEditMakeRoomConstraintTest() {
    TqCliLayoutTestResult record;
    record.title = L"exact-angle make-room moves neighbors without changing their angles";

    TqArmSpec arm;
    arm.armType = TqArmType::Straight;
    arm.rotationEnvelopeDiameterUm = 10000000;
    arm.spiderDiameterUm = 10000000;
    arm.spiders = arm.gDefaultSpiders();
    const std::vector<TqMold> molds = {gNamedMold(L"make-room target", 1000000, 400000, 300000, 20.0),
                                       gNamedMold(L"make-room neighbor", 600000, 600000, 300000, 20.0)};
    TqLayoutResult layout;
    layout.feasible = true;
    layout.resultCode = TqLayoutResultCode::Feasible;
    layout.spiderRadiusUm = 5000000;
    layout.sphereRadiusUm = 5000000;
    layout.centerGapUm = 0;
    // Positions are centres. The unturned target reaches up to y 200000 and the neighbour begins
    // at 700000 - 300000 = 400000, so they are clear of each other. At 45 degrees the target's
    // corner reaches about 495000, inside the neighbour.
    const TqFootprintRect neighbour = gRect(1, 0, 700000, 600000, 600000, 0);
    layout.upperPlacedRects = {gRect(0, 0, 0, 1000000, 400000, 0), neighbour};
    TqLayoutOptions options;
    options.qCn = false;

    TqFootprintRect turned;
    if (!qSetRectAngleAtCenterForEdit(layout.upperPlacedRects[0], molds[0], 45000, turned)) {
        record.errors.push_back(L"the native target did not expose exact 45-degree extents");
        oFinishLayoutTestResult(record);
        return record;
    }
    // Guards the fixture itself: if the turned target fitted beside the unmoved neighbour, the
    // solver would have no reason to move anything and the last check would lose its meaning.
    if (qRectFeasibleForEdit(layout, molds, arm, true, 0, turned, 0, &options.ruleProfile, nullptr, nullptr)) {
        record.errors.push_back(L"the fixture no longer requires a neighbor rearrangement");
    }
    std::vector<TqPlacementConstraint> constraints;
    // The turned rectangle is passed separately because the layout still holds the target at angle
    // 0. The target's constraint is expected first, and the size is checked before either entry is
    // read.
    oBuildPlacementConstraintsForMakeRoom(layout, true, 0, turned, constraints);
    // The exact manual pose of the target, then the neighbour held to its side and angle only.
    if (constraints.size() != 2 || constraints[0].mode != kTqPlacementExactAuthorized ||
        constraints[1].mode != kTqPlacementFixedAngle) {
        record.errors.push_back(L"make-room did not build independent pose and side-angle constraints");
        oFinishLayoutTestResult(record);
        return record;
    }
    const TqLayoutResult solved = gSolveLayoutConstrained(molds, {1, 1}, arm, constraints, options);
    const TqFootprintRect* target = gFirstRectOf(solved.upperPlacedRects, 0);
    const TqFootprintRect* moved = gFirstRectOf(solved.upperPlacedRects, 1);
    // The null tests come first because the later terms dereference both pointers. The neighbour
    // may go anywhere as long as at least one of its coordinates has changed.
    if (!solved.feasible || target == nullptr || moved == nullptr || target->angleMilliDeg != 45000 ||
        target->xUm != 0 || target->yUm != 0 || moved->angleMilliDeg != 0 ||
        (moved->xUm == neighbour.xUm && moved->yUm == neighbour.yUm)) {
        record.errors.push_back(L"make-room did not keep the target pose and neighbor angle while moving the neighbor");
    }
    oFinishLayoutTestResult(record);
    return record;
}

}  // namespace zarncli
