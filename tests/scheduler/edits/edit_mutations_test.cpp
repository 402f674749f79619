// The mutations of manual edits on hand-built candidates of the ring machine: a move carrying
// copy ids and starts cycle by cycle over two days, the merge and removal rules of mold
// quantities, the walk that takes starts off, a job assignment's copies and starts on new slots
// and a new machine day, an unschedule that empties a load, and the move mapping.
#include "scheduler/edits/edit_mutations.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/ring_timeline_fixture.h"

namespace edit_mutations_test {
namespace {

using ring_fixture::kDate;
using ring_fixture::TzRingFixture;
using Ids = std::vector<std::wstring>;

// The date the mutations have to make a new machine day for: the fixture adds it to the problem,
// while the loads of these tests are put on the candidate's first day.
const std::wstring kNextDate = L"2026-09-02";
// The largest cycle index and count the 32-bit fields can hold; adding 1 to it in 32 bits would
// overflow.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// The quantity is taken from the number of ids, so count and names agree here. Entries without
// ids, or with more copies than names, are written out as braces in the cases instead.
TzMoldQty Named(const std::wstring& mold, const Ids& ids, bool carried = false) {
    return {mold, static_cast<std::int32_t>(ids.size()), ids, carried};
}

// Points into the day's own vector, so the result must be fetched again after a mutation that may
// add, drop or reorder slots.
const TzCycleSlot* gSlot(const TzMachineDay& day, std::int32_t cycle) {
    for (const TzCycleSlot& slot : day.cycleSlots)
        if (slot.cycleIndex == cycle) return &slot;
    return nullptr;
}

// Null means either that the cycle has no slot or that its slot has no load for the arm. A test
// that must tell these apart also looks at the slot itself or at another arm's load in it.
const TzArmLoad* gLoad(const TzMachineDay& day, std::int32_t cycle, const std::wstring& arm) {
    const TzCycleSlot* slot = gSlot(day, cycle);
    if (slot == nullptr) return nullptr;
    for (const TzArmLoad& load : slot->armLoads)
        if (load.armId == arm) return &load;
    return nullptr;
}

// The ring fixture with a second date and the product P1 made by mold MA, the record a job
// assignment for P1 is looked up by.
struct Fixture : TzRingFixture {
    Fixture() {
        AddDate(kNextDate);
        TzNettingProduct product;
        product.productId = L"P1";
        product.moldId = L"MA";
        problem.products.push_back(product);
    }
    // Sets the starts of a load that is already there on the first date. Without a matching load
    // it does nothing, so the load has to be put in before this is called.
    void Starts(const std::wstring& arm, std::int32_t cycle, std::vector<TzProductStarts> starts) {
        for (TzMachineDay& day : candidate.machineDays)
            for (TzCycleSlot& slot : day.cycleSlots)
                for (TzArmLoad& load : slot.armLoads)
                    if (day.date == kDate && slot.cycleIndex == cycle && load.armId == arm) {
                        load.products = starts;
                        // A marker: a mutation that changes the load's contents is expected to
                        // clear this key, and one that passes the load by must leave it.
                        load.layoutRecordKey = L"layout";
                    }
    }
};

// Source cycles 1, 2 and 3 go to cycles 5 and 6 of the first day and cycle 1 of the next. The
// copies differ from cycle to cycle, so a move that took the ids of the first source cycle for the
// whole run would fail at cycle 6.
TEST(EditMutations, AMoveCarriesEachSourceCyclesCopiesAndStartsToItsTargetCycle) {
    Fixture f;
    // K2 is loaded at cycle 6 before the move and has nothing at cycle 5, so the move has to
    // create one target slot and join an existing load in the other.
    f.Load(L"K2", 6, {{L"MB", 1, {}, false}});
    // The two copies lie in two entries of one each. Moving two copies must draw on both, a1 from
    // the first and a2 from the second.
    f.Load(L"K1", 1, {Named(L"MA", {L"a1"}), Named(L"MA", {L"a2"})});
    f.Starts(L"K1", 1, {{L"P1", L"MA", 2}});
    f.Load(L"K1", 2, {Named(L"MA", {L"a3", L"a4"})});
    // Two copies take two starts here: one of P1, then one of the five of P2.
    f.Starts(L"K1", 2, {{L"P1", L"MA", 1}, {L"P2", L"MA", 5}});
    // MB shares the arm in this cycle and is not part of the move, so the load must survive with
    // MB and its start.
    f.Load(L"K1", 3, {Named(L"MA", {L"a1", L"a2"}), Named(L"MB", {L"b1"})});
    f.Starts(L"K1", 3, {{L"P1", L"MA", 2}, {L"P3", L"MB", 1}});

    // Source cycle 1, target cycle 5, three cycles, two copies in each.
    TzAssignmentMove move{kDate, L"M1", L"K1", kDate, L"M1", L"K2", L"MA", 1, 5, 3, 2};
    // The target run cut at the day's end: cycles 5 and 6, then cycle 1 of the next date. The
    // segments say one copy, yet two ids are expected at each target, so the number of copies
    // comes from the move.
    const std::vector<TzJobAssignment> segments = {{kDate, L"M1", L"K2", L"", L"MA", 5, 2, 1},
                                                   {kNextDate, L"M1", L"K2", L"", L"MA", 1, 1, 1}};
    oMutateAssignmentMove(f.candidate, f.problem, move, segments);

    ASSERT_EQ(f.candidate.machineDays.size(), 2U);
    const TzMachineDay& day = f.candidate.machineDays[0];
    // The emptied source loads are gone, their slots stay; slots end in cycle order.
    std::vector<std::int32_t> cycles;
    for (const TzCycleSlot& slot : day.cycleSlots) cycles.push_back(slot.cycleIndex);
    // Slot 5 is new and has to stand between 3 and 6, since the slots of a day are kept in
    // ascending cycle order.
    EXPECT_EQ(cycles, (std::vector<std::int32_t>{1, 2, 3, 5, 6}));
    EXPECT_TRUE(gSlot(day, 1)->armLoads.empty());
    EXPECT_TRUE(gSlot(day, 2)->armLoads.empty());
    const TzArmLoad* kept = gLoad(day, 3, L"K1");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->moldQtys, (std::vector<TzMoldQty>{Named(L"MB", {L"b1"})}));
    EXPECT_EQ(kept->products, (std::vector<TzProductStarts>{{L"P3", L"MB", 1}}));
    // The layout key described the load with MA in it, so it is cleared although MB stays.
    EXPECT_EQ(kept->layoutRecordKey, L"");

