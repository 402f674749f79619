// The machine-day beam search on M1 of the ring fixture, with and without its ring topology:
// a day without slots or arms, the early end, arms held by a dispatch, a stop or the crew, a
// removed copy kept on its arm until its removal, the rule that plates change only at a shift
// start, the cap on trace lines, and soundness over random machine days.
#include "scheduler/solve/machine_day_beam.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "scheduler/demand/job_states.h"
#include "scheduler/demand/quantity_state.h"
#include "scheduler/plans/copy_allocation.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/solve/load_key.h"
#include "scheduler/solve/machine_day_from_cand.h"
#include "scheduler/timing/arm_cycle_clocks.h"
#include "scheduler/timing/machine_day_reading.h"
#include "scheduler/timing/timeline_dates.h"
#include "support/arm_choice_fixtures.h"
#include "support/ring_timeline_fixture.h"

namespace machine_day_beam_test {
namespace {

using namespace ring_fixture;

// M1 of the ring on kDate with molds and demand added by the test; the seed candidate is empty
// unless the test fills it.
struct TzBeamDay {
    TzRingFixture ring;
    TzFactoryScheduleCand seed;

    explicit TzBeamDay(bool qRing = true, std::int32_t cycleSlots = 6) : ring(4, 4, cycleSlots) {
        if (!qRing) ring.problem.machineTopologies.clear();
        seed.candId = L"seed";
    }

    TzMachineDayConfig& Config() { return ring.Config(); }

    // A mold with copies id-1 .. id-n, timed like the ring's own molds.
    void Mold(const std::wstring& moldId, int copies) {
        for (int i = 1; i <= copies; ++i) {
            TqMold record;
            record.name = moldId;
            record.instanceId = moldId + L"-" + std::to_wstring(i);
            ring.problem.factory.moldManager.oAdd(record);
        }
        TzMoldCycleRecipe recipe = ring.Recipe(L"MA");
        recipe.moldId = moldId;
        ring.problem.moldCycleRecipes.push_back(recipe);
    }

    void Job(const std::wstring& moldId, std::int32_t qty, const std::wstring& suffix = L"") {
        zarntest::oAddDemandJob(ring.problem, L"J-" + moldId + suffix, moldId, qty, true, L"", L"2026-09-04");
    }

    void MoldWithJob(const std::wstring& moldId, int copies, std::int32_t qty) {
        Mold(moldId, copies);
        Job(moldId, qty);
    }

    // Every arm but K1 is closed.
    void OnlyK1() {
        for (std::size_t i = 1; i < Config().arms.size(); ++i) Config().arms[i].qAvailable = false;
    }

    TzMachineDay& StoredDay() {
        for (TzMachineDay& day : seed.machineDays)
            if (day.date == kDate && day.machineId == L"M1") return day;
        TzMachineDay& day = seed.machineDays.emplace_back();
        day.machineDayId = kDate + L"|M1|stored";
        day.date = kDate;
        day.machineId = L"M1";
        day.cycleSlotCount = Config().cycleSlotCount;
        return day;
    }

    void StoredLoad(std::int32_t cycle, const std::wstring& armId, std::vector<TzMoldQty> molds) {
        TzArmLoad load;
        load.armId = armId;
        load.moldQtys = std::move(molds);
        StoredDay().cycleSlots.push_back({cycle, {load}});
    }

    // The seed's dispatch line d1 of kDate gains the arm's cycle.
    void DispatchedPosition(const std::wstring& armId, std::int32_t cycle) {
        if (seed.dispatchLines.empty()) {
            TzProductionLogLine& line = seed.dispatchLines.emplace_back();
            line.lineId = L"d1";
            line.kind = L"dispatch";
            line.date = kDate;
            line.machineId = L"M1";
        }
        seed.dispatchLines.front().positions.push_back({armId, cycle, 0, 0, L"", 1});
    }

