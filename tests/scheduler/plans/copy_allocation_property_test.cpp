// Random candidates allocated whole, then replayed shot by shot by the checker of the test
// support, which knows nothing of how the allocation chooses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "scheduler/plans/copy_allocation.h"
#include "support/copy_replay_checks.h"

namespace copy_allocation_property_test {
namespace {

// The order matters: MakeCase sights most arms on the first date and only some on the second.
const std::vector<std::wstring> kDates{L"2026-03-02", L"2026-03-03"};
const std::vector<std::wstring> kMachines{L"M1", L"M2"};
const std::vector<std::wstring> kArms{L"A", L"B"};
// Serves both as the slot count of each day and as the last cycle that the second test looks for,
// so it must stay above 1 for that shot to come after the holder's.
constexpr std::int32_t kCycles = 4;

// The two halves belong together: each copy id the candidate names has to be in the problem's mold
// manager, because allocating an unknown name throws.
struct RandomCase {
    TzProblem problem;
    TzFactoryScheduleCand candidate;
};


// All draws come from one generator in a fixed order, so a seed repeats its case, and adding,
// dropping or moving a roll changes everything drawn after it.
RandomCase MakeCase(std::uint32_t seed) {
    std::mt19937 rng(seed);
    // Yields 0 to n - 1; n must be positive, since the remainder by zero is undefined.
    const auto roll = [&](int n) { return static_cast<int>(rng() % static_cast<std::uint32_t>(n)); };
    RandomCase c;
    TzProblem& p = c.problem;
    p.moldTransferLagSlots = roll(3);
    std::map<std::wstring, std::vector<std::wstring>> copiesOf;
    std::vector<std::wstring> all;
    for (int g = 0; g < 4; ++g) {
        const std::wstring mold = L"G" + std::to_wstring(g);
        // Gives one to three copies, numbered downwards: a roll of 2 makes c2, c1 and c0. No mold
        // is left without a copy, which the draw of a named copy below relies on.
        for (int k = roll(3) + 1; k-- > 0;) {
            TqMold record;
            record.name = mold;
            record.instanceId = L"g" + std::to_wstring(g) + L"c" + std::to_wstring(k);
            record.qAvailable = roll(8) != 0;
            p.factory.moldManager.oAdd(record);
            copiesOf[mold].push_back(record.instanceId);
            all.push_back(record.instanceId);
        }
    }
    for (const std::wstring& machine : kMachines) {
        if (roll(2) == 0) continue;
        TzMachineTopology topology;
        topology.machineId = machine;
        topology.dispatchMode = TzDispatchMode::SynchronizedIndex;
        p.machineTopologies.push_back(topology);
    }
    for (const std::wstring& date : kDates) {
        for (const std::wstring& machine : kMachines) {
            TzMachineDayConfig config;
            config.date = date;
            config.machineId = machine;
            config.qAvailable = roll(10) != 0;
            config.cycleSlotCount = kCycles;
            for (const std::wstring& arm : kArms) {
                TzMachineArm record;
                record.armId = arm;
                config.arms.push_back(record);
                // One arm in five gets no declared opening state.
                if (roll(5) != 0) config.carrierOpeningStates.push_back({arm, L"S", TzOpeningShotState::NoActiveShot});
            }
            p.machineDayConfigs.push_back(config);
        }
    }
    // Sightings on the first date, and a few more on the second that move copies about.
    for (const std::wstring& date : kDates) {
        // Ids are popped as they are sighted, so a copy is seen on at most one arm per date. The
        // pool starts full again on the second date, where the same copy may turn up on another
        // arm.
        std::vector<std::wstring> pool = all;
        std::shuffle(pool.begin(), pool.end(), rng);
        for (const std::wstring& machine : kMachines) {
            for (const std::wstring& arm : kArms) {
                // Five arms in six are sighted on the first date, one in three on the second.
                const bool sighted = date == kDates[0] ? roll(6) != 0 : roll(3) == 0;
                if (!sighted) continue;
                TzMoldCopiesLine line{machine, arm, L"seen", date, {}};
                for (int n = roll(3); n-- > 0 && !pool.empty();) {
                    const std::wstring id = pool.back();
                    pool.pop_back();
                    line.copies.push_back({id, p.factory.moldManager[p.factory.moldManager.giTqMold(id)].name});
                }
                // Pushed even when n was 0: a line without copies says that the arm was seen
                // empty, while an arm without a line was not seen at all.
                p.moldCopyLocations.moldCopiesLines.push_back(line);
            }
        }
    }
    c.candidate.candId = L"r";
    for (const std::wstring& date : kDates) {
        for (const std::wstring& machine : kMachines) {
            TzMachineDay day;
            day.date = date;
            day.machineId = machine;
            for (std::int32_t cycle = 1; cycle <= kCycles; ++cycle) {
                TzCycleSlot slot{cycle, {}};
                for (const std::wstring& arm : kArms) {
                    // Two arms in five stay idle. That differs from a load whose mold list stays
                    // empty below, which takes every copy off the arm.
                    if (roll(5) < 2) continue;
                    TzArmLoad load;
                    load.armId = arm;
                    for (int e = roll(3); e-- > 0;) {
                        const std::wstring mold = L"G" + std::to_wstring(roll(4));
                        const std::vector<std::wstring>& copies = copiesOf[mold];
                        if (roll(2) == 0) {
                            // Asks for one or two copies of a mold that may have only one, so some
                            // loads cannot be filled.
                            load.moldQtys.push_back({mold, roll(2) + 1, {}, false});
                        } else {
                            const std::wstring name = copies[static_cast<std::size_t>(roll(static_cast<int>(copies.size())))];
                            // Half of the named entries set the last field, which lets any copy of
                            // the mold stand in; the others insist on the name.
                            load.moldQtys.push_back({mold, 1, {name}, roll(2) == 0});
                        }
                    }
                    slot.armLoads.push_back(load);
                }
                day.cycleSlots.push_back(slot);
            }
            c.candidate.machineDays.push_back(day);
        }
    }
    for (int r = roll(5); r-- > 0;) {
        // The braces fix the order of the five draws from left to right. The last gives 0 to 4,
        // where 0 is a release before the shift and 4 one after the last cycle. The copy is drawn
        // without regard to where it is, so some releases cannot be carried out.
        c.candidate.crewReleases.push_back({kDates[static_cast<std::size_t>(roll(2))],
                                            kMachines[static_cast<std::size_t>(roll(2))],
                                            kArms[static_cast<std::size_t>(roll(2))],
                                            all[static_cast<std::size_t>(roll(static_cast<int>(all.size())))], roll(5)});
    }
    return c;
}

std::set<std::wstring> IdSet(const std::vector<TzMoldCopy>& copies) {
    std::set<std::wstring> ids;
    for (const TzMoldCopy& copy : copies) ids.insert(copy.instanceId);
    return ids;
}

// An empty list means that the replay found no fault.
std::vector<std::string> Violations(const RandomCase& c, const TzCopyAllocation& a) {
    return zarntest::gCopyReplayFaults(c.problem, c.candidate, a);
}

TEST(MoldCopyAllocationProperty, RandomCandidatesReplayWithoutFault) {
    std::int64_t shots = 0, complete = 0, releases = 0;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        const RandomCase c = MakeCase(seed);
        const TzCopyAllocation allocation = gAllocateMoldCopies(c.problem, c.candidate);
        EXPECT_EQ(Violations(c, allocation), std::vector<std::string>{}) << "seed " << seed;
        // A second call on the same input must give an equal answer, so nothing may carry over
        // from the first.
        EXPECT_EQ(gAllocateMoldCopies(c.problem, c.candidate), allocation) << "seed " << seed;
        for (const auto& [key, day] : allocation.carrierDays) {
            for (const TzAllocatedShot& shot : day.shots) {
                // Opening shots have no source cycle and are left out of both counts; the
                // comparisons add 0 or 1.
                shots += shot.sourceCycle.has_value();
                complete += shot.sourceCycle.has_value() && shot.status == TzTimelineStatus::Complete;
            }
            releases += static_cast<std::int64_t>(day.executedReleases.size());
        }
        // Releases before the shift are listed apart from the carrier days, so both lists are
        // summed.
        releases += static_cast<std::int64_t>(allocation.openingReleases.size());
    }
    // The cases reach both outcomes of a shot and carry releases out, so the replay proves something.
    EXPECT_GT(complete, shots / 3);
    EXPECT_LT(complete, shots);
    EXPECT_GT(releases, 20);
}

// Guards the first test against a checker that accepts everything: it damages one real allocation
// and expects at least one fault, whichever it is.
TEST(MoldCopyAllocationProperty, TheReplayCatchesACopyOnTwoCarriers) {
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        const RandomCase c = MakeCase(seed);
        TzCopyAllocation broken = gAllocateMoldCopies(c.problem, c.candidate);
        // Give a copy that one carrier holds after its shot to another carrier's later shot.
        TzAllocatedShot* holder = nullptr;
        for (auto& [key, day] : broken.carrierDays) {
            for (TzAllocatedShot& shot : day.shots) {
                // Testing for the source cycle here is what makes the dereferences below valid.
                if (!shot.sourceCycle || shot.status != TzTimelineStatus::Complete) continue;
                if (holder == nullptr && !shot.mountedAfter.empty() && shot.sourceCycle->cycleIndex == 1) {
                    // The first match is kept for the rest of the seed. The pointer stays valid
                    // because no list of shots grows, only the copy lists inside a different shot.
                    holder = &shot;
                } else if (holder != nullptr && shot.date == holder->date && shot.sourceCycle->cycleIndex == kCycles &&
                           (shot.machineId != holder->machineId || shot.carrierId != holder->carrierId) &&
                           !IdSet(shot.mountedAfter).contains(holder->mountedAfter.front().instanceId)) {
                    // The copy goes into both lists but not into the shot's added copies, and the
                    // holder's shot keeps it too.
                    shot.mountedAfter.push_back(holder->mountedAfter.front());
                    shot.loadCopies.push_back(holder->mountedAfter.front());
                    EXPECT_FALSE(Violations(c, broken).empty()) << "seed " << seed;
                    // One broken case is enough; a seed without a fitting pair of shots falls
                    // through to the next.
                    return;
                }
            }
        }
    }
    // Reached only when none of the 300 seeds offers such a pair, so the test cannot pass without
    // having broken something.
    FAIL() << "no case to break";
}

}  // namespace
}  // namespace copy_allocation_property_test