    const TzArmLoad* fifth = gLoad(day, 5, L"K2");
    ASSERT_NE(fifth, nullptr);
    // The pieces from two source entries end as one entry, because both arrive as carried copies
    // with ids and so are of the same kind.
    EXPECT_EQ(fifth->moldQtys, (std::vector<TzMoldQty>{Named(L"MA", {L"a1", L"a2"}, true)}));
    EXPECT_EQ(fifth->products, (std::vector<TzProductStarts>{{L"P1", L"MA", 2}}));
    // Onto an uncarried quantity of another mold the carried piece is a second entry; the
    // starts taken are the first two of the mold in the source's order.
    const TzArmLoad* sixth = gLoad(day, 6, L"K2");
    ASSERT_NE(sixth, nullptr);
    EXPECT_EQ(sixth->moldQtys, (std::vector<TzMoldQty>{{L"MB", 1, {}, false}, Named(L"MA", {L"a3", L"a4"}, true)}));
    EXPECT_EQ(sixth->products, (std::vector<TzProductStarts>{{L"P1", L"MA", 1}, {L"P2", L"MA", 1}}));

    const TzMachineDay& next = f.candidate.machineDays[1];
    // The day did not exist in the candidate; its id is built from date, machine and the word
    // manual.
    EXPECT_EQ(next.machineDayId, kNextDate + L"|M1|manual");
    EXPECT_EQ(next.cycleSlotCount, 6);
    EXPECT_TRUE(next.qOpen);
    // The new day gets bounds for four arms although K2 is the one arm that receives a load.
    EXPECT_EQ(next.armCycleBounds.size(), 4U);
    const TzArmLoad* third = gLoad(next, 1, L"K2");
    ASSERT_NE(third, nullptr);
    // The third source cycle lands here, so the count of cycles runs on across the two segments
    // and does not begin again with the new day.
    EXPECT_EQ(third->moldQtys, (std::vector<TzMoldQty>{Named(L"MA", {L"a1", L"a2"}, true)}));
    EXPECT_EQ(third->products, (std::vector<TzProductStarts>{{L"P1", L"MA", 2}}));
}

// Two entries merge when they have the same non-empty mold id and the same carried flag, and when
// both name copies or neither does. Each case that appends breaks one of these conditions.
TEST(EditMutations, AddingMergesOnlyIntoAnEntryOfTheSameKind) {
    struct Case {
        const char* name;
        std::vector<TzMoldQty> before;
        TzMoldQty added;
        std::vector<TzMoldQty> after;
    };
    const std::vector<Case> cases = {
        {"carried with ids merges",
         {Named(L"MA", {L"a1"}, true)},
         Named(L"MA", {L"a2"}, true),
         {Named(L"MA", {L"a1", L"a2"}, true)}},
        {"uncarried is appended",
         {Named(L"MA", {L"a1"})},
         Named(L"MA", {L"a2"}, true),
         {Named(L"MA", {L"a1"}), Named(L"MA", {L"a2"}, true)}},
        {"ids against none is appended",
         {{L"MA", 2, {}, false}},
         Named(L"MA", {L"a1"}),
         {{L"MA", 2, {}, false}, Named(L"MA", {L"a1"})}},
        {"counts without ids add",
         {{L"MB", 1, {}, false}, {L"MA", 2, {}, false}},
         {L"MA", 3, {}, false},
         {{L"MB", 1, {}, false}, {L"MA", 5, {}, false}}},
        {"an empty mold id never merges",
         {{L"", 1, {}, false}},
         {L"", 1, {}, false},
         {{L"", 1, {}, false}, {L"", 1, {}, false}}},
    };
    for (const Case& c : cases) {
        std::vector<TzMoldQty> qtys = c.before;
        oAddMoldQty(qtys, c.added);
        EXPECT_EQ(qtys, c.after) << c.name;
    }
}

// Removal looks at the first entry of the mold and does not go on to a second one. Asked for 2
// when the first entry has 1 and the next has 2, it returns false, although 3 copies are there in
// total.
TEST(EditMutations, RemovingTakesFromTheFirstEntryOfTheMoldOrNothing) {
    struct Case {
        const char* name;
        std::vector<TzMoldQty> before;
        TzMoldQty removed;
        bool ok;
        std::vector<TzMoldQty> after;
    };
    // In the last case 2 of 3 copies go while one id is named: the id goes too, leaving a count of
    // 1 without names, so the ids still do not outnumber the count.
    const std::vector<Case> cases = {
        {"ids from the front",
         {Named(L"MA", {L"a1", L"a2", L"a3"})},
         {L"MA", 2, {}, false},
         true,
         {Named(L"MA", {L"a3"})}},
        {"an emptied entry goes",
         {Named(L"MB", {L"b1"}), Named(L"MA", {L"a1"})},
         {L"MA", 1, {}, false},
         true,
         {Named(L"MB", {L"b1"})}},
        {"short of the first entry",
         {Named(L"MA", {L"a1"}), Named(L"MA", {L"a2", L"a3"})},
         {L"MA", 2, {}, false},
         false,
         {Named(L"MA", {L"a1"}), Named(L"MA", {L"a2", L"a3"})}},
        {"no such mold", {Named(L"MA", {L"a1"})}, {L"MB", 1, {}, false}, false, {Named(L"MA", {L"a1"})}},
        {"a count beyond its ids", {{L"MA", 3, {L"a1"}, false}}, {L"MA", 2, {}, false}, true, {{L"MA", 1, {}, false}}},
    };
    for (const Case& c : cases) {
        std::vector<TzMoldQty> qtys = c.before;
        // A false result must come with an unchanged list, which the next check confirms against
        // the case's expected entries.
        EXPECT_EQ(qRemoveMoldQty(qtys, c.removed), c.ok) << c.name;
        EXPECT_EQ(qtys, c.after) << c.name;
    }
}

TEST(EditMutations, StartsAreTakenOffInTheLoadsOrderUpToTheCount) {
    struct Case {
        const char* name;
        std::int64_t count;
        std::vector<TzProductStarts> taken;
        std::vector<TzProductStarts> left;
    };
    // P9 belongs to another mold and stands between the two MA entries, so the walk has to step
    // over it. A count of 4 takes both starts of P1 and two of P2's three, and P9 keeps its seven.
    const std::vector<TzProductStarts> starts = {{L"P1", L"MA", 2}, {L"P9", L"MB", 7}, {L"P2", L"MA", 3}};
    const std::vector<Case> cases = {
        {"nothing below one", 0, {}, starts},
        {"part of the first", 1, {{L"P1", L"MA", 1}}, {{L"P1", L"MA", 1}, {L"P9", L"MB", 7}, {L"P2", L"MA", 3}}},
        {"exactly the first", 2, {{L"P1", L"MA", 2}}, {{L"P9", L"MB", 7}, {L"P2", L"MA", 3}}},
        {"into the second", 4, {{L"P1", L"MA", 2}, {L"P2", L"MA", 2}}, {{L"P9", L"MB", 7}, {L"P2", L"MA", 1}}},
        {"more than there is",
         std::numeric_limits<std::int64_t>::max(),
         {{L"P1", L"MA", 2}, {L"P2", L"MA", 3}},
         {{L"P9", L"MB", 7}}},
    };
    for (const Case& c : cases) {
        TzArmLoad load;
        load.products = starts;
        // The output list starts with a leftover entry, which shows that the call replaces its
        // contents, even when the count is 0 and nothing is taken.
        std::vector<TzProductStarts> out = {{L"stale", L"MA", 1}};
        oRemoveProductStarts(out, load, L"MA", c.count);
        EXPECT_EQ(out, c.taken) << c.name;
        EXPECT_EQ(load.products, c.left) << c.name;
    }
}

TEST(EditMutations, AJobAssignmentAddsCopiesAndPartsPerCycleStartsToEveryTargetCycle) {
    Fixture f;
    // With three parts per cycle, the starts differ from the copies, so a mix-up of the two would
    // show.
    f.problem.factory.moldManager.gMoldByMoldId(L"MA")->partsPerCycle = 3;
    f.Load(L"K1", 4, {{L"MA", 1, {}, false}});
    f.Starts(L"K1", 4, {{L"P1", L"MA", 3}});
    // Cycles 4 to 6 with two copies each. Cycle 4 already holds one copy with three starts; cycles
    // 5 and 6 have no slot yet.
    const TzJobAssignment job{kDate, L"M1", L"K1", L"P1", L"MA", 4, 3, 2};
    const std::vector<TzJobAssignment> segments = {{kDate, L"M1", L"K1", L"P1", L"MA", 4, 3, 2}};
    oMutateJobAssignment(f.candidate, f.problem, job, segments);

    const TzMachineDay& day = f.candidate.machineDays[0];
    ASSERT_EQ(day.cycleSlots.size(), 3U);
    for (std::int32_t cycle = 4; cycle <= 6; ++cycle) {
        const TzArmLoad* load = gLoad(day, cycle, L"K1");
        ASSERT_NE(load, nullptr) << cycle;
        const std::int32_t copies = cycle == 4 ? 3 : 2;
        // Cycle 4 has 1 + 2 = 3 copies in one merged entry, and 3 + 2 * 3 = 9 starts. The new
        // cycles have 2 copies and 2 * 3 = 6 starts.
        EXPECT_EQ(load->moldQtys, (std::vector<TzMoldQty>{{L"MA", copies, {}, false}})) << cycle;
        EXPECT_EQ(load->products, (std::vector<TzProductStarts>{{L"P1", L"MA", cycle == 4 ? 9 : 6}})) << cycle;
    }
    // Without the product the problem's records are broken: a logic error, nothing half done.
    TzJobAssignment unknown = job;
    // The segments still name P1, so the throw comes from the product id of the job itself.
    unknown.productId = L"P404";
    EXPECT_THROW(oMutateJobAssignment(f.candidate, f.problem, unknown, segments), std::logic_error);
}

// The first unschedule takes both copies of one cycle, the second takes one of two. The
// neighbouring cycle and the other arm are there to show what must stay.
TEST(EditMutations, AnUnscheduleOfEveryCopyRemovesTheLoadAndKeepsTheSlot) {
    Fixture f;
    f.Load(L"K1", 2, {Named(L"MA", {L"a1", L"a2"})});
    f.Starts(L"K1", 2, {{L"P1", L"MA", 2}});
    f.Load(L"K2", 2, {Named(L"MB", {L"b1"})});
    f.Load(L"K1", 3, {Named(L"MA", {L"a1", L"a2"})});
    f.Starts(L"K1", 3, {{L"P1", L"MA", 2}});
    oMutateAssignmentUnschedule(f.candidate, f.problem, {kDate, L"M1", L"K1", L"MA", 2, 1, 2});
    const TzMachineDay& day = f.candidate.machineDays[0];
    EXPECT_EQ(gLoad(day, 2, L"K1"), nullptr);
    // K2's load in the same slot proves that the missing K1 load is due to the load's removal and
    // not to a lost slot.
    ASSERT_NE(gLoad(day, 2, L"K2"), nullptr);
    const TzArmLoad* untouched = gLoad(day, 3, L"K1");
    ASSERT_NE(untouched, nullptr);
    // Cycle 3 lies outside the one-cycle run that began at cycle 2, so its layout key is still
    // there.
    EXPECT_EQ(untouched->layoutRecordKey, L"layout");

    // One copy of two: the first id goes, one start goes.
    oMutateAssignmentUnschedule(f.candidate, f.problem, {kDate, L"M1", L"K1", L"MA", 3, 1, 1});
    // Looked up again and not read through the earlier pointer, because the mutation may have
    // rebuilt the loads.
    const TzArmLoad* partial = gLoad(f.candidate.machineDays[0], 3, L"K1");
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial->moldQtys, (std::vector<TzMoldQty>{Named(L"MA", {L"a2"})}));
    EXPECT_EQ(partial->products, (std::vector<TzProductStarts>{{L"P1", L"MA", 1}}));
    EXPECT_EQ(partial->layoutRecordKey, L"");
}

