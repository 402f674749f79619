#pragma once
// The timelines of a whole plan date and the walk from date to date. A date projects its
// machines in ascending id order, again in further passes while a machine waits for a mold
// copy that another machine of the date gives up, and adds what only the date can see: the
// opening disagreements, a start shifted past the nominal one, two carriers of one machine
// owning one copy at once, and the wording of waits that remain. The walker prepares each
// date (reconciled openings, the date's copy allocation, every machine's start), projects it
// and carries the carriers' ending states and the machines' end minutes into the next date;
// a carry lets another walker continue from there. Every date loop of the scheduler (the
// solve, the reopening of stored plans, edits, the view refresh) drives this one walker.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scheduler/plans/copy_allocation.h"
#include "scheduler/plans/copy_allocation_records.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/timing/carried_openings.h"
#include "scheduler/timing/machine_timeline.h"
#include "scheduler/timing/timeline_projection.h"

// One stretch of ownership of a copy by a carrier, in offsets of one timeline.
struct TzOwnershipInterval {
    std::wstring instanceId;
    std::wstring carrierId;
    std::int64_t beginOffset = 0;
    std::int64_t endOffset = 0;

    bool operator==(const TzOwnershipInterval&) const = default;
};

// The hand-over between walks: the date a continuing walk starts at (empty when none was
// left), the openings as they stand before it, and per machine the absolute minute at which
// its last projected timeline ended.
struct TzTimelineCarry {
    std::wstring nextDate;
    TzCarriedOpenings openings;
    std::map<std::wstring, std::int64_t> machineClocks;

    bool operator==(const TzTimelineCarry&) const = default;
};

// One prepared date.
struct TzTimelineDateContext {
    std::wstring date;
    TzCarriedOpenings openings;  // reconciled with the date's log lines and observations
    TzCopyAllocation copyAllocation;
    TzMachineStarts machineStarts;

    bool operator==(const TzTimelineDateContext&) const = default;
};

// Sorted by instance, begin, carrier, end. A release without an open ownership records nothing.
std::vector<TzOwnershipInterval> gOwnershipIntervals(const std::vector<TzOpeningOwnership>& openingOwnership,
                                                     const std::vector<TzOwnershipTransition>& transitions,
                                                     std::int64_t endOffset);

// One timeline per configured machine of the context's date, in ascending machine-id order.
// A configured machine without a start in the context throws std::out_of_range. The memo, when
// given, is shared with the other projections over the same problem (projection_memo.h).
// `machineIds` (ascending), when given, names the only machines projected: a caller may name
// them only on a date where no machine has a ring, since a ring machine's timeline reads the
// timelines of the others.
std::vector<TzMachineTimeline> gProjectTimelineDate(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                                                    const TzTimelineDateContext& context,
                                                    TzTimelineProjectionMemo* memo = nullptr,
                                                    const std::vector<std::wstring>* machineIds = nullptr);

// Walks the configured dates from the problem's first date on. The problem and the candidate
// must outlive the walker. The walker indexes the records of every date once, at its first step,
// so that a step reads its own date's alone: between steps a driver may append crew releases to
// the candidate, which the next step reads, and change nothing else of it.
class TzTimelineDateWalker {
public:
    TzTimelineDateWalker(const TzProblem& problem, const TzFactoryScheduleCand& candidate);
    // Continues a carry; a carry whose date is empty or not configured gives a finished walker.
    TzTimelineDateWalker(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                         const TzTimelineCarry& carry);
    // The same over an index of the problem's dates, which must outlive the walker, with the
    // problem's copy index (for the copy allocation) and the names of days that the candidate
    // leaves out (copy_allocation.h): a walker of a few dates then costs what those dates hold.
    TzTimelineDateWalker(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                         const TzTimelineCarry& carry, const TzProblemDateIndex& dates,
                         const TzCopyAllocationIndex* copyIndex = nullptr, const TzFarCopyNames* far = nullptr,
                         const std::wstring* farAfter = nullptr);

