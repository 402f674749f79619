#pragma once
// Whether a read problem may be scheduled: the reader's declaration issues, the problem-wide
// settings, every section validator, and last the carrier openings of a problem that passed all
// of that. Also the date-text check of machine days and due dates, and the minutes that moving
// a mold copy to another machine's day takes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scheduler/problem/problem.h"

struct TzTransferMinutes {
    std::optional<std::int64_t> minutes;  // absent when no cycle length is known
    TzTimingBasis basis = TzTimingBasis::None;

    bool operator==(const TzTransferMinutes&) const = default;
};

// What a problem is validated for. Solving, opening, reopening and checking build state per
// cycle slot, so they hold every day to the slot bound; a question answered from the day rates
// alone (the start-by report) builds nothing per slot and takes any positive slot count.
enum class TzValidationUse { Build, RatesOnly };

// Appends to the list (never clears it); true only when nothing failed.
bool qValidateProblem(const TzProblem& problem, std::vector<TzDiagnostic>& diagnostics,
                      TzValidationUse use = TzValidationUse::Build);

// An empty text passes; otherwise YYYY-MM-DD in ASCII digits or DATE_INVALID, clearing the flag.
void oValidateDateText(bool& qValid, std::vector<TzDiagnostic>& diagnostics, const std::wstring& date,
                       std::wstring_view label, const std::wstring& reference);

TzTransferMinutes gMoldTransferMinutes(const TzProblem& problem, const std::wstring& holdingMachineId,
                                       const TzMachineDayConfig& config);