// Position k of the joined segments maps to source cycle 3 + k, with k from 0. Cycle 1 of the next
// date is the third target, so k is 2 and its source is cycle 5 of the first date.
TEST(EditMutations, TheKthTargetCycleMapsToTheKthSourceCycleWhateverTheDays) {
    const TzAssignmentMove move{kDate, L"M1", L"K1", kDate, L"M1", L"K2", L"MA", 3, 5, 4, 1};
    const std::vector<TzJobAssignment> segments = {{kDate, L"M1", L"K2", L"", L"MA", 5, 2, 1},
                                                   {kNextDate, L"M1", L"K2", L"", L"MA", 1, 2, 1}};
    const TzExposureMapping mapping = gExposureMoveMapping(move, segments);
    const TzExposureMapping expected = {
        {{kDate, L"M1", L"K2", 5, L"MA"}, TzEditPosition{kDate, L"M1", L"K1", 3, L"MA"}},
        {{kDate, L"M1", L"K2", 6, L"MA"}, TzEditPosition{kDate, L"M1", L"K1", 4, L"MA"}},
        {{kNextDate, L"M1", L"K2", 1, L"MA"}, TzEditPosition{kDate, L"M1", L"K1", 5, L"MA"}},
        {{kNextDate, L"M1", L"K2", 2, L"MA"}, TzEditPosition{kDate, L"M1", L"K1", 6, L"MA"}}};
    EXPECT_EQ(mapping, expected);
    // A position met twice keeps its first source.
    const TzExposureMapping twice = gExposureMoveMapping(move, {segments[0], segments[0]});
    EXPECT_EQ(twice.size(), 2U);
    EXPECT_EQ(twice.begin()->second->cycleIndex, 3);
}

