#pragma once
// The projection of one machine day into a timeline. On a synchronized-index machine all
// carriers dwell at their stations, each doing what its station and its shot ask (service
// visits that demold, unmount, mount and charge; thermal residences), the dwell lasting as
// long as the longest of these, then all index together to the next station of the ring. The
// walk ends when no carrier has work left, or stops at the first dwell in which a service
// event, a copy hand-over or a thermal target cannot be resolved; what was projected until
// then is kept. Machines without a supported topology get their provisional ending states and
// one finding.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "scheduler/plans/copy_allocation_records.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/timing/carried_openings.h"
#include "scheduler/timing/findings_by_reference.h"
#include "scheduler/timing/machine_timeline.h"

// (release id, copy instance id) -> the absolute minute at which another machine of the date
// released the copy.
using TzReleaseMinutes = std::map<std::pair<std::wstring, std::wstring>, std::int64_t>;
// machine id -> the instant at which the machine may start on the date.
using TzMachineStarts = std::map<std::wstring, TzCalendarInstant>;

struct TzTimelineProjectionMemo;

// Whether a projected timeline takes a copy of its machine's carrier days or leaves them in the
// allocation, for a caller that owns the allocation and moves them into the timeline itself once
// nothing reads them there any more.
enum class TzCarrierDayTaking { Copied, LeftInAllocation };

// One machine day alone: every machine configured on the configuration's date starts at its
// window start, this one at the origin, and no other machine has released anything.
TzMachineTimeline gProjectMachineTimeline(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                                          const TzMachineDayConfig& config, const TzMachineDay* machineDay,
                                          const TzCopyAllocation& copyAllocation, const TzCarriedOpenings& openings,
                                          const TzCalendarInstant& origin);

// The projection proper, with the date's shared starts and release minutes. A planned shot
// whose machine day, cycle slot or arm load is missing, a ring carrier or carrier day without
// its opening, and any keyed lookup that a consistent allocation cannot miss, throw
// std::out_of_range. A memo (projection_memo.h) lends the load requirements that earlier
// projections over the same problem resolved. The allocation's "CREW_RELEASE_UNVERIFIED"
// findings indexed by reference, when given, spare the search of all its findings. A timeline
// whose carrier days are left in the allocation comes without its carrierAllocations; this is
// not for a memo, which keeps whole timelines.
TzMachineTimeline gProjectMachineTimelineInContext(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                                                   const TzMachineDayConfig& config, const TzMachineDay* machineDay,
                                                   const TzCopyAllocation& copyAllocation,
                                                   const TzCarriedOpenings& openings, const TzCalendarInstant& origin,
                                                   const TzReleaseMinutes& releaseMinutes,
                                                   const TzMachineStarts& machineStarts,
                                                   TzTimelineProjectionMemo* memo = nullptr,
                                                   const TzFindingsByReference* releaseFindings = nullptr,
                                                   TzCarrierDayTaking carrierDays = TzCarrierDayTaking::Copied);

// The planned crew release of an opening release: its unmounting target (-1 when unknown) and
// that window's basis.
TzCrewReleaseEvent gCrewReleaseEvent(const TzOpeningRelease& release);