    bool qDone() const;
    // How many timelines the dates still to walk project: one per configured machine of each.
    std::size_t gTimelinesLeft() const;
    TzTimelineCarry gCarry() const;
    // Prepares the next date without moving on. Not on a finished walker (std::logic_error).
    TzTimelineDateContext gPrepareNext() const;
    // The openings of the context that gPrepareNext would give, without the date's copy
    // allocation. Not on a finished walker (std::logic_error).
    TzCarriedOpenings gNextOpenings() const;
    // Projects the context gPrepareNext just returned, folds the timelines into the openings
    // and clocks, and moves to the following date.
    std::vector<TzMachineTimeline> gProjectPrepared(const TzTimelineDateContext& context);
    // The same, appending the timelines to `timelines` (which the caller sizes for
    // gTimelinesLeft), and spending the context: its carrier days move into the timelines
    // instead of being copied.
    void oProjectPreparedInto(TzTimelineDateContext&& context, std::vector<TzMachineTimeline>& timelines);
    // What oProjectPreparedInto(gPrepareNext(), timelines) does, on the walker's own openings
    // instead of a copy of them: the date's reconciliation, copy allocation and fold touch the
    // carriers the date names and those whose state changed, not every carrier carried so far,
    // so that a walk whose carriers come and go costs what its dates hold. The inspections,
    // when given, read the date's reconciled openings before its copy allocation (and may
    // append crew releases of the date to the candidate, which the allocation then reads) and
    // after it, with the index of the openings' copies; where one answers false the date is not
    // projected and the walk is over (qDone).
    using TzOpeningsInspection = std::function<bool(const TzCarriedOpenings&, const TzMountedCopyIndex&)>;
    void oProjectNextInto(std::vector<TzMachineTimeline>& timelines, const TzOpeningsInspection& beforeAllocation = {},
                          const TzOpeningsInspection& afterAllocation = {});

private:
    void oProjectDate(const TzTimelineDateContext& context, std::vector<TzMachineTimeline>& timelines,
                      TzCarrierDayTaking carrierDays) const;
    // Folds the date's timelines from `first` on into the clocks and into the openings, which
    // already hold the date's own, and moves to the following date.
    void oFoldDate(const TzTimelineDateContext& context, const std::vector<TzMachineTimeline>& timelines,
                   std::size_t first);
    // Projects a context into the end of the timelines, takes its openings as the walker's
    // (its own, from a step in place, or a copy of gPrepareNext's), folds and moves on.
    void oProjectContextInto(TzTimelineDateContext&& context, std::vector<TzMachineTimeline>& timelines,
                             bool qOwnOpenings);
    // A carrier's mounted copies changed by the fold (`after` in instance-id order), for the
    // index of the walker's copies.
    void oIndexMounted(const TzCarrierKey& key, const std::vector<TzMoldCopy>& before,
                       const std::vector<TzMoldCopy>& after);

    // What the walk reads of one configured date besides the problem's records of it (the first
    // configuration of each machine, whose machine ids are the configurations' own, every
    // configuration in the problem's order and the log's mold-copies lines): indexed at the
    // walk's first step, the candidate's machine days of the date and its crew releases (by
    // their places in its list).
    struct TzWalkedDays {
        std::vector<const TzMachineDay*> machineDays;
        std::vector<std::size_t> crewReleases;
    };
    using TzDateConfigs = std::map<std::wstring, TzProblemDate, std::less<>>;

    // Indexes the candidate on the first step, and the crew releases appended since the last.
    void oIndexCandidate() const;
    // The candidate's records of the walk's next date.
    const TzWalkedDays& gNextDays() const;

    const TzProblem& problem_;
    const TzFactoryScheduleCand& candidate_;
    std::unique_ptr<TzProblemDateIndex> ownDates_;  // made by the walker unless it is given one
    const TzDateConfigs* dateConfigs_ = nullptr;
    TzDateConfigs::const_iterator nextDate_;
    TzCarriedOpenings openings_;
    std::map<std::wstring, std::int64_t> machineClocks_;
    const TzCopyAllocationIndex* copyIndex_ = nullptr;
    const TzFarCopyNames* far_ = nullptr;
    const std::wstring* farAfter_ = nullptr;
    mutable std::unique_ptr<TzCopyAllocationWalk> copyWalk_;  // made at the first step
    mutable std::map<std::wstring_view, TzWalkedDays> walkedDays_;
    mutable std::size_t indexedReleases_ = 0;
    // For the steps in place: which carriers list each copy of the openings (made at the first
    // such step, and again after the openings were replaced by a context's), and the carriers
    // whose station or shot a fold set since the last reconciliation in place, the only ones
    // that may hold what is not carried on (every carrier before the first).
    TzMountedCopyIndex copies_;
    bool copiesIndexed_ = false;
    std::vector<TzCarrierKey> unsettled_;
    bool settleAll_ = true;
};

// What TzTimelineDateWalker(problem, candidate, carry).gPrepareNext() gives, without the
// walker's index of every date and its copies of the carry: for callers that project the
// carry's date over and over; with a memo, a carry already reconciled is not reconciled again.
// Not on a carry whose date is empty or not configured (std::logic_error).
TzTimelineDateContext gPrepareTimelineDate(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                                           const TzTimelineCarry& carry, TzTimelineProjectionMemo* memo = nullptr);

// Every timeline of every walked date (dates in calendar order, machines in id order), with a
// note on both timelines wherever carriers of two machines on two dates own one copy at
// overlapping absolute minutes.
std::vector<TzMachineTimeline> gProjectCandidateTimelines(const TzProblem& problem,
                                                          const TzFactoryScheduleCand& candidate);
