#pragma once
// The load keys of mounted plates: the key of the copies mounted on one plate, which is the
// key of the load they make, and which plate each arm of a machine day opens the day with, as
// the openings carried into the day and the production log's sightings of that date show it.
#include <map>
#include <string>
#include <vector>

#include "scheduler/plans/copy_facts.h"
#include "scheduler/problem/problem.h"
#include "scheduler/timing/carried_openings.h"

// Every copy counts once under its mold id: two copies of A and one of B give "A:2+B:1".
std::wstring gMountedPlateKey(const std::vector<TzMoldCopy>& copies);

// Arm id to the key of its mounted copies, for the configuration's arms whose reconciled
// opening is known; an arm listed twice keeps its first key.
std::map<std::wstring, std::wstring> gOpeningLoadKeys(const TzProblem& problem, const TzMachineDayConfig& config,
                                                      const TzCarriedOpenings& carriedOpenings,
                                                      const TzProblemDateIndex* dates = nullptr);
