// What a chosen machine day keeps from the next machine day of its date, cycle by cycle: plates
// mounted (also while idle and past the day's own slots) and copies in transfer after a change
// of load or a crew release; and the plate an arm carries into a cycle, which the beam search
// reads to keep a copy on its arm until its release.
#include "scheduler/solve/mold_blocks.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace mold_blocks_test {
namespace {

// Both configurations, the fixture's day, the crew releases and the sighting share this one date.
// A release that a case expects to be ignored therefore differs by machine, arm or mold and not by
// date.
const std::wstring kDate = L"2024-03-05";

// Machine K1 with arms A and B on kDate, four slots; machine K2 on the same date with six.
// Molds M1 (m1a, m1b, m1c) and M2 (m2a, m2b).
struct BlocksFixture {
    TzProblem problem;
    TzTimelineCarry carry;
    TzMachineDay day;
    // gBlocks puts these ahead of day, which goes last in the list.
    std::vector<TzMachineDay> earlierDays;

    BlocksFixture() {
        for (const auto& [mold, copies] : std::vector<std::pair<std::wstring, std::vector<std::wstring>>>{
                 {L"M1", {L"m1a", L"m1b", L"m1c"}}, {L"M2", {L"m2a", L"m2b"}}}) {
            // The copies must be registered before oOpen runs, because oOpen finds the mold name
            // of a copy id through this manager. Loads name molds directly and skip that lookup.
            for (const std::wstring& id : copies) {
                TqMold record;
                record.name = mold;
                record.instanceId = id;
                problem.factory.moldManager.oAdd(record);
            }
        }
        // The order matters: K1 is configuration 0, which the tests pass as the machine under
        // test, and K2 is configuration 1, which cases resize by index. With 4 and 6 slots the
        // last cycle of the date is 6, two past K1's own last slot.
        for (const auto& [machine, slots] : std::vector<std::pair<std::wstring, std::int32_t>>{{L"K1", 4}, {L"K2", 6}}) {
            TzMachineDayConfig config;
            config.date = kDate;
            config.machineId = machine;
            config.cycleSlotCount = slots;
            config.arms.resize(2);
            config.arms[0].armId = L"A";
            config.arms[1].armId = L"B";
            problem.machineDayConfigs.push_back(config);
        }
        day.date = kDate;
        day.machineId = L"K1";
        day.cycleSlotCount = 4;
    }

