/*
 * Replays mold-copies lines, in their stored order, into a map of mounted sets with one entry per
 * machine and carrier. gMoldCopyOpenings picks the lines by date and hands each to
 * oApplyMoldCopiesLine, which changes the map in place, so a later line builds on what earlier
 * ones left. gCarriedOpening then looks up a single carrier in the finished map.
 */
#include "scheduler/timing/mold_copy_openings.h"

#include <algorithm>

namespace {

// Removes the first copy of that instance id; true when there was one.
bool qRemoveCopy(std::vector<TzMoldCopy>& copies, const std::wstring& instanceId) {
    const auto found = std::find_if(copies.begin(), copies.end(),
                                    [&](const TzMoldCopy& copy) { return copy.instanceId == instanceId; });
    if (found == copies.end()) return false;
    copies.erase(found);
    return true;
}

}  // namespace

void oApplyMoldCopiesLine(TzCarriedOpenings& openings, const TzMoldCopiesLine& line) {
    const std::pair<std::wstring, std::wstring> key{line.machineId, line.armId};
    openings.carriers[key];  // the line's own carrier exists from now on, even when left empty
    // Only a seen line makes the whole set known; mounted and takenOff adjust the set and leave
    // mountedKnown as it was.
    if (line.event == L"seen") {
        TzCarriedOpening& own = openings.carriers[key];
        own.mountedKnown = true;
        own.mountedCopies = line.copies;
    }
    for (const TzMoldCopy& copy : line.copies) {
        if (line.event != L"takenOff") {
            // A copy is in one place: being seen here takes it off wherever it was carried.
            for (auto& [otherKey, other] : openings.carriers) {
                if (otherKey != key) qRemoveCopy(other.mountedCopies, copy.instanceId);
            }
        }
        TzCarriedOpening& own = openings.carriers[key];
        const bool qMounted =
            std::any_of(own.mountedCopies.begin(), own.mountedCopies.end(),
                        [&](const TzMoldCopy& mounted) { return mounted.instanceId == copy.instanceId; });
        // qMounted is worked out afresh for each copy, so a copy repeated within one mounted line
        // is added once.
        if (line.event == L"mounted" && !qMounted) own.mountedCopies.push_back(copy);
        if (line.event == L"takenOff") qRemoveCopy(own.mountedCopies, copy.instanceId);
    }
}

TzCarriedOpenings gMoldCopyOpenings(const TzProblem& problem, const std::wstring& date, bool qStrictlyBefore) {
    TzCarriedOpenings openings;
    for (const TzMoldCopiesLine& line : problem.moldCopyLocations.moldCopiesLines) {
        if (line.date.empty()) continue;
        // Dates compare as text; the second form also admits lines of the date itself.
        if (qStrictlyBefore ? line.date < date : !(date < line.date)) oApplyMoldCopiesLine(openings, line);
    }
    return openings;
}

const TzCarriedOpening* gCarriedOpening(const TzCarriedOpenings& openings, const std::wstring& machineId,
                                        const std::wstring& carrierId) {
    // The pointer leads into the map and lasts only as long as that entry. A carrier whose set is
    // empty still gives a non-null result.
    const auto found = openings.carriers.find({machineId, carrierId});
    return found == openings.carriers.end() ? nullptr : &found->second;
}
