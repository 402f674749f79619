/*
 * Compares a case's expectations with what the solve refused and what it scheduled. The refusal
 * checks scan the arm-load candidates and need no schedule, so they run first and for every
 * answer. The remaining checks all read the front schedule candidate and are reached only when
 * there is one. Mismatches accumulate in the test result's error list without stopping the pass.
 */
#include "selfcheck/schedule/expect/bounds_expect.h"

#include <algorithm>
#include <string>
#include <vector>

#include "factory/case_factory.h"
#include "foundation/json_scanners.h"
#include "selfcheck/schedule/expect/arm_cycle_limit_expect.h"
#include "selfcheck/schedule/expect/crew_release_expect.h"
#include "selfcheck/schedule/expect/inline_bound_check.h"
#include "selfcheck/schedule/expect/published_invariants.h"

namespace zarncli {
namespace {

// A reason code on an accepted candidate does not count. The present and absent lists share this
// test and differ just in the answer they expect.
bool qRejectedWithReason(const TzResult& result, const std::wstring& code) {
    return std::any_of(result.candidates.begin(), result.candidates.end(), [&](const TzArmLoadCandidate& candidate) {
        return !candidate.accepted && candidate.reasonCode == code;
    });
}

// Counts all candidates that fit the row but keeps the first one, whose message alone is searched
// for the stated texts.
void oExpectRejectedCandidateRow(const std::string& row, const TzResult& result, TqCliErrorList& errors) {
    std::int32_t cycleIndex = 0;
    qJsonInt(row, "cycleIndex", cycleIndex);
    const TzArmLoadCandidate* first = nullptr;
    std::int64_t matches = 0;
    for (const TzArmLoadCandidate& candidate : result.candidates) {
        if (!qRejectedCandidateMatches(row, cycleIndex, candidate)) continue;
        if (first == nullptr) first = &candidate;
        ++matches;
    }
    // The absence of a match is a finding in its own right, apart from any stated count. With
    // three matches and a stated count of 2, only the count is reported.
    if (first == nullptr) oExpectBool(L"rejected candidate at named visit", false, true, errors);
    std::int32_t count = 0;
    if (qJsonInt(row, "count", count)) oExpectInt(L"rejected candidates at named visit", matches, count, errors);
    // Placed after the count so that a stated count is compared even without a match, and before
    // the loop, which dereferences the pointer.
    if (first == nullptr) return;
    for (const std::wstring& text : gJsonArrayStrings(row, "messageContains")) {
        if (!text.empty() && first->message.find(text) == std::wstring::npos)
            oExpectBool(L"rejected candidate detail " + text, false, true, errors);
    }
}

}  // namespace

// The cycle index comes in already parsed, so a caller scanning many candidates reads it from the
// row once.
bool qRejectedCandidateMatches(std::string_view row, std::int32_t cycleIndex, const TzArmLoadCandidate& candidate) {
    if (candidate.accepted) return false;
    if (gOptionalJsonString(row, "date", L"") != candidate.date) return false;
    if (gOptionalJsonString(row, "machineId", L"") != candidate.machineId) return false;
    if (gOptionalJsonString(row, "armId", L"") != candidate.armId) return false;
    if (candidate.cycleIndex != cycleIndex) return false;
    // An empty moldId works as a wildcard. The other texts do not: a row without a reasonCode
    // matches just those candidates whose code is empty.
    const std::wstring moldId = gOptionalJsonString(row, "moldId", L"");
    if (!moldId.empty() && moldId != candidate.moldId) return false;
    return gOptionalJsonString(row, "reasonCode", L"") == candidate.reasonCode;
}

void oExpectScheduleBounds(const TqCliScheduleCase& scheduleCase, const TzResult& result,
                           TqCliScheduleTestResult& testResult) {
    const std::string& expect = scheduleCase.expectJson;
    TqCliErrorList& errors = testResult.errors;
    for (const std::wstring& code : gJsonArrayStrings(expect, "rejectedReasonCodesPresent"))
        oExpectBool(L"rejected reason present: " + code, qRejectedWithReason(result, code), true, errors);
    for (const std::wstring& code : gJsonArrayStrings(expect, "rejectedReasonCodesAbsent"))
        oExpectBool(L"rejected reason absent: " + code, qRejectedWithReason(result, code), false, errors);
    for (const std::string& row : gJsonObjectTexts(gJsonScopeText(expect, "rejectedCandidates", '[', ']', false)))
        oExpectRejectedCandidateRow(row, result, errors);

    // Read ahead of the branch because both outcomes need the rows: without a schedule they are an
    // error, with one they are compared.
    const std::vector<std::string> limitRows = gJsonObjectTexts(gJsonScopeText(expect, "armCycleLimits", '[', ']', false));
    // The inline bound check is not reached on this path, so its text is set here. Stated limit
    // rows give one error together, not one per row.
    if (result.factoryScheduleCands.empty()) {
        testResult.boundCheck = L"demand identities checked; no schedule candidate";
        if (!limitRows.empty()) errors.push_back(L"armCycleLimits: no schedule candidate");
        return;
    }
    const TzFactoryScheduleCand& first = result.factoryScheduleCands.front();
    // The third argument is true just for a case without a stored base plan.
    oExpectPublishedInvariants(scheduleCase.problem, result, !scheduleCase.qStoredBasePlan, errors);
    oExpectCrewReleases(expect, first, errors);
    oExpectSelectedLoads(expect, first, errors);
    oExpectArmCycleLimits(scheduleCase.problem, first, limitRows, errors);
    oRunInlineBoundCheck(scheduleCase.problem, first, testResult);
}

}  // namespace zarncli
