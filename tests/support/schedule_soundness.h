#pragma once
// The soundness checks of one whole-schedule candidate, written apart from the solve so that a
// property test can hold any candidate a solve gives against them: its machine days are
// configured, available and inside the plan window; its cycle slots are numbered 1 to N with at
// most one load per arm each, on available arms of the day and within each arm's cycle limit;
// every load passes the manual-edit checks of its position (shape and process compatibility),
// its thermal window does not fail and, on an arm with layout geometry, a fresh layout answer
// places every copy and passes the independent layout answer checks; the mold-copy allocation
// completes every shot and its replay finds no fault; no date and cycle asks for more copies
// of a mold than the mold availability check allows; every machine day whose bound reading is
// applied is bound-clean on a fresh projection of the candidate's timelines; and no product
// plans more starts than it allows.
#include <map>
#include <string>
#include <vector>

#include "factory/layout_result.h"

#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"

namespace zarntest {

// Fresh layout answers by the scheduler's layout question key, which names everything the solver
// is asked: one cache may serve every candidate of every problem, and a load kept over several
// cycles or candidates is solved once.
using TqSoundnessLayoutCache = std::map<std::wstring, TqLayoutResult>;

// One line per failed check, naming the position ("date|machine|arm|cycle") where there is one;
// empty for a sound candidate. A check whose service throws reports the exception's text. The
// layout answers are kept in `layoutCache` when one is given, else for this call only.
std::vector<std::string> gScheduleCandidateFaults(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                                                  TqSoundnessLayoutCache* layoutCache = nullptr);

}  // namespace zarntest
