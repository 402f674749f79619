#pragma once
// Two fixtures of the oracle suite's bound scenarios. The leading-gap problem is the problem of
// the case file k1b2b_bound_reprojects.json with its day window, declared turns and cycle windows
// set here, so that the scenarios do not depend on those values in the file. The context
// evidence writes a timeline date context as one text (a fixed sequence of its fields), so that
// two contexts prepared in different ways compare as two texts and a difference shows both.
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "scheduler/plans/copy_facts.h"
#include "scheduler/problem/problem.h"
#include "scheduler/timing/timeline_dates.h"

namespace zarncli {

// The problem of k1b2b_bound_reprojects.json in the default schedule case folder, with a day
// window ending at minute 570, no declared turns on its first configuration and fixed cycle
// windows (heating 40 minutes for mold M1, 23 for any other; cooling 23; preCooling as read;
// the rest 0). Throws what reading the case file throws, and "k1b2b_bound_reprojects.json has
// no machine-day configuration" for a problem without one.
TzProblem gBoundLeadingGapProblem();

// Texts quoted as JSON strings, flags as 1 or 0, numbers in decimal, no separators or names.
std::wstring gBoundContextEvidence(const TzTimelineDateContext& context);

// "[", each copy's instance id and mold id, "]".
void oWriteEvidenceCopies(std::wostream& stream, const std::vector<TzMoldCopy>& copies);
// Whether the observation is there; then its carrier, its station and its opening shot state.
void oWriteEvidenceOpening(std::wostream& stream, const std::optional<TzCarrierOpeningState>& observation);
// Each finding's code, reference and message, then its severity; nothing marks the list's ends.
void oWriteEvidenceDiagnostics(std::wostream& stream, const std::vector<TzTimingDiagnostic>& diagnostics);

}  // namespace zarncli
