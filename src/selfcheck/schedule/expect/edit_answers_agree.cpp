#include "selfcheck/schedule/expect/edit_answers_agree.h"

#include <algorithm>
#include <set>
#include <string>

namespace zarncli {
namespace {

// "<accepted 1|0>|<fit signal>|<code>|<message>"
std::wstring gEditAnswerHead(const TzScheduleEditResult& answer) {
    return std::wstring(answer.accepted ? L"1" : L"0") + L"|" +
           std::to_wstring(static_cast<std::int32_t>(answer.fitSignal)) + L"|" + answer.reasonCode + L"|" +
           answer.message;
}

// The reasons as a sorted set of "code|message": order and repeats play no part.
std::set<std::wstring> gEditReasonSet(const TzScheduleEditResult& answer) {
    std::set<std::wstring> keys;
    for (const TzDiagnostic& reason : answer.reasons) keys.insert(reason.code + L"|" + reason.message);
    return keys;
}

std::wstring gEditReasonText(const std::set<std::wstring>& keys) {
    std::wstring text;
    for (const std::wstring& key : keys) text += L"[" + key + L"]";
    return text;
}

std::wstring gLabelled(std::wstring_view label, std::wstring_view check) {
    return std::wstring(label) + std::wstring(check);
}

}  // namespace

void oExpectEditAnswersAgree(std::wstring_view label, const TzScheduleEditResult& check,
                             const TzScheduleEditResult& preview, const TzScheduleEditResult& apply,
                             TqCliErrorList& errors) {
    const std::set<std::wstring> checkReasons = gEditReasonSet(check);
    const std::set<std::wstring> previewReasons = gEditReasonSet(preview);
    const std::wstring checkHead = gEditAnswerHead(check);
    oExpectText(gLabelled(label, L"exact check/apply"), checkHead + gEditReasonText(checkReasons),
                gEditAnswerHead(apply) + gEditReasonText(gEditReasonSet(apply)), errors);
    oExpectText(gLabelled(label, L"exact check/preview head"), checkHead, gEditAnswerHead(preview), errors);
    if (check.accepted) {
        oExpectText(gLabelled(label, L"preview reasons equal the exact check's"), gEditReasonText(checkReasons),
                    gEditReasonText(previewReasons), errors);
    } else {
        const bool qHeld = std::includes(previewReasons.begin(), previewReasons.end(), checkReasons.begin(),
                                         checkReasons.end());
        oExpectBool(gLabelled(label, L"preview holds the exact check's reasons"), qHeld, true, errors);
    }
}

}  // namespace zarncli
