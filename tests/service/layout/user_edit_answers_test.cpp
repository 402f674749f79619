// The answer documents of the user-edit methods, written from hand-made records.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "service/layout/user_edit_answers.h"
#include "support/user_edit_fixtures.h"

namespace user_edit_answers_test {
namespace {

using namespace zarncli;

// Builds the baseline that the other tests copy and then bend. It meets every condition of the
// acceptance rule for a rule minimum of up to 5000, and its violation list stays empty, so a test
// that changes one member can put a refusal down to that member. A change to these values shifts
// expected texts and results in several tests.
TqUserEditStrictAssessment gPassingAssessment() {
    TqUserEditStrictAssessment assessment;
    assessment.status = TqUserEditStrictStatus::Valid;
    assessment.complete = true;
    assessment.violationLedgerComplete = true;
    assessment.minimumClearanceLowerBoundCertified = true;
    assessment.minimumClearanceLowerBoundUm = 5000;
    assessment.placedWeightKg = 25;
    assessment.maximumLoadWeightKg = 12.5;
    assessment.assessmentFingerprint = "sha256:ab";
    return assessment;
}

// Sets the mold-to-mold minimum and leaves the other rules at their defaults, so the number passed
// in is the one rule value by which the cases differ.
TqLayoutRuleProfile gRules(std::int64_t minimumUm) {
    TqLayoutRuleProfile rules;
    rules.moldToMoldClearanceMinUm = minimumUm;
    return rules;
}

// The member names of an answer object, in the order they were written.
std::vector<std::string> gKeys(const std::string& objectText) {
    std::vector<std::string> keys;
    // ordered_json keeps the members as they stand in the text. The plain nlohmann::json sorts
    // them by name, which would hide a change in the written order.
    const nlohmann::ordered_json object = nlohmann::ordered_json::parse(objectText);
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

// The whole text is compared, so member order, missing blanks and number format are all pinned
// here. A new member in the writer has to be added to both expected texts.
TEST(UserEditAnswers, StrictAssessmentObject) {
    TqUserEditStrictAssessment assessment = gPassingAssessment();
    assessment.status = TqUserEditStrictStatus::Invalid;
    // Lies below the 32-bit range, which ends at -2147483648, so a writer that narrowed the value
    // on its way would print other digits.
    assessment.minimumClearanceLowerBoundUm = -9000000000;
    assessment.violationCountLowerBound = 3;
    // Each entry covers one edge: a quote inside an id must be escaped, an empty id list is
    // written as [] and not left out, and the value 9 has no key and becomes "unknown" while its
    // evidenceCount of -1 is still written as it is.
    assessment.violations = {{TqUserEditViolationCode::SolidOverlap, {"a", "b\"c"}, 2},
                             {TqUserEditViolationCode::ArmMaximumLoad, {}, 1},
                             {static_cast<TqUserEditViolationCode>(9), {"z"}, -1}};
    EXPECT_EQ(gServeUserEditStrictAssessmentJson(assessment),
              R"({"status":"Invalid","complete":true,"violationLedgerComplete":true,)"
              R"("minimumClearanceLowerBoundCertified":true,"minimumClearanceLowerBoundUm":-9000000000,)"
              R"("violationCountLowerBound":3,"placedWeightKg":25,"maximumLoadWeightKg":12.5,"violations":[)"
              R"({"code":"solid_overlap","editInstanceIds":["a","b\"c"],"evidenceCount":2},)"
              R"({"code":"arm_maximum_load","editInstanceIds":[],"evidenceCount":1},)"
              R"({"code":"unknown","editInstanceIds":["z"],"evidenceCount":-1}],)"
              R"("assessmentFingerprint":"sha256:ab"})");

    // A record nobody has filled in reports Invalid with all its flags false, so it can't be
    // mistaken for a pass. The weight 0.1 shows the 17 significant digits that bring a double back
    // exactly, 0.10000000000000001, while 0, 25 and 12.5 stay short because they need no more
    // digits.
    TqUserEditStrictAssessment empty;
    empty.placedWeightKg = 0.1;
    EXPECT_EQ(gServeUserEditStrictAssessmentJson(empty),
              R"({"status":"Invalid","complete":false,"violationLedgerComplete":false,)"
              R"("minimumClearanceLowerBoundCertified":false,"minimumClearanceLowerBoundUm":0,)"
              R"("violationCountLowerBound":0,"placedWeightKg":0.10000000000000001,"maximumLoadWeightKg":0,)"
              R"("violations":[],"assessmentFingerprint":""})");

