/*
 * Builds and combines the outcomes that edit checks hand back. Checks return accepted or refused
 * results, the fold merges their signals, and the verdict joins signal, warnings and findings
 * through the same builders. No state is kept; only the append changes a result in place.
 */
#include "scheduler/edits/schedule_edit_records.h"

TzFitSignal gFoldFitSignal(TzFitSignal a, TzFitSignal b) {
    if (a == TzFitSignal::Red || b == TzFitSignal::Red) return TzFitSignal::Red;
    // Unset is not neutral: a fold begun at Unset instead of green could end only as Unset or Red.
    if (a == TzFitSignal::Unset || b == TzFitSignal::Unset) return TzFitSignal::Unset;
    if (a == TzFitSignal::Yellow || b == TzFitSignal::Yellow) return TzFitSignal::Yellow;
    return TzFitSignal::Green;
}

TzScheduleEditResult gAcceptedScheduleEdit() {
    TzScheduleEditResult result;
    result.accepted = true;
    result.fitSignal = TzFitSignal::Green;
    return result;
}

TzScheduleEditResult gRefusedScheduleEdit(const std::wstring& code, const std::wstring& message,
                                          const std::wstring& ref) {
    TzScheduleEditResult result;
    result.accepted = false;
    result.fitSignal = TzFitSignal::Red;
    result.reasonCode = code;
    result.message = message;
    result.reasons.push_back({code, message, ref, {}});
    return result;
}

TzScheduleEditResult gRefusedScheduleEditFromReasons(const std::vector<TzDiagnostic>& reasons) {
    TzScheduleEditResult result;
    result.accepted = false;
    result.fitSignal = TzFitSignal::Red;
    result.reasons = reasons;
    if (!reasons.empty()) {
        result.reasonCode = reasons.front().code;
        result.message = reasons.front().message;
    }
    return result;
}

void oAppendEditReasons(TzScheduleEditResult& result, const std::vector<TzDiagnostic>& reasons) {
    result.reasons.insert(result.reasons.end(), reasons.begin(), reasons.end());
    // A code already set stays: appending B to a result headed by A keeps A. The second test keeps
    // front() off an empty list.
    if (result.reasonCode.empty() && !result.reasons.empty()) {
        result.reasonCode = result.reasons.front().code;
        result.message = result.reasons.front().message;
    }
}

TzScheduleEditResult gEditChecksVerdict(TzFitSignal fold, const std::vector<TzDiagnostic>& warnings,
                                        const std::vector<TzDiagnostic>& findings) {
    // Findings outrank the fold: even a green fold with one finding comes back red, and the
    // warnings are dropped.
    if (!findings.empty()) return gRefusedScheduleEditFromReasons(findings);
    TzScheduleEditResult provisional = gAcceptedScheduleEdit();
    provisional.fitSignal = fold;
    oAppendEditReasons(provisional, warnings);
    return provisional;
}
