#pragma once
// The scheduler's finding record and the small services that readers, validation and the
// later scheduler stages share: appending a finding, the totals of a result, date-text and
// duplicate tests, and the wording of clock times in edit and validation sentences.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scheduler/problem/shared_text.h"
#include "scheduler/problem/sharing_records.h"

// One finding: an upper-case code, one English sentence and what it is about (ids joined by
// "|", the owner first). Only the sharing rules attach an explanation. The texts are shared
// between the copies of a finding: a candidate's clocks, the candidate and its result each keep
// a list of the same findings, and the texts are most of each.
struct TzDiagnostic {
    TzSharedText code;
    TzSharedText message;
    TzSharedText ref;
    TzBoxedSharingExplanation sharing;

    bool operator==(const TzDiagnostic&) const = default;
};

// The totals of a scheduler result.
struct TzResultSummary {
    std::int32_t machineTopologyCount = 0;
    std::int32_t machineDayConfigCount = 0;
    std::int32_t jobCount = 0;
    std::int32_t factoryScheduleCandCount = 0;
    std::int32_t beamTraceCount = 0;
    std::int32_t beamTraceOmittedCount = 0;
    std::int32_t debugMachineDayCandCount = 0;
    std::int32_t debugMachineDayCandOmittedCount = 0;
    std::int64_t targetToMakeGoodQty = 0;
    std::int64_t plannedGoodQty = 0;
    std::int64_t notPlacedGoodQty = 0;
    std::int32_t sharingRuleWarningCount = 0;
    std::int64_t surplusGoodQty = 0;
    std::int64_t plannedStartsQty = 0;
    std::int64_t fromStockGoodQty = 0;
    std::int64_t unmetRequiredGoodQty = 0;
    std::int64_t lateRequiredGoodQty = 0;
    std::int64_t lateRequiredPieceDays = 0;
    std::int64_t wantedShortGoodQty = 0;
    std::int64_t belowTargetGoodQty = 0;
    std::int32_t openedMachineDayCount = 0;

    bool operator==(const TzResultSummary&) const = default;
};

// Appends one finding without an explanation; nothing is checked or merged.
void oAddDiagnostic(std::vector<TzDiagnostic>& diagnostics, std::wstring_view code, std::wstring_view message,
                    std::wstring_view reference);

// True when some entry equals the text exactly (two empty texts are equal).
bool qDuplicateText(const std::vector<std::wstring>& texts, std::wstring_view text);

// Exactly YYYY-MM-DD in ASCII digits; month and day are not range-checked.
bool qDateWritten(std::wstring_view text);

// HH:MM with two digits at least for each; hours are not wrapped at 24.
std::wstring gEditClockText(std::int64_t minutes);

// The clock text of a minute of the production day `date`, with the date in front when asked.
// A minute past the day's end is written on its own calendar date, followed by
// " (production day <date>)".
std::wstring gEditTimeText(const std::wstring& date, std::int64_t minute, bool qWithDate);
