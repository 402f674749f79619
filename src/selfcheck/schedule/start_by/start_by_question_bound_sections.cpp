// Sections 5 to 7 of the start-by question suite: empty reports of problems that give no rows, a
// refused stored open and a reopen of the same document, and the byte bound of the answer.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "factory/case_factory.h"
#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "selfcheck/schedule/start_by/start_by_question_fixtures.h"
#include "selfcheck/schedule/start_by/start_by_question_frames.h"
#include "selfcheck/schedule/start_by/start_by_question_sections.h"
#include "service/serve_envelope.h"

namespace zarncli {
namespace {

// An order of a product that no problem declares.
constexpr std::string_view kStartByUnknownProductNetting =
    "{\"orders\":[{\"orderId\":\"J1\",\"number\":\"J1\",\"orderedQty\":16,\"dueDate\":\"2026-09-02\","
    "\"productId\":\"unknown\"}]}";

// The empty plan the fixture problems already carry over 2026-09-01..02.
constexpr std::string_view kStartByStoredPlan =
    "{\"schema\":\"zarn.schedule.plan.v3\",\"firstDate\":\"2026-09-01\",\"lastDate\":\"2026-09-02\",\"loads\":[]}";

// Due before the window opens: all 4 starts short, no day to name.
constexpr std::string_view kStartByOverdueOwners =
    "[{\"ownerId\":\"J1\",\"plannedStartsQty\":4,\"shortStartsQty\":4,\"peakDailyStartsQty\":0,"
    "\"qFitAssumed\":false}]";

std::string gStartByUnknownProductProblem() {
    // The base problem declares the product PJ1 only, so replacing its orders is enough to leave
    // the order without a product.
    return gJsonWithRootMember(gStartByQuestionFixtures().base, "netting", kStartByUnknownProductNetting);
}

// The base problem whose one mold has no "heightMm".
std::string gStartByHeightlessMoldProblem() {
    const std::string& base = gStartByQuestionFixtures().base;
    // Cuts the molds array out of the base text and splits it into its objects, so that the member
    // is removed from the mold and not from the root. `at(0)` throws if the base ever has no mold.
    const std::vector<std::string> molds = gJsonObjectTexts(gJsonScopeText(base, "molds", '[', ']', true));
    return gJsonWithRootMember(base, "molds", "[" + gJsonWithoutRootMembers(molds.at(0), {"heightMm"}) + "]");
}

// Order ids of 126 U+0001 and two digits: 760 bytes each once written as JSON strings.
std::string gStartByEscapedNetting(int count) {
    std::string netting = "{\"orders\":[";
    for (int i = 0; i < count; ++i) {
        // U+0001 takes six bytes as a JSON escape: 126 x 6 = 756, plus two digits and two quotes
        // gives 760. Unescaped, the id would be only 128 characters.
        std::wstring id(126, L'\x01');
        // The two digits keep the ids distinct; 31 gives '3' and '1'. They are decimal digits only
        // while `count` is at most 100.
        id += static_cast<wchar_t>(L'0' + i / 10);
        id += static_cast<wchar_t>(L'0' + i % 10);
        // The quotes are already part of this text, so it is pasted below without any.
        const std::string quoted = gServeJsonString(id);
        if (i > 0) netting += ',';
        netting += "{\"orderId\":" + quoted + ",\"number\":" + quoted +
                   ",\"productId\":\"PJ1\",\"orderedQty\":16,\"dueDate\":\"2026-09-02\"}";
    }
    netting += "]}";
    return netting;
}

}  // namespace

void oStartByQuestionEmptyReports(TqCliErrorList& errors) {
    TqStartByQuestionServe serve;
    const std::array<std::string, 3> problems = {gStartByUnknownProductProblem(), gStartByHeightlessMoldProblem(),
                                                 gStartByQuestionFixtures().oddDay};
    // Three problems under two base plans make six opens on one serve. From the second open on,
    // the first check also shows that the open cleared the flag which the round before had left
    // set.
    for (const std::string& problem : problems) {
        for (const std::string_view basePlan : {"automatic", "empty"}) {
            serve.oOpen(problem, basePlan);
            oExpectBool(L"new session not computed", serve.gSession().qStartByDays, false, errors);
            const std::string first = serve.gAskStartBy();
            oExpectText(L"empty report", gWideFromUtf8(gStartByAnswerOwners(first)), L"[]", errors);
            // An empty row list looks the same before and after the computation; the flag alone
            // tells "computed, nothing to report" from "not asked yet".
            oExpectBool(L"empty report is computed", serve.gSession().qStartByDays, true, errors);
            oExpectBool(L"second empty answer equal", serve.gAskStartBy() == first, true, errors);
        }
    }
}

void oStartByQuestionReopen(TqCliErrorList& errors) {
    TqStartByQuestionServe serve;
    serve.oOpen(gStartByQuestionFixtures().base, "empty");
    const std::string original = serve.gAskStartBy();
    // The stored open brings a well-formed plan, so the refusal has to come from the unknown
    // product. The message checked below shows that the request got as far as the problem's
    // validation.
    const std::string refused = serve.gAsk(
        "schedule.open",
        gJsonWithRootMember(gStartByOpenParams(gStartByUnknownProductProblem(), "stored"), "plan", kStartByStoredPlan));
    oExpectText(L"stored invalid problem refused", gStartByAnswerCode(refused), L"invalid_params", errors);
    oExpectText(L"stored problem reached validation", gOptionalJsonString(gStartByAnswerError(refused), "message", L""),
                L"The stored plan problem is invalid: Product unknown is not defined.", errors);
    // Compares the whole answer, not just the rows, so a refused open that replaced the session or
    // moved its revision would show here.
    oExpectBool(L"refused open leaves original answer", serve.gAskStartBy() == original, true, errors);

    serve.oOpen(gStartByQuestionFixtures().overdue, "empty");
    oExpectBool(L"reopen resets computed flag", serve.gSession().qStartByDays, false, errors);
    const std::string reopened = gStartByAnswerResult(serve.gAskStartBy());
    oExpectBool(L"reopen uses new problem rows", gStartByResultOwners(reopened) == kStartByOverdueOwners, true, errors);
    // The two successful opens account for revision 2; the refused one between them uses up none.
    oExpectInt(L"reopen advances revision", gStartByResultRevision(reopened), 2, errors);
}

void oStartByQuestionResponseBound(TqCliErrorList& errors) {
    TqStartByQuestionServe serve;
    // One order shows that the long id itself is accepted. With 32 orders the ids alone take 32 x
    // 760 = 24320 bytes, and the member names and numbers around them push the answer past the
    // allowance of 8192 + 512 x 32 = 24576.
    for (const int count : {1, 32}) {
        serve.oOpen(gJsonWithRootMember(gStartByQuestionFixtures().base, "netting", gStartByEscapedNetting(count)),
                    "empty");
        const std::string answer = serve.gAskStartBy();
        if (count == 1) {
            oExpectInt(L"one escaped id answers",
                       static_cast<std::int64_t>(gJsonObjectTexts(gStartByAnswerOwners(answer)).size()), 1, errors);
            continue;
        }
        const std::string error = gStartByAnswerError(answer);
        const std::string params = gJsonScopeText(error, "params", '{', '}', true);
        oExpectText(L"escaped ids exceed the response bound", gOptionalJsonString(error, "code", L""),
                    L"response_too_large", errors);
        oExpectText(L"bounded document", gOptionalJsonString(params, "documentId", L""), L"start-by", errors);
        // A limit left at zero fails the comparison with 24576, and a size left at zero cannot
        // exceed the limit, so the results of the two readers need no check of their own.
        std::int64_t limitBytes = 0;
        std::int64_t responseBytes = 0;
        qJsonInt64(params, "limitBytes", limitBytes);
        qJsonInt64(params, "responseBytes", responseBytes);
        oExpectInt(L"per-order allowance", limitBytes, 8192 + 512 * count, errors);
        oExpectBool(L"actual bytes exceed allowance", responseBytes > limitBytes, true, errors);
        const TqServeScheduleSession& session = serve.gSession();
        // The refusal concerns the size of the answer only: the rows were computed before it, and
        // the session keeps all 32 with the flag set.
        oExpectBool(L"refusal keeps measured rows",
                    session.qStartByDays && session.startByDays.size() == static_cast<std::size_t>(count), true,
                    errors);
    }
}

}  // namespace zarncli
