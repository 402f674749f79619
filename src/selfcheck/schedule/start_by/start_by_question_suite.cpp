/*
 * Asks schedule.startBy in process and compares the answers as text. A question runs from
 * gAskStartBy through gAsk to the frame dispatch, which works on the masterdata state and session
 * map of one TqStartByQuestionServe, so an open has to come before a question that expects rows.
 * The readers then cut the answer line down to its result or error object, and from there to the
 * owners, revision or code. The expected texts are exact bytes, so a changed member order or
 * spacing in a response fails a check.
 */
#include "selfcheck/schedule/start_by/start_by_question_suite.h"

#include "foundation/json_scanners.h"
#include "selfcheck/schedule/runner/schedule_test_sections.h"
#include "selfcheck/schedule/start_by/start_by_question_fixtures.h"
#include "selfcheck/schedule/start_by/start_by_question_frames.h"
#include "selfcheck/schedule/start_by/start_by_question_sections.h"

namespace zarncli {
namespace {

// Both texts are sent after a single open, which leaves the session at revision 1: the 0 here
// conflicts with it and the 1 below matches it.
constexpr std::string_view kStartByStaleRevision = "{\"documentId\":\"start-by\",\"revision\":0}";
constexpr std::string_view kStartByCurrentRevision = "{\"documentId\":\"start-by\",\"revision\":1}";

// Three orders declared Z, A, M, none with a priority and their members in an order of their
// own.
constexpr std::string_view kStartByZamNetting =
    "{\"orders\":["
    "{\"orderId\":\"Z\",\"number\":\"Z\",\"orderedQty\":16,\"dueDate\":\"2026-09-02\",\"productId\":\"PJ1\"},"
    "{\"orderId\":\"A\",\"number\":\"A\",\"orderedQty\":8,\"dueDate\":\"2026-09-02\",\"productId\":\"PJ1\"},"
    "{\"orderId\":\"M\",\"number\":\"M\",\"orderedQty\":4,\"dueDate\":\"2026-09-02\",\"productId\":\"PJ1\"}]}";

// Two copies make 8 starts a day on four slots: Z needs both days, A and M the last one. The rows
// stand in declaration order, not in the order of their ids.
constexpr std::string_view kStartByZamLine =
    "{\"id\":1,\"result\":{\"schema\":\"zarn.schedule.startby.v1\",\"documentId\":\"start-by\",\"revision\":1,"
    "\"owners\":["
    "{\"ownerId\":\"Z\",\"plannedStartsQty\":16,\"startByDate\":\"2026-09-01\",\"shortStartsQty\":0,"
    "\"peakDailyStartsQty\":8,\"qFitAssumed\":false},"
    "{\"ownerId\":\"A\",\"plannedStartsQty\":8,\"startByDate\":\"2026-09-02\",\"shortStartsQty\":0,"
    "\"peakDailyStartsQty\":8,\"qFitAssumed\":false},"
    "{\"ownerId\":\"M\",\"plannedStartsQty\":4,\"startByDate\":\"2026-09-02\",\"shortStartsQty\":0,"
    "\"peakDailyStartsQty\":8,\"qFitAssumed\":false}]}}";

// One copy and only 2026-09-02 open before the due date: 4 of 12 starts fit, the rest are short,
// and the row names its first run date instead of a start-by date.
constexpr std::string_view kStartByShortOwners =
    "[{\"ownerId\":\"J1\",\"plannedStartsQty\":12,\"firstRunDate\":\"2026-09-02\",\"shortStartsQty\":4,"
    "\"peakDailyStartsQty\":4,\"qFitAssumed\":false}]";

}  // namespace

// The state and the sessions go in by reference, so what one frame opens or changes is there for
// the next frame asked of the same object.
std::string TqStartByQuestionServe::gAsk(std::string_view method, std::string_view params) {
    return gStartByQuestionResponse(masterdata, sessions, method, params);
}

std::string TqStartByQuestionServe::gAskStartBy() { return gAsk("schedule.startBy", kStartByPlainParams); }

void TqStartByQuestionServe::oOpen(std::string_view problem, std::string_view basePlan) {
    // The returned text is dropped on purpose: the reader is called because it throws when the
    // answer has no result, which ends the section at the failed open and not at some later
    // question.
    gStartByAnswerResult(gAsk("schedule.open", gStartByOpenParams(problem, basePlan)));
}

const TqServeScheduleSession& TqStartByQuestionServe::gSession() const { return sessions.at("start-by"); }

std::string gStartByAnswerResult(std::string_view answer) { return gJsonScopeText(answer, "result", '{', '}', true); }

std::string gStartByAnswerError(std::string_view answer) { return gJsonScopeText(answer, "error", '{', '}', true); }

// The array is looked up inside the result and not in the whole line, so an error answer already
// throws for "result".
std::string gStartByAnswerOwners(std::string_view answer) { return gStartByResultOwners(gStartByAnswerResult(answer)); }

std::string gStartByResultOwners(std::string_view result) { return gJsonScopeText(result, "owners", '[', ']', true); }

std::int64_t gStartByResultRevision(std::string_view result) {
    // This zero stands when the member is absent, so a caller cannot tell a missing revision from
    // a written 0.
    std::int64_t revision = 0;
    qJsonInt64(result, "revision", revision);
    return revision;
}

std::wstring gStartByAnswerCode(std::string_view answer) {
    // An error object without a code gives an empty text, which the caller's comparison reports as
    // a failed check; an answer without an error object throws instead.
    return gOptionalJsonString(gStartByAnswerError(answer), "code", L"");
}

void oStartByQuestionSharedErrors(TqCliErrorList& errors) {
    TqStartByQuestionServe serve;
    // Must be asked before the open below, while the session map is still empty; afterwards the
    // document exists in this serve object.
    const std::string missing = serve.gAskStartBy();
    oExpectText(L"missing document", gStartByAnswerCode(missing), L"document_not_found", errors);
    // The code check above pins which error it is, and this one compares the whole line, so the
    // message and the envelope must agree too.
    oExpectBool(L"same missing document as snapshot", serve.gAsk("schedule.snapshot", kStartByPlainParams) == missing,
                true, errors);

    serve.oOpen(gStartByQuestionFixtures().base, "empty");
    const std::string stale = serve.gAsk("schedule.startBy", kStartByStaleRevision);
    oExpectText(L"stale revision", gStartByAnswerCode(stale), L"revision_conflict", errors);
    oExpectBool(L"same revision conflict as snapshot", serve.gAsk("schedule.snapshot", kStartByStaleRevision) == stale,
                true, errors);
    const std::string unversioned = serve.gAskStartBy();
    oExpectBool(L"optional current revision", unversioned == serve.gAsk("schedule.startBy", kStartByCurrentRevision),
                true, errors);
}

void oStartByQuestionAnswerOrder(TqCliErrorList& errors) {
    TqStartByQuestionServe serve;
    // The whole "netting" member is replaced, so the base order J1 is gone and the three new
    // orders are the only ones.
    serve.oOpen(gJsonWithRootMember(gStartByQuestionFixtures().base, "netting", kStartByZamNetting), "empty");
    const std::string first = serve.gAskStartBy();
    oExpectBool(L"complete ordered answer", first == kStartByZamLine, true, errors);
    // Asking must not alter the session: a moved revision or reordered rows would make the second
    // line differ.
    oExpectBool(L"second ask byte-identical", serve.gAskStartBy() == first, true, errors);

    // Opens a second problem under the same document id. Only the owners are compared from here
    // on, so the revision after this open plays no part.
    serve.oOpen(gStartByQuestionFixtures().lateStart, "empty");
    oExpectBool(L"short row includes only first run date in order",
                gStartByAnswerOwners(serve.gAskStartBy()) == kStartByShortOwners, true, errors);
}

std::vector<TqCliScheduleTestResult> gScheduleStartByQuestionTests() {
    // Builds the texts before the first section starts, so an exception while building them leaves
    // this function and is not recorded against a section.
    gStartByQuestionFixtures();
    static const std::vector<TqScheduleTestSection> sections = {
        {L"shares session errors with snapshot", oStartByQuestionSharedErrors},
        {L"keeps envelope, member and declaration order", oStartByQuestionAnswerOrder},
        {L"retains rows through preview and apply without changing snapshots", oStartByQuestionAcrossEdit},
        {L"answers an automatic session without a selected plan", oStartByQuestionWithoutPlan},
        {L"marks empty reports computed for invalid problems and odd days", oStartByQuestionEmptyReports},
        {L"refused stored open preserves rows and reopen replaces them", oStartByQuestionReopen},
        {L"bounds its own response by order count", oStartByQuestionResponseBound},
    };
    return gRunScheduleTestSections(L"K3-2d start-by question ", sections);
}

}  // namespace zarncli