    // Just the value 1 yields "Valid". The other values, cast from plain numbers, fall back to
    // "Invalid", so a doubtful status ends on the refusing side.
    for (const int status : {0, 1, 2, 3}) {
        EXPECT_EQ(gServeUserEditStrictStatusKey(static_cast<TqUserEditStrictStatus>(status)),
                  status == 1 ? "Valid" : "Invalid")
            << status;
    }
    // The flags stand in the order allowMoldConflicts, ignoreSpiderEdge, allowEnvelopeOverflow.
    // This pattern can't show a swap of the first and third; the armed set {true, true, false} in
    // the transaction test does that.
    EXPECT_EQ(gServeUserEditPermissionsJson({true, false, true}),
              R"({"allowMoldConflicts":true,"ignoreSpiderEdge":false,"allowEnvelopeOverflow":true})");
}

// Each case starts from the passing assessment and alters either the rule minimum or the
// assessment, so every condition is shown to refuse by itself, without help from another.
TEST(UserEditAnswers, StrictAcceptance) {
    const struct {
        const char* name;
        // The cases that break some other member use 0 here. The bound of 5000 then clears the
        // minimum easily, and the refusal can't come from the clearance comparison.
        std::int64_t ruleMinimumUm;
        // A plain function pointer, so the lambdas in the table must stay without captures; one
        // with a capture would not convert.
        void (*change)(TqUserEditStrictAssessment&);
        bool qAccepted;
    } cases[] = {
        {"bound equal to the rule minimum", 5000, [](TqUserEditStrictAssessment&) {}, true},
        {"bound one micrometre short", 5001, [](TqUserEditStrictAssessment&) {}, false},
        {"bound not certified", 0, [](TqUserEditStrictAssessment& a) { a.minimumClearanceLowerBoundCertified = false; },
         false},
        {"evidence incomplete", 0, [](TqUserEditStrictAssessment& a) { a.complete = false; }, false},
        {"ledger incomplete", 0, [](TqUserEditStrictAssessment& a) { a.violationLedgerComplete = false; }, false},
        {"a violation listed", 0,
         [](TqUserEditStrictAssessment& a) {
             // The violation count is left untouched, so the entry in the list is enough to refuse
             // although the status still says Valid.
             a.violations = {{TqUserEditViolationCode::SpiderBoundary, {"a"}, 1}};
         },
         false},
        {"status Invalid", 0, [](TqUserEditStrictAssessment& a) { a.status = TqUserEditStrictStatus::Invalid; }, false},
        {"a negative minimum counts as 0", -10,
         [](TqUserEditStrictAssessment& a) { a.minimumClearanceLowerBoundUm = -1; }, false},
        {"a zero bound under a negative minimum", -10,
         [](TqUserEditStrictAssessment& a) { a.minimumClearanceLowerBoundUm = 0; }, true},
    };
    for (const auto& test : cases) {
        // Made anew for every case, because the change is written into it and would otherwise
        // carry over to the next one.
        TqUserEditStrictAssessment assessment = gPassingAssessment();
        test.change(assessment);
        // The comparison includes equality: a bound of 5000 passes a minimum of 5000 and fails
        // 5001. A negative minimum is first raised to 0, so with -10 a bound of -1 is refused
        // although it is above -10, while a bound of 0 is accepted.
        EXPECT_EQ(qServeUserEditPreviewAccepted(assessment, gRules(test.ruleMinimumUm)), test.qAccepted) << test.name;
    }
}

