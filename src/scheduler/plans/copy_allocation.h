#pragma once
// Which physical mold copy is on which carrier in which cycle. A candidate only says how many
// copies of each mold an arm load carries (sometimes naming them); the allocation walks the
// shots of each date in (cycle, machine, arm) order from the copies mounted at the opening,
// carries out the candidate's crew releases, keeps on each carrier what its next load still
// needs, takes the rest off and hands out free copies in a fixed order, so that every run
// and every process gives the same answer. A copy that leaves a carrier waits the problem's
// transfer lag before another carrier may mount it.
#include <memory>
#include <string>

#include "scheduler/plans/copy_allocation_records.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/timing/carried_openings.h"

// Every date that has a machine-day configuration, in ascending order, each starting from the
// production log's mold-copy sightings dated on or before it (never from the end of the day
// before). Unknown copies named by a load, a mounted list or a crew release, and a shot
// without a carrier day, throw std::out_of_range.
TzCopyAllocation gAllocateMoldCopies(const TzProblem& problem, const TzFactoryScheduleCand& candidate);

// What an allocation reads of the problem's mold manager alone: made once, it serves every
// allocation over the same problem.
struct TzCopyAllocationIndex {};
std::shared_ptr<const TzCopyAllocationIndex> gCopyAllocationIndex(const TzProblem& problem);

// The date of the carried openings alone, starting from those openings, which must hold an
// entry for every arm of the date's configurations (std::out_of_range otherwise). The date
// argument is the one the caller carried the openings into and is not consulted. An index
// made from the same problem spares the call making its own.
TzCopyAllocation gAllocateMoldCopiesForDate(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                                            const std::wstring& date, const TzCarriedOpenings& openings,
                                            const TzCopyAllocationIndex* index = nullptr);
