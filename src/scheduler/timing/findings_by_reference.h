#pragma once
// Timing findings of one list found by the beginning of their reference. The projection of each
// machine of a date takes its own findings ("date|machine|...") from the date's lists, which
// hold about one finding per carrier: a pass over every finding for every machine grew with the
// square of the date's machines, so a list is ordered by reference once and each machine's
// findings are one range of it.
#include <string>
#include <vector>

#include "scheduler/timing/timing_vocabulary.h"

// Pointers into one list, ordered by reference; valid while the list is unchanged.
struct TzFindingsByReference {
    std::vector<const TzTimingDiagnostic*> sorted;
};

// The findings of the list, or those of the code alone when one is given.
TzFindingsByReference gFindingsByReference(const std::vector<TzTimingDiagnostic>& findings,
                                           const std::wstring& onlyCode = {});

// The indexed findings whose reference begins with the prefix, in the order of their list.
std::vector<const TzTimingDiagnostic*> gFindingsWithPrefix(const TzFindingsByReference& index,
                                                           const std::wstring& prefix);