// Begins and counts at 0, 1 and the largest 32-bit value: no overflow, no walk of billions of
// cycles, the mutations touch only what exists.
TEST(EditMutations, ExtremeBeginsAndCountsStayInsideTheCandidate) {
    const std::vector<std::int32_t> values = {0, 1, kMax};
    for (std::int32_t begin : values) {
        for (std::int32_t count : values) {
            Fixture f;
            // Loads at cycle 1 and at the largest index, with nothing between them. A loop over
            // cycle numbers would take billions of steps; a loop over existing slots takes two.
            f.Load(L"K1", 1, {Named(L"MA", {L"a1"})});
            f.Load(L"K1", kMax, {Named(L"MA", {L"a2"})});
            TzMachineDay& day = f.candidate.machineDays[0];
            oMutateAssignmentUnschedule(f.candidate, f.problem, {kDate, L"M1", L"K1", L"MA", begin, count, 1});
            // The last cycle of the run is begin + count - 1, worked out in 64 bits because two
            // largest values would overflow 32. Begin 0 with count 1 ends at cycle 0 and leaves
            // cycle 1 alone; begin 1 with the largest count ends exactly at the largest index and
            // takes both loads.
            const bool firstGone = begin <= 1 && std::int64_t{begin} + count - 1 >= 1;
            const bool lastGone = std::int64_t{begin} + count - 1 >= kMax && begin <= kMax;
            EXPECT_EQ(gLoad(day, 1, L"K1") == nullptr, firstGone) << begin << " " << count;
            EXPECT_EQ(gLoad(day, kMax, L"K1") == nullptr, lastGone) << begin << " " << count;

            Fixture g;
            g.Load(L"K1", kMax, {Named(L"MA", {L"a2"})});
            const TzAssignmentMove move{kDate, L"M1", L"K1", kDate, L"M1", L"K2", L"MA", begin, kMax, count, 1};
            std::vector<std::vector<TzProductStarts>> removed;
            oRemoveMovedCopies(g.candidate.machineDays[0], move, 1, &removed);
            // One source slot exists, so at most one list of removed starts may come back, however
            // long the run is.
            EXPECT_LE(removed.size(), 1U);
            const TzExposureMapping mapping =
                gExposureMoveMapping(move, {{kDate, L"M1", L"K2", L"", L"MA", kMax, count, 1}});
            // The target begins at the largest index, so the cycle after it cannot be written in
            // 32 bits. The mapping has to stop there, with one position at most.
            EXPECT_LE(mapping.size(), 1U);
        }
    }
    // Copy counts of two billion are taken off an entry at once, and spread over entries as
    // single removals would take them.
    struct Case {
        std::vector<TzMoldQty> before;
        std::int32_t copies;
        std::vector<TzMoldQty> after;
    };
    // In the third case the first entry gives 1 copy and the last gives the remaining kMax - 1, so
    // 1 is left there without ids. In the fourth, the entry of 2 goes, then the entry of 0 ends
    // the removal and the 5 behind it are not touched.
    const std::vector<Case> cases = {
        {{{L"MA", kMax, {}, false}}, kMax, {}},
        {{{L"MA", kMax, {}, false}}, kMax - 1, {{L"MA", 1, {}, false}}},
        {{Named(L"MA", {L"a1"}), {L"MB", 1, {}, false}, {L"MA", kMax, {L"a2", L"a3"}, false}},
         kMax,
         {{L"MB", 1, {}, false}, {L"MA", 1, {}, false}}},
        {{{L"MA", 2, {}, false}, {L"MA", 0, {}, false}, {L"MA", 5, {}, false}},
         kMax,
         {{L"MA", 0, {}, false}, {L"MA", 5, {}, false}}},  // an empty entry stops single removals too
    };
    for (const Case& c : cases) {
        Fixture f;
        f.Load(L"K1", 1, c.before);
        f.Load(L"K2", 1, {{L"MB", 1, {}, false}});
        oMutateAssignmentUnschedule(f.candidate, f.problem, {kDate, L"M1", L"K1", L"MA", 1, 1, c.copies});
        const TzArmLoad* load = gLoad(f.candidate.machineDays[0], 1, L"K1");
        // A load that lost its last entry is removed, so a missing load is read as an empty list
        // to match the first case.
        EXPECT_EQ(load == nullptr ? std::vector<TzMoldQty>{} : load->moldQtys, c.after) << c.copies;
    }
}

}  // namespace
}  // namespace edit_mutations_test
