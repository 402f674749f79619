// The exposure suite's sections on the plates a day opens with and on the retained copy: an
// unknown opening prefers nothing while one sighting keeps its carrier's plate, the opening
// key and its rank bonus follow the candidate's job order, and the retained-copy fixture's
// cooling is measured where it says, before and after a replayed run move.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "devtools/expect_checks.h"
#include "scheduler/edits/manual_edit_wrappers.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/solve/arm_candidate_choices.h"
#include "scheduler/solve/load_key.h"
#include "scheduler/solve/opening_load_keys.h"
#include "selfcheck/schedule/exposure/exposure_fixtures.h"
#include "selfcheck/schedule/exposure/exposure_sections.h"
#include "selfcheck/schedule/fixtures/oracle_bound_fixtures.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"

namespace zarncli {
namespace {

// Compared as whole text, so a plate with a further mold or with other counts is not the pair.
constexpr const wchar_t* kExposureTestPairKey = L"M4:1+M5:1";

// The first choice of arm A's first cycle whose plate is the mounted pair, or null.
const TzCandidateChoice* gExposureTestPairChoice(const std::vector<TzCandidateChoice>& choices) {
    const auto found = std::find_if(choices.begin(), choices.end(), [](const TzCandidateChoice& choice) {
        return gLoadKey(choice.candidate.moldQtys) == kExposureTestPairKey;
    });
    // The pointer leads into the caller's vector, which must stay alive and unchanged while it is
    // used.
    return found == choices.end() ? nullptr : &*found;
}

// M1's run of one cycle from X/A cycle 2 to X/C cycle 1 on the fixture's date.
TzAssignmentMove gExposureTestRetainedMove() {
    // Source and target are each named by date, machine, arm and first cycle. The run lands on C
    // cycle 1, which is why the section below reads that place both before and after the move.
    TzAssignmentMove move;
    move.sourceDate = L"2026-09-07";
    move.sourceMachineId = L"X";
    move.sourceArmId = L"A";
    move.sourceBeginCycleIndex = 2;
    move.targetDate = L"2026-09-07";
    move.targetMachineId = L"X";
    move.targetArmId = L"C";
    move.targetBeginCycleIndex = 1;
    move.moldId = L"M1";
    move.cycleCount = 1;
    move.copyCount = 1;
    return move;
}

}  // namespace

// Asks for the opening keys twice with the same problem and configuration, and adds one sighting
// in between, so a change in the answer comes from that sighting.
void oExposureTestUnknownOpeningSection(TqCliScheduleTestResult& record) {
    const TqCliScheduleCase scheduleCase = gExposureTestCase(L"k1b4_opening_unknown");
    const TzProblem& problem = scheduleCase.problem;
    const TzMachineDayConfig& config = gTimelineTestAt(problem.machineDayConfigs, 0);
    TzCarriedOpenings openings;
    const std::map<std::wstring, std::wstring> before = gOpeningLoadKeys(problem, config, openings);
    // B has to be absent from the map; an entry holding an empty text would fail as well.
    oExpectBool(L"B has no first-cycle rank preference", !before.contains(L"B"), true, record.errors);

    // The key is machine and carrier together, so the sighting belongs to B of this machine and
    // the other carriers stay without one.
    TzCarriedOpening& opening = openings.carriers[{config.machineId, L"B"}];
    opening.mountedKnown = true;
    // One physical copy, M2-1, of mold M2: the expected key below counts copies per mold and so
    // reads M2:1.
    opening.mountedCopies = {{L"M2-1", L"M2"}};
    const std::map<std::wstring, std::wstring> after = gOpeningLoadKeys(problem, config, openings);
    oExpectText(L"partial observations keep B mounting", gTimelineTestAt(after, std::wstring(L"B")), L"M2:1",
                record.errors);
}

// Compares the rank of the same plate with and without the opening key. The key is checked first,
// since the rank comparison means little if the state does not already name the pair as arm A's
// plate.
void oExposureTestOpeningJobOrderSection(TqCliScheduleTestResult& record) {
    const TqCliScheduleCase scheduleCase = gExposureTestCase(L"k1b4_opening_mixed_job_order");
    const TzProblem& problem = scheduleCase.problem;
    const TzMachineDayConfig& config = gTimelineTestAt(problem.machineDayConfigs, 0);
    TzBeamState state = gBoundTestInitial(problem, config);
    // Computed with no carried openings, so the keys rest on the problem and its configuration
    // alone.
    state.previousLoadKeys = gOpeningLoadKeys(problem, config, TzCarriedOpenings{});
    TqCliErrorList& errors = record.errors;
    oExpectText(L"opening key follows M5's earlier due date",
                gTimelineTestAt(state.previousLoadKeys, std::wstring(L"A")), kExposureTestPairKey, errors);
    // Leaves just the jobs of the two paired molds as input for the choices. The opening keys were
    // taken from the whole problem above, so this trimming does not alter them.
    std::erase_if(state.jobStates, [](const TzJobState& job) {
        return job.job->moldId != L"M4" && job.job->moldId != L"M5";
    });

    const TzMachineArm& arm = gTimelineTestAt(config.arms, 0);
    std::int32_t counter = 1;
    TzLayoutCache layoutCache;
    std::vector<TzArmLoadCandidate> examined;
    // Both calls are given the same counter, layout cache and examined list; the state's
    // previousLoadKeys is the one input the section changes between them.
    const std::vector<TzCandidateChoice> keyed =
        gArmCandidateChoices(config, arm, problem, state, {}, {}, 1, counter, layoutCache, examined);
    // Without keys no plate counts as the one already mounted, which gives the baseline rank for
    // the comparison.
    state.previousLoadKeys.clear();
    const std::vector<TzCandidateChoice> unkeyed =
        gArmCandidateChoices(config, arm, problem, state, {}, {}, 1, counter, layoutCache, examined);
    const TzCandidateChoice* withKey = gExposureTestPairChoice(keyed);
    const TzCandidateChoice* withoutKey = gExposureTestPairChoice(unkeyed);
    oExpectBool(L"mounted pair is available for the rank comparison", withKey != nullptr && withoutKey != nullptr,
                true, errors);
    // Both pointers are dereferenced next, so a missing pair ends the section once its failure is
    // recorded.
    if (withKey == nullptr || withoutKey == nullptr) return;
    // The left rank is widened first, so the subtraction runs in 64 bits. The difference is
    // signed: ranks of 1500 with the key and 1000 without give 500 and pass, while the reverse
    // gives -500 and fails.
    oExpectInt(L"opening persistence rank bonus (no changeover penalty)",
               static_cast<std::int64_t>(withKey->rankValue) - withoutKey->rankValue, 500, errors);
}

// Reopens the stored plan, previews the move on the first candidate and then measures both
// timelines. Each stage needs the one before it, so the section returns early when there is
// nothing to go on with.
void oExposureTestRetainedCopySection(TqCliScheduleTestResult& record) {
    const TqCliScheduleCase scheduleCase = gExposureTestCase(L"k1b4_preview_move_retained");
    const TzProblem& problem = scheduleCase.problem;
    // Opened with take-off off, unlike the plan-facts fixtures, and with the problem's own
    // production log.
    const TzResult reopened = gLoadScheduleFromStoredPlan(problem, scheduleCase.plan, false, problem.productionLog);
    oExpectBool(L"stored retained-copy fixture loads", reopened.qStoredPlanRejected, false, record.errors);
    // Guards the front() below, which is undefined on an empty list.
    if (reopened.factoryScheduleCands.empty()) return;
    const TzFactoryScheduleCand& candidate = reopened.factoryScheduleCands.front();
    TzFactoryScheduleCand previewed;
    // The result goes into a separate candidate, so the reopened one still holds the timelines
    // from before the move.
    const TzScheduleEditResult preview =
        gPreviewAssignmentMove(candidate, problem, gExposureTestRetainedMove(), previewed, true);
    oExpectBool(L"replay supplies prospective reading", preview.accepted, true, record.errors);
    // The previewed candidate is read only after an accepted move.
    if (!preview.accepted) return;
    const TzMachineTimeline& before = gTimelineTestAt(candidate.timelines, 0);
    // Before the move A cycle 2 must read 100 minutes and C cycle 1 must read 20; afterwards C
    // cycle 1 must read 45, which is 25 minutes more at the same place.
    oExpectRetainedCopyMeasured(record, scheduleCase, before, L"A", 2, 100);
    oExpectRetainedCopyMeasured(record, scheduleCase, before, L"C", 1, 20);
    oExpectRetainedCopyMeasured(record, scheduleCase, gTimelineTestAt(previewed.timelines, 0), L"C", 1, 45);
}

}  // namespace zarncli
