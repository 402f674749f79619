#pragma once
// A synchronized-index machine M1 whose carriers travel a ring of stations for the timeline
// tests. The default is the four-station ring A→B→C→D→A: load (mounting, charge and close) at
// A, heating at B, cooling at C, unload (demolding, unmounting) at D, every index 2 minutes,
// with four carriers K1 to K4 opening idle at A, B, C and D with nothing mounted. Smaller or
// larger rings keep load at the first station and heating at the second; a three-station ring
// cools at the third and unloads at the load station, a longer one splits cooling over the
// stations between heating and the last, which unloads. Two molds MA (a1..a4) and MB
// (b1..b4), with measured windows. Candidates are built by the tests with Load.
#include <cstdint>
#include <string>
#include <vector>

#include "scheduler/plans/copy_allocation_records.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/timing/carried_openings.h"
#include "scheduler/timing/machine_timeline.h"

namespace ring_fixture {

inline const std::wstring kDate = L"2026-09-01";

struct TzRingFixture {
    TzProblem problem;
    TzFactoryScheduleCand candidate;

    explicit TzRingFixture(int stationCount = 4, int carrierCount = 4, std::int32_t cycleSlots = 6);

    TzMachineTopology& Topology();
    TzMachineDayConfig& Config(const std::wstring& date = kDate, const std::wstring& machine = L"M1");
    TzMoldCycleRecipe& Recipe(const std::wstring& moldId);
    // Another configured date of M1 with the same arms, window and slots.
    void AddDate(const std::wstring& date);
    // Another ring machine with M1's stations and carriers on every date of M1, its carriers
    // seen empty on kDate.
    void AddMachine(const std::wstring& machineId);
    // Appends an arm load to the candidate's machine day (made when missing).
    void Load(const std::wstring& carrier, std::int32_t cycle, std::vector<TzMoldQty> qtys,
              const std::wstring& date = kDate, const std::wstring& machine = L"M1");
    // Replaces the carrier's sighting on the date with these copies.
    void See(const std::wstring& carrier, const std::vector<std::wstring>& ids, const std::wstring& date = kDate,
             const std::wstring& machine = L"M1");

    TzCarriedOpenings Openings(const std::wstring& date = kDate) const;
    TzCopyAllocation Allocation(const TzCarriedOpenings& openings, const std::wstring& date = kDate) const;
    const TzMachineDay* MachineDay(const std::wstring& date = kDate, const std::wstring& machine = L"M1") const;
    // The machine day projected alone from its window start.
    TzMachineTimeline Project(const std::wstring& date = kDate, const std::wstring& machine = L"M1") const;
};

TzMoldQty AnyOf(const std::wstring& mold, std::int32_t qty);
TzMoldCopy CopyOf(const std::wstring& instanceId);

}  // namespace ring_fixture
