#pragma once
// By which day production of each job must start so that the job is finished on its due date,
// answered without solving a schedule: the machine days are walked backward from the due
// date, each day counting the starts that the job's mold could make on it (copies on the arms
// that may carry the mold, times the free cycles of those arms, times the pieces per cycle),
// until the count covers the starts the job needs. How many copies fit on an arm is asked of
// the layout solver at most once per mold and kind of arm in a call.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/mold.h"
#include "scheduler/problem/problem.h"

// At most one of the two dates is set: startByDate when the visited days cover every planned
// start, firstRunDate (the earliest visited date that makes any start) when they do not.
struct TzJobStartBy {
    std::wstring ownerId;
    std::int64_t plannedStartsQty = 0;
    std::wstring startByDate;
    std::wstring firstRunDate;
    std::int64_t shortStartsQty = 0;
    std::int64_t peakDailyStartsQty = 0;
    bool qFitAssumed = false;  // copies were counted on an arm without layout geometry

    bool operator==(const TzJobStartBy&) const = default;
};

// Sums and products of starts stop here instead of growing further.
inline constexpr std::int64_t kMaxStartByStarts = 9007199254740991;  // 2^53 - 1

// The most copies of the mold that one arm of this specification carries, out of the mold's
// available copies: the largest count the layout solver fits whole, or else the largest partial
// placement of a larger count that it can complete in place; 0 without copies. Counts above
// what the arm can hold at all (gArmCopyBound) are not asked.
std::int32_t gArmCopyCapacity(const TzProblem& problem, const TqArmSpec& armSpec, const TqMold& mold,
                              std::int32_t availableCount);

// One record per job with starts to make, in job order; none at all for a problem that does
// not validate.
std::vector<TzJobStartBy> gJobStartByDays(const TzProblem& problem);

// The owners whose start-by date lies after `date`: the same owners as those of the records of
// gJobStartByDays with a later start-by date, found without walking the dates that cannot make
// one (jobs due by `date`, and the dates on or before it).
std::set<std::wstring> gOwnersStartingAfter(const TzProblem& problem, const std::wstring& date);
