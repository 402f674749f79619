// The document builder and the solver baseline: every refusal in the order the checks run,
// with the binding and layout index each names, over two small cases (a straight arm with two
// spiders, an offset arm with one), and what a built document holds.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "factory/layout_metrics.h"
#include "layout/edit/user_edit_baseline.h"
#include "layout/edit/user_edit_build.h"
#include "layout/entry/layout_solver.h"
#include "support/arm_fixtures.h"
#include "support/layout_fixtures.h"
#include "support/user_edit_cases.h"

namespace zarncli {
namespace user_edit_build_test {
namespace {

using Error = TqUserEditBuildError;

// Both roads over one case: the builder is handed `molds` and `arm`, the baseline derives them
// from `factory` and `request`. The two agree until a case changes one road only.
struct TqBuildCase {
    TqFactory factory;
    TqLayoutRequest request;
    // The baseline road takes only the document id, the bindings, the unplaced reasons and the
    // operation sequence from here. A change to revision or qSingleSpider is seen by the builder
    // alone.
    TqUserEditBuildInput input;
    TqLayoutResult layout;
    TqLayoutRuleProfile rules;
    std::vector<TqMold> molds;
    TqArmSpec arm;
};

// Edit instance ids must differ within a document. Ordinals start at 1 and must differ within one
// mold type, so "box" 1 and "drum" 1 can stand side by side.
TqUserEditInstanceBinding gBinding(const std::string& id, const std::string& type, std::int32_t ordinal) {
    return {id, type, "", ordinal};
}

// Rebuilds the combined list, upper rects before lower ones, and the placed count from the two
// side lists. Call it after changing a side list: otherwise the lists disagree, and the case is
// refused for that mismatch instead of the fault it is meant to show.
void oSyncCombined(TqLayoutResult& layout) {
    layout.placedRects = layout.upperPlacedRects;
    layout.placedRects.insert(layout.placedRects.end(), layout.lowerPlacedRects.begin(), layout.lowerPlacedRects.end());
    layout.placedCount = static_cast<std::int32_t>(layout.placedRects.size());
}

// Factory molds: 0 a 400 x 300 mm box, 1 a round 600 mm drum, 2 a 300 mm box, 3 a mold whose
// geometry asset is not loaded. The request adds 0, 1 and 2, bound as "b", "a" and "ab"; the
// layout has 0 on the upper spider, 1 on the lower one and leaves 2 unplaced.
TqBuildCase gStraightCase() {
    TqBuildCase c;
    TqArmSpec arm;
    // The layout's figures below have to agree with these: half of 2600000 is the spider radius
    // 1300000, half of 3000000 the sphere radius 1500000, and the dead height is the centre gap.
    arm.straightSpiderDiameterUm = 2600000;
    arm.rotationEnvelopeDiameterUm = 3000000;
    arm.centerDeadHeightUm = 400000;
    arm.maxLoadWeightKg = 500;
    // Called once the diameters and the dead height are set, since the spiders carry those
    // figures. The upper one is later expected with diameter 2600000 and height 200000, half the
    // dead height.
    arm.spiders = arm.gDefaultSpiders();
    TqMachine machine;
    machine.arms.push_back({L"A", 0, c.factory.armSpecMaster.oAdd(arm)});
    c.factory.machineManager.oAdd(machine);
    // The order of adding gives the molds their factory indexes. Index 3, the mold without a
    // loaded asset, is requested only by the case that swaps it in.
    for (const TqMold& mold : {zarntest::gNativeBoxMold(400, 300, 250), zarntest::gNativeRoundMold(600, 250),
                               zarntest::gNativeBoxMold(300, 300, 250), zarntest::gMissingAssetMold()}) {
        c.factory.moldManager.oAdd(mold);
    }
    c.request.arm = {0, 0};
    // The position in this list is also the binding index and the index the layout's rects use, so
    // bindings, molds and rects have to keep the same order.
    c.request.addITqMolds = {0, 1, 2};
    c.input.documentId = "doc-1";
    // The ids are out of alphabetical order on purpose: request order is b, a, ab, while a built
    // document lists a, ab, b.
    c.input.runtimeBindings = {gBinding("b", "box", 1), gBinding("a", "drum", 1), gBinding("ab", "box", 2)};
    c.layout.requestedCount = 3;
    c.layout.spiderRadiusUm = 1300000;
    c.layout.sphereRadiusUm = 1500000;
    c.layout.centerGapUm = 400000;
    c.layout.upperPlacedRects = {zarntest::gRectAt(0, 0, 300, 400, 300)};
    c.layout.lowerPlacedRects = {zarntest::gRectAt(1, 0, 0, 600, 600, 0, true)};
    // Completes the partition: each of the indexes 0 to 2 must be either placed or listed here,
    // and only once.
    c.layout.unplacedRectIndexes = {2};
    oSyncCombined(c.layout);
    // Copies of the factory's molds. A case that edits c.molds therefore reaches the builder only,
    // and one that edits the factory or the request reaches the baseline only.
    c.molds = {c.factory.moldManager.molds[0], c.factory.moldManager.molds[1], c.factory.moldManager.molds[2]};
    c.arm = arm;
    return c;
}

// An offset arm whose vertical diameter is an odd number of micrometres, with risers of 150 and
// 470 mm; the solver chose 470 mm and put molds 0 and 1 on the one spider.
TqBuildCase gOffsetCase() {
    TqBuildCase c = gStraightCase();
    // A reference into the factory, so the assignment below replaces the arm the machine already
    // points to and the baseline sees the offset arm.
    TqArmSpec& arm = *c.factory.armSpecMaster.gArmSpec(0);
    arm = zarntest::gOddEnvelopeOffsetArm();
    arm.maxLoadWeightKg = 500;
    // The builder's arm has its riser already chosen, while the factory's arm still offers both. A
    // layout riser of 0 therefore clashes with 470000 on the builder's road, but on the baseline's
    // it simply selects no riser.
    c.arm = arm.gWithOffsetArmRiser(470000);
    c.input.qSingleSpider = true;
    c.layout.spiderRadiusUm = 1000000;
    c.layout.sphereRadiusUm = 0;  // the solver's figure is worked out from the arm then
    c.layout.sphereRadiusUm = gLayoutSphereRadiusUm(c.layout, c.arm);
    c.layout.centerGapUm = 0;
    c.layout.offsetArmRiserHeightUm = 470000;
    c.layout.upperPlacedRects = {zarntest::gRectAt(0, 0, 400, 400, 300),
                                 zarntest::gRectAt(1, 0, -400, 600, 600, 0, true)};
    // A single spider keeps all its rects in the upper list; a rect in the lower one is refused as
    // a wrong topology.
    c.layout.lowerPlacedRects.clear();
    oSyncCombined(c.layout);
    return c;
}

// The baseline has no separate revision argument: the operation sequence serves as both. That is
// why a sequence of -1 is refused as InvalidRevision on that road and as InvalidOperationSequence
// by the builder.
TqUserEditBuildResult gRun(const TqBuildCase& c, bool qBaseline) {
    if (qBaseline) {
        return gBuildTqUserEditSolverBaselineDocument(c.input.documentId, c.input.runtimeBindings, c.layout, c.factory,
                                                      c.request, c.rules, c.input.unplacedReasons,
                                                      c.input.operationSequence);
    }
    return gBuildTqUserEditDocument(c.input, c.layout, c.molds, c.arm, c.rules);
}

constexpr bool kBaseline = true;
constexpr bool kBuilder = false;
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// One change to a fresh case and the answer expected from one road. An index of -1 means that the
// refusal names no binding or no layout index, and Error::None means that the changed case must
// still build.
struct TqRefusalCase {
    const char* name;
    bool qOffset;
    bool qBaseline;
    std::function<void(TqBuildCase&)> change;
    Error error;
    std::int32_t bindingIndex;
    std::int32_t layoutIndex;
};

TEST(UserEditBuild, EachCheckRefusesWithItsIndexesInOrder) {
    // The lambdas that need this mold capture it by value, so each holds its own copy.
    const TqMold unloaded = zarntest::gMissingAssetMold();
    // The first two rows change nothing and must build, which ties every refusal below to the
    // change in its own row. Some changes would break several checks, so the place of a check in
    // the sequence decides which error is expected.
    const TqRefusalCase cases[] = {
        {"the straight case builds", false, kBaseline, [](TqBuildCase&) {}, Error::None, -1, -1},
        {"the offset case builds", true, kBaseline, [](TqBuildCase&) {}, Error::None, -1, -1},
        {"empty document id before everything else",
         false,
         kBuilder,
         [](TqBuildCase& c) {
             // Three faults at once: only the first check to fail is reported, so the id has to be
             // looked at before the revision and the count.
             c.input.documentId.clear();
             c.input.revision = -1;
             c.layout.requestedCount = 9;
         },
         Error::InvalidDocumentId,
         -1,
         -1},
        {"negative revision", false, kBaseline, [](TqBuildCase& c) { c.input.operationSequence = -1; },
         Error::InvalidRevision, -1, -1},
        {"negative operation sequence", false, kBuilder, [](TqBuildCase& c) { c.input.operationSequence = -1; },
         Error::InvalidOperationSequence, -1, -1},
        {"requested count 4 for 3 bindings", false, kBuilder, [](TqBuildCase& c) { c.layout.requestedCount = 4; },
         Error::BindingCountMismatch, -1, -1},
        {"two molds for three bindings", false, kBuilder, [](TqBuildCase& c) { c.molds.pop_back(); },
         Error::MoldCountMismatch, -1, -1},
        {"machine 3 of one", false, kBaseline, [](TqBuildCase& c) { c.request.arm.iTqMachine = 3; },
         Error::InvalidArmReference, -1, -1},
        {"arm -1", false, kBaseline, [](TqBuildCase& c) { c.request.arm.iArm = -1; }, Error::InvalidArmReference,
         -1, -1},
        {"a mold one past the factory's last", false, kBaseline, [](TqBuildCase& c) { c.request.addITqMolds[1] = 4; },
         Error::InvalidRequestedMoldReference, 1, 1},
        {"a removed begin mold and a repeated add",
         false,
         kBaseline,
         [](TqBuildCase& c) {
             // Removing mold 0 drops both of its begin entries, which leaves 2. The added 1 and 2
             // make the list 2, 1, 2, and the repeat is found at position 2. Had just one entry
             // gone, the repeat would stand at position 3.
             c.request.begin = {{0, 0, {}}, {2, 0, {}}, {0, 0, {}}};
             c.request.removeITqMolds = {0};
             c.request.addITqMolds = {1, 2};
         },
         Error::DuplicateRequestedMoldReference, 2, 2},
        {"riser 200000 is not one of the arm's", true, kBaseline,
         [](TqBuildCase& c) { c.layout.offsetArmRiserHeightUm = 200000; }, Error::BaselineRiserNotLicensed, -1, -1},
        {"riser 0 selects none", true, kBaseline, [](TqBuildCase& c) { c.layout.offsetArmRiserHeightUm = 0; },
         Error::None, -1, -1},
        {"an unloaded asset needs an authority even unplaced", false, kBaseline,
         [](TqBuildCase& c) { c.request.addITqMolds[2] = 3; }, Error::RequestedAuthorityMissing, 2, 2},
        {"a short override list", false, kBuilder,
         [](TqBuildCase& c) { c.input.unplacedReasons = {TqUserEditUnplacedReason::None}; },
         Error::InvalidUnplacedReasonOverride, -1, -1},
        {"arm maximum load not a number", false, kBuilder, [](TqBuildCase& c) { c.arm.maxLoadWeightKg = kNan; },
         Error::NonFiniteArmMaximumLoad, -1, -1},
        {"negative arm maximum load", false, kBuilder, [](TqBuildCase& c) { c.arm.maxLoadWeightKg = -1; },
         Error::InvalidArmMaximumLoad, -1, -1},
        {"arm maximum load 0 means no cap", false, kBuilder, [](TqBuildCase& c) { c.arm.maxLoadWeightKg = 0; },
         Error::None, -1, -1},
        {"single spider claimed for a straight arm", false, kBuilder,
         [](TqBuildCase& c) { c.input.qSingleSpider = true; }, Error::InvalidSpiderTopology, -1, -1},
        {"radius a micrometre off", false, kBuilder, [](TqBuildCase& c) { c.layout.spiderRadiusUm += 1; },
         Error::LayoutArmGeometryMismatch, -1, -1},
        {"negative centre gap", false, kBuilder, [](TqBuildCase& c) { c.layout.centerGapUm = -1; },
         Error::LayoutArmGeometryMismatch, -1, -1},
        {"unstated radii pass",
         true,
         kBuilder,
         [](TqBuildCase& c) { c.layout.spiderRadiusUm = c.layout.sphereRadiusUm = c.layout.centerGapUm = 0; },
         Error::None, -1, -1},
        {"an unstated riser does not pass", true, kBuilder, [](TqBuildCase& c) { c.layout.offsetArmRiserHeightUm = 0; },
         Error::ActiveRiserMismatch, -1, -1},
        {"a riser on a straight arm", false, kBaseline, [](TqBuildCase& c) { c.layout.offsetArmRiserHeightUm = 5; },
         Error::ActiveRiserMismatch, -1, -1},
        {"combined list lower first",
         false,
         kBuilder,
         [](TqBuildCase& c) { std::swap(c.layout.placedRects[0], c.layout.placedRects[1]); },
         Error::PlacedRectRepresentationsMismatch, -1, 0},
        {"combined list one short", false, kBuilder, [](TqBuildCase& c) { c.layout.placedRects.pop_back(); },
         Error::PlacedRectRepresentationsMismatch, -1, 1},
        {"empty combined list beside the side lists", false, kBuilder,
         [](TqBuildCase& c) { c.layout.placedRects.clear(); }, Error::None, -1, -1},
        {"empty edit instance id", false, kBuilder, [](TqBuildCase& c) { c.input.runtimeBindings[1].editInstanceId = ""; },
         Error::EmptyEditInstanceId, 1, -1},
        {"repeated edit instance id", false, kBuilder,
         [](TqBuildCase& c) { c.input.runtimeBindings[1].editInstanceId = "b"; }, Error::DuplicateEditInstanceId, 1,
         -1},
        {"empty mold type", false, kBuilder, [](TqBuildCase& c) { c.input.runtimeBindings[2].moldTypeId = ""; },
         Error::EmptyMoldTypeId, 2, -1},
        {"ordinal 0", false, kBuilder, [](TqBuildCase& c) { c.input.runtimeBindings[0].requestOrdinal = 0; },
         Error::InvalidRequestOrdinal, 0, -1},
        {"mold type with ordinals 1 and 1", false, kBuilder,
         [](TqBuildCase& c) { c.input.runtimeBindings[2].requestOrdinal = 1; }, Error::DuplicateMoldTypeOrdinal, 2,
         -1},
        {"repeated physical copy",
         false,
         kBuilder,
         [](TqBuildCase& c) { c.input.runtimeBindings[0].moldInstanceId = c.input.runtimeBindings[2].moldInstanceId = "p"; },
         Error::DuplicatePhysicalInstanceId, 2, -1},
        {"mold weight not a number", false, kBuilder, [](TqBuildCase& c) { c.molds[1].weightKg = kNan; },
         Error::NonFiniteMoldWeight, 1, -1},
        {"mold weight 0", false, kBuilder, [](TqBuildCase& c) { c.molds[2].weightKg = 0; }, Error::InvalidMoldWeight,
         2, -1},
        {"a rect of mold index 5", false, kBuilder, [](TqBuildCase& c) {
             // The side list is changed and then synced, so that the comparison of the lists
             // passes and the index check is reached. The index reported is the bad value 5
             // itself, and no binding is named because none belongs to it.
             c.layout.upperPlacedRects[0].moldIndex = 5;
             oSyncCombined(c.layout);
         },
         Error::InvalidLayoutIndex, -1, 5},
        {"one mold on both spiders",
         false,
         kBuilder,
         [](TqBuildCase& c) {
             // Mold 0 already lies on the upper spider, so its second appearance on the lower one
             // is the duplicate.
             c.layout.lowerPlacedRects[0].moldIndex = 0;
             oSyncCombined(c.layout);
         },
         Error::DuplicateLayoutIndex, -1, 0},
        {"an unloaded asset cannot be placed",
         false,
         kBuilder,
         [unloaded](TqBuildCase& c) { c.molds[0] = unloaded; },
         Error::CandidateAuthorityMissing, 0, 0},
        {"an unloaded asset may stay unplaced", false, kBuilder, [unloaded](TqBuildCase& c) { c.molds[2] = unloaded; },
         Error::None, -1, -1},
        {"a heading a catalogue-only mold does not have",
         false,
         kBuilder,
         [](TqBuildCase& c) {
             c.molds[1].heightUm = 0;  // no analytic shape backs a manual angle then
             // The drum is mold 1 and lies on the lower spider, so both the binding and the layout
             // index come out as 1.
             c.layout.lowerPlacedRects[0].angleMilliDeg = 45000;
             oSyncCombined(c.layout);
         },
         Error::CandidateHeadingNotLicensed, 1, 1},
        {"a lower rect on a single spider",
         true,
         kBuilder,
         [](TqBuildCase& c) {
             // The rect is copied to the lower list before it is popped from the upper one; the
             // other way round, upperPlacedRects[1] would no longer exist. The sync keeps the
             // combined list in step, so the topology is the only fault left.
             c.layout.lowerPlacedRects = {c.layout.upperPlacedRects[1]};
             c.layout.upperPlacedRects.pop_back();
             oSyncCombined(c.layout);
         },
         Error::InvalidSpiderTopology, -1, -1},
        {"placed count 3 for two rects", false, kBuilder, [](TqBuildCase& c) { c.layout.placedCount = 3; },
         Error::PlacedCountMismatch, -1, -1},
        {"unplaced index 7", false, kBuilder, [](TqBuildCase& c) { c.layout.unplacedRectIndexes = {7}; },
         Error::InvalidLayoutIndex, -1, 7},
        {"a placed index listed unplaced", false, kBuilder, [](TqBuildCase& c) { c.layout.unplacedRectIndexes = {2, 1}; },
         Error::DuplicateLayoutIndex, -1, 1},
        {"an unplaced index listed twice", false, kBuilder,
         [](TqBuildCase& c) { c.layout.unplacedRectIndexes = {2, 2}; }, Error::DuplicateLayoutIndex, -1, 2},
        {"a binding neither placed nor unplaced", false, kBuilder, [](TqBuildCase& c) { c.layout.unplacedRectIndexes.clear(); },
         Error::IncompleteLayoutPartition, 2, 2},
        {"a reason for a placed instance",
         false,
         kBuilder,
         [](TqBuildCase& c) {
             // Instance 0 lies on the upper spider, so a reason for it contradicts the layout.
             // Instance 2 is unplaced and its reason is fine, which leaves index 0 as the one to
             // report.
             c.input.unplacedReasons = {TqUserEditUnplacedReason::SolverUnplaced, TqUserEditUnplacedReason::None,
                                        TqUserEditUnplacedReason::UserSetAside};
         },
         Error::InvalidUnplacedReasonOverride, 0, 0},
        {"no reason for an unplaced instance",
         false,
         kBuilder,
         [](TqBuildCase& c) {
             // Once an override list is given, it has to name a reason for every unplaced
             // instance. None for instance 2 is refused and not filled in with a default.
             c.input.unplacedReasons = {TqUserEditUnplacedReason::None, TqUserEditUnplacedReason::None,
                                        TqUserEditUnplacedReason::None};
         },
         Error::InvalidUnplacedReasonOverride, 2, 2},
        {"reason 4",
         false,
         kBuilder,
         [](TqBuildCase& c) {
             // The cast makes a value outside the accepted reasons. It is given to the unplaced
             // instance 2, where some reason is required, so the refusal is about the value and
             // not about having a reason at all.
             c.input.unplacedReasons = {TqUserEditUnplacedReason::None, TqUserEditUnplacedReason::None,
                                        static_cast<TqUserEditUnplacedReason>(4)};
         },
         Error::InvalidUnplacedReasonOverride, 2, 2},
        {"a solve clearance outside the rules", false, kBaseline,
         [](TqBuildCase& c) { c.layout.clearanceMetrics.solveClearance = 5000; }, Error::CanonicalizationFailed, -1,
         -1},
    };
    for (const TqRefusalCase& refusal : cases) {
        // Every row starts from a newly built case, so no change carries over to the next one.
        TqBuildCase c = refusal.qOffset ? gOffsetCase() : gStraightCase();
        refusal.change(c);
        const TqUserEditBuildResult result = gRun(c, refusal.qBaseline);
        // Comparing the keys and not the enum values makes a failure print readable names.
        EXPECT_EQ(gTqUserEditBuildErrorKey(result.error), gTqUserEditBuildErrorKey(refusal.error)) << refusal.name;
        EXPECT_EQ(result.bindingIndex, refusal.bindingIndex) << refusal.name;
        EXPECT_EQ(result.layoutIndex, refusal.layoutIndex) << refusal.name;
        if (refusal.error == Error::None) {
            EXPECT_FALSE(result.document.documentFingerprint.empty()) << refusal.name;
        } else {
            // A refusal must hand back a default document, with nothing left in it from the steps
            // that had already passed.
            EXPECT_EQ(result.document, TqUserEditDocument{}) << refusal.name;
        }
    }
}

TEST(UserEditBuild, DocumentHoldsSortedInstancesComputedFiguresAndOverrides) {
    TqBuildCase c = gStraightCase();
    // Zero counts as unstated for these three, so the figures expected at the end, 1300000,
    // 1500000 and 400000, must have been worked out from the arm.
    c.layout.spiderRadiusUm = c.layout.sphereRadiusUm = c.layout.centerGapUm = 0;
    // Only instance 2 is unplaced, so it alone has a reason. The one given here must reach the
    // document in place of the solver's.
    c.input.unplacedReasons = {TqUserEditUnplacedReason::None, TqUserEditUnplacedReason::None,
                               TqUserEditUnplacedReason::UserSetAside};
    c.input.operationSequence = 7;
    const TqUserEditBuildResult result =
        gBuildTqUserEditSolverBaselineDocument(c.input.documentId, c.input.runtimeBindings, c.layout, c.factory,
                                               c.request, c.rules, c.input.unplacedReasons, 7);
    ASSERT_EQ(result.error, Error::None);
    const TqUserEditDocument& document = result.document;
    // The single sequence number 7 passed to the baseline ends up in both fields.
    EXPECT_EQ(document.revision, 7);
    EXPECT_EQ(document.operationSequence, 7);
    ASSERT_EQ(document.instances.size(), 3u);
    ASSERT_EQ(document.authorityContext.requestedMolds.size(), 3u);
    // The ids in string order, where "ab" sorts after "a" and before "b". Instances and requested
    // molds are sorted alike, so the same position in both lists means the same instance.
    const char* order[] = {"a", "ab", "b"};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(document.instances[k].editInstanceId, order[k]);
        EXPECT_EQ(document.authorityContext.requestedMolds[k].editInstanceId, order[k]);
    }
    const TqUserEditInstance& drum = document.instances[0];
    EXPECT_EQ(drum.geometryAuthority, (TqUserEditGeometryAuthority{"native", "circle", "zarn.native-catalogue-shape.v1",
                                                                   "zarn.geometry.oracle.v2"}));
    // The drum is factory mold 1, second in the request but first after sorting. Its pose is the
    // centre of the lower spider at angle 0.
    EXPECT_EQ(drum.pose, (TqUserEditPose{TqUserEditSide::Lower, 0, 0, 0}));
    EXPECT_EQ(drum.unplacedReason, TqUserEditUnplacedReason::None);
    EXPECT_EQ(document.instances[1].state, TqUserEditInstanceState::Staged);
    EXPECT_EQ(document.instances[1].unplacedReason, TqUserEditUnplacedReason::UserSetAside);
    // Instance "b" is the upper box: the 300 mm given to the fixture appears as 300000 µm.
    EXPECT_EQ(document.instances[2].pose, (TqUserEditPose{TqUserEditSide::Upper, 0, 300000, 0}));
    const TqUserEditLayoutContext expected{1300000, 1500000, 400000, 0, 0};
    EXPECT_EQ(document.layoutContext, expected);
    ASSERT_EQ(document.authorityContext.arm.spiders.size(), 2u);
    EXPECT_EQ(document.authorityContext.arm.spiders[0], (TqUserEditSpider{TqUserEditSide::Upper, 2600000, 200000}));
}

// The solver rounds an offset arm's sphere to the nearest micrometre, the document's form to
// the micrometre below: an odd vertical diameter must not make every document unbuildable.
TEST(UserEditBuild, BaselineOfARealSolveOnAnOddOffsetEnvelopeBuilds) {
    TqBuildCase c = gOffsetCase();
    TqLayoutSolver solver(c.factory);
    // The solver's own answer replaces the hand-written layout, so its rounding is tested as it
    // really comes out. The request and the bindings are still those of the case.
    const TqLayoutResult solved = solver.gSolve(c.request);
    ASSERT_EQ(solved.requestedCount, 3);
    // A vertical diameter of 3150001 µm has the half 1575000.5: the solver rounds it to 1575001,
    // the document expected below holds 1575000. The check that the layout fits the arm has to
    // accept that one micrometre.
    EXPECT_EQ(solved.sphereRadiusUm, 1575001);
    const TqUserEditBuildResult result = gBuildTqUserEditSolverBaselineDocument(
        "doc-1", c.input.runtimeBindings, solved, c.factory, c.request, c.rules, {}, 0);
    ASSERT_EQ(gTqUserEditBuildErrorKey(result.error), "none");
    EXPECT_EQ(result.document.layoutContext.sphereRadiusUm, 1575000);
    // The expected riser is read from the solver's answer, so the test holds whichever riser it
    // picks. The layout context and the selected riser of the arm must agree on it.
    EXPECT_EQ(result.document.layoutContext.offsetArmRiserHeightUm, solved.offsetArmRiserHeightUm);
    EXPECT_EQ(result.document.authorityContext.arm.selectedRiserHeightUm, solved.offsetArmRiserHeightUm);
}

// The factory's arm offers 150 and 470 mm, and only the layout tells which one was used. The
// baseline has to read it there and store it as the arm's selected riser.
TEST(UserEditBuild, SolverChosenRiserIsSelected) {
    const TqBuildCase c = gOffsetCase();
    const TqUserEditBuildResult result = gRun(c, kBaseline);
    ASSERT_EQ(result.error, Error::None);
    EXPECT_EQ(result.document.authorityContext.arm.selectedRiserHeightUm, 470000);
    // Instance 0 is the drum "a". It stands in the layout's upper list, but on an arm with one
    // spider the document gives its side as Single. The pose can be read through the pointer
    // because the drum is placed.
    EXPECT_EQ(result.document.instances[0].pose->side, TqUserEditSide::Single);
}

// The road of layout.editAssess without the service: what the solver answers builds.
TEST(UserEditBuild, BaselinesOfRealSolvesBuild) {
    // Both a small and a larger request have to build, without a layout adjusted by hand.
    for (const int moldCount : {3, 16}) {
        const zarntest::TqUserEditCase c = zarntest::gNativeUserEditCase(moldCount);
        // Each requested mold has an instance in the document, whether the solver placed it or
        // not.
        EXPECT_EQ(c.baseline.instances.size(), static_cast<std::size_t>(moldCount));
        // The clearance the solver used is carried into the document unchanged.
        EXPECT_EQ(c.baseline.layoutContext.solveClearanceUm, c.layout.clearanceMetrics.solveClearance);
    }
}

}  // namespace
}  // namespace user_edit_build_test
}  // namespace zarncli
