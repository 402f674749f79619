#pragma once
// The words every timing step shares: the timeline status with its reduction, the text forms
// of cycle phases, timing bases and process standings, the rank that orders bases by trust,
// and the timing diagnostic with the writer that raises a status as it appends one and the
// canonical order of a list of them. The phase, basis, window and standing records themselves
// are the problem's (the reader fills them); calendar instants are in calendar.h.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/decimal_text.h"
#include "scheduler/problem/process_records.h"
#include "scheduler/timing/calendar.h"

// Ordered by rising severity.
enum class TzTimelineStatus : std::int32_t { Complete = 0, Incomplete = 1, Conflict = 2, NotSupported = 3 };

enum class TzTimingDiagnosticSeverity : std::int32_t { Note = 0, Error = 1 };

struct TzTimingDiagnostic {
    std::wstring code;       // upper case with underscores
    std::wstring message;    // one English sentence
    std::wstring reference;  // parts joined by "|"
    TzTimingDiagnosticSeverity severity = TzTimingDiagnosticSeverity::Note;

    bool operator==(const TzTimingDiagnostic&) const = default;
};

// "complete", "incomplete", "conflict", "notSupported"; any other value has no text form and
// throws std::logic_error("Invalid timeline status").
std::wstring_view gTimelineStatusText(TzTimelineStatus status);

// The more severe of the two: b wins when it lies in 1 to 3 and above a's rank, a's rank being
// a itself in 1 to 3 and 0 otherwise. So an unknown b is ignored and an unknown a stays only
// against complete.
TzTimelineStatus gReduceTimelineStatus(TzTimelineStatus a, TzTimelineStatus b);

// Key form ("preCooling") for references and keys is gCyclePhaseName of the problem; this is the
// prose form used inside sentences ("pre-cooling"), "unknown" outside 1 to 7.
std::wstring_view gCyclePhaseProse(TzCyclePhase phase);

// gCyclePhaseName of the phase, made once: references name a phase for every shot and item.
const std::wstring& gCyclePhaseKey(TzCyclePhase phase);

// The parts joined by "|", built in one allocation.
std::wstring gJoinedReference(std::initializer_list<std::wstring_view> parts);

// measured 5, standard 4, estimated 3, default 2, derivedFromCount 1, anything else 0.
std::int32_t gTimingBasisRank(TzTimingBasis basis);
// "measured" ... "derivedFromCount"; "unknown" outside 1 to 5.
std::wstring_view gTimingBasisText(TzTimingBasis basis);
// "approved", "conditional", "observedOnly", "forbidden"; "unknown" for every other value.
std::wstring_view gProcessStandingText(TzProcessStanding standing);
// "error" for 1, "note" for every other value.
std::wstring_view gTimingDiagnosticSeverityText(TzTimingDiagnosticSeverity severity);

// Raises the status with `given` (a status in 1 to 3 takes the greater of the two, any other
// status becomes `given`) and appends the finding: a note when `given` is incomplete, an error
// for every other given status.
void oAddTimingDiagnostic(TzTimelineStatus& status, std::vector<TzTimingDiagnostic>& diagnostics,
                          TzTimelineStatus given, std::wstring code, std::wstring message, std::wstring reference);
// The status change of oAddTimingDiagnostic alone, for a finding that is not wanted.
void oNoteTimingStatus(TzTimelineStatus& status, TzTimelineStatus given);

// Sorts stably by (code, reference, severity) and keeps the first of every run that agrees on
// those three; messages take no part, so a finding repeated in other words disappears.
void oSortUniqueTimingDiagnostics(std::vector<TzTimingDiagnostic>& diagnostics);
