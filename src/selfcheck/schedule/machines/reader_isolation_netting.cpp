// The netting groups of the reader isolation checkpoint: the same netting outcome wherever the
// section stands and whichever reader reads it, then refused netting declarations, two orders
// without a "jobs" member, and a case's netting expectation wherever its "expect" stands.
#include <stdexcept>
#include <string>
#include <vector>

#include "devtools/schedule_cases.h"
#include "devtools/schedule_requests.h"
#include "foundation/json_scanners.h"
#include "scheduler/problem/problem_reader.h"
#include "scheduler/problem/validate_problem.h"
#include "selfcheck/schedule/expect/netting_record_expect.h"
#include "selfcheck/schedule/machines/machine_checkpoint_builders.h"
#include "selfcheck/schedule/machines/netting_outcome_probes.h"
#include "selfcheck/schedule/machines/reader_isolation.h"

namespace zarncli {
namespace {

// One order states orderedQty as 4 and then as 5; taking either value silently would hide the
// contradiction, so the reading must be refused.
constexpr std::string_view kDuplicateMemberTail =
    R"(,"orders":[{"orderId":"SO-1","number":"SO-1","productId":"P-1","orderedQty":4,"orderedQty":5,)"
    R"("dueDate":"2026-06-25"}])";
// The two orders differ in product and quantity and share only the id SO-1, so the id alone must
// be enough for the refusal.
constexpr std::string_view kDuplicateIdTail =
    R"(,"orders":[{"orderId":"SO-1","number":"SO-1","productId":"P-1","orderedQty":4,"dueDate":"2026-06-25"},)"
    R"({"orderId":"SO-1","number":"SO-1","productId":"M9","orderedQty":6,"dueDate":"2026-06-25"}])";
constexpr std::string_view kTwoOrdersTail =
    R"(,"orders":[{"orderId":"SO-1","number":"SO-1","productId":"P-1","orderedQty":4,"dueDate":"2026-06-25"},)"
    R"({"orderId":"SO-2","number":"SO-2","productId":"P-1","orderedQty":6,"dueDate":"2026-06-25"}])";
// The order id is spelled like the problem's molds member, while the product is P-1, so that the
// expectation below can name mold M1.
constexpr std::string_view kMoldsForP1Tail =
    R"(,"orders":[{"orderId":"molds","number":"molds","productId":"P-1","orderedQty":4,"dueDate":"2026-06-25"}])";
// Ends with a comma because it is inserted directly in front of the mold's "paramMatch" key.
constexpr std::string_view kNettingMoldAttribute = R"("attributes":{"netting":{"kind":"enum","value":"n","raw":"n"}},)";
constexpr std::string_view kMoldAttributePoint = R"("paramMatch")";
// Nothing is delivered or in stock, so the whole order becomes the job: 4 = 0 + 0 + 4. The job
// takes the order's id, and no quantity is left for a stock job.
constexpr std::string_view kExpectedExpectation =
    R"({"ok":true,"netting":{"orders":[{"orderId":"molds","productId":"P-1","moldId":"M1","orderedQty":4,)"
    R"("deliveredGoodQty":0,"fromStockQty":0,"jobQty":4,"jobId":"molds"}],"stock":[{"productId":"P-1",)"
    R"("moldId":"M1","usableQty":0,"keptQty":0,"toOrdersQty":0,"leftQty":0,"safetyQty":0,"targetQty":0,)"
    R"("allowanceQty":0,"minToMakeQty":4,"targetToMakeQty":4,"maxToMakeQty":4,"stockJobQty":0,"jobId":""}]}})";

// The checkpoint problem without orders: no netting member, machine ids as the file has them.
std::string gEmptyBaseProblem() { return gMachinesOneAllowedProblem("", "TQ-2", true); }

std::string gTailProblem(std::string_view tail, bool qNettingFirst) {
    return gProblemWithNettingSection(gEmptyBaseProblem(), gObjectFromMemberTail(tail), qNettingFirst);
}

// For each placement the problem reader's outcome is the yardstick for the other readers; the two
// yardsticks are then compared with each other. A failure therefore tells whether a reader or the
// placement made the difference.
void oExpectPlacementOfTail(std::string_view tail, TqCliErrorList& errors) {
    std::wstring firstOutcome;
    std::wstring lastOutcome;
    for (const bool qNettingFirst : {true, false}) {
        const std::string text = gTailProblem(tail, qNettingFirst);
        const std::wstring expected = gNettingOutcomeText(gSchedulerProblemFromJsonText(text));
        oExpectText(L"netting: the wrapped check request agrees with the problem",
                    gNettingOutcomeText(gSchedulerCheckRequestFromJsonText(gWrappedCheckRequestText(text)).problem),
                    expected, errors);
        oExpectText(L"netting: the bare check request agrees with the problem",
                    gNettingOutcomeText(gSchedulerCheckRequestFromJsonText(text).problem), expected, errors);
        // The case reader gets the same text with one more member, put in place of the root's
        // closing brace.
        const std::string caseText = text.substr(0, text.size() - 1) + R"(,"expect":{"ok":true}})";
        oExpectText(L"netting: the case reader agrees with the problem",
                    gNettingOutcomeText(gScheduleCaseFromJsonText(caseText, L"netting placement").problem), expected,
                    errors);
        (qNettingFirst ? firstOutcome : lastOutcome) = expected;
    }
    oExpectText(L"netting: where the section stands changes no answer", firstOutcome, lastOutcome, errors);
    // The comparisons above would also pass if every reader lost the section in the same way, so
    // at least one of the tails' orders must really appear as a job.
    oExpectBool(L"netting: the section derives its order",
                firstOutcome.find(L"SO-1:order") != std::wstring::npos ||
                    firstOutcome.find(L"molds:order") != std::wstring::npos,
                true, errors);
}

// A search for the word netting at any depth would find this attribute as well and could report
// the section as stated twice. Comparing with the unedited problem shows that only the root member
// counts, and the issue codes in the outcome text would give away a false repeat.
void oExpectMoldAttributeNamedNetting(TqCliErrorList& errors) {
    const std::string plain = gMachinesOneAllowedProblem(gNettingOrderText("J1", ""), "TQ-2", true);
    std::string withAttribute = plain;
    const std::size_t at = withAttribute.find(kMoldAttributePoint);
    if (at == std::string::npos) throw std::runtime_error(R"(the checkpoint problem states no "paramMatch" of a mold)");
    withAttribute.insert(at, kNettingMoldAttribute);
    const TzProblem attributed = gSchedulerProblemFromJsonText(withAttribute);
    const TzProblem problem = gSchedulerProblemFromJsonText(plain);
    oExpectText(L"a member named netting inside a mold leaves the root order record unchanged",
                gNettingOutcomeText(attributed), gNettingOutcomeText(problem), errors);
    // Equal outcomes do not cover what validation finds, so the edited problem must also pass
    // that.
    std::vector<TzDiagnostic> diagnostics;
    oExpectBool(L"the mold's attribute is still a valid problem", qValidateProblem(attributed, diagnostics), true,
                errors);
}

void oExpectTwoOrdersWithoutJobs(TqCliErrorList& errors) {
    const std::string withJ1 = gMachinesOneAllowedProblem(gNettingOrderText("J1", ""), "TQ-2", true);
    // The old section with J1 is taken out before the new one is added, since two sections would
    // be refused. The expected text has no issue part, so the two jobs must also come without a
    // declaration issue.
    const std::string text = gProblemWithNettingSection(gJsonWithoutRootMembers(withJ1, {"netting"}),
                                                        gObjectFromMemberTail(kTwoOrdersTail), false);
    oExpectText(L"a problem with no jobs member derives its two orders",
                gJobsAndIssuesText(gSchedulerProblemFromJsonText(text)), L"|SO-1:4|SO-2:6", errors);
}

// The expectation has a netting member, orders and stock of its own. When it stands first, a
// reader that searched the text without regard to depth would meet these before the problem's own
// members.
void oExpectExpectationPlacement(TqCliErrorList& errors) {
    const std::string problem = gTailProblem(kMoldsForP1Tail, false);
    // Dropping the problem's opening brace lets its members follow the expectation; the other text
    // drops the closing brace and appends instead.
    const std::string expectFirst = R"({"expect":)" + std::string(kExpectedExpectation) + "," + problem.substr(1);
    const std::string expectLast =
        problem.substr(0, problem.size() - 1) + R"(,"expect":)" + std::string(kExpectedExpectation) + "}";
    std::vector<std::wstring> outcomes;
    for (const std::string* text : {&expectFirst, &expectLast}) {
        const TqCliScheduleCase scheduleCase = gScheduleCaseFromJsonText(*text, L"netting expectation placement");
        std::vector<TzDiagnostic> diagnostics;
        oExpectBool(L"the problem keeps its molds wherever expect stands",
                    qValidateProblem(scheduleCase.problem, diagnostics), true, errors);
        // A list of its own, so that the check can demand that it stays empty and report any
        // content under one label that names the placement.
        TqCliErrorList nettingFailures;
        oExpectNettingRecord(scheduleCase, nettingFailures);
        oExpectTextListEquals(L"expect.netting passes wherever expect stands", nettingFailures, {}, errors);
        outcomes.push_back(gNettingOutcomeText(scheduleCase.problem));
    }
    // The loop stores one outcome for each text, so the first and last entries are the two
    // placements.
    oExpectText(L"where expect stands changes no answer", outcomes.front(), outcomes.back(), errors);
}

}  // namespace

void oExpectNettingPlacementAcrossReaders(std::string_view so1OrderTail, std::string_view moldsOrderTail,
                                          TqCliErrorList& errors) {
    for (const std::string_view tail : {so1OrderTail, moldsOrderTail}) oExpectPlacementOfTail(tail, errors);
}

void oExpectNettingDeclarations(std::string_view so1OrderTail, TqCliErrorList& errors) {
    oExpectMoldAttributeNamedNetting(errors);
    const std::string so1Object = gObjectFromMemberTail(so1OrderTail);
    // The inner call puts the section first and the outer call adds the same object last. Even
    // identical content must be refused, because the repeat itself is the error.
    const std::string twice =
        gProblemWithNettingSection(gProblemWithNettingSection(gEmptyBaseProblem(), so1Object, true), so1Object, false);
    oExpectSingleDiagnostic(gSchedulerProblemFromJsonText(twice), L"NETTING_UNREADABLE",
                            L"The problem states netting more than once.", errors);
    // The message must name the order's index and the member, which shows that the repeat was
    // found inside the order and not at the root.
    oExpectSingleDiagnostic(gSchedulerProblemFromJsonText(gTailProblem(kDuplicateMemberTail, false)),
                            L"NETTING_MEMBER_INVALID", L"netting.orders[0].orderedQty is stated more than once.",
                            errors);
    oExpectSingleDiagnostic(gSchedulerProblemFromJsonText(gTailProblem(kDuplicateIdTail, false)), L"NETTING_ID_INVALID",
                            L"netting order SO-1 repeats an id the problem already uses.", errors);
    oExpectTwoOrdersWithoutJobs(errors);
    oExpectExpectationPlacement(errors);
}

}  // namespace zarncli
