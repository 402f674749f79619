#pragma once
// A replay of a mold-copy allocation that knows nothing of how the allocation chooses: date by
// date it follows the copies from the production log's sightings through the shots and the crew
// releases that the allocation says it carried out, and finds a copy on two carriers at once, a
// copy leaving a carrier other than at one of its shots or by a carried-out release, a complete
// shot that does not hold exactly its load's quantities (and the copies the load requires), a
// copy mounted again inside its transfer lag, an unavailable copy mounted, and openings or ends
// of carrier days that are not the replayed ones.
#include <string>
#include <vector>

#include "scheduler/plans/copy_allocation.h"

namespace zarntest {

// Everything the replay finds wrong, one line each; empty for a sound allocation.
std::vector<std::string> gCopyReplayFaults(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                                           const TzCopyAllocation& allocation);

}  // namespace zarntest
