#include "layout/edit/user_edit_prepare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "layout/edit/user_edit_authority_context.h"
#include "layout/edit/user_edit_build.h"
#include "layout/edit/user_edit_forms.h"
#include "support/arm_fixtures.h"
#include "support/layout_fixtures.h"
#include "support/user_edit_cases.h"

namespace user_edit_prepare_test {
namespace {

using namespace zarncli;
using Error = TqUserEditTransactionError;

// Three box molds on a straight arm: "a" on the upper spider, "b" turned on the lower one, "c"
// off the arm. Their factory indexes are not contiguous, so an end placement that used the
// edit's own numbering would show.
struct TqPrepareCase {
    std::vector<TqMold> molds{zarntest::gNativeBoxMold(400, 300, 200), zarntest::gNativeBoxMold(400, 300, 200),
                              zarntest::gNativeBoxMold(500, 500, 200)};
    std::vector<std::int32_t> factoryIndexes{4, 7, 2};
    TqArmSpec arm = zarntest::gStraightArm(2000.0, 3000.0);
    TqLayoutRuleProfile rules = zarntest::gClearanceRules();
    std::vector<TqUserEditInstanceBinding> bindings{{"a", "m1", "", 1}, {"b", "m1", "", 2}, {"c", "m2", "p-7", 1}};

    TqLayoutResult layout = gSolvedLayout();

    static TqLayoutResult gSolvedLayout() {
        TqLayoutResult layout;
        layout.requestedCount = 3;
        layout.placedCount = 2;
        layout.upperPlacedRects = {zarntest::gRectAt(0, -500, 0, 400, 300)};
        layout.lowerPlacedRects = {zarntest::gRectAt(1, 500, 100, 300, 400, 90000)};
        layout.placedRects = {layout.upperPlacedRects[0], layout.lowerPlacedRects[0]};
        layout.unplacedRectIndexes = {2};
        layout.clearanceMetrics.solveClearance = 20000;
        return layout;
    }

    TqUserEditDocument gDocument(const std::vector<TqUserEditUnplacedReason>& reasons = {}) const {
        TqUserEditBuildInput input;
        input.documentId = "doc-1";
        input.qSingleSpider = arm.qSingleSpider();
        input.runtimeBindings = bindings;
        input.unplacedReasons = reasons;
        const TqUserEditBuildResult built = gBuildTqUserEditDocument(input, layout, molds, arm, rules);
        if (built.error != TqUserEditBuildError::None) {
            ADD_FAILURE() << "fixture document refused: " << gTqUserEditBuildErrorKey(built.error);
        }
        return built.document;
    }

