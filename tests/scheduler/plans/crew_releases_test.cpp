/*
 * Checks the rules for a crew taking a mold copy off an arm: whether the carrier's opening
 * confirms or contradicts a removal before the shift, whether the removal may be planned, and in
 * which order a plan's removals are collected and walked. The opening and eligibility tests keep
 * one release, k1 off arm A of M1, and vary the facts around it. Those facts come from carried
 * openings or, when none are passed, from the problem's own sighting and arm state.
 */
#include "scheduler/plans/crew_releases.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace crew_releases_test {
namespace {

const std::wstring kDate = L"2026-03-02";

// The last value is afterCycle, and 0 means before the shift. That is why the tests below ask
// about the carrier's opening.
TzCrewRelease Release() { return {kDate, L"M1", L"A", L"k1", 0}; }

// Keeps "unknown" apart from "known to be nothing". A nullopt list leaves the mounted set unknown,
// while an empty list says the carrier is bare. In the same way a nullopt shot is unknown and an
// empty id says the carrier is idle.
TzCarriedOpening Opening(std::optional<std::vector<std::wstring>> mounted, std::optional<std::wstring> activeShot) {
    TzCarriedOpening opening;
    opening.mountedKnown = mounted.has_value();
    for (const std::wstring& id : mounted.value_or(std::vector<std::wstring>{})) opening.mountedCopies.push_back({id, L"K"});
    opening.activeShotKnown = activeShot.has_value();
    opening.activeShotId = activeShot.value_or(L"");
    return opening;
}

// The two answers are separate: when both are false, the known facts do not settle the matter. No
// row expects both to be true.
struct OpeningCase {
    const char* what;
    std::vector<std::pair<TzCarrierKey, TzCarriedOpening>> carriers;
    bool verifiable;
    bool contradicted;
};

// Confirmation needs k1 known on the arm and the carrier known to be idle. A contradiction needs
// one known fact against the release: a mounted set without k1, an active shot, or k1 mounted on
// another carrier while the own set is unknown. An unknown shot or unknown sets give neither.
TEST(CrewReleaseOpening, JudgesTheCarriersKnownOpening) {
    const TzCarrierKey own{L"M1", L"A"};
    const TzCarrierKey elsewhere{L"M2", L"B"};
    const OpeningCase cases[] = {
        {"known empty mounted list", {{own, Opening(std::vector<std::wstring>{}, L"")}}, false, true},
        {"copy mounted, carrier idle", {{own, Opening(std::vector<std::wstring>{L"k1"}, L"")}}, true, false},
        {"copy mounted, carrier busy", {{own, Opening(std::vector<std::wstring>{L"k1"}, L"shot")}}, false, true},
        {"copy mounted, shot unknown", {{own, Opening(std::vector<std::wstring>{L"k1"}, std::nullopt)}}, false, false},
        {"another copy mounted", {{own, Opening(std::vector<std::wstring>{L"k2"}, L"")}}, false, true},
        {"own set unknown, copy known on another machine",
         {{own, Opening(std::nullopt, L"")}, {elsewhere, Opening(std::vector<std::wstring>{L"k1"}, L"")}}, false, true},
        {"own set unknown, copy known nowhere",
         {{own, Opening(std::nullopt, L"")}, {elsewhere, Opening(std::nullopt, L"")}}, false, false},
        {"no entry for the carrier, copy elsewhere", {{elsewhere, Opening(std::vector<std::wstring>{L"k1"}, L"")}},
         false, true},
        {"no entries at all", {}, false, false},
    };
    // Has no molds, machine days or sightings, so the answers rest on the openings alone.
    const TzProblem problem;
    for (const OpeningCase& c : cases) {
        TzCarriedOpenings openings;
        for (const auto& [key, opening] : c.carriers) openings.carriers[key] = opening;
        EXPECT_EQ(qCrewReleaseOpeningVerifiable(problem, Release(), &openings), c.verifiable) << c.what;
        EXPECT_EQ(qCrewReleaseOpeningContradicted(Release(), openings), c.contradicted) << c.what;
        // The same, finding the copy's other holders in an index of the openings' copies.
        TzMountedCopyIndex copies;
        // Built anew for each row from the same openings. It is just another way to find where the
        // copy is mounted, so the answer must not change with it.
        copies.oBuild(openings, problem.factory.moldManager);
        EXPECT_EQ(qCrewReleaseOpeningContradicted(Release(), openings, &copies), c.contradicted) << c.what;
    }
}

// M1 works on the release's date; a sighting at its day start puts k1 on arm A.
TzProblem SightedProblem(std::optional<TzOpeningShotState> armState, bool available = true) {
    TzProblem problem;
    TqMold mold;
    mold.name = L"K";
    mold.instanceId = L"k1";
    problem.factory.moldManager.oAdd(mold);
    TzMachineDayConfig config;
    config.date = kDate;
    config.machineId = L"M1";
    config.qAvailable = available;
    config.cycleSlotCount = 4;
    config.arms.push_back(TzMachineArm{});
    config.arms.back().armId = L"A";
    // Without a value no state is added, which leaves the arm's opening unknown instead of idle.
    if (armState) {
        TzCarrierOpeningState state;
        state.carrierId = L"A";
        state.openingShotState = *armState;
        config.carrierOpeningStates.push_back(state);
    }
    problem.machineDayConfigs.push_back(config);
    problem.moldCopyLocations.moldCopiesLines.push_back({L"M1", L"A", L"seen", kDate, {{L"k1", L"K"}}});
    return problem;
}

// With no openings passed, the sighting of k1 and the arm's state have to confirm the release
// together. A missing state, a shot ready for service or a date the problem has no facts for each
// leaves it unconfirmed.
TEST(CrewReleaseOpening, WithoutOpeningsReadsTheProblemsOwnFacts) {
    EXPECT_TRUE(qCrewReleaseOpeningVerifiable(SightedProblem(TzOpeningShotState::NoActiveShot), Release(), nullptr));
    EXPECT_FALSE(qCrewReleaseOpeningVerifiable(SightedProblem(std::nullopt), Release(), nullptr));
    EXPECT_FALSE(qCrewReleaseOpeningVerifiable(SightedProblem(TzOpeningShotState::ReadyForService), Release(), nullptr));
    TzCrewRelease otherDay = Release();
    otherDay.date = L"2026-03-03";
    EXPECT_FALSE(qCrewReleaseOpeningVerifiable(SightedProblem(TzOpeningShotState::NoActiveShot), otherDay, nullptr));
}

// Arm A has an entry in cycle 3 either way, but only the loaded form puts a mold in it. This lets
// the tests tell an empty entry from a load.
TzMachineDay Day(bool loaded) {
    TzMachineDay day;
    day.date = kDate;
    day.machineId = L"M1";
    TzCycleSlot slot;
    slot.cycleIndex = 3;
    TzArmLoad load;
    load.armId = L"A";
    if (loaded) load.moldQtys.push_back({L"K", 1, {}, false});
    slot.armLoads.push_back(load);
    day.cycleSlots.push_back(slot);
    return day;
}

// The first three checks change just the machine's availability and the days in the last argument.
// Such a day refuses the release on an available machine, even with no mold in it, but not on a
// closed one. The later checks use the closed machine and add one obstacle at a time.
TEST(CrewReleaseEligible, ChecksInOrder) {
    TzCarriedOpenings openings;
    openings.carriers[{L"M1", L"A"}] = Opening(std::vector<std::wstring>{L"k1"}, L"");
    const TzProblem available = SightedProblem(TzOpeningShotState::NoActiveShot);
    const TzProblem closed = SightedProblem(TzOpeningShotState::NoActiveShot, false);
    const TzFactoryScheduleCand empty;

    EXPECT_TRUE(qCrewReleaseEligible(available, empty, openings, Release(), {}));
    EXPECT_FALSE(qCrewReleaseEligible(available, empty, openings, Release(), {Day(false)}));
    EXPECT_TRUE(qCrewReleaseEligible(closed, empty, openings, Release(), {Day(false)}));

    TzFactoryScheduleCand loaded;
    loaded.machineDays.push_back(Day(true));  // a load in cycle 3 forbids a removal before the shift
    EXPECT_FALSE(qCrewReleaseEligible(closed, loaded, openings, Release(), {}));
    TzFactoryScheduleCand emptyLoad;
    // An arm entry without molds is no load, so it does not stand in the way as the loaded day
    // above does.
    emptyLoad.machineDays.push_back(Day(false));
    EXPECT_TRUE(qCrewReleaseEligible(closed, emptyLoad, openings, Release(), {}));

    TzFactoryScheduleCand dispatched;
    TzProductionLogLine line;
    line.date = kDate;
    line.machineId = L"M1";
    // A dispatched position on the same arm is enough to refuse the release, even with no machine
    // day in the plan.
    line.positions.push_back({L"A", 1, 480, 600, L"plan"});
    dispatched.dispatchLines.push_back(line);
    EXPECT_FALSE(qCrewReleaseEligible(closed, dispatched, openings, Release(), {}));

    // Works on a copy and changes just the shot id. The shot stays marked as known, so the carrier
    // now counts as busy, not as unknown.
    TzCarriedOpenings busy = openings;
    busy.carriers[{L"M1", L"A"}].activeShotId = L"shot";
    EXPECT_FALSE(qCrewReleaseEligible(closed, empty, busy, Release(), {}));
}

// Days without releases add nothing, whether loaded or not. The rest are joined as they stand,
// neither sorted nor freed of repeats, so the two equal releases of the first day both come back
// ahead of the second day's.
TEST(ScheduleCrewReleases, ConcatenatesInDayOrderKeepingDuplicates) {
    EXPECT_TRUE(gScheduleCrewReleases({}).empty());
    EXPECT_TRUE(gScheduleCrewReleases({Day(false), Day(true)}).empty());
    TzMachineDay first = Day(false);
    first.crewReleases = {Release(), Release()};
    TzMachineDay second = Day(false);
    TzCrewRelease later = Release();
    later.afterCycle = 2;
    second.crewReleases = {later};
    EXPECT_EQ(gScheduleCrewReleases({first, second}), (std::vector<TzCrewRelease>{Release(), Release(), later}));
}

TzCrewRelease ReleaseOf(const std::wstring& copy, std::int32_t afterCycle, const std::wstring& date = kDate,
                        const std::wstring& carrierId = L"A") {
    return {date, L"M1", carrierId, copy, afterCycle};
}

// A copy's releases fill the places the list gives them in cycle order; another copy, arm or
// date keeps its place, so a walk meets the other releases where the plan lists them.
TEST(CrewReleasesInCycleOrder, OrdersEachCopysReleasesInTheirOwnPlaces) {
    const std::wstring nextDay = L"2026-03-03";
    struct Case {
        const char* what;
        std::vector<TzCrewRelease> releases;
        std::vector<std::size_t> order;
    };
    // Each order lists indices into the releases. In the row with k2 in between, k1 has places 0,
    // 2 and 3 with cycles 7, 0 and 3. Sorted by cycle its indices are 2, 3 and 0, which fill those
    // places in turn, and k2 stays at 1, giving {2, 1, 3, 0}. Equal cycles keep their listed
    // order.
    const Case cases[] = {
        {"none", {}, {}},
        {"one copy in cycle order", {ReleaseOf(L"k1", 3), ReleaseOf(L"k1", 7)}, {0, 1}},
        {"one copy, later first", {ReleaseOf(L"k1", 7), ReleaseOf(L"k1", 3)}, {1, 0}},
        {"before the shift comes first", {ReleaseOf(L"k1", 2), ReleaseOf(L"k1", 0)}, {1, 0}},
        {"equal cycles as listed", {ReleaseOf(L"k1", 3), ReleaseOf(L"k1", 3)}, {0, 1}},
        {"another copy between keeps its place",
         {ReleaseOf(L"k1", 7), ReleaseOf(L"k2", 1), ReleaseOf(L"k1", 0), ReleaseOf(L"k1", 3)},
         {2, 1, 3, 0}},
        {"two copies, each later first",
         {ReleaseOf(L"k2", 5), ReleaseOf(L"k1", 4), ReleaseOf(L"k2", 2), ReleaseOf(L"k1", 1)},
         {2, 3, 0, 1}},
        {"another date is another copy's release",
         {ReleaseOf(L"k1", 6, nextDay), ReleaseOf(L"k1", 4), ReleaseOf(L"k1", 1, nextDay), ReleaseOf(L"k1", 2)},
         {2, 3, 0, 1}},
        {"another arm is too", {ReleaseOf(L"k1", 6, kDate, L"B"), ReleaseOf(L"k1", 2)}, {0, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(gCrewReleasesInCycleOrder(c.releases), c.order) << c.what;
}

}  // namespace
}  // namespace crew_releases_test
