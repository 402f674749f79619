#pragma once
// The physical mold copies that the production log's mold-copies lines leave mounted on each
// carrier at the opening of a date. Only the mounted sets are kept here; stations, active shots
// and the disagreements between carried and observed sets belong to the machine timeline.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "scheduler/problem/problem.h"

struct TzCarriedOpening {
    bool mountedKnown = false;
    std::vector<TzMoldCopy> mountedCopies;  // in the order they were recorded

    bool operator==(const TzCarriedOpening&) const = default;
};

struct TzCarriedOpenings {
    std::wstring date;
    std::map<std::pair<std::wstring, std::wstring>, TzCarriedOpening> carriers;  // (machine id, carrier id)

    bool operator==(const TzCarriedOpenings&) const = default;
};

// Applies one sighting: "seen" replaces the carrier's set, "mounted" adds the copies it lacks,
// "takenOff" removes them; a copy seen or mounted here leaves every other carrier.
void oApplyMoldCopiesLine(TzCarriedOpenings& openings, const TzMoldCopiesLine& line);

// The openings made from the problem's dated mold-copies lines before the date (strictly) or
// up to and including it.
TzCarriedOpenings gMoldCopyOpenings(const TzProblem& problem, const std::wstring& date, bool qStrictlyBefore);

// The carrier's opening, or null when no line named it.
const TzCarriedOpening* gCarriedOpening(const TzCarriedOpenings& openings, const std::wstring& machineId,
                                        const std::wstring& carrierId);
