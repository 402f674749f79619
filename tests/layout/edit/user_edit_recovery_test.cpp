#include "layout/edit/user_edit_recovery.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "layout/edit/user_edit_authority_context.h"
#include "layout/edit/user_edit_forms.h"
#include "layout/edit/user_edit_prepare.h"
#include "support/user_edit_cases.h"

namespace user_edit_recovery_test {
namespace {

using namespace zarncli;
using Error = TqUserEditRecoveryError;

const zarntest::TqUserEditCase& gCase() {
    static const zarntest::TqUserEditCase c = zarntest::gNativeUserEditCase(3);
    return c;
}

TqUserEditRecoveryInput gInput() {
    const zarntest::TqUserEditCase& c = gCase();
    TqUserEditRecoveryInput input;
    input.targetMolds = c.targetMolds;
    input.targetFactoryIndexes = c.targetFactoryIndexes;
    input.arm = c.arm;
    input.rules = c.rules;
    input.runtimeBindings = c.bindings;
    input.baselineDocument = c.baseline;
    input.document = c.baseline;
    return input;
}

// The fingerprints worked out again, as a client that edits a document consistently would do.
void oRefingerprint(TqUserEditDocument& document) {
    document.geometryAuthorityFingerprint = gTqUserEditAuthorityFingerprint(document);
    document.authorityContextFingerprint = gTqUserEditAuthorityContextFingerprint(document);
    document.documentFingerprint = gTqUserEditDocumentFingerprint(document);
}

// What an applied edit leaves: the revision and the operation sequence raised together.
void oApplied(TqUserEditDocument& document, std::int32_t revision) {
    document.revision = revision;
    document.operationSequence = revision;
    oRefingerprint(document);
}

// The second instance stacked on the first: a strictly Invalid layout.
void oStack(TqUserEditDocument& document) { document.instances[1].pose = document.instances[0].pose; }

TEST(UserEditRecovery, TheBaselineAsItsOwnCurrentDocumentIsRecoveredUnchanged) {
    const TqUserEditRecoveryResult result = gTqUserEditRecoverCurrentDocument(gInput());
    EXPECT_EQ(gTqUserEditRecoveryErrorKey(result.recoveryError), "none");
    EXPECT_EQ(result.targetIndex, -1);
    EXPECT_TRUE(qSameTqUserEditDocument(result.document, gCase().baseline));
    EXPECT_EQ(result.strictAssessment.status, TqUserEditStrictStatus::Valid);
    EXPECT_TRUE(result.layoutProjection.feasible);
    EXPECT_EQ(result.layoutProjection.resultCode, TqLayoutResultCode::Feasible);
    EXPECT_EQ(result.layoutProjection.placedCount, 3);
}

TEST(UserEditRecovery, AnAppliedEditIsRecoveredWithItsOwnVerdict) {
    struct TqCase {
        const char* name;
        std::function<void(TqUserEditDocument&)> edit;
        TqUserEditStrictStatus status;
        TqLayoutResultCode code;
    };
    const std::vector<TqCase> cases{
        {"a mold set aside",
         [](auto& d) {
             d.instances[2].state = TqUserEditInstanceState::Staged;
             d.instances[2].pose.reset();
             d.instances[2].unplacedReason = TqUserEditUnplacedReason::UserSetAside;
         },
         TqUserEditStrictStatus::Valid, TqLayoutResultCode::Partial},
        {"two molds stacked under permitted warnings", oStack, TqUserEditStrictStatus::Invalid,
         TqLayoutResultCode::Infeasible},
    };
    for (const TqCase& row : cases) {
        TqUserEditRecoveryInput input = gInput();
        row.edit(input.document);
        oApplied(input.document, 1);
        const TqUserEditRecoveryResult result = gTqUserEditRecoverCurrentDocument(input);
        EXPECT_EQ(gTqUserEditRecoveryErrorKey(result.recoveryError), "none") << row.name;
        EXPECT_TRUE(qSameTqUserEditDocument(result.document, input.document)) << row.name;
        EXPECT_EQ(result.strictAssessment.status, row.status) << row.name;
        EXPECT_EQ(result.layoutProjection.resultCode, row.code) << row.name;
        EXPECT_FALSE(result.layoutProjection.feasible) << row.name;
    }
}

TEST(UserEditRecovery, RefusalsComeInTheirOrder) {
    struct TqCase {
        const char* name;
        std::function<void(TqUserEditRecoveryInput&)> change;
        Error error;
        std::int32_t targetIndex = -1;
        TqUserEditBuildError buildError = TqUserEditBuildError::None;
    };
    const std::vector<TqCase> cases{
        {"a baseline at revision 1, the bindings short as well",
         [](auto& in) {
             in.baselineDocument.revision = 1;
             in.baselineDocument.operationSequence = 1;
             in.runtimeBindings.pop_back();
         },
         Error::BaselineDocumentInvalid},
        {"a binding short", [](auto& in) { in.runtimeBindings.pop_back(); }, Error::TargetMoldCountMismatch},
        {"a repeated factory index", [](auto& in) { in.targetFactoryIndexes[1] = in.targetFactoryIndexes[0]; },
         Error::DuplicateTargetFactoryIndex, 1},
        {"a baseline fingerprint altered", [](auto& in) { in.baselineDocument.documentFingerprint.back() ^= 1; },
         Error::BaselineDocumentInvalid},
        {"a changed case weight", [](auto& in) { in.targetMolds[0].weightKg = 11; }, Error::BaselineDocumentStale},
        {"a weight the builder refuses", [](auto& in) { in.targetMolds[0].weightKg = 0; }, Error::DocumentRebuildFailed,
         -1, TqUserEditBuildError::InvalidMoldWeight},
        {"a baseline with two molds stacked",
         [](auto& in) {
             oStack(in.baselineDocument);
             oRefingerprint(in.baselineDocument);
         },
         Error::BaselineStrictAssessmentInvalid},
        {"a current fingerprint altered", [](auto& in) { in.document.documentFingerprint.back() ^= 1; },
         Error::CurrentDocumentInvalid},
        {"a current pose edited without new fingerprints", [](auto& in) { in.document.instances[0].pose->xUm += 1000; },
         Error::CurrentDocumentInvalid},
        {"a current pose off the layout plane",
         [](auto& in) {
             in.document.instances[1].pose->xUm = 100000001;
             oApplied(in.document, 1);
         },
         Error::CurrentDocumentStale, 1},
        {"another document id",
         [](auto& in) {
             in.document.documentId = "doc-2";
             oApplied(in.document, 1);
         },
         Error::CurrentDocumentStale},
        {"another arm behind the current document",
         [](auto& in) {
             in.document.authorityContext.arm.maxLoadWeightKg += 1;
             oApplied(in.document, 1);
         },
         Error::CurrentDocumentStale},
        {"revision 2 at sequence 3",
         [](auto& in) {
             in.document.revision = 2;
             in.document.operationSequence = 3;
             oRefingerprint(in.document);
         },
         Error::CurrentDocumentInvalid},
        {"revision 0 with a pose moved",
         [](auto& in) {
             in.document.instances[0].pose->xUm += 1000;
             oRefingerprint(in.document);
         },
         Error::CurrentDocumentStale},
    };
    for (const TqCase& row : cases) {
        TqUserEditRecoveryInput input = gInput();
        row.change(input);
        const TqUserEditRecoveryResult result = gTqUserEditRecoverCurrentDocument(input);
        EXPECT_EQ(gTqUserEditRecoveryErrorKey(result.recoveryError), gTqUserEditRecoveryErrorKey(row.error))
            << row.name;
        EXPECT_EQ(result.targetIndex, row.targetIndex) << row.name;
        EXPECT_EQ(gTqUserEditBuildErrorKey(result.documentBuildError), gTqUserEditBuildErrorKey(row.buildError))
            << row.name;
        EXPECT_EQ(result.document, TqUserEditDocument{}) << row.name;
        EXPECT_EQ(result.strictAssessment, TqUserEditStrictAssessment{}) << row.name;
    }
}

}  // namespace
}  // namespace user_edit_recovery_test
