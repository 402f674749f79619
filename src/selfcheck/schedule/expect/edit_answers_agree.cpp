/*
 * Reduces each of the three answers to comparable text: a head with the outcome and a sorted set
 * of reasons. The check's head and reasons are built once and serve as the left side of the text
 * comparisons with apply and preview. Heads must match in all cases; how the preview's reasons are
 * held against the check's depends on whether the check accepted.
 */
#include "selfcheck/schedule/expect/edit_answers_agree.h"

#include <algorithm>
#include <set>
#include <string>

namespace zarncli {
namespace {

// "<accepted 1|0>|<fit signal>|<code>|<message>"
std::wstring gAgreementAnswerHead(const TzScheduleEditResult& answer) {
    // The fit signal is written as its number, so an accepted answer with signal 0 and no code or
    // message gives "1|0||".
    return std::wstring(answer.accepted ? L"1" : L"0") + L"|" +
           std::to_wstring(static_cast<std::int32_t>(answer.fitSignal)) + L"|" + answer.reasonCode + L"|" +
           answer.message;
}

// The reasons as a sorted set of "code|message": order and repeats play no part.
std::set<std::wstring> gAgreementReasonSet(const TzScheduleEditResult& answer) {
    std::set<std::wstring> keys;
    for (const TzDiagnostic& reason : answer.reasons) keys.insert(reason.code + L"|" + reason.message);
    return keys;
}

// Sets with the same keys always give the same text, because a set is walked in sorted order; no
// reasons give an empty text.
std::wstring gAgreementReasonText(const std::set<std::wstring>& keys) {
    std::wstring text;
    for (const std::wstring& key : keys) text += L"[" + key + L"]";
    return text;
}

std::wstring gAgreementLabel(std::wstring_view label, std::wstring_view check) {
    return std::wstring(label) + std::wstring(check);
}

}  // namespace

void oExpectEditAnswersAgree(std::wstring_view label, const TzScheduleEditResult& check,
                             const TzScheduleEditResult& preview, const TzScheduleEditResult& apply,
                             TqCliErrorList& errors) {
    const std::set<std::wstring> checkReasons = gAgreementReasonSet(check);
    const std::set<std::wstring> previewReasons = gAgreementReasonSet(preview);
    const std::wstring checkHead = gAgreementAnswerHead(check);
    oExpectText(gAgreementLabel(label, L"exact check/apply"), checkHead + gAgreementReasonText(checkReasons),
                gAgreementAnswerHead(apply) + gAgreementReasonText(gAgreementReasonSet(apply)), errors);
    oExpectText(gAgreementLabel(label, L"exact check/preview head"), checkHead, gAgreementAnswerHead(preview), errors);
    if (check.accepted) {
        oExpectText(gAgreementLabel(label, L"preview reasons equal the exact check's"), gAgreementReasonText(checkReasons),
                    gAgreementReasonText(previewReasons), errors);
    } else {
        // std::includes needs both ranges sorted alike, which the sets ensure. Check reasons {a,
        // b} are held by preview reasons {a, b, c} but not by {a, c}; a refusal without reasons is
        // held by any preview.
        const bool qHeld = std::includes(previewReasons.begin(), previewReasons.end(), checkReasons.begin(),
                                         checkReasons.end());
        oExpectBool(gAgreementLabel(label, L"preview holds the exact check's reasons"), qHeld, true, errors);
    }
}

}  // namespace zarncli
