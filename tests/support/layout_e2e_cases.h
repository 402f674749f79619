#pragma once
// The end-to-end layout cases: small case documents read by the case reader (and the staircase
// recovery fixture, built in memory) solved through the solver's doors, each answer kept with
// what it must be judged against, the work steps its solve counted and a digest that stands
// for it: the SHA-256 of its answer bytes, or the heading-table fingerprint for a profiled
// answer, whose elapsed times differ from run to run. The suite and the driver share them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "factory/layout_result.h"
#include "layout_state/placement_constraint.h"
#include "layout_state/solver_settings.h"
#include "support/layout_answer_checks.h"

namespace zarntest {

enum class TqE2eEntry {
    solve,              // TqLayoutSolver::gSolve on the case's request
    solveConstrained,   // TqLayoutSolver::gSolveConstrained with the case's constraints
    solveLayout,        // the memo-backed gSolveLayout on the case's molds and arm
    recoveryRoundPack,  // TqSolver::gSolveGreedyRoundPackConstrained on the four-heading staircase
};

struct TqE2eCase {
    std::string name;
    std::string document;  // file name in the fixture folder; empty for the recovery fixture
    TqE2eEntry entry = TqE2eEntry::solve;
    std::optional<TqSearchMode> mode;  // overrides the document's search mode
    std::vector<TqPlacementConstraint> constraints;
};

struct TqE2eAnswer {
    TqLayoutResult result;
    TqLayoutAnswerContext context;
    std::uint64_t workSteps = 0;
    std::string digest;
};

const std::vector<TqE2eCase>& gE2eCases();
// Reads the case (storing the generated geometry it names in a library folder of this process
// on first use) and solves it once.
TqE2eAnswer gSolveE2eCase(const TqE2eCase& c);
// The memo off (budget 0) or on with room for every case, emptied either way.
void oSetE2eMemo(bool qOn);

}  // namespace zarntest
