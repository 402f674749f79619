#pragma once
// How the shape-aware placement spends and stops a probe budget on the staircase L. A ledger
// starved to 10 probes ends the second L's placement within them, books the refusal as a budget
// stop and gives the same answer twice. A spent ledger books exactly one budget stop for each of
// the four quarter-turn headings in every four-heading pass (contact slide, no-fit map,
// best-candidate choice, shape tails on one spider or two) and commits no polar ring; a passed
// deadline books no stop at all; a deadline that passes inside or just after the one allowed
// probe stops the proposer there; a tail handed a spent contact stage books no second stop; and
// an expiry during the base evaluation is told apart from a rejection.
#include "selfcheck/geometry/geometry_contract.h"

namespace zarncli {

// Both read the staircase fixtures that the staircase L-nest section leaves in the run.
TqCliLayoutTestResult gStarvedProbeLedgerSection(TqGeometryContractRun& run);
TqCliLayoutTestResult gQ4ExhaustedProbePassSection(TqGeometryContractRun& run);

}  // namespace zarncli
