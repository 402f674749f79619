#include "scheduler/plans/mold_copy_locations.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "scheduler/plans/log_facts.h"
#include "scheduler/problem/diagnostics.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/problem/problem.h"
#include "scheduler/timing/calendar.h"
#include "scheduler/timing/carried_openings.h"

namespace {

struct TzDayStart {
    std::int64_t absoluteMinute = 0;
    std::wstring date;
};

// The day starts of each machine in ascending order, equal starts in the configurations' list
// order, and the carriers they declare; worked out once, so that a long log does not recompute
// them per line nor search them all for every line.
struct TzMachineDays {
    std::map<std::wstring, std::vector<TzDayStart>> dayStarts;
    std::set<std::pair<std::wstring, std::wstring>> carriers;
};

TzMachineDays gMachineDays(const TzProblem& problem) {
    TzMachineDays days;
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
        // A day whose date is not written as a date is refused by validation after reading.
        if (!qDateWritten(config.date)) continue;
        const std::int64_t start = gTimelineAbsoluteMinute({config.date, gMachineDayWindow(problem, config).first});
        days.dayStarts[config.machineId].push_back({start, config.date});
        for (const TzMachineArm& arm : config.arms) days.carriers.emplace(config.machineId, arm.armId);
    }
    for (auto& [machineId, starts] : days.dayStarts)
        std::stable_sort(starts.begin(), starts.end(),
                         [](const TzDayStart& a, const TzDayStart& b) { return a.absoluteMinute < b.absoluteMinute; });
    return days;
}

// The first machine day of the machine that starts at or after the moment; among equal starts
// the first in list order. Empty when every day starts before it.
std::wstring gSightingDate(const TzMachineDays& days, const std::wstring& machineId, std::int64_t moment) {
    const auto found = days.dayStarts.find(machineId);
    if (found == days.dayStarts.end()) return {};
    const std::vector<TzDayStart>& starts = found->second;
    const auto first = std::lower_bound(starts.begin(), starts.end(), moment,
                                        [](const TzDayStart& day, std::int64_t at) { return day.absoluteMinute < at; });
    return first == starts.end() ? std::wstring{} : first->date;
}

}  // namespace

TzMoldCopyLocations gResolveMoldCopyLocations(const TzProblem& problem) {
    TzMoldCopyLocations result;
    const TqMoldManager& molds = problem.factory.moldManager;
    for (const TqMold& mold : molds.gMolds()) result.copyLocations.try_emplace(mold.instanceId);

    struct TzTimedLine {
        std::int64_t moment;
        const TzProductionLogLine* line;
    };
    std::vector<TzTimedLine> lines;
    for (const TzProductionLogLine& line : gProductionLogInForce(problem.productionLog)) {
        if (line.kind != L"moldCopies") continue;
        lines.push_back({gTimelineAbsoluteMinute({line.date, line.minuteOfDay}), &line});
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const TzTimedLine& a, const TzTimedLine& b) { return a.moment < b.moment; });

    const TzMachineDays days = gMachineDays(problem);
    TzCarriedOpenings openings;
    // A copy seen on an arm leaves the others that hold it, found without looking at every arm.
    TzMountedCopyIndex copies;
    // Of each copy, the dated sightings listed that still hold it, by date; a later sighting
    // dated to an earlier day takes the copy off those dated after it, which leave this index
    // then, so that no sighting is looked at again. The copies come off the listed sightings at
    // the end, when no sighting reads them any more.
    std::map<std::wstring, std::multimap<std::wstring, std::size_t>> holding;
    std::vector<std::set<std::wstring>> overridden;  // by listed sighting
    for (const TzTimedLine& timed : lines) {
        const TzProductionLogLine& line = *timed.line;
        if (!days.carriers.contains({line.machineId, line.armId})) continue;
        TzMoldCopiesLine sighting{line.machineId, line.armId, line.event, {}, {}};
        const std::set<std::wstring> ids(line.moldInstanceIds.begin(), line.moldInstanceIds.end());
        for (const std::wstring& id : ids) {
            const int index = molds.giTqMold(id);
            if (index < 0) continue;
            sighting.copies.push_back({id, molds.gMold(index)->name});
            result.copyLocations.at(id) = TzMoldCopyLocation{L"takenOff", {}, {}};
        }
        sighting.date = gSightingDate(days, line.machineId, timed.moment);
        oApplyMoldCopiesLine(openings, sighting, &copies, &molds);
        // A later sighting dated to an earlier day overrides what was listed for later days.
        const std::size_t place = result.moldCopiesLines.size();
        overridden.emplace_back();
        if (!sighting.date.empty()) {
            for (const std::wstring& id : ids) {
                std::multimap<std::wstring, std::size_t>& listed = holding[id];
                for (auto later = listed.upper_bound(sighting.date); later != listed.end();) {
                    overridden[later->second].insert(id);
                    later = listed.erase(later);
                }
            }
            for (const TzMoldCopy& copy : sighting.copies) holding[copy.instanceId].emplace(sighting.date, place);
        }
        result.moldCopiesLines.push_back(std::move(sighting));
    }
    for (std::size_t k = 0; k < overridden.size(); ++k) {
        if (overridden[k].empty()) continue;
        std::erase_if(result.moldCopiesLines[k].copies,
                      [&](const TzMoldCopy& c) { return overridden[k].contains(c.instanceId); });
    }
    for (const auto& [carrier, opening] : openings.carriers) {
        for (const TzMoldCopy& copy : opening.mountedCopies)
            result.copyLocations.at(copy.instanceId) = TzMoldCopyLocation{L"arm", carrier.first, carrier.second};
    }
    return result;
}