TEST(UserEditAnswers, TransactionAnswer) {
    TqUserEditOperation operation;
    operation.kind = TqUserEditOperationKind::SetAsideInstance;
    operation.editInstanceId = "a";
    TqUserEditTransactionResult result;
    // Set to the zero value of the enumeration, so the result does not rest on whatever error code
    // the record starts out with.
    result.transactionError = TqUserEditTransactionError{};
    result.document = zarntest::gGoldenUserEditDocument();
    result.strictAssessment = gPassingAssessment();
    result.proposalFingerprint = "sha256:0f";
    // Differs on purpose from the used permissions of the result, which are all false. If the
    // writer filled both objects from the same source, the expected text below would not match.
    const TqUserEditPermissions armed{true, true, false};

    const std::string preview = gServeUserEditTransactionResultJson(operation, result, gRules(5000), armed, false);
    // rfind with position 0 looks at the start of the text alone: it gives 0 when the answer
    // begins with this prefix and npos otherwise. The prefix stops at the opening brace of the
    // document, whose full text is pinned in the tests of the document writer.
    EXPECT_EQ(preview.rfind(R"({"schema":"zarn.layout.edit-transaction.v1","phase":"Preview","status":"Accepted",)"
                            R"("operation":{"kind":"SetAsideInstance","editInstanceId":"a"},)"
                            R"("editingPermissions":{"allowMoldConflicts":true,"ignoreSpiderEdge":true,)"
                            R"("allowEnvelopeOverflow":false},"usedPermissions":{"allowMoldConflicts":false,)"
                            R"("ignoreSpiderEdge":false,"allowEnvelopeOverflow":false},"document":{)",
                            0),
              0u)
        << preview;
    // Completes the prefix check by fixing which members follow the document and in what order.
    EXPECT_EQ(gKeys(preview), (std::vector<std::string>{"schema", "phase", "status", "operation", "editingPermissions",
                                                        "usedPermissions", "document", "strictAssessment",
                                                        "proposalFingerprint", "layoutProjection"}));
    const nlohmann::json parsed = nlohmann::json::parse(preview);
    // The fingerprint must arrive as it is in the golden document, which ties the embedded
    // document to the one in the result.
    EXPECT_EQ(parsed["document"]["documentFingerprint"], zarntest::kGoldenDocumentFingerprint);
    EXPECT_EQ(parsed["strictAssessment"]["minimumClearanceLowerBoundUm"], 5000);
    EXPECT_EQ(parsed["proposalFingerprint"], "sha256:0f");
    // The projection carries a schema name of its own, separate from that of the answer around it.
    EXPECT_EQ(parsed["layoutProjection"]["schema"], "zarn.layout.result.v3");

    // The status word: permitted warnings first, then the phase, then the acceptance rule.
    const struct {
        // With the bound at 5000, a preview against a minimum of 5001 is "Rejected", yet an apply
        // against the same minimum is "Applied", since the acceptance rule is asked in a preview
        // only. Permitted warnings come before both: they give "AppliedWithWarnings" even in the
        // Preview phase and even where the bound falls short.
        bool qWarningsPermitted;
        bool qApply;
        std::int64_t ruleMinimumUm;
        const char* phase;
        const char* status;
    } words[] = {
        {false, false, 5000, "Preview", "Accepted"},           {false, false, 5001, "Preview", "Rejected"},
        {true, false, 5001, "Preview", "AppliedWithWarnings"}, {false, true, 5001, "Apply", "Applied"},
        {true, true, 5000, "Apply", "AppliedWithWarnings"},
    };
    for (const auto& test : words) {
        TqUserEditTransactionResult worded = result;
        worded.qWarningsPermitted = test.qWarningsPermitted;
        // The armed set has allowMoldConflicts true in every row. Setting the used flag just in
        // the rows with warnings therefore proves that usedPermissions follows the result and not
        // the armed set.
        if (test.qWarningsPermitted) worded.usedPermissions.allowMoldConflicts = true;
        const nlohmann::json answer = nlohmann::json::parse(
            gServeUserEditTransactionResultJson(operation, worded, gRules(test.ruleMinimumUm), armed, test.qApply));
        // Phase and status serve as each other's failure message, to help find the row that
        // failed.
        EXPECT_EQ(answer["phase"], test.phase) << test.status;
        EXPECT_EQ(answer["status"], test.status) << test.phase;
        EXPECT_EQ(answer["usedPermissions"]["allowMoldConflicts"], test.qWarningsPermitted);
    }
}

