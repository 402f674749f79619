#pragma once
// What a manual edit changes in a schedule document, as the compact JSON "delta" of the preview
// and apply answers: the plan totals and the demand owners before and after, and every arm cycle
// of the first session's configured machine days whose load differs between the two sessions,
// sorted by date, machine, arm and cycle. Both sessions are only read.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "scheduler/solve/schedule_records.h"

namespace zarncli {

struct TqServeScheduleSession;

// One arm cycle whose load text differs between the two sessions.
struct TqServeScheduleDeltaChange {
    std::wstring date;
    std::wstring machineId;
    std::wstring armId;
    std::int32_t cycleIndex = 0;  // from 1
    std::string before;           // load text in the first session
    std::string after;            // load text in the second session
};

// The delta from `first` (before the edit) to `second` (after it).
std::string gServeScheduleDeltaJson(const TqServeScheduleSession& first, const TqServeScheduleSession& second);

// The fewest bytes that a delta from `first` to any second session can take: the sides before as
// `first` writes them, the sides after and the changes at no length at all.
std::uint64_t gServeScheduleDeltaFloorBytes(const TqServeScheduleSession& first);

// The fewest bytes that the loads of `first` put into a delta from it to a second session of the
// same configurations and into the second session's snapshot together, whatever the second
// session plans: a load held as it is at its arm cycle is a block of the snapshot, any other is
// a change of the delta, and either text holds the load's content, its cycle index member and
// its date, machine and arm ids. Each arm cycle counts once.
std::uint64_t gServeScheduleDeltaLoadsFloorBytes(const TqServeScheduleSession& first);

// The fewest bytes that a machine day of a second session of the same configurations puts into
// the delta from `first` and the second's snapshot together beyond gServeScheduleDeltaLoadsFloorBytes,
// whatever the views refreshed after give its loads: each first load of an arm in a cycle's first
// slot that carries molds is a block of the snapshot and a change of the delta, unless its
// product starts are those of `first`'s load there, which it may then leave as it is.
class TqServeScheduleNewLoadWeigher {
public:
    explicit TqServeScheduleNewLoadWeigher(const TqServeScheduleSession& first);
    std::uint64_t gDayBytes(const TzMachineDayConfig& config, const TzMachineDay& day) const;

private:
    // The product starts of each load the floor counts, by date, machine, arm and cycle.
    std::map<std::tuple<std::wstring, std::wstring, std::wstring, std::int32_t>, std::string> storedProducts_;
};

// {"molds","products","services"} of the load; null for no load and for a load that holds
// neither molds nor services (product starts alone make no load).
std::string gServeScheduleLoadContentJson(const TzArmLoad* load);

// Date, machine id and arm id in text order, then the cycle index in number order: on one
// machine day arm "A10" comes before "A2", cycle 2 before cycle 10.
bool qServeScheduleDeltaChangeLess(const TqServeScheduleDeltaChange& a, const TqServeScheduleDeltaChange& b);

}  // namespace zarncli
