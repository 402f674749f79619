/*
 * Turns mounted copies into load keys by giving gLoadKey one entry of quantity 1 per copy, for one
 * plate or for the arms of a machine day after their carried openings are reconciled.
 */
#include "scheduler/solve/opening_load_keys.h"

#include "scheduler/solve/load_key.h"

std::wstring gMountedPlateKey(const std::vector<TzMoldCopy>& copies) {
    std::vector<TzMoldQty> entries;
    entries.reserve(copies.size());
    for (const TzMoldCopy& copy : copies) entries.push_back({copy.moldId, 1, {}, false});
    return gLoadKey(entries);
}

std::map<std::wstring, std::wstring> gOpeningLoadKeys(const TzProblem& problem, const TzMachineDayConfig& config,
                                                      const TzCarriedOpenings& carriedOpenings,
                                                      const TzProblemDateIndex* dates) {
    const TzCarriedOpenings reconciled = gReconcileTimelineOpenings(problem, config.date, carriedOpenings, dates);
    std::map<std::wstring, std::wstring> keys;
    for (const TzMachineArm& arm : config.arms) {
        const auto opening = reconciled.carriers.find({config.machineId, arm.armId});
        // An unknown opening gives the arm no key, while a known opening without copies still gets
        // the key of an empty load.
        if (opening == reconciled.carriers.end() || !opening->second.mountedKnown) continue;
        keys.try_emplace(arm.armId, gMountedPlateKey(opening->second.mountedCopies));
    }
    return keys;
}
