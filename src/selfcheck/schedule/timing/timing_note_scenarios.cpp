// The scenarios of a load's process notes, which follow the load through a previewed move and
// leave with it when it is unscheduled, and of the reduction of timeline statuses.
#include <algorithm>

#include "devtools/layout_cases.h"
#include "devtools/schedule_requests.h"
#include "scheduler/edits/manual_edit_wrappers.h"
#include "scheduler/solve/schedule_solve.h"
#include "scheduler/timing/timing_vocabulary.h"
#include "selfcheck/schedule/timing/timing_scenarios.h"

namespace zarncli {
namespace {

// A note is matched by its code and its whole ref, so the count tells a note that stayed at the
// old slot from one that moved, and a duplicated note would show as 2 rather than pass as present.
std::int64_t gUnverifiedNoteCount(const TzFactoryScheduleCand& candidate, const std::wstring& ref) {
    return std::count_if(candidate.diagnostics.begin(), candidate.diagnostics.end(), [&](const TzDiagnostic& note) {
        return note.code == L"PROCESS_WINDOW_UNVERIFIED" && note.ref == ref;
    });
}

}  // namespace

void oTimingTestProcessNotesScenario(TqCliErrorList& errors) {
    // Mold B on arm A of K1A in cycle 1, its process window unverified, with room in cycle 2.
    TzProblem problem = gSchedulerProblemFromJsonFile(gDefaultScheduleCasesPath() + L"/k1a_window_unknown_yellow.json");
    problem.machineDayConfigs.at(0).cycleSlotCount = 2;
    TzMoldCycleTimes& times = problem.moldCycleRecipes.at(0).cycleTimes;
    // Heating and cooling both get known times before the solve, yet the initial note is still
    // expected: filling in these windows does not settle the unverified process window.
    times.heating = {20, 30, 50, TzTimingBasis::Standard};
    times.cooling = {30, 40, 50, TzTimingBasis::Standard};
    const TzResult result = gSolveSchedule(problem, nullptr);
    oExpectBool(L"initial plan exists", !result.factoryScheduleCands.empty(), true, errors);
    // The failed check is already recorded, and front() on an empty list would be undefined
    // behaviour.
    if (result.factoryScheduleCands.empty()) return;
    const TzFactoryScheduleCand& candidate = result.factoryScheduleCands.front();
    const std::wstring cycle1 = problem.firstDate + L"|K1A|1|A";
    const std::wstring cycle2 = problem.firstDate + L"|K1A|2|A";
    oExpectInt(L"initial note", gUnverifiedNoteCount(candidate, cycle1), 1, errors);

    // The move stays on the same day, machine and arm and takes mold B from cycle 1 to cycle 2,
    // which is why the note is next looked for under the cycle2 ref.
    const TzAssignmentMove move{problem.firstDate, L"K1A", L"A", problem.firstDate, L"K1A", L"A", L"B", 1, 2, 1, 1};
    TzFactoryScheduleCand preview;
    const TzScheduleEditResult moved = gPreviewAssignmentMove(candidate, problem, move, preview, false);
    oExpectBool(L"move succeeds", moved.accepted, true, errors);
    if (!moved.accepted) return;
    oExpectInt(L"old note gone", gUnverifiedNoteCount(preview, cycle1), 0, errors);
    oExpectInt(L"new note follows", gUnverifiedNoteCount(preview, cycle2), 1, errors);
    // The preview is written to an object of its own, so the candidate that was solved must still
    // carry its note at cycle 1.
    oExpectInt(L"preview preserves original", gUnverifiedNoteCount(candidate, cycle1), 1, errors);

    const TzAssignmentUnschedule unschedule{problem.firstDate, L"K1A", L"A", L"B", 2, 1, 1};
    // This edits the preview in place. The load sits in cycle 2 since the move, so the unschedule
    // has to name that cycle and not the original one.
    const TzScheduleEditResult removed = gApplyAssignmentUnschedule(preview, problem, unschedule, false);
    oExpectBool(L"unschedule succeeds", removed.accepted, true, errors);
    oExpectInt(L"removed load note gone", gUnverifiedNoteCount(preview, cycle2), 0, errors);
}

void oTimingTestStatusReductionScenario(TqCliErrorList& errors) {
    // The array runs from the weakest status to the strongest, so an index serves as a rank. For i
    // = 1 (Incomplete) and j = 3 (NotSupported) the reduction must give order[3], NotSupported;
    // all 16 pairs are tried, so swapped arguments and equal ones are covered too.
    const TzTimelineStatus order[] = {TzTimelineStatus::Complete, TzTimelineStatus::Incomplete,
                                      TzTimelineStatus::Conflict, TzTimelineStatus::NotSupported};
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = 0; j < 4; ++j)
            oExpectBool(L"status precedence", gReduceTimelineStatus(order[i], order[j]) == order[std::max(i, j)], true,
                        errors);
}

}  // namespace zarncli
