// The exposure suite's sections on bounded cycles: the three refusal emulations driven cycle by
// cycle, the beamed one-slot day, each mold against its own maximum, and the counterfactual
// readings that decide which arm an exposure refuses.
#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "devtools/expect_checks.h"
#include "foundation/decimal_text.h"
#include "scheduler/demand/job_states.h"
#include "scheduler/demand/netting_derivation.h"
#include "scheduler/demand/quantity_state.h"
#include "scheduler/solve/bounded_cycle_finalisation.h"
#include "scheduler/solve/machine_day_beam.h"
#include "scheduler/solve/machine_day_from_cand.h"
#include "scheduler/timing/exposure_findings.h"
#include "selfcheck/schedule/exposure/exposure_fixtures.h"
#include "selfcheck/schedule/exposure/exposure_sections.h"
#include "selfcheck/schedule/fixtures/oracle_bound_fixtures.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"

namespace zarncli {
namespace {

// The carry every bounded-cycle section starts from: that of a walk over an empty schedule.
TzTimelineCarry gExposureTestCarry(const TzProblem& problem) {
    // The carry is taken before any date is prepared, so it holds the starting conditions only.
    const TzFactoryScheduleCand empty;
    return TzTimelineDateWalker(problem, empty).gCarry();
}

// The arm's cycle limit in the state, the day's slot count when the state does not bound it.
std::int32_t gExposureTestArmLimit(const TzBeamState& state, const TzMachineDayConfig& config, const std::wstring& armId) {
    // An arm without a bound falls back to the slot count, which keeps it requesting through the
    // day's last cycle.
    for (const TzArmCycleBound& bound : state.machineDayCand.armCycleBounds)
        if (bound.armId == armId) return bound.cycleLimit;
    return config.cycleSlotCount;
}

// Arm k of the day (from 0) asks for mold "M<k+1>" while the cycle is within its limit.
std::map<std::wstring, std::wstring> gExposureTestRequests(const TzBeamState& state, const TzMachineDayConfig& config,
                                                        std::int32_t cycle) {
    // The mold number follows the arm's position, not the number of requests made. With arms A, B
    // and C and B limited to 2, cycle 3 asks for M1 on A and M3 on C, and B has no entry.
    std::map<std::wstring, std::wstring> requests;
    for (std::size_t k = 0; k < config.arms.size(); ++k) {
        const std::wstring& armId = config.arms[k].armId;
        if (cycle <= gExposureTestArmLimit(state, config, armId))
            requests.try_emplace(armId, L"M" + gDecimalText(static_cast<std::int64_t>(k) + 1));
    }
    return requests;
}

// Plays a whole day by building and finalising one cycle after another. Each finalised state feeds
// the next cycle, so a cycle limit left in it narrows the requests that follow.
void oExposureTestEmulation(TqCliScheduleTestResult& record, const std::wstring& name, std::int64_t expectedLoads) {
    const TqCliScheduleCase scheduleCase = gExposureTestCase(name);
    const TzProblem& problem = scheduleCase.problem;
    const TzMachineDayConfig& config = gTimelineTestAt(problem.machineDayConfigs, 0);
    const TzTimelineCarry carry = gExposureTestCarry(problem);
    TzBeamState state = gBoundTestInitial(problem, config);
    std::vector<TzArmLoadCandidate> refusals;
    for (std::int32_t cycle = 1; cycle <= config.cycleSlotCount; ++cycle) {
        TzCycleBuildState build =
            gBoundTestCycle(problem, config, state, cycle, gExposureTestRequests(state, config, cycle));
        // The schedule so far is empty, so each cycle is finalised without any other machine day
        // beside it.
        const TzFactoryScheduleCand scheduleSoFar;
        const TzBoundedCycleProfile profile =
            oFinalizeBoundedCycle(build, state, problem, config, 0, {}, carry, refusals, scheduleSoFar);
        // Taken over only after finalisation, which needs both the build and the state from before
        // the cycle.
        state = std::move(build.beamState);
        // The work per cycle is written into the case name for the report; neither number is held
        // to an expectation.
        record.caseName += L"; " + name + L" cycle=" + gDecimalText(cycle) + L" readings=" +
                           gDecimalText(profile.readings) + L" refusals=" + gDecimalText(profile.refusals);
    }
    // This is the total over all arms and cycles, so it does not show which cycle gained or lost a
    // load.
    oExpectInt(name + L" accepted loads", static_cast<std::int64_t>(state.acceptedCandidates.size()), expectedLoads,
               record.errors);
    // Reads the finished day once more as a whole, independently of the profiles gathered cycle by
    // cycle.
    const TzMachineDayOracle reading = gBoundTestReading(problem, config, state.machineDayCand, carry);
    oExpectBool(name + L" final supported and drained", reading.qTimingSupported && reading.qDrained, true,
                record.errors);
    // Only certified excesses are ruled out here. An uncertified one may remain, and a day without
    // any excess passes as well.
    oExpectBool(name + L" no retained certified excess",
                std::none_of(reading.exposureExcesses.begin(), reading.exposureExcesses.end(),
                             [](const TzExposureExcess& excess) { return excess.qApproved; }),
                true, record.errors);
}

// The arm, the phase and the 14 actual minutes are fixed by the mixed-member day; only the maximum
// and the certification differ per mold. A maximum of 12 means 2 minutes too many, one of 13 means
// 1.
bool qExposureTestMemberExcess(const std::vector<TzExposureExcess>& excesses, const std::wstring& moldId, std::int32_t maximum,
                bool qCertified) {
    return std::any_of(excesses.begin(), excesses.end(), [&](const TzExposureExcess& excess) {
        return excess.armId == L"A" && excess.phase == TzCyclePhase::Cooling && excess.moldId == moldId &&
               excess.actualMinutes == 14 && excess.maximumMinutes == maximum && excess.qApproved == qCertified;
    });
}

// Looks at the mold alone, so a certified excess on any arm or in any phase counts.
bool qExposureTestCertifiedOf(const std::vector<TzExposureExcess>& excesses, const std::wstring& moldId) {
    return std::any_of(excesses.begin(), excesses.end(), [&](const TzExposureExcess& excess) {
        return excess.moldId == moldId && excess.qApproved;
    });
}

// Changes every recipe of the mold; a mold id without a recipe changes nothing and gives no sign
// of it.
void oExposureTestSetStanding(TzProblem& problem, const std::wstring& moldId, TzProcessStanding standing) {
    for (TzMoldCycleRecipe& recipe : problem.moldCycleRecipes)
        if (recipe.moldId == moldId) recipe.standing = standing;
}

// Counts entries rather than arms, so two certified excesses on the same arm count as 2.
std::int64_t gExposureTestCertifiedCount(const TzMachineDayOracle& reading) {
    return std::count_if(reading.exposureExcesses.begin(), reading.exposureExcesses.end(),
                         [](const TzExposureExcess& excess) { return excess.qApproved; });
}

}  // namespace

// Each number is the total of accepted loads over the fixture's day, so a change to the fixture's
// slots, arms or maxima can move it.
void oExposureTestEmulationsSection(TqCliScheduleTestResult& record) {
    oExposureTestEmulation(record, L"k1b4_exposure_all", 9);
    oExposureTestEmulation(record, L"k1b4_exposure_one_arm", 17);
    oExposureTestEmulation(record, L"k1b4_exposure_hot", 16);
}

// Shrinks the case to one cycle and one piece per order, runs the real beam on it and checks the
// shape of the result as well as the planned quantity.
void oExposureTestOneSlotSection(TqCliScheduleTestResult& record) {
    TqCliScheduleCase scheduleCase = gExposureTestCase(L"k1b4_exposure_all");
    TzProblem& problem = scheduleCase.problem;
    TzMachineDayConfig& config = gTimelineTestAt(problem.machineDayConfigs, 0);
    // The config is a reference into the problem, so the beam sees the same slot count through
    // both of its arguments.
    config.cycleSlotCount = 1;
    for (TzNettingOrder& order : problem.orders) {
        // Equal minimum, ordered and maximum quantities leave no room for planning fewer or more
        // pieces than 1.
        order.orderedQty = 1;
        order.minQty = 1;
        order.maxQty = 1;
    }
    // Jobs and netting follow from the orders, so they are derived again before the job states are
    // taken; otherwise the beam would plan for the quantities from before the change.
    TzNettingDerivation derivation = gNettingDerivation(problem);
    problem.jobs = std::move(derivation.jobs);
    problem.netting = std::move(derivation.netting);
    const std::vector<TzJobState> jobStates = gJobStates(problem, gQuantityState(problem, {}, {}));
    const TzTimelineCarry carry = gExposureTestCarry(problem);
    const TzFactoryScheduleCand empty;
    const TzMachineDayBeamResult beam = gBeamMachineDay(problem, config, jobStates, 0, {}, {}, carry,
                                                        gQuantityState(problem, {}, {}), empty);

    TqCliErrorList& errors = record.errors;
    const std::int64_t count = static_cast<std::int64_t>(beam.machineDayCands.size());
    oExpectBool(L"timed candidates published", count > 0, true, errors);
    // Entry i of these arrays belongs to candidate i, so a difference in length would pair a day
    // with another day's state or loads.
    oExpectInt(L"parallel state array", static_cast<std::int64_t>(beam.candJobStates.size()), count, errors);
    oExpectInt(L"parallel accepted array", static_cast<std::int64_t>(beam.candAcceptedCandidates.size()), count,
               errors);
    // Every published candidate must have an applied reading, not just the first one.
    for (const TzMachineDayCand& candidate : beam.machineDayCands)
        oExpectBool(L"no stopped alternative reaches composer",
                    candidate.boundReading.state == TzBoundReadingState::Applied, true, errors);
    // The failure is already recorded above, and without a candidate there is no quantity map to
    // read.
    if (count == 0) return;
    const TzProductQuantityMap& quantities = gTimelineTestAt(beam.candProductQuantities, 0);
    // Only the first candidate is summed, over all its products. The expected 2 may therefore come
    // from one product or from two.
    const std::int64_t planned =
        std::accumulate(quantities.begin(), quantities.end(), std::int64_t{0},
                        [](std::int64_t sum, const auto& entry) { return sum + entry.second->plannedGoodQty; });
    oExpectBool(L"one-slot applied pieces", planned == 2, true, errors);
}

// Builds the day by hand instead of through the beam, so that one arm load is certain to hold two
// molds with different maxima.
void oExposureTestMemberMaximaSection(TqCliScheduleTestResult& record) {
    TqCliScheduleCase scheduleCase = gExposureTestCase(L"k1b4_exposure_mixed_members");
    TzProblem& problem = scheduleCase.problem;
    const TzMachineDayConfig config = gTimelineTestAt(problem.machineDayConfigs, 0);
    TzMachineDayCand prefix;
    prefix.candId = L"mixed-prefix";
    prefix.date = config.date;
    prefix.machineId = config.machineId;
    TzCycleSlot& slot = prefix.cycleSlots.emplace_back();
    slot.cycleIndex = 1;
    for (const TzMachineArm& arm : config.arms) {
        TzArmLoad& load = slot.armLoads.emplace_back();
        load.arm = arm.armRef;
        load.armId = arm.armId;
        // Arm A carries M1 and M4 together, so the same 14 cooling minutes are held against 12 for
        // M1 and 13 for M4. B gets M2 and any other arm M3.
        if (arm.armId == L"A")
            load.moldQtys = {{L"M1", 1, {}, false}, {L"M4", 1, {}, false}};
        else
            load.moldQtys = {{arm.armId == L"B" ? L"M2" : L"M3", 1, {}, false}};
    }
    TzFactoryScheduleCand schedule;
    schedule.candId = L"mixed-prefix";
    // The walker projects schedules, so the candidate is turned into a machine day and wrapped in
    // one.
    schedule.machineDays.push_back(gMachineDayFromCand(config, prefix));
    TzTimelineDateWalker walker(problem, schedule);
    // The date has to be prepared first, because the projection works on the context this returns.
    const TzTimelineDateContext context = walker.gPrepareNext();
    const std::vector<TzMachineTimeline> timelines = walker.gProjectPrepared(context);
    const TzMachineTimeline& timeline = gTimelineTestAt(timelines, 0);

    TqCliErrorList& errors = record.errors;
    oExpectBool(L"mixed prefix drains", timeline.qDrained, true, errors);
    // The timeline is projected once and reused below, so later differences in certification come
    // from the changed standing and switch, not from different times.
    const std::vector<TzExposureExcess> members = gExposureExcesses(problem, timeline, config);
    // M1 must be uncertified and M4 certified although they share a load, which shows that
    // certification is decided per mold.
    oExpectBool(L"mixed cooling member M1", qExposureTestMemberExcess(members, L"M1", 12, false), true, errors);
    oExpectBool(L"mixed cooling member M4", qExposureTestMemberExcess(members, L"M4", 13, true), true, errors);

    // With an observed-only standing the switch alone decides: off leaves M4's excess uncertified,
    // on certifies it.
    oExposureTestSetStanding(problem, L"M4", TzProcessStanding::ObservedOnly);
    problem.scheduleRuleProfile.practicedCountsAsApproved = false;
    oExpectBool(L"practiced standing switch", qExposureTestCertifiedOf(gExposureExcesses(problem, timeline, config), L"M4"),
                false, errors);
    problem.scheduleRuleProfile.practicedCountsAsApproved = true;
    oExpectBool(L"practiced standing switch", qExposureTestCertifiedOf(gExposureExcesses(problem, timeline, config), L"M4"),
                true, errors);
    // The switch is still on from the step above, which is what makes this check meaningful: it
    // must not lift a conditional standing.
    oExposureTestSetStanding(problem, L"M4", TzProcessStanding::Conditional);
    oExpectBool(L"conditional remains uncertified with practiced switch",
                !qExposureTestCertifiedOf(gExposureExcesses(problem, timeline, config), L"M4"), true, errors);
}

// Reads the full cycle once without each arm, then finalises the same build and checks that the
// refusal agrees. Dropping B leaves 2 certified excesses and dropping C leaves 1, so C is the arm
// expected to go.
void oExposureTestCounterfactualSection(TqCliScheduleTestResult& record) {
    const TqCliScheduleCase scheduleCase = gExposureTestCase(L"k1b4_exposure_dependency");
    const TzProblem& problem = scheduleCase.problem;
    const TzMachineDayConfig& config = gTimelineTestAt(problem.machineDayConfigs, 0);
    const TzTimelineCarry carry = gExposureTestCarry(problem);
    const TzBeamState state = gBoundTestInitial(problem, config);
    // The molds are given explicitly because the usual numbering would put M1 on A, while this
    // case needs M4 there and M1 on B.
    TzCycleBuildState build = gBoundTestCycle(problem, config, state, 1, {{L"A", L"M4"}, {L"B", L"M1"}, {L"C", L"M3"}});

    TqCliErrorList& errors = record.errors;
    TzMachineDayCand whole = build.beamState.machineDayCand;
    // The build keeps its cycle apart from the day, so it is appended to a copy. The build itself
    // stays as it was for the finalisation below.
    whole.cycleSlots.push_back({build.cycleSlot.cycleIndex, build.cycleSlot.armLoads});
    for (const TzMachineArm& arm : config.arms) {
        TzMachineDayCand without = whole;
        // The front slot is the one just appended, which relies on the initial day having no slots
        // of its own.
        std::erase_if(without.cycleSlots.front().armLoads,
                      [&](const TzArmLoad& load) { return load.armId == arm.armId; });
        const TzMachineDayOracle reading = gBoundTestReading(problem, config, without, carry);
        // Without A the day does not drain, so A is no eligible choice and its certified entries
        // are not counted.
        if (arm.armId == L"A") {
            oExpectBool(L"without A stops on unavailable M1", reading.qDrained, false, errors);
            continue;
        }
        oExpectBool(L"eligible counterfactual", reading.qTimingSupported && reading.qDrained, true, errors);
        oExpectInt(L"eligible certified entries", gExposureTestCertifiedCount(reading), arm.armId == L"B" ? 2 : 1, errors);
    }

    std::vector<TzArmLoadCandidate> refusals;
    const TzFactoryScheduleCand scheduleSoFar;
    // Works on the build in place, and the checks below read its refusals and its final state.
    oFinalizeBoundedCycle(build, state, problem, config, 0, {}, carry, refusals, scheduleSoFar);
    // The list started empty, so its front is the first refusal of this cycle. The emptiness test
    // comes first because front needs an element.
    oExpectBool(L"C is the first refusal",
                !refusals.empty() && refusals.front().armId == L"C" && refusals.front().reasonCode == L"exposure_exceeded",
                true, errors);
    // Refusing C must be enough: the day left in the build has to carry an applied reading.
    oExpectBool(L"selected day applies",
                build.beamState.machineDayCand.boundReading.state == TzBoundReadingState::Applied, true, errors);
}

}  // namespace zarncli