    // With known set to false the copies are still listed, so a case can show that the flag, and
    // not an empty list, leaves the arm bare. A second call for the same arm appends to its
    // copies.
    void oOpen(const std::wstring& arm, std::vector<std::wstring> ids, bool known = true) {
        TzCarriedOpening& opening = carry.openings.carriers[{L"K1", arm}];
        opening.mountedKnown = known;
        for (const std::wstring& id : ids)
            opening.mountedCopies.push_back({id, problem.factory.moldManager[problem.factory.moldManager.giTqMold(id)].name});
    }
    // Loads for one cycle are gathered in one slot, whatever the order of the calls. A case that
    // needs two slots with the same index has to push the second one itself.
    void oLoad(std::int32_t cycle, const std::wstring& arm, std::vector<TzMoldQty> molds) {
        TzCycleSlot* slot = nullptr;
        for (TzCycleSlot& existing : day.cycleSlots)
            if (existing.cycleIndex == cycle) slot = &existing;
        // The pointer into the vector is used at once, before a later slot can make the vector
        // grow and move its elements.
        if (slot == nullptr) slot = &day.cycleSlots.emplace_back(TzCycleSlot{cycle, {}});
        slot->armLoads.push_back({{}, arm, L"", std::move(molds), {}, {}});
    }
    // The copy leaves once cycle "after" is done, so 2 takes it off the plate from cycle 3 on, and
    // 0 means that it is gone before cycle 1.
    void oRelease(const std::wstring& machine, const std::wstring& arm, const std::wstring& copy, std::int32_t after) {
        day.crewReleases.push_back({kDate, machine, arm, copy, after});
    }
    // The argument is the set of blocks already there. It is taken by value and the days are
    // copied, so a call leaves the fixture unchanged.
    TzMoldBlocks gBlocks(TzMoldBlocks blocks = {}) const {
        std::vector<TzMachineDay> days = earlierDays;
        days.push_back(day);
        oApplyChosenCandMoldBlocks(blocks, problem, problem.machineDayConfigs[0], carry, days);
        return blocks;
    }
};

TzMoldQty Q(const std::wstring& mold, std::int32_t qty) { return {mold, qty, {}, false}; }

// The whole map is compared, so a cycle in which nothing is blocked must have no key at all; an
// empty entry for it would fail the case.
struct BlocksCase {
    const char* what;
    std::function<void(BlocksFixture&)> setUp;
    TzMoldBlocks expected;
};

TEST(MoldBlocks, PlatesAndCopiesInTransferCycleByCycle) {
    const BlocksCase cases[] = {
        {"an idle arm keeps its plate; a change of load leaves the old plate in transfer; cycles 5 and 6 of the "
         "longer machine carry the last plate",
         [](BlocksFixture& f) {
             // The lag stays at its default, which the expected values show to be one cycle: M1 is
             // still blocked in cycle 3, next to the new M2, and is free in cycle 4.
             f.oLoad(1, L"A", {Q(L"M1", 2)});
             f.oLoad(3, L"A", {Q(L"M2", 1)});
         },
         {{1, {{L"M1", 2}}}, {2, {{L"M1", 2}}}, {3, {{L"M1", 2}, {L"M2", 1}}}, {4, {{L"M2", 1}}},
          {5, {{L"M2", 1}}}, {6, {{L"M2", 1}}}}},
        {"a lag past the date's last cycle keeps the old plate in transfer up to cycle 6 and no further",
         [](BlocksFixture& f) {
             // This is the largest 32-bit value, so adding it to cycle 3 in 32 bits would
             // overflow. The expected transfer simply ends with the date's last cycle, 6.
             f.problem.moldTransferLagSlots = 2147483647;
             f.oLoad(1, L"A", {Q(L"M1", 2)});
             f.oLoad(3, L"A", {Q(L"M2", 1)});
         },
         {{1, {{L"M1", 2}}}, {2, {{L"M1", 2}}}, {3, {{L"M1", 2}, {L"M2", 1}}}, {4, {{L"M1", 2}, {L"M2", 1}}},
          {5, {{L"M1", 2}, {L"M2", 1}}}, {6, {{L"M1", 2}, {L"M2", 1}}}}},
        {"fewer copies of a mold: the difference stays in transfer for the lag of 2",
         [](BlocksFixture& f) {
             f.problem.moldTransferLagSlots = 2;
             // K2 is now shorter than K1, so the last cycle of the date is K1's 4.
             f.problem.machineDayConfigs[1].cycleSlotCount = 2;
             f.oLoad(1, L"A", {Q(L"M1", 2)});
             // Loading the same quantity again is no change and puts nothing in transfer.
             f.oLoad(2, L"A", {Q(L"M1", 2)});
             // One of two copies leaves the plate. Cycles 3 and 4 each count 1 mounted plus 1 in
             // transfer, so the total stays 2 until the lag of 2 has run out.
             f.oLoad(3, L"A", {Q(L"M1", 1)});
         },
         {{1, {{L"M1", 2}}}, {2, {{L"M1", 2}}}, {3, {{L"M1", 2}}}, {4, {{L"M1", 2}}}}},
        {"a crew release after cycle 2 lowers the plate and blocks its copy in cycle 3",
         [](BlocksFixture& f) {
             f.problem.machineDayConfigs[1].cycleSlotCount = 0;
             f.oOpen(L"A", {L"m1a", L"m1b"});
             // No load is needed for a transfer. Cycle 3 counts 1 copy still mounted plus the
             // released one, which makes 2, and cycle 4 counts only the mounted one.
             f.oRelease(L"K1", L"A", L"m1a", 2);
         },
         {{1, {{L"M1", 2}}}, {2, {{L"M1", 2}}}, {3, {{L"M1", 2}}}, {4, {{L"M1", 1}}}}},
        {"with a lag of 0 a crew release blocks nothing in transfer",
         [](BlocksFixture& f) {
             f.problem.moldTransferLagSlots = 0;
             f.problem.machineDayConfigs[1].cycleSlotCount = 0;
             f.oOpen(L"A", {L"m1a", L"m1b"});
             f.oRelease(L"K1", L"A", L"m1a", 2);
             // The remaining M1 copy is replaced here, and with no lag it is free in this same
             // cycle, so cycle 4 lists M2 alone.
             f.oLoad(4, L"A", {Q(L"M2", 1)});
         },
         {{1, {{L"M1", 2}}}, {2, {{L"M1", 2}}}, {3, {{L"M1", 1}}}, {4, {{L"M2", 1}}}}},
        {"a copy removed before the shift is never on the plate; another machine's release does not count",
         [](BlocksFixture& f) {
             f.problem.machineDayConfigs[1].cycleSlotCount = 0;
             f.oOpen(L"A", {L"m1a", L"m1b"});
             f.oOpen(L"B", {L"m2a"});
             // A release after cycle 0 causes no transfer block either: the default lag applies,
             // yet cycle 1 counts M1 once and not twice.
             f.oRelease(L"K1", L"A", L"m1a", 0);
             // Arm and copy match arm B's opening and only the machine differs, so M2 must stay at
             // 1.
             f.oRelease(L"K2", L"B", L"m2a", 0);
         },
         {{1, {{L"M1", 1}, {L"M2", 1}}}, {2, {{L"M1", 1}, {L"M2", 1}}}, {3, {{L"M1", 1}, {L"M2", 1}}},
          {4, {{L"M1", 1}, {L"M2", 1}}}}},
        {"an earlier day's release of this machine counts",
         [](BlocksFixture& f) {
             f.problem.machineDayConfigs[1].cycleSlotCount = 0;
             f.oOpen(L"A", {L"m1a", L"m1b"});
             // The earlier day keeps its own date and machine unset. Its releases are matched by
             // the fields they carry themselves, which is why m1b is taken off and K2's release of
             // m1a is passed over.
             TzMachineDay& earlier = f.earlierDays.emplace_back();
             earlier.crewReleases.push_back({kDate, L"K1", L"A", L"m1b", 0});
             earlier.crewReleases.push_back({kDate, L"K2", L"A", L"m1a", 0});
         },
         {{1, {{L"M1", 1}}}, {2, {{L"M1", 1}}}, {3, {{L"M1", 1}}}, {4, {{L"M1", 1}}}}},
        {"an arm whose opening is not known starts with no plate",
         [](BlocksFixture& f) {
             f.oOpen(L"A", {L"m1a"}, false);
             // Arm B's plate starts in cycle 2, and since arm A adds nothing, cycle 1 is absent
             // from the expected map.
             f.oLoad(2, L"B", {Q(L"M2", 1)});
         },
         {{2, {{L"M2", 1}}}, {3, {{L"M2", 1}}}, {4, {{L"M2", 1}}}, {5, {{L"M2", 1}}}, {6, {{L"M2", 1}}}}},
        {"a sighting on the date replaces the carried plate",
         [](BlocksFixture& f) {
             f.problem.machineDayConfigs[1].cycleSlotCount = 0;
             f.oOpen(L"A", {L"m1a"});
             // Both sighted copies count from cycle 1, and the replaced m1a is not put in
             // transfer.
             f.problem.moldCopyLocations.moldCopiesLines.push_back(
                 {L"K1", L"A", L"seen", kDate, {{L"m2a", L"M2"}, {L"m2b", L"M2"}}});
         },
         {{1, {{L"M2", 2}}}, {2, {{L"M2", 2}}}, {3, {{L"M2", 2}}}, {4, {{L"M2", 2}}}}},
        {"a slot with cycle index 0 is never read; a later slot of one index replaces an earlier one",
         [](BlocksFixture& f) {
             f.problem.machineDayConfigs[1].cycleSlotCount = 0;
             // The day itself still says 4 slots. Only cycle 1 is expected, so the configuration's
             // count sets the last cycle.
             f.problem.machineDayConfigs[0].cycleSlotCount = 1;
             f.oLoad(0, L"A", {Q(L"M2", 1)});
             f.oLoad(1, L"A", {Q(L"M2", 2)});
             // It is pushed directly because oLoad would merge it into the existing slot for cycle
             // 1. The later slot wins as a whole: the M2 load on arm A is dropped, not added to
             // the M1 load on arm B.
             f.day.cycleSlots.push_back({1, {{{}, L"B", L"", {Q(L"M1", 3)}, {}, {}}}});
         },
         {{1, {{L"M1", 3}}}}},
        {"a date whose configurations all have 0 slots adds nothing",
         [](BlocksFixture& f) {
             // The opening and the load below would both give blocks, and the day still says 4
             // slots, so the empty result comes from the configurations alone.
             f.problem.machineDayConfigs[0].cycleSlotCount = 0;
             f.problem.machineDayConfigs[1].cycleSlotCount = 0;
             f.oOpen(L"A", {L"m1a"});
             f.oLoad(1, L"A", {Q(L"M2", 1)});
         },
         {}},
    };
    for (const BlocksCase& entry : cases) {
        SCOPED_TRACE(entry.what);
        BlocksFixture fixture;
        entry.setUp(fixture);
        EXPECT_EQ(fixture.gBlocks(), entry.expected);
    }
}

TEST(MoldBlocks, BlocksOnlyGrow) {
    BlocksFixture fixture;
    fixture.problem.machineDayConfigs[1].cycleSlotCount = 0;
    fixture.oLoad(1, L"A", {Q(L"M1", 1)});
    // Quantities are added per cycle and mold: M1 in cycle 1 becomes 2 + 1 = 3. What the call does
    // not touch survives, including cycle 9, which lies past the date's last cycle 4.
    const TzMoldBlocks blocks = fixture.gBlocks({{1, {{L"M1", 2}, {L"M2", 1}}}, {9, {{L"M2", 4}}}});
    const TzMoldBlocks expected{{1, {{L"M1", 3}, {L"M2", 1}}}, {2, {{L"M1", 1}}}, {3, {{L"M1", 1}}},
                                {4, {{L"M1", 1}}}, {9, {{L"M2", 4}}}};
    EXPECT_EQ(blocks, expected);
}

TEST(MoldBlocks, ReleasesThatContradictTheDayThrow) {
    const std::pair<const char*, std::function<void(BlocksFixture&)>> cases[] = {
        {"a carrier without a plate", [](BlocksFixture& f) { f.oRelease(L"K1", L"B", L"m1a", 1); }},
        {"a mold not on the plate",
         [](BlocksFixture& f) {
             f.oOpen(L"A", {L"m2a"});
             f.oRelease(L"K1", L"A", L"m1a", 1);
         }},
        {"a second copy of a mold the plate held once",
         [](BlocksFixture& f) {
             f.oOpen(L"A", {L"m1a"});
             f.oRelease(L"K1", L"A", L"m1a", 1);
             // The plate holds M1 once. The first release brings it to 0, so the second finds
             // nothing left to take.
             f.oRelease(L"K1", L"A", L"m1b", 1);
         }},
        {"a copy the mold manager does not know",
         [](BlocksFixture& f) {
             f.oOpen(L"A", {L"m1a"});
             f.oRelease(L"K1", L"A", L"nowhere", 1);
         }},
    };
    for (const auto& [what, setUp] : cases) {
        SCOPED_TRACE(what);
        BlocksFixture fixture;
        setUp(fixture);
        EXPECT_THROW(fixture.gBlocks(), std::out_of_range);
    }
    // An empty list of days has no chosen day to read. std::out_of_range derives from
    // std::logic_error, so this expectation would accept either type.
    BlocksFixture fixture;
    TzMoldBlocks blocks;
    EXPECT_THROW(oApplyChosenCandMoldBlocks(blocks, fixture.problem, fixture.problem.machineDayConfigs[0], fixture.carry, {}),
                 std::logic_error);
}

// The plate holds mounted copies only: copies in transfer after a change are left out, so a
// replaced mold is gone from the result at once.
TEST(MoldBlocks, ThePlateAnArmCarriesIntoACycle) {
    using TzPlate = std::map<std::wstring, std::int32_t>;
    const struct {
        const char* what;
        std::function<void(BlocksFixture&)> setUp;
        std::int32_t cycle;
        TzPlate expected;
    } cases[] = {
        {"the opening, less a copy removed before the shift",
         [](BlocksFixture& f) {
             f.oOpen(L"A", {L"m1a", L"m1b", L"m2a"});
             f.oRelease(L"K1", L"A", L"m1b", 0);
         },
         1, {{L"M1", 1}, {L"M2", 1}}},
        {"a load replaces the plate and an idle cycle keeps it",
         [](BlocksFixture& f) {
             f.oOpen(L"A", {L"m1a"});
             f.oLoad(1, L"A", {Q(L"M2", 2)});
             // Cycle 2 has a slot that holds no load for arm A, which is the idle case: the plate
             // from cycle 1 passes through it.
             f.oLoad(2, L"B", {Q(L"M1", 1)});
         },
         3, {{L"M2", 2}}},
        {"only the cycles before the asked one count",
         [](BlocksFixture& f) {
             f.oLoad(1, L"A", {Q(L"M2", 2)});
             f.oLoad(2, L"A", {Q(L"M1", 1)});
         },
         2, {{L"M2", 2}}},
        {"a release after cycle 2 is gone as cycle 3 begins, not before",
         [](BlocksFixture& f) {
             f.oLoad(1, L"A", {Q(L"M1", 2)});
             f.oRelease(L"K1", L"A", L"m1a", 2);
         },
         3, {{L"M1", 1}}},
        {"the same release as cycle 2 begins",
         [](BlocksFixture& f) {
             f.oLoad(1, L"A", {Q(L"M1", 2)});
             f.oRelease(L"K1", L"A", L"m1a", 2);
         },
         2, {{L"M1", 2}}},
        {"a release of another machine, another arm or a mold not on the plate takes nothing",
         [](BlocksFixture& f) {
             f.oLoad(1, L"A", {Q(L"M1", 1)});
             f.oRelease(L"K2", L"A", L"m1a", 1);
             f.oRelease(L"K1", L"B", L"m1a", 1);
             // The block calculation throws for a release of a mold that is not on the plate,
             // whereas this function skips it and leaves the plate as it was.
             f.oRelease(L"K1", L"A", L"m2a", 1);
         },
         4, {{L"M1", 1}}},
        {"an arm whose opening is not known and that no load reached carries nothing",
         [](BlocksFixture& f) { f.oOpen(L"A", {L"m1a"}, false); }, 3, {}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        BlocksFixture fixture;
        entry.setUp(fixture);
        EXPECT_EQ(gArmPlateAtCycle(fixture.problem, fixture.problem.machineDayConfigs[0], fixture.carry,
                                   fixture.day.cycleSlots, fixture.day.crewReleases, L"A", entry.cycle),
                  entry.expected);
    }
}

}  // namespace
}  // namespace mold_blocks_test
