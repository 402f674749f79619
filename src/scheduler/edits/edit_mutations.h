#pragma once
// The changes that an accepted manual edit makes to a working copy of a candidate: copies and
// their product starts moved between arm runs, a job's copies and starts added to its target
// cycles, a run's copies taken off, and the machine days put back in order. The mutations
// check nothing, name no copies and refresh no views; the edit's checks have established what
// they rely on (the source cycles exist and hold the copies, every target day is configured
// with the arm). Also the small list operations that the mutations and the edit checks share.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "scheduler/edits/schedule_edit_records.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"

// The pieces one copy of the mold yields per cycle; 1 when the problem has no such mold.
std::int32_t gEditPartsPerCycle(const TzProblem& problem, const std::wstring& moldId);

// Adds the quantity to the first entry of the same non-empty mold whose instance ids are empty
// exactly when the added one's are and whose qAnyCopy is the same; otherwise appends a copy.
void oAddMoldQty(std::vector<TzMoldQty>& qtys, const TzMoldQty& added);

// Takes the count off the first entry of the mold, its instance ids from the front, dropping
// the entry at 0. False, with nothing changed, when there is no entry or it holds fewer.
bool qRemoveMoldQty(std::vector<TzMoldQty>& qtys, const TzMoldQty& removed);

// Takes up to `count` starts of the mold off the load, entries in order, dropping those that
// reach 0, and lists what was taken in `out` (cleared first).
void oRemoveProductStarts(std::vector<TzProductStarts>& out, TzArmLoad& load, const std::wstring& moldId,
                          std::int64_t count);

// What an edit looks up, indexed by a caller that places edit after edit on one candidate: the
// problem's configurations, and the first machine day of each date and machine among the first
// `dayCount` days of the candidate's list, which must keep their places, dates and machines (the
// days an edit adds at the end are looked for after them).
struct TzEditPlacementLookups {
    const TzMachineDayConfigIndex* configs = nullptr;
    std::map<std::pair<std::wstring, std::wstring>, std::size_t> firstDays;
    std::size_t dayCount = 0;
};
TzEditPlacementLookups gEditPlacementLookups(const TzFactoryScheduleCand& candidate,
                                             const TzMachineDayConfigIndex* configs);

// The slot's first load of the arm; otherwise a new load carrying the arm's reference from the
// configuration of the date and machine. Throws std::logic_error when the configuration or its
// arm is missing.
TzArmLoad& gEditArmLoad(TzCycleSlot& slot, const TzProblem& problem, const std::wstring& date,
                        const std::wstring& machineId, const std::wstring& armId,
                        const TzEditPlacementLookups* lookups = nullptr);

// The candidate's first machine day of the segment's date and machine; otherwise a new open
// day "date|machine|manual" appended with the configuration's slot count and initial arm
// bounds. Throws std::logic_error when a day is needed and no configuration exists.
TzMachineDay& gEnsureEditMachineDay(TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                    const TzJobAssignment& segment, const TzEditPlacementLookups* lookups = nullptr);

// Takes copyCount copies of the move's mold and copyCount x partsPerCycle of its starts off each
// source cycle, clearing the loads' layout keys; appends what each cycle gave up to
// `removedStarts` (cleared first) when one is given. Stops at the first cycle without a load of
// the arm, and at once when a load holds too few copies.
void oRemoveMovedCopies(TzMachineDay& sourceDay, const TzAssignmentMove& move, std::int32_t partsPerCycle,
                        std::vector<std::vector<TzProductStarts>>* removedStarts);

// Where each target cycle of a move came from: the k-th target cycle over all segments takes
// source cycle sourceBeginCycleIndex + k; a position met twice keeps its first source.
TzExposureMapping gExposureMoveMapping(const TzAssignmentMove& move, const std::vector<TzJobAssignment>& segments);

// Carries the copies (their ids and carried flag) and the starts that left source cycle k into
// the k-th target cycle.
void oMutateAssignmentMove(TzFactoryScheduleCand& candidate, const TzProblem& problem, const TzAssignmentMove& move,
                           const std::vector<TzJobAssignment>& segments);

// Adds copyCount copies of the job's mold and the job product's starts (partsPerCycle x
// copyCount) to every target cycle. The product must exist (std::logic_error otherwise).
void oMutateJobAssignment(TzFactoryScheduleCand& candidate, const TzProblem& problem, const TzJobAssignment& job,
                          const std::vector<TzJobAssignment>& segments);

// Adds copyCount copies without instance ids and the same starts to every target cycle.
void oMutateProductLoads(TzFactoryScheduleCand& candidate, const TzProblem& problem, const TzJobAssignment& job,
                         const std::vector<TzJobAssignment>& segments, const std::vector<TzProductStarts>& starts);

// The same three edits with their days left as the edit leaves them: the days they change (the
// source and target days, the first of their date and machine, and the days they add at the end
// of the list) want oNormalizeEditedMachineDay before they are read as an edited candidate's.
// The room search places one begin after another on a candidate whose other days are in order.
void oPlaceAssignmentMove(TzFactoryScheduleCand& candidate, const TzProblem& problem, const TzAssignmentMove& move,
                          const std::vector<TzJobAssignment>& segments, const TzEditPlacementLookups* lookups = nullptr);
void oPlaceJobAssignment(TzFactoryScheduleCand& candidate, const TzProblem& problem, const TzJobAssignment& job,
                         const std::vector<TzJobAssignment>& segments, const TzEditPlacementLookups* lookups = nullptr);
void oPlaceProductLoads(TzFactoryScheduleCand& candidate, const TzProblem& problem, const TzJobAssignment& job,
                        const std::vector<TzJobAssignment>& segments, const std::vector<TzProductStarts>& starts,
                        const TzEditPlacementLookups* lookups = nullptr);

// Takes copyCount copies and their starts off every selected cycle that has a load of the arm.
void oMutateAssignmentUnschedule(TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                 const TzAssignmentUnschedule& unschedule);

// Drops loads without molds, orders each slot's loads by arm id and each day's slots by cycle
// (both stably); slots left empty stay.
void oNormalizeEditedMachineDays(TzFactoryScheduleCand& candidate);
void oNormalizeEditedMachineDay(TzMachineDay& day);
