/*
 * Solves a problem once and renders the result as two UTF-8 texts, and separately edits a problem
 * in place for sharing-code checks. The two functions share no state.
 */
#include "selfcheck/schedule/machines/checkpoint_session_texts.h"

#include <sstream>
#include <stdexcept>

#include "devtools/schedule_result_json.h"
#include "foundation/utf8.h"
#include "scheduler/demand/sharing_attributes.h"
#include "scheduler/solve/schedule_solve.h"
#include "selfcheck/schedule/preview/preview_parity.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"
#include "service/schedule/schedule_snapshot_json.h"

namespace zarncli {

std::pair<std::string, std::string> gSolveAndSnapshotTexts(const TzProblem& problem) {
    // One result feeds both texts, so the snapshot shows a candidate of the very answer printed
    // beside it.
    const TzResult result = gSolveSchedule(problem, nullptr);
    std::wostringstream answer;
    oPrintJsonScheduleResult(answer, result, problem);
    const TzFactoryScheduleCand& first = gTimelineTestAt(result.factoryScheduleCands, 0);
    return {gUtf8FromWide(answer.str()), gServeScheduleSnapshotJson(gPreviewTestSession(problem, first))};
}

TzProblem gCodeCollisionProblem(const TqCliScheduleCase& rulesCase, TzProblem& problem) {
    for (TzJob& job : problem.jobs) job.qAllowedMachineIds = false;
    problem.qJobMachinesStated = false;
    problem.scheduleRuleProfile = rulesCase.problem.scheduleRuleProfile;
    TqMold* mold = problem.factory.moldManager.gMoldByMoldId(L"M1");
    // The jobs and the rule profile are already changed when this throws.
    if (mold == nullptr) throw std::runtime_error("the code-collision problem has no mold M1");
    mold->minMachineId = L"2300";
    // Comes last, so that the attributes are resolved from the edited profile and mold.
    oResolveSharingAttributes(problem);
    return problem;
}

}  // namespace zarncli