    TzMachineDayBeamResult Run(std::int32_t lag = 1) {
        const TzProductQuantityMap quantities = gQuantityState(ring.problem, {}, {});
        const std::vector<TzJobState> jobs = gJobStates(ring.problem, quantities);
        const TzTimelineCarry carry = TzTimelineDateWalker(ring.problem, seed).gCarry();
        return gBeamMachineDay(ring.problem, Config(), jobs, lag, {}, {}, carry, quantities, seed);
    }
};

// Every candidate, accepted or remembered as rejected, that was made for the arm in the cycle.
bool qAnyCandidateAt(const TzMachineDayBeamResult& result, const std::wstring& armId, std::int32_t cycle) {
    auto at = [&](const TzArmLoadCandidate& c) { return c.armId == armId && c.cycleIndex == cycle; };
    for (const auto& accepted : result.candAcceptedCandidates)
        if (std::any_of(accepted.begin(), accepted.end(), at)) return true;
    return std::any_of(result.rejectedCandidates.begin(), result.rejectedCandidates.end(), at);
}

const TzArmLoad* gLoadOf(const TzMachineDayCand& cand, const std::wstring& armId, std::int32_t cycle) {
    for (const TzCycleSlot& slot : cand.cycleSlots) {
        if (slot.cycleIndex != cycle) continue;
        for (const TzArmLoad& load : slot.armLoads)
            if (load.armId == armId && !load.moldQtys.empty()) return &load;
    }
    return nullptr;
}

void oExpectNumberedSlots(const TzMachineDayCand& cand, std::int32_t n) {
    ASSERT_EQ(static_cast<std::int32_t>(cand.cycleSlots.size()), n) << cand.candId;
    for (std::int32_t c = 1; c <= n; ++c) EXPECT_EQ(cand.cycleSlots[static_cast<std::size_t>(c - 1)].cycleIndex, c);
}

TEST(BeamMachineDay, ADayWithoutSlotsGivesOneCandidateAndOnlyItsRankingTrace) {
    TzBeamDay day(true, 0);
    day.Mold(L"X", 2);
    day.Job(L"X", 4);
    const TzMachineDayBeamResult result = day.Run();
    ASSERT_EQ(result.machineDayCands.size(), 1u);
    EXPECT_EQ(result.machineDayCands[0].candId, L"2026-09-01|M1|beam_abstract_1");
    EXPECT_TRUE(result.machineDayCands[0].cycleSlots.empty());
    EXPECT_TRUE(result.cycleProfiles.empty());
    ASSERT_EQ(result.beamTraces.size(), 1u);
    const TzBeamTrace& trace = result.beamTraces[0];
    EXPECT_EQ(trace.stage, L"cand_rank");
    EXPECT_EQ(trace.reasonCode, L"ranked_machine_day_cand");
    EXPECT_EQ(trace.candId, L"2026-09-01|M1|beam_abstract_1");
    EXPECT_EQ(std::tie(trace.cycleIndex, trace.keptCount, trace.prunedCount, trace.rank), std::make_tuple(0, 1, 0, 1));
    EXPECT_EQ(result.candJobStates.size(), 1u);
    EXPECT_EQ(result.bestJobStates.size(), 1u);
}

TEST(BeamMachineDay, ADayWithoutAvailableArmsGivesEmptyNumberedSlots) {
    TzBeamDay day;
    day.Mold(L"X", 2);
    day.Job(L"X", 4);
    for (TzMachineArm& arm : day.Config().arms) arm.qAvailable = false;
    const TzMachineDayBeamResult result = day.Run();
    ASSERT_EQ(result.machineDayCands.size(), 1u);
    const TzMachineDayCand& cand = result.machineDayCands[0];
    oExpectNumberedSlots(cand, 6);
    for (const TzCycleSlot& slot : cand.cycleSlots) EXPECT_TRUE(slot.armLoads.empty());
    EXPECT_EQ(result.bestJobStates.front().remainingGoodQty, 4);
}

TEST(BeamMachineDay, AnEarlyEndStillGivesEverySlot) {
    for (const bool qRing : {false, true}) {
        TzBeamDay day(qRing);
        day.Mold(L"X", 1);
        day.Job(L"X", 1);
        const TzMachineDayBeamResult result = day.Run();
        ASSERT_FALSE(result.machineDayCands.empty());
        for (const TzBoundedCycleProfile& profile : result.cycleProfiles) EXPECT_EQ(profile.cycle, 1);
        for (const TzMachineDayCand& cand : result.machineDayCands) {
            oExpectNumberedSlots(cand, 6);
            for (std::size_t i = 1; i < cand.cycleSlots.size(); ++i) EXPECT_TRUE(cand.cycleSlots[i].armLoads.empty());
        }
        const TzMachineDayCand& best = result.machineDayCands[0];
        EXPECT_EQ(best.candId, L"2026-09-01|M1|beam_abstract_1");
        ASSERT_EQ(best.cycleSlots[0].armLoads.size(), 1u) << qRing;
        EXPECT_EQ(best.cycleSlots[0].armLoads[0].moldQtys[0].moldId, L"X");
        EXPECT_EQ(result.bestJobStates.front().remainingGoodQty, 0);
        EXPECT_EQ(best.score.cycleSlotCount, 6);
        EXPECT_EQ(best.score.usedCycleSlotCount, 1);
    }
}

// An arm held by a dispatch or by a stop in cycle 2 keeps the seed's load there and gets no
// candidate; a position recorded only after a stop's unconfirmed end does not hold it.
TEST(BeamMachineDay, DispatchedAndStoppedPositionsPassTheArmOver) {
    enum class Hold { Dispatch, Stop, UnconfirmedStop };
    for (const Hold hold : {Hold::Dispatch, Hold::Stop, Hold::UnconfirmedStop}) {
        TzBeamDay day(false);
        day.Mold(L"X", 3);
        day.Job(L"X", 30);
        day.StoredLoad(2, L"K1", {{L"MA", 1, {L"a1"}, false}});
        const TzPositionKey position{kDate, L"M1", L"K1", 2};
        if (hold == Hold::Dispatch) {
            day.DispatchedPosition(L"K1", 2);
        } else {
            day.ring.problem.stoppedPositions.stoppedPositions[position] = {L"s1", hold == Hold::Stop, 1};
        }
        const TzMachineDayBeamResult result = day.Run();
        const bool qHeld = hold != Hold::UnconfirmedStop;
        EXPECT_EQ(qAnyCandidateAt(result, L"K1", 2), !qHeld) << static_cast<int>(hold);
        EXPECT_TRUE(qAnyCandidateAt(result, L"K1", 1));
        EXPECT_TRUE(qAnyCandidateAt(result, L"K2", 2));
        if (!qHeld) continue;
        for (const TzMachineDayCand& cand : result.machineDayCands) {
            const TzArmLoad* load = gLoadOf(cand, L"K1", 2);
            ASSERT_NE(load, nullptr) << cand.candId;
            EXPECT_EQ(load->moldQtys.front().moldId, L"MA");
        }
    }
}

// The crew works on the arm in the cycle after a release and the released copy's mold does not
// come back onto that arm; a release before the shift holds no cycle; a release of a copy the
// mold manager does not know filters nothing. Mold Y gives the arm other choices.
TEST(BeamMachineDay, CrewReleasesOfTheSeedHoldTheArmAndKeepTheirMoldOff) {
    struct Case {
        std::wstring copy;
        std::int32_t afterCycle;
        std::int32_t heldCycle;    // 0: none
        std::int32_t barredFrom;   // first cycle without X on K1; 0: never barred
    };
    for (const Case& c : {Case{L"X-1", 3, 4, 4}, Case{L"X-1", 0, 0, 1}, Case{L"zz-9", 0, 0, 0}}) {
        TzBeamDay day(false);
        day.Mold(L"X", 3);
        day.Mold(L"Y", 3);
        day.Job(L"X", 60);
        day.Job(L"Y", 60);
        day.StoredDay().crewReleases.push_back({kDate, L"M1", L"K1", c.copy, c.afterCycle});
        const TzMachineDayBeamResult result = day.Run();
        bool qXOnK1 = false;
        for (std::int32_t cycle = 1; cycle <= 6; ++cycle) {
            EXPECT_EQ(qAnyCandidateAt(result, L"K1", cycle), cycle != c.heldCycle) << c.copy << cycle;
            for (const auto& accepted : result.candAcceptedCandidates) {
                for (const TzArmLoadCandidate& candidate : accepted) {
                    if (candidate.armId != L"K1" || candidate.cycleIndex != cycle) continue;
                    const bool qX = std::any_of(candidate.moldQtys.begin(), candidate.moldQtys.end(),
                                                [](const TzMoldQty& q) { return q.moldId == L"X"; });
                    qXOnK1 = qXOnK1 || qX;
                    if (c.barredFrom > 0 && cycle >= c.barredFrom) {
                        EXPECT_FALSE(qX) << c.copy << cycle;
                    }
                }
            }
        }
        EXPECT_EQ(qXOnK1, c.barredFrom != 1) << c.copy;
    }
}

// K1 alone works; dispatched loads put X-1 on it in cycle 2 and maybe a later one, and the
// dispatch removes the copy after a later cycle. From the last dispatched load up to the removal
// every candidate leaves K1 idle or keeps X on it, though Y has demand to spare; before a
// dispatched load that puts the copy back nothing keeps it, so Y comes on there. The crew then
// holds K1 for a cycle, X does not come back, and Y comes on after that. Past the day's last
// slot the copy stays for the rest of the day.
TEST(BeamMachineDay, ACopyRemovedAfterALaterCycleStaysOnItsArmUntilThen) {
    struct Case {
        std::set<std::int32_t> dispatched;
        std::int32_t afterCycle;
    };
    for (const Case& c : {Case{{2}, 4}, Case{{2}, 9}, Case{{2, 5}, 5}, Case{{2, 4}, 5}}) {
        TzBeamDay day(false);
        day.MoldWithJob(L"X", 1, 1);
        day.MoldWithJob(L"Y", 3, 60);
        day.OnlyK1();
        for (const std::int32_t cycle : c.dispatched) {
            day.StoredLoad(cycle, L"K1", {{L"X", 1, {L"X-1"}, false}});
            day.DispatchedPosition(L"K1", cycle);
        }
        day.StoredDay().crewReleases.push_back({kDate, L"M1", L"K1", L"X-1", c.afterCycle});
        const TzMachineDayBeamResult result = day.Run();
        ASSERT_FALSE(result.machineDayCands.empty());
        const std::int32_t lastDispatched = *c.dispatched.rbegin();
        std::set<std::int32_t> free;  // the cycles Y may take
        for (std::int32_t cycle = 3; cycle <= 6; ++cycle)
            if (!c.dispatched.contains(cycle) && (cycle < lastDispatched || cycle > c.afterCycle + 1))
                free.insert(cycle);
        const std::string what = "after cycle " + std::to_string(c.afterCycle) + ", last dispatched " +
                                 std::to_string(lastDispatched);
        bool qYOnK1 = false;
        for (const TzMachineDayCand& cand : result.machineDayCands) {
            for (std::int32_t cycle = 3; cycle <= 6; ++cycle) {
                const TzArmLoad* load = gLoadOf(cand, L"K1", cycle);
                if (load == nullptr || c.dispatched.contains(cycle)) continue;
                const bool qX = std::any_of(load->moldQtys.begin(), load->moldQtys.end(),
                                            [](const TzMoldQty& q) { return q.moldId == L"X"; });
                if (cycle > lastDispatched) {
                    EXPECT_EQ(qX, cycle <= c.afterCycle) << what << ", " << cand.candId << " cycle " << cycle;
                }
                qYOnK1 = qYOnK1 || !qX;
            }
        }
        EXPECT_EQ(qYOnK1, !free.empty()) << what;
        EXPECT_FALSE(qAnyCandidateAt(result, L"K1", c.afterCycle + 1)) << what;
        for (const std::int32_t cycle : free)
            EXPECT_NE(gLoadOf(result.machineDayCands.front(), L"K1", cycle), nullptr) << what << " cycle " << cycle;
    }
}

// Arm day keys: arm id -> the distinct load keys of the arm's loads over the day.
std::map<std::wstring, std::set<std::wstring>> gArmKeys(const TzMachineDayCand& cand) {
    std::map<std::wstring, std::set<std::wstring>> keys;
    for (const TzCycleSlot& slot : cand.cycleSlots)
        for (const TzArmLoad& load : slot.armLoads)
            if (!load.moldQtys.empty()) keys[load.armId].insert(gLoadKey(load.moldQtys));
    return keys;
}

// Without shift boundaries the rule leaves each arm one plate for the whole day.
TEST(BeamMachineDay, PlatesChangeOnlyAtAShiftStartWhenTheRuleSaysSo) {
    for (const bool qRule : {false, true}) {
        TzBeamDay day(false);
        day.MoldWithJob(L"X", 1, 1);
        day.MoldWithJob(L"Y", 1, 5);
        day.OnlyK1();
        day.ring.problem.scheduleRuleProfile.moldChangesOnlyAtShiftStart = qRule;
        const TzMachineDayBeamResult result = day.Run();
        bool qChanged = false;
        for (const TzMachineDayCand& cand : result.machineDayCands)
            for (const auto& [arm, keys] : gArmKeys(cand)) qChanged = qChanged || keys.size() > 1;
        EXPECT_EQ(qChanged, !qRule);
    }
}

// A rich day prunes far more than 240 times; the ranking lines, written last, are lost.
TEST(BeamMachineDay, TraceLinesStopAtTwoHundredAndForty) {
    TzBeamDay day(false, 3);
    for (int m = 0; m < 6; ++m) {
        const std::wstring mold = L"R" + std::to_wstring(m);
        day.Mold(mold, 3);
        day.Job(mold, 40);
    }
    const TzMachineDayBeamResult result = day.Run();
    ASSERT_EQ(result.beamTraces.size(), 240u);
    EXPECT_TRUE(std::none_of(result.beamTraces.begin(), result.beamTraces.end(),
                             [](const TzBeamTrace& trace) { return trace.stage == L"cand_rank"; }));
    EXPECT_EQ(result.machineDayCands.size(), 3u);
    EXPECT_LE(result.rejectedCandidates.size(), 240u);
}

// ---- Soundness over random machine days ----

struct TzRandomDay {
    TzBeamDay day;
    std::int32_t lag = 0;

