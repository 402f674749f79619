/*
 * Holds an answer to its case's sharing expectations, taking the warning count from the summary
 * and the notes from the diagnostics. The warning count is compared only when the case states one.
 * Entries are checked independently, so one diagnostic may satisfy several of them, and
 * differences collect in the failure list.
 */
#include "selfcheck/schedule/expect/sharing_contract_expect.h"

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/json_scanners.h"
#include "selfcheck/schedule/expect/expect_json.h"
#include "selfcheck/schedule/expect/sharing_explanation_expect.h"

namespace zarncli {
namespace {

void oExpectSharingNote(const std::string& entry, const std::vector<TzDiagnostic>& diagnostics,
                        TqCliErrorList& failures) {
    const std::wstring code = gOptionalJsonString(entry, "code", L"SHARING_RULE_WARNING");
    const std::wstring ref = gOptionalJsonString(entry, "ref", std::wstring());
    std::vector<const TzDiagnostic*> notes;
    for (const TzDiagnostic& diagnostic : diagnostics) {
        // An entry without a ref takes the code's diagnostics of every reference, and its count
        // then spans them all.
        if (diagnostic.code == code && (ref.empty() || diagnostic.ref == ref)) notes.push_back(&diagnostic);
    }
    // An entry that states no count demands exactly one match. An expected absence has to state 0,
    // and the checks of the first note are then skipped.
    std::int32_t count = 1;
    qJsonInt(entry, "count", count);
    oExpectInt(L"sharingNote " + code + L"|" + ref, static_cast<std::int64_t>(notes.size()), count, failures);
    if (notes.empty()) return;
    std::wstring fragment;
    if (qJsonString(entry, "messageContains", fragment) &&
        notes.front()->message.find(fragment) == std::wstring::npos) {
        oExpectBool(L"sharingNote message: " + fragment, false, true, failures);
    }
    const std::string sharing = gJsonScopeText(entry, "sharing", '{', '}', false);
    if (!sharing.empty()) oExpectSharingExplanation(L"sharingNote " + code, *notes.front()->sharing, sharing, failures);
}

}  // namespace

void oExpectSharingContract(const TqCliScheduleCase& scheduleCase, const TzResult& answer, TqCliErrorList& failures) {
    const std::string& expect = scheduleCase.expectJson;
    std::int32_t warnings = 0;
    if (qJsonInt(expect, "sharingRuleWarningCount", warnings)) {
        oExpectInt(L"sharingRuleWarningCount", answer.summary.sharingRuleWarningCount, warnings, failures);
    }
    for (const std::string& entry : gExpectArrayObjects(expect, "sharingNotes")) {
        oExpectSharingNote(entry, answer.diagnostics, failures);
    }
}

}  // namespace zarncli
