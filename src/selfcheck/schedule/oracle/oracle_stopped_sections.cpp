// Sections 5 and 7 of the oracle suite: a reading that stops on an unknown charge keeps the
// bound an earlier cycle closed, and a machine day read within a partial schedule of its date
// keeps every shot of the complete reading, ending no later.
#include <map>
#include <string>
#include <vector>

#include "scheduler/edits/schedule_view_refresh.h"
#include "scheduler/solve/bounded_cycle_finalisation.h"
#include "scheduler/solve/machine_day_from_cand.h"
#include "scheduler/solve/schedule_result.h"
#include "selfcheck/schedule/expect/exposure_score_expect.h"
#include "selfcheck/schedule/fixtures/oracle_bound_fixtures.h"
#include "selfcheck/schedule/oracle/oracle_sections.h"
#include "selfcheck/schedule/timeline/oracle_bound_evidence.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"
#include "selfcheck/schedule/timeline/timeline_scenarios.h"

namespace zarncli {
namespace {

// The unresolved event of a service visit is named by the visit's shot, the item's position in
// the visit and its phase: C's first shot mounts M3-1 (no minutes) and then cannot charge it.
constexpr std::wstring_view kStoppedRefTail = L"|2026-09-07|X|C|1|service|2|chargeAndClose";

// Closes the cycle of `choices` on the state and moves the state on; the closing's profile.
TzBoundedCycleProfile gStoppedReadingCycle(TzBeamState& state, const TzProblem& problem,
                                           const TzMachineDayConfig& config, std::int32_t cycleIndex,
                                           const std::map<std::wstring, std::wstring>& choices,
                                           const TzTimelineCarry& carry, std::vector<TzArmLoadCandidate>& refused) {
    TzCycleBuildState build = gBoundTestCycle(problem, config, state, cycleIndex, choices);
    // The closing reads the state as it stood before this cycle, so the state may be replaced only
    // afterwards. Refused loads go to the caller's list, which is shared by successive calls.
    const TzBoundedCycleProfile profile =
        oFinalizeBoundedCycle(build, state, problem, config, 0, {}, carry, refused, TzFactoryScheduleCand{});
    // The next call builds on this result, which is why cycles have to be closed in ascending
    // order on one state. References into the old state's contents must not be used past this
    // point.
    state = std::move(build.beamState);
    return profile;
}

// Returns the first arm with the id, or null when there is none. The pointer leads into the oracle
// passed in and is good only while that oracle lives.
const TzArmClockReading* gSameDateArm(const TzMachineDayOracle& oracle, const std::wstring& armId) {
    for (const TzArmClockReading& arm : oracle.armClocks) {
        if (arm.armId == armId) return &arm;
    }
    return nullptr;
}

}  // namespace

// Closes two cycles with M3's charge time known, removes that time, then closes a third cycle that
// needs it. The bound left after cycle 2 is compared with the one left after cycle 3, and the
// stopped day is finally turned into a candidate to check the note its refresh writes.
void oOracleStoppedReadingSection(TqCliScheduleTestResult& record) {
    TzProblem problem = gBoundLeadingGapProblem();
    const TzMachineDayConfig config = gTimelineTestAt(problem.machineDayConfigs, 0);
    const TzFactoryScheduleCand empty;
    // The walker is a temporary, so its carry is kept as a value. It comes from a candidate
    // without machine days and serves all three cycles.
    const TzTimelineCarry carry = TzTimelineDateWalker(problem, empty).gCarry();
    TzBeamState state = gBoundTestInitial(problem, config);
    std::vector<TzArmLoadCandidate> refused;
    // Arm C takes M3 in cycle 1 and again in cycle 3, while arm A takes M1 in between. The
    // profiles of the first two closings are not needed and are dropped.
    gStoppedReadingCycle(state, problem, config, 1, {{L"C", L"M3"}}, carry, refused);
    gStoppedReadingCycle(state, problem, config, 2, {{L"A", L"M1"}}, carry, refused);
    // Calling front() on an empty vector is undefined, so the section ends here when cycle 2 left
    // no bound to compare.
    if (state.machineDayCand.armCycleBounds.empty()) {
        record.errors.push_back(L"no arm cycle bound after cycle 2");
        return;
    }
    // A copy, not a reference: cycle 3 replaces the whole state, and a reference into its bounds
    // would dangle.
    const TzArmCycleBound saved = state.machineDayCand.armCycleBounds.front();

    // The window is emptied only after cycle 2. Emptied earlier, it would already apply to M3's
    // load in cycle 1, and there might be no earlier bound whose survival could be tested.
    for (TzMoldCycleRecipe& recipe : problem.moldCycleRecipes) {
        if (recipe.moldId == L"M3") recipe.cycleTimes.chargeAndClose = TzDurationWindow{};
    }
    const TzBoundedCycleProfile profile = gStoppedReadingCycle(state, problem, config, 3, {{L"C", L"M3"}}, carry, refused);
    // Taken after the last call that replaces the state, so these references stay valid to the end
    // of the section.
    const TzMachineDayCand& stopped = state.machineDayCand;
    const TzBoundReading& reading = stopped.boundReading;
    oExpectBool(L"stopped reading", reading.state == TzBoundReadingState::Stopped, true, record.errors);
    oExpectText(L"stopping finding", reading.code, L"TIMELINE_SERVICE_UNKNOWN", record.errors);
    // Only the end of the reference is compared; whatever stands before the date is left open.
    oExpectBool(L"stopping ref names unresolved copy", reading.ref.ends_with(kStoppedRefTail), true, record.errors);
    if (stopped.armCycleBounds.empty()) {
        record.errors.push_back(L"no arm cycle bound after cycle 3");
        return;
    }
    const TzArmCycleBound& first = stopped.armCycleBounds.front();
    // Limit and witness are both compared, so a bound closed anew with the same limit but by
    // another shot would still fail.
    oExpectInt(L"closure persists", first.cycleLimit, saved.cycleLimit, record.errors);
    oExpectText(L"closure witness persists", first.witnessShotId, saved.witnessShotId, record.errors);
    // This profile belongs to cycle 3 alone, so refusals from the first two closings do not enter
    // the check.
    oExpectInt(L"stopped boundary refuses nothing", profile.refusals, 0, record.errors);

    TzFactoryScheduleCand candidate;
    // The beam's day becomes an ordinary machine day first, because the refresh works on a
    // candidate and the diagnostics searched below are read from that candidate.
    candidate.machineDays.push_back(gMachineDayFromCand(config, stopped));
    oRefreshScheduleViews(candidate, problem);
    bool qNote = false;
    for (const TzDiagnostic& diagnostic : candidate.diagnostics) {
        // Code and text have to occur in the same diagnostic. The limits are part of the text, so
        // a note giving A 8 instead of A 1 does not count. One match among several diagnostics is
        // enough.
        qNote = qNote || (diagnostic.code == L"PROCESS_CLOCK_NOT_PROJECTED" &&
                          diagnostic.message.find(L"arms retain their existing limits (A 1, B 8, C 8)") !=
                              std::wstring::npos);
    }
    oExpectBool(L"stopped note retains limits", qNote, true, record.errors);
}

// Reads the same TQ-2 day twice, once in the whole stored plan and once in a candidate holding
// just two machine days of its date, then compares the readings shot by shot. Problem and
// configuration are the same for both, so a difference can come only from the candidate.
void oOracleSameDateSection(TqCliScheduleTestResult& record) {
    const TqCliScheduleCase sample = gOracleTestSampleCase();
    const TzProblem& problem = sample.problem;
    const TzResult reopened = gTimelineTestReopen(sample);
    oExpectBool(L"same-date stored plan accepted", reopened.qStoredPlanRejected, false, record.errors);
    if (reopened.factoryScheduleCands.empty()) {
        record.errors.push_back(L"sample candidate missing");
        return;
    }
    oExpectScheduleExposureAndScore(sample, reopened, record);
    const TzMachineDayConfig* config = gMachineDayConfig(problem, L"2026-09-07", L"TQ-2");
    if (config == nullptr) {
        record.errors.push_back(L"no configuration 2026-09-07|TQ-2");
        return;
    }
    const TzFactoryScheduleCand& complete = reopened.factoryScheduleCands.front();
    // Only the id and the chosen machine days are copied; the candidate's views are not refreshed
    // before it is read. The days keep their order from the complete plan.
    TzFactoryScheduleCand partial;
    partial.candId = complete.candId;
    for (const TzMachineDay& day : complete.machineDays) {
        if (day.date == config->date && (day.machineId == L"TQ-1" || day.machineId == L"TQ-2"))
            partial.machineDays.push_back(day);
    }
    const TzMachineDayOracle completeReading = gOracleTestReading(problem, complete, *config);
    const TzMachineDayOracle partialReading = gOracleTestReading(problem, partial, *config);
    oExpectBool(L"complete-date TQ-2 drains", completeReading.qDrained, true, record.errors);
    oExpectBool(L"partial-date TQ-2 drains", partialReading.qDrained, true, record.errors);
    std::int64_t compared = 0;
    // The partial reading leads: each of its arms must exist in the complete one, while an arm
    // found only in the complete reading is not looked at.
    for (const TzArmClockReading& arm : partialReading.armClocks) {
        const TzArmClockReading* completeArm = gSameDateArm(completeReading, arm.armId);
        if (completeArm == nullptr) {
            record.errors.push_back(L"no arm " + arm.armId + L" in the complete reading");
            return;
        }
        for (const TzClockCycle& cycle : arm.clockCycles) {
            // Idle and stopped cycles are passed over, so they neither fail nor count towards the
            // compared shots.
            if (!qOracleTestProjectedShot(cycle)) continue;
            // Cycle indexes start at 1 and list positions at 0, so cycle 1 is read from entry 0.
            // The access is checked: a complete reading with fewer cycles raises an exception
            // instead of reading past the end.
            const TzClockCycle& completeCycle =
                gTimelineTestAt(completeArm->clockCycles, static_cast<std::size_t>(cycle.cycleIndex - 1));
            oExpectText(L"same-date common shot", cycle.shotId, completeCycle.shotId, record.errors);
            // With a complete end at minute 520, a partial end at 500 or 520 passes and 521 fails.
            // The complete cycle has to be projected as well, since the end of a stopped one would
            // prove nothing.
            oExpectBool(L"same-date end is a bound",
                        completeCycle.source == TzClockCycleSource::Projected &&
                            cycle.endMinuteOfDay <= completeCycle.endMinuteOfDay,
                        true, record.errors);
            ++compared;
        }
    }
    // The exact count keeps the loop from passing on nothing, as it would if no cycle of the
    // partial reading were projected.
    oExpectInt(L"same-date common shots", compared, 6, record.errors);
    record.caseName += L"; comparedShots=" + std::to_wstring(compared);
}

}  // namespace zarncli