    TzRandomDay(bool qRing, std::mt19937& random) : day(qRing, 4) {
        auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        lag = pick(0, 2);
        const int molds = pick(3, 8);
        for (int m = 0; m < molds; ++m) {
            const std::wstring mold = L"R" + std::to_wstring(m);
            day.Mold(mold, pick(1, 3));
            day.Job(mold, pick(1, 12));
        }
        for (TzMachineArm& arm : day.Config().arms) arm.qAvailable = pick(0, 4) != 0;
    }
};

// The copy allocation of the day made afresh gives every load a complete shot of its cycle with
// its molds mounted.
void oExpectCompleteAllocation(const TzBeamDay& day, const TzFactoryScheduleCand& schedule, const TzMachineDayCand& cand) {
    const TzCarriedOpenings openings = day.ring.Openings();
    const TzCopyAllocation allocation = gAllocateMoldCopiesForDate(day.ring.problem, schedule, kDate, openings);
    for (const TzCycleSlot& slot : cand.cycleSlots) {
        for (const TzArmLoad& load : slot.armLoads) {
            if (load.moldQtys.empty()) continue;
            const auto carrierDay = allocation.carrierDays.find({kDate, L"M1", load.armId});
            ASSERT_NE(carrierDay, allocation.carrierDays.end()) << load.armId;
            const auto shot = std::find_if(
                carrierDay->second.shots.begin(), carrierDay->second.shots.end(), [&](const TzAllocatedShot& s) {
                    return s.sourceCycle.has_value() && s.sourceCycle->cycleIndex == slot.cycleIndex;
                });
            ASSERT_NE(shot, carrierDay->second.shots.end()) << load.armId << slot.cycleIndex;
            if (shot->status != TzTimelineStatus::Complete) {
                ADD_FAILURE() << "incomplete shot " << shot->shotId;
                continue;
            }
            for (const TzMoldQty& qty : load.moldQtys) {
                const auto mounted = std::count_if(shot->mountedAfter.begin(), shot->mountedAfter.end(),
                                                   [&](const TzMoldCopy& copy) { return copy.moldId == qty.moldId; });
                EXPECT_EQ(mounted, qty.qty) << shot->shotId << qty.moldId;
            }
        }
    }
}

void oCheckSound(TzRandomDay& random, const TzMachineDayBeamResult& result) {
    TzBeamDay& day = random.day;
    const TzMachineDayConfig& config = day.Config();
    ASSERT_FALSE(result.machineDayCands.empty());
    ASSERT_LE(result.machineDayCands.size(), 3u);
    const auto qApplied = [](const TzMachineDayCand& cand) {
        return cand.boundReading.state == TzBoundReadingState::Applied;
    };
    if (std::any_of(result.machineDayCands.begin(), result.machineDayCands.end(), qApplied)) {
        EXPECT_TRUE(std::all_of(result.machineDayCands.begin(), result.machineDayCands.end(), qApplied));
    }
    for (const TzMachineDayCand& cand : result.machineDayCands) {
        oExpectNumberedSlots(cand, config.cycleSlotCount);
        for (const TzCycleSlot& slot : cand.cycleSlots) {
            for (const TzArmLoad& load : slot.armLoads) {
                if (load.moldQtys.empty()) continue;
                const auto arm = std::find_if(config.arms.begin(), config.arms.end(),
                                              [&](const TzMachineArm& a) { return a.armId == load.armId; });
                ASSERT_NE(arm, config.arms.end());
                EXPECT_TRUE(arm->qAvailable) << load.armId;
                const auto bound = std::find_if(cand.armCycleBounds.begin(), cand.armCycleBounds.end(),
                                                [&](const TzArmCycleBound& b) { return b.armId == load.armId; });
                ASSERT_NE(bound, cand.armCycleBounds.end()) << load.armId;
                EXPECT_LE(slot.cycleIndex, bound->cycleLimit) << load.armId;
            }
        }
        TzFactoryScheduleCand schedule;
        schedule.candId = cand.candId;
        schedule.machineDays = {gMachineDayFromCand(config, cand)};
        schedule.crewReleases = cand.crewReleases;
        oExpectCompleteAllocation(day, schedule, cand);
        if (!qApplied(cand)) continue;
        day.ring.candidate = schedule;
        const TzMachineTimeline timeline = day.ring.Project();
        const TzMachineDayOracle reading =
            gReadMachineDayPlan(day.ring.problem, config, &schedule.machineDays.front(), timeline);
        EXPECT_TRUE(qMachineDayBoundClean(reading)) << cand.candId << L" " << reading.stopCode;
    }
}

TEST(BeamMachineDay, RankedCandidatesOfRandomDaysAreSound) {
    std::mt19937 random(20261214);
    int applied = 0;
    for (int round = 0; round < 8; ++round) {
        const bool qRing = round % 2 == 1;
        TzRandomDay day(qRing, random);
        const TzMachineDayBeamResult result = day.day.Run(day.lag);
        oCheckSound(day, result);
        if (HasFatalFailure() || HasNonfatalFailure()) {
            ADD_FAILURE() << "round " << round;
            return;
        }
        applied += result.machineDayCands[0].boundReading.state == TzBoundReadingState::Applied;
    }
    EXPECT_GT(applied, 0);
}

// The check itself catches a load of more copies than the mold has.
TEST(BeamMachineDay, TheSoundnessCheckRefusesALoadWithoutItsCopies) {
    std::mt19937 random(7);
    TzRandomDay day(true, random);
    day.day.Mold(L"X", 1);
    TzMachineDayBeamResult result = day.day.Run(day.lag);
    TzArmLoad load;
    load.armId = L"K1";
    load.moldQtys = {{L"X", 2, {}, true}};
    result.machineDayCands.resize(1);
    result.machineDayCands[0].cycleSlots[0].armLoads = {load};
    result.machineDayCands[0].boundReading.state = TzBoundReadingState::None;
    day.day.Config().arms[0].qAvailable = true;
    EXPECT_NONFATAL_FAILURE(oCheckSound(day, result), "incomplete shot");
}

}  // namespace
}  // namespace machine_day_beam_test
