// Sections 4 to 6 of the machine checkpoint suite: complete answers that do not depend on where
// the netting section stands or which reader reads it, netting balances with count and delivery
// lines (also at the 32-bit edge) and refused sections, and the single-machine twin.
#include <sstream>
#include <string>
#include <utility>

#include "devtools/schedule_cases.h"
#include "devtools/schedule_candidate_json.h"
#include "devtools/schedule_requests.h"
#include "devtools/schedule_result_json.h"
#include "foundation/utf8.h"
#include "scheduler/problem/problem_reader.h"
#include "scheduler/solve/schedule_solve.h"
#include "selfcheck/schedule/machines/checkpoint_session_texts.h"
#include "selfcheck/schedule/machines/machine_checkpoint_builders.h"
#include "selfcheck/schedule/machines/machine_checkpoint_suite.h"
#include "selfcheck/schedule/machines/netting_outcome_probes.h"
#include "selfcheck/schedule/machines/netting_record_invariants.h"
#include "selfcheck/schedule/machines/reader_isolation.h"
#include "selfcheck/schedule/quantity/quantity_fixtures.h"
#include "selfcheck/schedule/sharing/named_schedule_case.h"

namespace zarncli {
namespace {

// The raw string keeps the backslash, so the JSON reader meets orderedQty twice in one order, once
// plainly and once with its first letter escaped. A check for repeats that compared the spelling
// as written would miss it.
constexpr std::string_view kRepeatedEscapedMemberTail =
    R"(,"orders":[{"orderId":"SO-1","number":"SO-1","productId":"P-1","orderedQty":4,"\u006frderedQty":5,)"
    R"("dueDate":"2026-06-25"}])";
constexpr std::string_view kStockOrderTail =
    R"(,"orders":[{"orderId":"SO-1","number":"SO-1","productId":"P-1","orderedQty":5,"dueDate":"2026-06-25"}])";
constexpr std::string_view kToleranceOrderTail =
    R"(,"orders":[{"orderId":"SO-1","number":"SO-1","productId":"P-1","orderedQty":100,"minQty":95,"maxQty":105,)"
    R"("dueDate":"2026-06-25"}])";
// Each order asks for the largest signed 32-bit number. Together they make 4294967294, which a
// signed 32-bit sum can't hold.
constexpr std::string_view kWideOrderTail =
    R"(,"orders":[{"orderId":"SO-1","number":"SO-1","productId":"P-1","orderedQty":2147483647,)"
    R"("dueDate":"2026-06-25"},{"orderId":"SO-2","number":"SO-2","productId":"P-1","orderedQty":2147483647,)"
    R"("dueDate":"2026-06-25"}])";
constexpr std::string_view kColourOrderTail =
    R"(,"orders":[{"orderId":"SO-1","number":"SO-1","productId":"P-1","orderedQty":4,"colour":"red",)"
    R"("dueDate":"2026-06-25"}])";
// The problem built around this tail declares the product P-1 alone, so "missing" matches nothing.
constexpr std::string_view kMissingProductOrderTail =
    R"(,"orders":[{"orderId":"SO-1","number":"SO-1","productId":"missing","orderedQty":4,"dueDate":"2026-06-25"}])";

// The checkpoint problem without orders given the netting of `tail` first or last.
std::string gCheckpointNettingProblem(std::string_view tail, bool qNettingFirst) {
    // Empty order texts keep the builder from adding a netting of its own, which would otherwise
    // stand beside the one inserted here. With no netting there, its last argument makes no
    // difference, and "TQ-2" replaces itself. The four products of the base are then exchanged for
    // one.
    return gProblemWithNettingSection(gMachinesOneAllowedProblem("", "TQ-2", true), gObjectFromMemberTail(tail),
                                      qNettingFirst);
}

// The baseline arrives widened, as it serves many comparisons; the answers are widened here for
// the text check. A difference in either text is recorded and the next comparison still runs.
void oExpectSameAnswers(const std::pair<std::string, std::string>& answers,
                        const std::pair<std::wstring, std::wstring>& baseline, TqCliErrorList& errors) {
    oExpectText(L"every reader and section position preserves the complete solve answer", gWideFromUtf8(answers.first),
                baseline.first, errors);
    oExpectText(L"every reader and section position preserves the complete snapshot", gWideFromUtf8(answers.second),
                baseline.second, errors);
}

std::wstring gPlansText(const TzResult& result) {
    std::wostringstream stream;
    oPrintJsonSchedulerFactoryScheduleCands(stream, result.factoryScheduleCands);
    return stream.str();
}

std::wstring gArmLoadCandidatesText(const TzResult& result) {
    std::wostringstream stream;
    oPrintJsonSchedulerCandidates(stream, result.candidates);
    return stream.str();
}

}  // namespace

// For both tails the answer to the netting-last text, read by the plain problem reader, is the
// baseline. Two tails, two positions and four ways of reading give 16 comparisons, each with a
// solve of its own.
void oCheckpointNettingIsolation(TqCliErrorList& errors) {
    for (const std::string_view tail : {kCheckpointSo1OrderTail, kCheckpointMoldsOrderTail}) {
        const std::pair<std::string, std::string> baselineTexts =
            gSolveAndSnapshotTexts(gSchedulerProblemFromJsonText(gCheckpointNettingProblem(tail, false)));
        const std::pair<std::wstring, std::wstring> baseline{gWideFromUtf8(baselineTexts.first),
                                                             gWideFromUtf8(baselineTexts.second)};
        // The first round with false reads the baseline's own text again, so it also shows that
        // solving twice gives the same answer.
        for (const bool qNettingFirst : {false, true}) {
            const std::string text = gCheckpointNettingProblem(tail, qNettingFirst);
            oExpectSameAnswers(gSolveAndSnapshotTexts(gSchedulerProblemFromJsonText(text)), baseline, errors);
            // The check request reader is given the bare problem here and the same problem inside
            // a request below; both forms must lead to one problem.
            oExpectSameAnswers(gSolveAndSnapshotTexts(gSchedulerCheckRequestFromJsonText(text).problem), baseline,
                               errors);
            oExpectSameAnswers(
                gSolveAndSnapshotTexts(gSchedulerCheckRequestFromJsonText(gWrappedCheckRequestText(text)).problem),
                baseline, errors);
            // The root's closing brace is cut off and the added piece brings it back after
            // "expect", which turns the problem into a schedule case without moving the netting.
            const std::string caseText = text.substr(0, text.size() - 1) + R"(,"expect":{"ok":true}})";
            oExpectSameAnswers(
                gSolveAndSnapshotTexts(gScheduleCaseFromJsonText(caseText, L"complete netting isolation").problem),
                baseline, errors);
        }
    }
    // Read only, not solved: the one diagnostic must name the member by its unescaped name and by
    // the order's index, counted from 0.
    oExpectSingleDiagnostic(gSchedulerProblemFromJsonText(gCheckpointNettingProblem(kRepeatedEscapedMemberTail, false)),
                            L"NETTING_MEMBER_INVALID", L"netting.orders[0].orderedQty is stated more than once.",
                            errors);
}

void oCheckpointNettingCounts(TqCliErrorList& errors) {
    // This call and the next use the same order and the same count and differ only in the stock
    // rule: first the 10 pieces stand as safety stock, then as target stock with an allowance of
    // 10.
    oCheckNettingRecordInvariants(kStockOrderTail, L"safety stock", errors, 12,
                                  R"({"safetyQty":10,"targetQty":10,"allowanceQty":0})", 0);
    oCheckNettingRecordInvariants(kStockOrderTail, L"target stock", errors, 12,
                                  R"({"safetyQty":0,"targetQty":10,"allowanceQty":10})", 0);
    oCheckNettingRecordInvariants(kToleranceOrderTail, L"tolerance", errors, 30, "", 0);
    // Both numbers given with the wide orders stand at the 32-bit edge as well, so the balances
    // are tried with large values on either side.
    oCheckNettingRecordInvariants(kWideOrderTail, L"wide", errors, 2147483647, "", 2147483647);
    // One tail carries a member the section does not accept, the other an unknown product. A
    // refusal has to be complete: no job, no derived record and a single issue, rather than a part
    // of the section carried through.
    for (const std::string_view tail : {kColourOrderTail, kMissingProductOrderTail}) {
        const TzProblem problem = gSchedulerProblemFromJsonText(gCheckpointNettingProblem(tail, false));
        oExpectInt(L"a refused section derives no jobs", static_cast<std::int64_t>(problem.jobs.size()), 0, errors);
        oExpectBool(L"a refused section leaves no record", problem.netting.qDerived, false, errors);
        oExpectInt(L"a refused section reports one issue", static_cast<std::int64_t>(problem.declarationIssues.size()),
                   1, errors);
        // The count check has already recorded the failure, and front() needs an entry to read.
        if (problem.declarationIssues.size() != 1) continue;
        // Only the start of the code is compared, because the two tails may be refused for
        // different reasons.
        oExpectBool(L"a refused section reports a netting code",
                    problem.declarationIssues.front().code.starts_with(L"NETTING_"), true, errors);
    }
}

// Solves two named cases and holds the answers against each other, with the twin as the expected
// side. No fixed numbers are stored, so a change of the solver that moves both alike still passes,
// while one that treats the pair differently fails.
void oCheckpointSingleMachineTwin(TqCliErrorList& errors) {
    const TzResult oneAllowed = gSolveSchedule(gNamedScheduleCase(L"k3_machines_one_allowed").problem, nullptr);
    const TzResult twin = gSolveSchedule(gNamedScheduleCase(L"k3_machines_one_allowed_twin").problem, nullptr);
    oExpectText(L"whole score", gQuantityScoreText(oneAllowed.score), gQuantityScoreText(twin.score), errors);
    // Plans and candidates are compared as printed JSON, so whatever the printers write has to
    // agree, ids and order included. The two cases must therefore keep the same names for what
    // they share.
    oExpectText(L"every plan", gPlansText(oneAllowed), gPlansText(twin), errors);
    oExpectText(L"every candidate", gArmLoadCandidatesText(oneAllowed), gArmLoadCandidatesText(twin), errors);
    // The totals are compared separately, since the texts above are printed from the two candidate
    // lists alone and not from the summary.
    oExpectInt(L"scheduled demand", oneAllowed.summary.plannedGoodQty, twin.summary.plannedGoodQty, errors);
    oExpectInt(L"remaining demand", oneAllowed.summary.notPlacedGoodQty, twin.summary.notPlacedGoodQty, errors);
}

}  // namespace zarncli
