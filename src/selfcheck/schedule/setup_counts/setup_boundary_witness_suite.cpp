/*
 * Checks which plate an arm is taken to hold when a machine day opens, first on a small problem
 * built by hand and then on the stopped ring case carried one day further. The second section
 * reopens the stored plan, walks its candidate up to the new date and seeds a beam state from the
 * carry it reaches. One beam cycle from that state gives the setup counts, and reopening the plan
 * with the matching load added must raise the counters by the same amounts. The order matters: the
 * stopped plan has to be reopened before the extra load is appended, because its scores are the
 * base of the subtraction.
 */
#include "selfcheck/schedule/setup_counts/setup_boundary_witness_suite.h"

#include <map>
#include <string>

#include "scheduler/demand/job_states.h"
#include "scheduler/demand/quantity_state.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/solve/load_key.h"
#include "scheduler/solve/opening_load_keys.h"
#include "scheduler/timing/timeline_dates.h"
#include "selfcheck/schedule/fixtures/oracle_bound_fixtures.h"
#include "selfcheck/schedule/setup_counts/setup_count_sections.h"
#include "selfcheck/schedule/setup_counts/walked_setup_counts.h"

namespace zarncli {
namespace {

// An arm opening with C, A, B and A mounted in that order; jobs of B, A, A and C, the last one
// allowed only on another machine.
void oExpectThreeMoldSeed(TqCliErrorList& errors) {
    TzProblem problem;
    problem.firstDate = L"2026-09-16";
    problem.lastDate = L"2026-09-16";
    const TzMachineDayConfig config = oAddSeedTestDay(problem);
    TzCarriedOpenings openings;
    // The reference points into the map's entry, so the lines below fill the opening that is later
    // passed on inside openings.
    TzCarriedOpening& opening = openings.carriers[{L"M", L"A1"}];
    opening.mountedKnown = true;
    // The two copies of A are kept apart and C comes first, so a key that merely followed the
    // mounting order or joined neighbours would not read A:2+B:1+C:1.
    opening.mountedCopies = {{L"C-1", L"C"}, {L"A-2", L"A"}, {L"B-1", L"B"}, {L"A-1", L"A"}};

    // Sized once, because the job states below keep pointers to the elements; growing the vector
    // afterwards would leave them dangling.
    std::vector<TzJob> jobs(4);
    jobs[0].moldId = L"B";
    jobs[1].moldId = L"A";
    jobs[2].moldId = L"A";
    jobs[3].moldId = L"C";
    // The flag and the list together bar C's job from machine M while C stays mounted there. That
    // separates what is mounted from what can be selected.
    jobs[3].qAllowedMachineIds = true;
    jobs[3].allowedMachineIds = {L"OTHER"};
    const std::vector<TzJobState> states = {
        {&jobs[0], nullptr, 1, 1}, {&jobs[1], nullptr, 2, 1}, {&jobs[2], nullptr, 2, 1}, {&jobs[3], nullptr, 1, 1}};

    oExpectBool(L"B is selectable before A", qJobStateEligibleForMachine(problem, states[0], L"M"), true, errors);
    oExpectBool(L"both A jobs are selectable",
                qJobStateEligibleForMachine(problem, states[1], L"M") &&
                    qJobStateEligibleForMachine(problem, states[2], L"M"),
                true, errors);
    oExpectBool(L"mounted C has no selectable job", qJobStateEligibleForMachine(problem, states[3], L"M"), false,
                errors);
    const std::map<std::wstring, std::wstring> keys = gOpeningLoadKeys(problem, config, openings);
    // A missing A1 entry makes at() throw, which ends the section with the exception's text as its
    // last line.
    const std::wstring& key = keys.at(L"A1");
    oExpectText(L"three molds, four copies: repeated jobs consume A once and retain unselectable C", key,
                L"A:2+B:1+C:1", errors);
    oExpectText(L"the job-ordered seed equals the mounted-copy accessor", key, gMountedPlateKey(opening.mountedCopies),
                errors);
    // The molds are given as B, A, C with counts rather than as single copies, so the check also
    // covers that neither the order nor the form of the input changes the key.
    oExpectText(L"the corresponding candidate plate has the same key", key,
                gLoadKey({{L"B", 1, {}, false}, {L"A", 2, {}, false}, {L"C", 1, {}, false}}), errors);
}

// The key of the stored plan's load on X/C with the highest cycle, the first of equal ones
// winning, whatever its date; empty without one.
std::wstring gLastScheduledPlate(const TzStoredPlan& plan) {
    const TzStoredPlanLoadEntry* last = nullptr;
    for (const TzStoredPlanLoadEntry& load : plan.loads) {
        if (load.machineId != L"X" || load.armId != L"C" || load.cycleIndex <= 0) continue;
        // The strict comparison lets a load replace the kept one only with a higher cycle: for
        // cycles 2, 3 and 3 the second load stays.
        if (last == nullptr || load.cycleIndex > last->cycleIndex) last = &load;
    }
    return last == nullptr ? std::wstring() : gLoadKey(last->molds);
}

// The carry the walk over the candidate hands to the next day.
TzTimelineCarry gCarryIntoNextDay(const TzProblem& problem, const TzFactoryScheduleCand& candidate) {
    TzTimelineDateWalker walker(problem, candidate);
    while (!walker.qDone()) {
        // Dates are written year-month-day, so comparing them as text follows the calendar. The
        // test comes before the next step, so the walk stops with the carry into the new day and
        // does not project that day itself.
        if (walker.gCarry().nextDate >= kStoppedRingNextDay) break;
        walker.gProjectPrepared(walker.gPrepareNext());
    }
    return walker.gCarry();
}


}  // namespace

void oExpectStoppedBoundarySeed(TqCliErrorList& errors) {
    TqCliScheduleCase ring;
    if (!qReadStoppedRingCase(ring, errors)) return;
    TzProblem problem = ring.problem;
    TzStoredPlan plan = ring.plan;
    // This changes both the problem and the plan, so it must run before the plan is reopened; the
    // walk then has the added day ahead of it. The plan still has no load on that day.
    const TzMachineDayConfig nextDay = oCarryStoppedRingOneDay(problem, plan);
    const TzResult prefix = gLoadScheduleFromStoredPlan(problem, plan, false, {});
    oExpectBool(L"the stopped prefix loads", prefix.qStoredPlanRejected, false, errors);
    // Leaving here guards the front() call below, which needs at least one candidate.
    if (prefix.qStoredPlanRejected || prefix.factoryScheduleCands.empty()) return;
    const TzFactoryScheduleCand& stopped = prefix.factoryScheduleCands.front();

    const TzTimelineCarry carry = gCarryIntoNextDay(problem, stopped);
    oExpectText(L"the timeline advanced to the new date", carry.nextDate, kStoppedRingNextDay, errors);
    const TzCarriedOpening& reached = carry.openings.carriers.at({L"X", L"C"});
    oExpectBool(L"the stopped projection reached a known opening", reached.mountedKnown, true, errors);
    oExpectText(L"the reached plate is empty", gMountedPlateKey(reached.mountedCopies), L"", errors);

    TzBeamState start = gBoundTestInitial(problem, nextDay);
    const std::wstring scheduled = gLastScheduledPlate(plan);
    // The steps build on one another: quantities come from the stopped candidate's machine days,
    // and the job states are then derived from those quantities.
    start.productQuantities = gQuantityState(problem, stopped.machineDays, {});
    start.jobStates = gJobStates(problem, start.productQuantities);
    // The check gives the section its point: if the scheduled plate and the reached plate were
    // equal, a wrong seed could not be told from the right one.
    oExpectText(L"the scheduled plate differs from the reached empty plate", scheduled, L"M6:1", errors);
    start.previousLoadKeys = gOpeningLoadKeys(problem, nextDay, carry.openings);
    oExpectText(L"the next beam seeds the actual known-empty opening", start.previousLoadKeys.at(L"C"), L"", errors);

    const std::map<std::wstring, std::wstring> mountM6 = {{L"C", L"M6"}};
    // M6 goes onto an arm known to be empty, so there is no plate to replace and none to keep, and
    // both counters stay at 0.
    const TzScore mounted = gBoundTestCycle(problem, nextDay, start, 1, mountM6).beamState.score;
    oExpectInt(L"the beam mounts without a change", mounted.moldChangeoverCount, 0, errors);
    oExpectInt(L"the beam mounts without a kept plate", mounted.setupPersistenceCount, 0, errors);
    // The copy differs from start in the seed of C alone. With M6:1 as the seed the same cycle
    // counts 1 kept plate instead of 0, so the difference comes from the seed.
    TzBeamState misseeded = start;
    misseeded.previousLoadKeys[L"C"] = scheduled;
    oExpectInt(L"negative control: using the last scheduled plate would falsely reward a keep",
               gBoundTestCycle(problem, nextDay, misseeded, 1, mountM6).beamState.score.setupPersistenceCount, 1,
               errors);

    // Added only now, so the two reopened plans differ by this one load and the subtraction below
    // isolates what it adds to the counters.
    oAppendStoppedRingNextLoad(plan);
    const TzResult extended = gLoadScheduleFromStoredPlan(problem, plan, false, {});
    oExpectBool(L"the extended stored plan loads", extended.qStoredPlanRejected, false, errors);
    if (extended.qStoredPlanRejected || extended.factoryScheduleCands.empty()) return;
    const TzFactoryScheduleCand& next = extended.factoryScheduleCands.front();
    // Both scores are totals over the whole plan, hence the difference. Widening the first operand
    // makes the subtraction run in 64 bits.
    oExpectInt(L"recount adds the beam's change count at this boundary",
               std::int64_t{next.score.moldChangeoverCount} - stopped.score.moldChangeoverCount,
               mounted.moldChangeoverCount, errors);
    oExpectInt(L"recount adds the beam's kept count at this boundary",
               std::int64_t{next.score.setupPersistenceCount} - stopped.score.setupPersistenceCount,
               mounted.setupPersistenceCount, errors);
    oExpectWalkedSetupCounts(L"the stopped prefix", stopped, errors);
    oExpectWalkedSetupCounts(L"the extended stopped plan", next, errors);
}

std::vector<TqCliScheduleTestResult> gScheduleSetupBoundaryWitnessTests() {
    static const std::vector<TqSetupCountSection> sections = {
        {L"C4 three-mold seed follows selectable job consumption", oExpectThreeMoldSeed},
        {L"C6.2 stopped boundary seeds both beam and recount from the projected carry", oExpectStoppedBoundarySeed},
    };
    return gRunSetupCountSections(sections);
}

}  // namespace zarncli