    TqUserEditTransactionInput gInput() const {
        TqUserEditTransactionInput input;
        input.targetMolds = molds;
        input.targetFactoryIndexes = factoryIndexes;
        input.arm = arm;
        input.rules = rules;
        input.runtimeBindings = bindings;
        input.baseDocument = gDocument();
        return input;
    }
};

// The three fingerprints worked out again, as a client that edits a document consistently
// would do.
void oRefingerprint(TqUserEditDocument& document) {
    document.geometryAuthorityFingerprint = gTqUserEditAuthorityFingerprint(document);
    document.authorityContextFingerprint = gTqUserEditAuthorityContextFingerprint(document);
    document.documentFingerprint = gTqUserEditDocumentFingerprint(document);
}

TqUserEditInstance& gInstance(TqUserEditDocument& document, const std::string& id) {
    for (TqUserEditInstance& instance : document.instances) {
        if (instance.editInstanceId == id) return instance;
    }
    throw std::logic_error("no instance " + id);
}

TEST(UserEditPrepare, RefusalsComeInTheirOrder) {
    struct TqCase {
        const char* name;
        std::function<void(TqUserEditTransactionInput&)> change;
        Error error;
        std::int32_t targetIndex;
        TqUserEditBuildError buildError = TqUserEditBuildError::None;
    };
    const std::vector<TqCase> cases{
        {"a binding more than molds, everything else wrong too",
         [](auto& in) {
             in.runtimeBindings.push_back({"d", "m3", "", 1});
             in.targetFactoryIndexes = {-1};
             in.baseDocument.documentFingerprint.clear();
         },
         Error::TargetMoldCountMismatch, -1},
        {"a factory index short", [](auto& in) { in.targetFactoryIndexes.pop_back(); },
         Error::TargetFactoryIndexCountMismatch, -1},
        {"a negative index before a repeat",
         [](auto& in) {
             in.targetFactoryIndexes = {-1, 5, 5};
         },
         Error::InvalidTargetFactoryIndex, 0},
        {"a repeat at its later position",
         [](auto& in) {
             in.targetFactoryIndexes = {4, 7, 4};
         },
         Error::DuplicateTargetFactoryIndex, 2},
        {"a stored fingerprint altered", [](auto& in) { in.baseDocument.documentFingerprint.back() ^= 1; },
         Error::BaseDocumentInvalid, -1},
        {"no stored fingerprint", [](auto& in) { in.baseDocument.documentFingerprint.clear(); },
         Error::BaseDocumentInvalid, -1},
        {"a pose edited without new fingerprints", [](auto& in) { gInstance(in.baseDocument, "a").pose->xUm += 1000; },
         Error::BaseDocumentInvalid, -1},
        {"a binding naming another physical copy", [](auto& in) { in.runtimeBindings[2].moldInstanceId = "p-8"; },
         Error::BaseDocumentStale, 2},
        {"a stored pose out of range",
         [](auto& in) {
             gInstance(in.baseDocument, "a").pose->xUm = 100000001;
             oRefingerprint(in.baseDocument);
         },
         Error::BaseDocumentStale, 0},
        {"the single side on a straight arm",
         [](auto& in) {
             gInstance(in.baseDocument, "b").pose->side = TqUserEditSide::Single;
             oRefingerprint(in.baseDocument);
         },
         Error::BaseDocumentStale, 1},
        {"an instance dropped with new fingerprints",
         [](auto& in) {
             in.baseDocument.instances.pop_back();
             oRefingerprint(in.baseDocument);
         },
         Error::BaseDocumentInvalid, -1},
        {"a changed case weight", [](auto& in) { in.targetMolds[2].weightKg = 11; }, Error::BaseDocumentStale, -1},
        {"a weight the builder refuses", [](auto& in) { in.targetMolds[0].weightKg = 0; }, Error::DocumentRebuildFailed,
         -1, TqUserEditBuildError::InvalidMoldWeight},
    };
    const TqPrepareCase fixture;
    for (const TqCase& row : cases) {
        TqUserEditTransactionInput input = fixture.gInput();
        row.change(input);
        const TqUserEditPreparedBase prepared = gPrepareTqUserEditBase(input);
        EXPECT_EQ(gTqUserEditTransactionErrorKey(prepared.transactionError), gTqUserEditTransactionErrorKey(row.error))
            << row.name;
        EXPECT_EQ(prepared.targetIndex, row.targetIndex) << row.name;
        EXPECT_EQ(gTqUserEditBuildErrorKey(prepared.buildError), gTqUserEditBuildErrorKey(row.buildError)) << row.name;
    }
}

TEST(UserEditPrepare, AStagedMoldWithoutGeometryAuthorityStopsTheRebuild) {
    TqPrepareCase fixture;
    fixture.molds[2] = zarntest::gMissingAssetMold();
    const TqUserEditPreparedBase prepared = gPrepareTqUserEditBase(fixture.gInput());
    EXPECT_EQ(prepared.transactionError, Error::RequestedAuthorityMissing);
    EXPECT_EQ(prepared.buildError, TqUserEditBuildError::None);
}

// The solver rounds the sphere of an offset arm to the nearest micrometre and the document's
// form to the micrometre below; with an odd vertical diameter the two differ by one, and the
// projection must still rebuild to the stored document.
TEST(UserEditPrepare, AnOffsetArmWithAnOddEnvelopePrepares) {
    TqPrepareCase fixture;
    fixture.arm = zarntest::gOddEnvelopeOffsetArm().gWithOffsetArmRiser(470000);
    fixture.layout.offsetArmRiserHeightUm = 470000;
    fixture.layout.upperPlacedRects.push_back(zarntest::gRectAt(1, 500, 100, 300, 400, 90000));
    fixture.layout.lowerPlacedRects.clear();
    fixture.layout.placedRects = fixture.layout.upperPlacedRects;
    TqUserEditTransactionInput input = fixture.gInput();
    const TqUserEditPreparedBase prepared = gPrepareTqUserEditBase(input);
    ASSERT_EQ(gTqUserEditTransactionErrorKey(prepared.transactionError), "none");
    EXPECT_EQ(prepared.layoutProjection.sphereRadiusUm, 1575001);
    EXPECT_EQ(prepared.document.layoutContext.sphereRadiusUm, 1575000);
    EXPECT_EQ(prepared.layoutProjection.offsetArmRiserHeightUm, 470000);
    EXPECT_EQ(prepared.layoutProjection.upperPlacedCount, 2);

    // A side of a straight arm has no place on the one spider.
    gInstance(input.baseDocument, "b").pose->side = TqUserEditSide::Lower;
    oRefingerprint(input.baseDocument);
    const TqUserEditPreparedBase refused = gPrepareTqUserEditBase(input);
    EXPECT_EQ(refused.transactionError, Error::BaseDocumentStale);
    EXPECT_EQ(refused.targetIndex, 1);
}

TEST(UserEditPrepare, ThePreparedBaseProjectsInBindingOrderWithFactoryIndexes) {
    const TqPrepareCase fixture;
    const TqUserEditTransactionInput input = fixture.gInput();
    const TqUserEditPreparedBase prepared = gPrepareTqUserEditBase(input);
    ASSERT_EQ(prepared.transactionError, Error::None);
    EXPECT_TRUE(qSameTqUserEditDocument(prepared.document, input.baseDocument));
    ASSERT_EQ(prepared.instances.size(), 3u);
    EXPECT_EQ(prepared.instances[0].editInstanceId, "a");
    EXPECT_EQ(prepared.instances[2].editInstanceId, "c");

    const TqLayoutResult& layout = prepared.layoutProjection;
    EXPECT_EQ(layout.requestedCount, 3);
    EXPECT_EQ(layout.spiderRadiusUm, 1000000);
    EXPECT_EQ(layout.clearanceMetrics.solveClearance, 20000);
    EXPECT_EQ(layout.placedCount, 2);
    EXPECT_EQ(layout.upperPlacedCount, 1);
    EXPECT_EQ(layout.lowerPlacedCount, 1);
    // Extents come from the mold at the pose's heading, not from the stored layout.
    const TqFootprintRect upper{0, -500000, 0, 400000, 300000, 0, false};
    const TqFootprintRect lower{1, 500000, 100000, 300000, 400000, 90000, false};
    EXPECT_EQ(layout.upperPlacedRects, std::vector<TqFootprintRect>{upper});
    EXPECT_EQ(layout.lowerPlacedRects, std::vector<TqFootprintRect>{lower});
    EXPECT_EQ(layout.placedRects, (std::vector<TqFootprintRect>{upper, lower}));
    EXPECT_EQ(layout.unplacedRectIndexes, std::vector<std::int32_t>{2});
    EXPECT_EQ(layout.endPlacements,
              (std::vector<TqMoldPlacement>{{4, 0, {true, -500000, 0}}, {7, 90000, {false, 500000, 100000}}}));
}

TEST(UserEditPrepare, ASolverBaselinePreparesToItself) {
    const zarntest::TqUserEditCase solved = zarntest::gNativeUserEditCase(3);
    const TqUserEditPreparedBase prepared = gPrepareTqUserEditBase(zarntest::gUserEditTransactionInput(solved));
    ASSERT_EQ(gTqUserEditTransactionErrorKey(prepared.transactionError), "none");
    EXPECT_TRUE(qSameTqUserEditDocument(prepared.document, solved.baseline));
    // The solver's own end state names the same factory molds at the same places, listed in
    // binding order rather than in the order the solver placed them.
    EXPECT_TRUE(std::is_permutation(prepared.layoutProjection.endPlacements.begin(),
                                    prepared.layoutProjection.endPlacements.end(), solved.layout.endPlacements.begin(),
                                    solved.layout.endPlacements.end()));
    EXPECT_TRUE(std::is_permutation(prepared.layoutProjection.placedRects.begin(),
                                    prepared.layoutProjection.placedRects.end(), solved.layout.placedRects.begin(),
                                    solved.layout.placedRects.end()));
}

TEST(UserEditPrepare, RepeatedIdsKeepTheFirstAndMustStillCoverTheBindings) {
    const TqPrepareCase fixture;
    TqUserEditTransactionInput input = fixture.gInput();
    TqUserEditDocument document = input.baseDocument;
    TqUserEditInstance moved = gInstance(document, "a");
    moved.pose->xUm = -400000;
    document.instances.insert(document.instances.begin(), moved);
    const TqUserEditDocumentProjection kept = gProjectTqUserEditDocument(input, document);
    ASSERT_EQ(kept.transactionError, Error::None);
    EXPECT_EQ(kept.layout.upperPlacedRects.at(0).xUm, -400000);

    std::erase_if(document.instances,
                  [](const TqUserEditInstance& instance) { return instance.editInstanceId == "c"; });
    const TqUserEditDocumentProjection short_ = gProjectTqUserEditDocument(input, document);
    EXPECT_EQ(short_.transactionError, Error::BaseDocumentStale);
    EXPECT_EQ(short_.targetIndex, -1);
}

TEST(UserEditPrepare, ARebuildKeepsWhyAMoldIsOffTheArm) {
    const TqPrepareCase fixture;
    TqUserEditTransactionInput input = fixture.gInput();
    input.baseDocument = fixture.gDocument(
        {TqUserEditUnplacedReason::None, TqUserEditUnplacedReason::None, TqUserEditUnplacedReason::QuantityAdded});
    const TqUserEditPreparedBase prepared = gPrepareTqUserEditBase(input);
    ASSERT_EQ(prepared.transactionError, Error::None);

    // What an edit that sets "b" aside does: change the instances, project, rebuild one higher.
    std::vector<TqUserEditInstance> instances = prepared.instances;
    instances[1].state = TqUserEditInstanceState::Staged;
    instances[1].pose.reset();
    instances[1].unplacedReason = TqUserEditUnplacedReason::UserSetAside;
    TqUserEditDocument edited = prepared.document;
    edited.instances = instances;
    const TqUserEditDocumentProjection projection = gProjectTqUserEditDocument(input, edited);
    ASSERT_EQ(projection.transactionError, Error::None);
    EXPECT_EQ(projection.layout.unplacedRectIndexes, (std::vector<std::int32_t>{1, 2}));

    const TqUserEditRebuiltDocument rebuilt =
        gRebuildTqUserEditDocument(input, projection.layout, projection.instances, 1, 1);
    ASSERT_TRUE(rebuilt.qBuilt);
    TqUserEditDocument document = rebuilt.document;
    EXPECT_EQ(gInstance(document, "b").unplacedReason, TqUserEditUnplacedReason::UserSetAside);
    EXPECT_EQ(gInstance(document, "c").unplacedReason, TqUserEditUnplacedReason::QuantityAdded);

    // The edited document is a base of its own: it prepares and rebuilds to itself.
    input.baseDocument = rebuilt.document;
    const TqUserEditPreparedBase next = gPrepareTqUserEditBase(input);
    EXPECT_EQ(next.transactionError, Error::None);
    EXPECT_EQ(next.document.revision, 1);

    // Instances that no longer agree with the projection are no document.
    instances[0].pose->xUm += 1;
    const TqUserEditRebuiltDocument disagreeing = gRebuildTqUserEditDocument(input, projection.layout, instances, 1, 1);
    EXPECT_FALSE(disagreeing.qBuilt);
    EXPECT_EQ(disagreeing.buildError, TqUserEditBuildError::CanonicalizationFailed);
}

}  // namespace
}  // namespace user_edit_prepare_test