TEST(UserEditAnswers, RecoveryAndAssessmentAnswers) {
    TqUserEditRecoveryResult recovery;
    recovery.document = zarntest::gGoldenUserEditDocument();
    recovery.strictAssessment = gPassingAssessment();
    const std::string recovered = gServeUserEditRecoveryResultJson(recovery);
    EXPECT_EQ(recovered.rfind(R"({"schema":"zarn.layout.edit-recovery.v1","status":"Validated","document":{)", 0), 0u);
    // A recovery answer has no phase, operation, permissions or proposal fingerprint, unlike the
    // transaction answer, and its status is the word "Validated".
    EXPECT_EQ(gKeys(recovered),
              (std::vector<std::string>{"schema", "status", "document", "strictAssessment", "layoutProjection"}));

    // The golden document stages "b" with a complete authority; emptying one of its four texts
    // makes it unresolved, while a placed instance never counts.
    TqUserEditDocument document = zarntest::gGoldenUserEditDocument();
    const std::string complete = gServeUserEditAssessmentJson(document, TqLayoutResult{});
    EXPECT_EQ(gKeys(complete), (std::vector<std::string>{"schema", "document", "assessment", "layoutProjection"}));
    // The commas at both ends are part of the pattern, so the block must sit between two other
    // members. It states that identity and authority were looked at and that no strict assessment
    // took place, hence "NotAssessed" together with false.
    EXPECT_NE(complete.find(R"(,"assessment":{"scope":"IdentityAndAuthority","status":"Bound",)"
                            R"("authorityCompleteness":"Complete","unresolvedStagedAuthorityCount":0,)"
                            R"("strictStatus":"NotAssessed","completeStrictAssessment":false},)"),
              std::string::npos);
    // Clears the revision of both instances, the placed "a" as well as the staged "b". The
    // expected count is still 1 and not 2, which shows that the state is looked at before the
    // authority texts.
    for (TqUserEditInstance& instance : document.instances) instance.geometryAuthority.revision.clear();
    const nlohmann::json unresolved = nlohmann::json::parse(gServeUserEditAssessmentJson(document, TqLayoutResult{}));
    EXPECT_EQ(unresolved["assessment"]["authorityCompleteness"], "StagedUnresolved");
    EXPECT_EQ(unresolved["assessment"]["unresolvedStagedAuthorityCount"], 1);
}

// The codes are plain numbers cast to the enumerations, so values without a key can be tried too.
// Renumbering an enumeration breaks these rows, even if the names stay the same.
TEST(UserEditAnswers, RefusalParams) {
    const struct {
        const char* method;
        std::int32_t error;
        // -1 stands for no target and leaves targetIndex out. 0 is a real index and must be
        // written, so a test for "not zero" in the writer would lose the first target.
        std::int32_t targetIndex;
        // 0 leaves documentBuildError out. Any other value here is written, and one without a key,
        // such as 33, appears as "unknown" rather than being dropped.
        std::int32_t buildError;
        const char* params;
    } transactions[] = {
        {"layout.editApply", 6, -1, 0, R"({"operation":"layout.editApply","transactionError":"base_document_stale"})"},
        {"layout.editPreview", 29, 0, 0,
         R"({"operation":"layout.editPreview","transactionError":"proposal_fingerprint_mismatch","targetIndex":0})"},
        {"layout.editApply", 27, 2, 27,
         R"({"operation":"layout.editApply","transactionError":"document_rebuild_failed","targetIndex":2,)"
         R"("documentBuildError":"placed_count_mismatch"})"},
        {"layout.editApply", 31, -1, 33,
         R"({"operation":"layout.editApply","transactionError":"unknown","documentBuildError":"unknown"})"},
    };
    for (const auto& test : transactions) {
        TqUserEditTransactionResult result;
        result.transactionError = static_cast<TqUserEditTransactionError>(test.error);
        result.targetIndex = test.targetIndex;
        result.documentBuildError = static_cast<TqUserEditBuildError>(test.buildError);
        EXPECT_EQ(gServeUserEditTransactionErrorParams(test.method, result), test.params);
    }

    // The recovery writer takes no method name and puts "layout.editRecover" itself. Its codes are
    // numbered apart from the transaction codes: document_rebuild_failed is 11 here and 27 there,
    // while the build error 27 means placed_count_mismatch in both tables.
    const struct {
        std::int32_t error;
        std::int32_t targetIndex;
        std::int32_t buildError;
        const char* params;
    } recoveries[] = {
        {11, -1, 27,
         R"({"operation":"layout.editRecover","recoveryError":"document_rebuild_failed",)"
         R"("documentBuildError":"placed_count_mismatch"})"},
        {4, 1, 0,
         R"({"operation":"layout.editRecover","recoveryError":"duplicate_target_factory_index","targetIndex":1})"},
        {12, 0, 0, R"({"operation":"layout.editRecover","recoveryError":"unknown","targetIndex":0})"},
    };
    for (const auto& test : recoveries) {
        TqUserEditRecoveryResult result;
        result.recoveryError = static_cast<TqUserEditRecoveryError>(test.error);
        result.targetIndex = test.targetIndex;
        result.documentBuildError = static_cast<TqUserEditBuildError>(test.buildError);
        EXPECT_EQ(gServeUserEditRecoveryErrorParams(result), test.params);
    }
}

}  // namespace
}  // namespace user_edit_answers_test
