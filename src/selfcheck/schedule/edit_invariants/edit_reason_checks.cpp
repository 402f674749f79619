/*
 * Compares reason codes exactly and reports mismatches as texts, so a section can run several
 * checks and collect all their failures.
 */
#include "selfcheck/schedule/edit_invariants/edit_reason_checks.h"

namespace zarncli {
namespace {

// Keeps a missing code visible; otherwise the text would end at "got ".
std::wstring gEditReasonOrEmptyMark(const std::wstring& code) { return code.empty() ? L"<empty>" : code; }

}  // namespace

void oExpectRoomReason(const TzRoomStretch& stretch, const std::wstring& expected, TqCliErrorList& errors) {
    if (stretch.reason.code == expected) return;
    errors.push_back(L"room reasonCode: expected " + expected + L", got " + gEditReasonOrEmptyMark(stretch.reason.code));
}

void oExpectScheduleEditReason(const TzScheduleEditResult& result, const std::wstring& expected,
                               TqCliErrorList& errors) {
    if (result.reasonCode != expected) {
        errors.push_back(L"reasonCode: expected " + expected + L", got " + gEditReasonOrEmptyMark(result.reasonCode));
    }
    // The emptiness test must come first, because front() on an empty vector is undefined. A
    // matching code with no structured reasons yields just this text.
    if (result.reasons.empty() || result.reasons.front().code != expected) {
        errors.push_back(L"structured edit reasons did not retain " + expected);
    }
}

}  // namespace zarncli
