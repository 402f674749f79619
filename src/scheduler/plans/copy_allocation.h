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
#include <vector>

#include "scheduler/plans/copy_allocation_records.h"
#include "scheduler/problem/lookups.h"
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

// What a run over one date leaves for a later run over the same date: the allocation's state
// at the start of one cycle (its boundary), before any shot of that cycle or a later one, with
// the shots before it. The shots of a date are allocated in time order, so a run whose loads
// before the boundary are those of the run that made the checkpoint decides them the same way
// and may start at the boundary, unless a required copy name from the boundary on changed what
// an earlier shot weighed, or the crew releases carried out before it differ. A run that adds
// releases before the shift to the checkpoint's carries them out at the boundary where nothing
// before it read their copies or carriers: a closing often frees an idle carrier's copies for
// its own cycle, and the date's earlier shots never looked at them.
struct TzCopyAllocationCheckpoint {};

// Resuming date allocations and keeping checkpoints for later runs. `from`, when set, is a
// checkpoint of an earlier run over the same problem, openings and candidate id whose loads
// before its boundary, on every machine and date, the runs given this record repeat unchanged
// (a machine-day search keeps one per state: its earlier cycles and the other machine days
// never change); a run checks the rest and allocates the whole date where it cannot prove the
// result the same. A resumed run borrows the checkpoint's shots into its allocation (qLent)
// until the allocation goes back (oReturnCopyAllocationLoan) or is kept as the next checkpoint
// (gKeptCopyAllocationCheckpoint); meanwhile other runs given the record allocate the whole
// date. Every run with a captureBoundary of 1 or more makes `made` anew at that boundary, or
// leaves it empty where the date's shots before it are too many to keep. The counts say how
// the runs went.
struct TzCopyAllocationResume {
    std::shared_ptr<TzCopyAllocationCheckpoint> from;
    bool qLent = false;
    std::int32_t captureBoundary = 0;
    std::shared_ptr<TzCopyAllocationCheckpoint> made;
    std::int64_t resumedRuns = 0;
    std::int64_t wholeRuns = 0;
};

// The date of the carried openings alone, starting from those openings, which must hold an
// entry for every arm of the date's configurations (std::out_of_range otherwise). The date
// argument is the one the caller carried the openings into and is not consulted. An index
// made from the same problem spares the call making its own; a resume record lets the call
// start from a checkpoint and make one; an index of the problem's configurations spares its
// releases a search of every configuration.
TzCopyAllocation gAllocateMoldCopiesForDate(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                                            const std::wstring& date, const TzCarriedOpenings& openings,
                                            const TzCopyAllocationIndex* index = nullptr,
                                            TzCopyAllocationResume* resume = nullptr,
                                            const TzProblemDateIndex* dates = nullptr,
                                            const TzMachineDayConfigIndex* configIndex = nullptr);

// The copies that the loads of some machine days name as required, on which carriers, for walks
// over candidates that leave those days out: a walk over the days up to a date, where the days
// after it are these, reads their names here. Made once, it serves every such walk over the
// same problem, which would otherwise index the names of every later day at every walk.
struct TzFarCopyNames {
    virtual ~TzFarCopyNames() = default;
};
std::shared_ptr<const TzFarCopyNames> gFarCopyNames(const TzProblem& problem, std::vector<TzMachineDay> machineDays);

// The dates of one problem and candidate allocated one after another, as a walk over every date
// allocates them: which copies the loads of every date from the walk's first on (`from`, every
// date when null) name as required is indexed once, and the
// copies' working state carries from date to date, each date clearing only what the one before
// wrote, so that a date costs what it holds rather than what the whole plan holds. The problem
// and the candidate must outlive the walk, and the candidate's machine days stay as they are
// while it lives.
struct TzCopyAllocationWalkState {
    virtual ~TzCopyAllocationWalkState() = default;
};
class TzCopyAllocationWalk {
public:
    // With `far`, the names of its days dated after `farAfter` count as those of later days of the
    // candidate, which must then hold no day dated after `farAfter`. An index made from the same
    // problem spares the walk making its own.
    TzCopyAllocationWalk(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                         const std::wstring* from = nullptr, const TzCopyAllocationIndex* index = nullptr,
                         const TzFarCopyNames* far = nullptr, const std::wstring* farAfter = nullptr);
    ~TzCopyAllocationWalk();
    TzCopyAllocationWalk(const TzCopyAllocationWalk&) = delete;
    TzCopyAllocationWalk& operator=(const TzCopyAllocationWalk&) = delete;

    // What gAllocateMoldCopiesForDate gives for the date of the carried openings, given that
    // date's machine-day configurations in the problem's order and the candidate's machine days
    // and crew releases of the date in the candidate's order. With the index of the openings'
    // copies, the copies mounted on carriers the date does not configure are found as the date
    // reads them, instead of every carrier's being read at its start.
    TzCopyAllocation gAllocateDate(const TzCarriedOpenings& openings,
                                   const std::vector<const TzMachineDayConfig*>& configs,
                                   const std::vector<const TzMachineDay*>& machineDays,
                                   const std::vector<const TzCrewRelease*>& crewReleases,
                                   const TzMountedCopyIndex* copies = nullptr);

private:
    const TzProblem& problem_;
    const TzFactoryScheduleCand& candidate_;
    std::unique_ptr<TzCopyAllocationWalkState> state_;
};

// A checkpoint of its own for one more run, which takes the shots it lends: the runs of several
// extensions of one state may each resume from what the state's checkpoint holds. Nothing
// while the checkpoint's shots are lent.
std::shared_ptr<TzCopyAllocationCheckpoint> gCopiedCopyAllocationCheckpoint(const TzCopyAllocationCheckpoint& checkpoint);

// Gives the shots that the allocation of the last run borrowed back to `from`, leaving the
// allocation empty; nothing when nothing is lent.
void oReturnCopyAllocationLoan(TzCopyAllocationResume& resume, TzCopyAllocation& allocation);

// The checkpoint for runs after the last one, whose allocation this is: `made`, which takes the
// allocation's shots before its boundary (the allocation is left empty, and a checkpoint it
// borrowed from is used up); without `made`, the loan goes back and `from` is the answer.
std::shared_ptr<TzCopyAllocationCheckpoint> gKeptCopyAllocationCheckpoint(TzCopyAllocationResume& resume,
                                                                          TzCopyAllocation& allocation);
