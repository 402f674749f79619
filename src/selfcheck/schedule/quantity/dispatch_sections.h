#pragma once
// The dispatch sections of the quantity account suite: a dispatch protects the machine day it
// issues against versions, Generate, Take backs and hand edits. Each appends one line per failed
// check; a standard exception ends it, and the suite's frame records the exception's text.
#include <cstdint>
#include <string>
#include <vector>

#include "devtools/expect_checks.h"
#include "scheduler/edits/schedule_edit_records.h"
#include "scheduler/problem/production_log_records.h"
#include "scheduler/solve/schedule_result.h"

namespace zarncli {

// The first candidate of a result; none throws std::out_of_range "vector".
const TzFactoryScheduleCand& gDispatchFirstCandidate(const TzResult& result);
// The first line of the list with that date and machine that lists a position of that arm and
// cycle, of whatever kind; none gives nullptr.
const TzProductionLogLine* gDispatchAtPosition(const std::vector<TzProductionLogLine>& lines, const std::wstring& date,
                                               const std::wstring& machineId, const std::wstring& armId,
                                               std::int32_t cycleIndex);
// One position per clock cycle of every arm clock of the candidate's clocks of that date and
// machine (both empty: of every clock), in clock order; the basis is "grid" or, with
// `qSourceBasis`, the name of the cycle's source.
std::vector<TzDispatchPosition> gDispatchClockPositions(const TzFactoryScheduleCand& candidate,
                                                        const std::wstring& date, const std::wstring& machineId,
                                                        bool qSourceBasis);
// A Take back of the line `replaces`, entered at that minute of that date.
TzProductionLogLine gDispatchTakeBackLine(const std::wstring& lineId, const std::wstring& replaces,
                                          const std::wstring& date, std::int32_t minuteOfDay);
// M2 on 1000B, arm A1, cycle 4 of 2026-06-25: one cycle, one copy. The fixture's only copy of
// M2 is on the dispatched day of 2600A.
TzJobAssignment gHeldCopyAssignment();

// A version whose load competes for a copy of the dispatched day, and whose other load lies on a
// closed day, opens with both loads taken off and the dispatched day whole.
void oDispatchCompetingVersionSection(TqCliErrorList& errors);
// A hand edit that needs a copy the dispatched day holds is refused; without the log it passes.
void oDispatchHeldCopySection(TqCliErrorList& errors);
// Generate seeded with the candidate opened under the dispatch keeps the dispatched day.
void oDispatchGenerateKeepsDaySection(TqCliErrorList& errors);
// A version made before the dispatch holds a hand edit and the removal it needs on a protected
// position; opened under the dispatch, or under a Take back entered after that position began,
// the removal goes and the competing load comes off, named.
void oDispatchUnissuedRemovalSection(TqCliErrorList& errors);
// A dispatched machine day without loads: Generate adds no removal there and its plan reopens
// under the dispatch unchanged.
void oDispatchEmptyDaySection(TqCliErrorList& errors);
// A Take back one minute before a recorded removal begins keeps the removal and every load.
void oDispatchTakeBackBeforeRemovalSection(TqCliErrorList& errors);
// Generate after a Take back that leaves only the first dispatched cycle: the started load, its
// pieces and its layout stay, the day's free cycles are filled and each order is counted once.
void oDispatchGenerateAfterTakeBackSection(TqCliErrorList& errors);
// Generate after a Take back entered while the first of two dispatched removals is under way:
// that removal alone stays, the arm's next cycle idles and later free cycles are planned.
void oDispatchGenerateDuringUnmountingSection(TqCliErrorList& errors);
// A dispatch taken back when only arm A's first cycle had begun: Generate adds no removal before
// that cycle and keeps M1 on A for its later free work.
void oDispatchProtectedFirstCycleSection(TqCliErrorList& errors);
// A dispatch taken back after B's cycle 8 began: Generate leaves that issued load its copy and
// still plans free cycles.
void oDispatchIssuedCopySection(TqCliErrorList& errors);
// A dispatch without a position refuses a closed day without slots and a day without an
// available arm, naming the dispatch.
void oDispatchWithoutPositionSection(TqCliErrorList& errors);
// Through a serve host: a stored open whose facts lost a dispatched machine day is refused naming
// the dispatch, and the document opened before still answers a Generate preview.
void oDispatchRefusedApplySection(TqCliErrorList& errors);
// The dispatch of an empty machine day carries that day's one removal; Generate under it keeps
// the plan, which reopens under it unchanged. One section per case file.
void oDispatchEmptyDayRemovalStartBySection(TqCliErrorList& errors);
void oDispatchEmptyDayRemovalCarriedOwnerSection(TqCliErrorList& errors);
// Taking M1 off the dispatched first cycle by hand is refused "dispatch_protected", naming the
// dispatch.
void oDispatchProtectedHandEditSection(TqCliErrorList& errors);

}  // namespace zarncli
