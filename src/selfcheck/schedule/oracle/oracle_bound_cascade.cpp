// Section 4 of the oracle suite: the ledgers of a machine day whose arms the window bounds one
// after another agree with one another and with the bounds, and a replay of eight cycles under
// a lag of two slots blocks each released mold once, at the slot after the last cycle.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "scheduler/demand/job_states.h"
#include "scheduler/demand/quantity_state.h"
#include "scheduler/edits/schedule_view_refresh.h"
#include "scheduler/solve/bounded_cycle_finalisation.h"
#include "scheduler/solve/machine_day_beam.h"
#include "scheduler/solve/machine_day_from_cand.h"
#include "selfcheck/schedule/fixtures/oracle_bound_fixtures.h"
#include "selfcheck/schedule/oracle/oracle_sections.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"
#include "selfcheck/schedule/timeline/timeline_scenarios.h"

namespace zarncli {
namespace {

// Checks the window bounds of one machine day twice, from the beam's own result and from a
// cycle-by-cycle replay. The first scenario beams the day from the carry of a walk over an empty
// candidate, compares the best candidate with fixed ledgers, and rebuilds a factory candidate from
// it to see that the same totals come out. The second builds each cycle on the state the one
// before it left, so its cycles have to run in order. Mismatches gather in the caller's error
// list. Without a beam candidate the first scenario returns -1 and the second is not run.
struct TqCascadeBoundRow {
    std::int32_t limit;
    // One past the limit in each row, as in 7 and 8 for the first arm.
    std::int32_t refusedCycle;
    // Compared with the bound's witness end, so it is a minute of the day: 1120 is 18:40.
    std::int64_t witnessEnd;
};

// The arms' cycle limits, witnesses and refused cycles of the cascade day, in arm order.
constexpr TqCascadeBoundRow kCascadeBounds[] = {{7, 8, 1120}, {6, 7, 1093}, {6, 7, 1143}};

// The limit of an arm: its first bound's, or the day's slots when no bound names it.
std::int32_t gCascadeArmLimit(const TzMachineDayCand& cand, const TzMachineDayConfig& config,
                              const std::wstring& armId) {
    for (const TzArmCycleBound& bound : cand.armCycleBounds) {
        if (bound.armId == armId) return bound.cycleLimit;
    }
    // An arm without a bound may use the whole grid, so the checks against the limit still work
    // for it.
    return config.cycleSlotCount;
}

// Both parts count: the reason code alone does not make a candidate a refusal if it was accepted.
bool qCascadeUnresolvedRefusal(const TzArmLoadCandidate& candidate) {
    return !candidate.accepted && candidate.reasonCode == L"unresolved_extension";
}

// Scenario A. Returns the remaining demand the first candidate leaves, or -1 without one.
std::int64_t gCascadeLedgers(TqCliErrorList& errors, const TzTimelineCarry& carry, const TzProblem& problem) {
    const TzMachineDayConfig& config = gTimelineTestAt(problem.machineDayConfigs, 0);
    const TzFactoryScheduleCand empty;
    const TzProductQuantityMap quantities = gQuantityState(problem, {}, {});
    const std::vector<TzJobState> jobStates = gJobStates(problem, quantities);
    const TzMachineDayBeamResult beam =
        gBeamMachineDay(problem, config, jobStates, 0, {}, {}, carry, gQuantityState(problem, {}, {}), empty);
    oExpectBool(L"cascade candidate exists", !beam.machineDayCands.empty(), true, errors);
    // The failure is already recorded; leaving here keeps front() from being called on an empty
    // list.
    if (beam.machineDayCands.empty()) return -1;

    const TzMachineDayCand& best = beam.machineDayCands.front();
    // Position 0 here and in the job states belongs to the front candidate, so the three lists
    // have to be read at the same index.
    const std::vector<TzArmLoadCandidate>& accepted = gTimelineTestAt(beam.candAcceptedCandidates, 0);
    std::int32_t remaining = 0;
    for (const TzJobState& state : gTimelineTestAt(beam.candJobStates, 0)) remaining += state.remainingGoodQty;
    oExpectBool(L"cascade selected bound reading applied", best.boundReading.state == TzBoundReadingState::Applied,
                true, errors);
    oExpectInt(L"cascade remaining", remaining, 5, errors);
    // The arm limits added up, 7 + 6 + 6 = 19, so each arm is filled to its bound. The available
    // arm slots below give the same sum.
    oExpectInt(L"cascade accepted", static_cast<std::int64_t>(accepted.size()), 19, errors);
    // The longest arm's limit, 7, while the grid itself keeps its 8 slots.
    oExpectInt(L"cascade used grid slots", best.score.usedCycleSlotCount, 7, errors);
    oExpectInt(L"cascade beam available arm slots", best.score.availableArmSlotCount, 19, errors);
    oExpectInt(L"cascade beam grid count", best.score.cycleSlotCount, 8, errors);

    TzFactoryScheduleCand factory;
    factory.machineDays.push_back(gMachineDayFromCand(config, best));
    // The factory score and the active arm ranges are read after this refresh, because the
    // candidate was put together by hand from a single day.
    oRefreshScheduleViews(factory, problem);
    oExpectInt(L"cascade factory available arm slots", factory.score.availableArmSlotCount, 19, errors);
    oExpectInt(L"cascade factory grid count", factory.score.cycleSlotCount, 8, errors);
    const TzMachineDay& day = factory.machineDays.front();
    // One index picks the expected row, the bound and the active arm range, so all three have to
    // list the arms in the same order.
    for (std::size_t i = 0; i < std::size(kCascadeBounds); ++i) {
        const TzArmCycleBound& bound = gTimelineTestAt(best.armCycleBounds, i);
        oExpectInt(L"cascade limit", bound.cycleLimit, kCascadeBounds[i].limit, errors);
        oExpectInt(L"cascade refused cycle", bound.refusedCycleIndex, kCascadeBounds[i].refusedCycle, errors);
        oExpectInt(L"cascade witness", bound.witnessEndMinuteOfDay, kCascadeBounds[i].witnessEnd, errors);
        oExpectBool(L"cascade window bound", bound.cyclesBound == TzCyclesBound::Window, true, errors);
        const TzCycleRange& range = gTimelineTestAt(day.activeArmRanges, i).cycleRange;
        // The last cycle of the range: a range that begins at cycle 1 and counts 7 ends at 1 + 7 -
        // 1 = 7, which is the first arm's limit.
        oExpectInt(L"cascade active arm range", range.begin.cycleIndex + range.cycleCount - 1, bound.cycleLimit, errors);
    }

    for (const TzArmLoadCandidate& load : accepted) {
        oExpectBool(L"no accepted closed cycle", load.cycleIndex <= gCascadeArmLimit(best, config, load.armId), true,
                    errors);
        // A twin is a rejected candidate with the same id, refused as unresolved at a cycle within
        // its arm's limit. Refusals past the limit do not count, since there the window itself
        // closes the cycle.
        bool qTwin = false;
        for (const TzArmLoadCandidate& examined : beam.rejectedCandidates) {
            qTwin = qTwin || (qCascadeUnresolvedRefusal(examined) && examined.candidateId == load.candidateId &&
                              examined.cycleIndex <= gCascadeArmLimit(best, config, examined.armId));
        }
        oExpectBool(L"no accepted open-cycle load has an unresolved rejected twin", qTwin, false, errors);
    }
    // Without at least one such refusal in the beam, the twin check above would pass with nothing
    // to compare.
    bool qUnresolved = false;
    for (const TzArmLoadCandidate& examined : beam.rejectedCandidates) qUnresolved |= qCascadeUnresolvedRefusal(examined);
    oExpectBool(L"cascade exercises unresolved extension refusal", qUnresolved, true, errors);
    // Starts as false, so a grid that has no slot 8 fails the check just as a loaded slot 8 does.
    bool qEighthEmpty = false;
    for (const TzCycleSlot& slot : best.cycleSlots) {
        if (slot.cycleIndex != 8) continue;
        qEighthEmpty = slot.armLoads.empty();
        break;
    }
    oExpectBool(L"eighth grid slot empty", qEighthEmpty, true, errors);
    return remaining;
}

// Scenario B: eight cycles of M1, M2 and M3 on arms A, B and C under a lag of two slots, over a
// block of M1 seeded at slot 10.
void oCascadeLagTwoReplay(TqCliErrorList& errors, const TzTimelineCarry& carry) {
    // A copy of the case's problem, because the lag is changed for this scenario.
    TzProblem problem = gTimelineTestCase(L"k1b2b_bound_reference.json").problem;
    problem.moldTransferLagSlots = 2;
    const TzMachineDayConfig& config = gTimelineTestAt(problem.machineDayConfigs, 0);
    TzBeamState state = gBoundTestInitial(problem, config);
    // The seeded count shows whether the replay leaves earlier blocks alone: it has to be 1 still
    // after the last cycle.
    state.moldBlocks[10][L"M1"] = 1;
    // Collects the refusals of all eight cycles, as the same list is handed to each call.
    std::vector<TzArmLoadCandidate> refused;
    // The choices stay the same from cycle to cycle, so a mold leaves its arm when its load is
    // refused and not because another was chosen.
    const std::map<std::wstring, std::wstring> choices = {{L"A", L"M1"}, {L"B", L"M2"}, {L"C", L"M3"}};
    for (std::int32_t k = 1; k <= 8; ++k) {
        TzCycleBuildState build = gBoundTestCycle(problem, config, state, k, choices);
        // The lag passed here repeats the one set on the problem, so the two have to be changed
        // together.
        oFinalizeBoundedCycle(build, state, problem, config, 2, {}, carry, refused, TzFactoryScheduleCand{});
        // The finalised state becomes the start of the next cycle. Moving it is fine because the
        // build ends with this pass of the loop.
        state = std::move(build.beamState);
    }
    // Slot 9 is 8 + 1. A mold released twice would show as a count of 2 or as an entry in a
    // further slot, and either breaks the equality.
    const TzMoldBlocks expectedBlocks = {{9, {{L"M2", 1}, {L"M3", 1}}}, {10, {{L"M1", 1}}}};
    oExpectBool(L"replay preserves prior blocks and releases retained molds exactly once at k+1",
                state.moldBlocks == expectedBlocks, true, errors);
    // Eight cycles on three arms give 24 loads: 22 accepted and the 2 refused below.
    oExpectInt(L"replay accepted", static_cast<std::int64_t>(state.acceptedCandidates.size()), 22, errors);
    // One of the three arms still holds its load after cycle 8; the other two account for the
    // molds blocked at slot 9.
    oExpectInt(L"replay previous loads", static_cast<std::int64_t>(state.previousLoads.size()), 1, errors);
    oExpectInt(L"lag-two refusals", static_cast<std::int64_t>(refused.size()), 2, errors);
}

}  // namespace

void oBoundCascadeTest(TqCliScheduleTestResult& record) {
    const TzProblem problem = gTimelineTestCase(L"k1b2b_bound_cascade.json").problem;
    const TzFactoryScheduleCand empty;
    // The carry is taken before the walker has prepared a date, so it holds the state at the start
    // of the problem.
    const TzTimelineCarry carry = TzTimelineDateWalker(problem, empty).gCarry();
    const std::int64_t remaining = gCascadeLedgers(record.errors, carry, problem);
    // A negative value stands for a missing candidate, and the case name then stays without its
    // figures.
    if (remaining < 0) return;
    oCascadeLagTwoReplay(record.errors, carry);
    // The remaining demand is the measured value; the other three figures are fixed text and have
    // to follow the expectations above when those change.
    record.caseName += L"; remaining=" + std::to_wstring(remaining) + L"; accepted=19; releasedCopies=2; transferSlot=9";
}

}  // namespace zarncli
