#pragma once
// Whether a whole-schedule candidate ever asks for more copies of a mold than exist: per date
// and cycle, the copies its arms carry (active) against the copies the mold manager has
// (available), counting as well the copies that an arm gave up and that are still inside the
// problem's transfer lag (blocked). It counts copies, never names them; which physical copy
// goes where is the copy allocation's business. Also the same count of an edited candidate
// against the plan it changes, and the quantity of one mold at one position of a list of
// machine days.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scheduler/edits/schedule_edit_records.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"

// What an arm without a load in a cycle, between two of its loads of a date, does with its
// copies. Where the engine plans (manual edits, the room search, a reopening that takes molds
// off) they are given up: they leave the arm after its load, and coming back to it later is a
// transfer like any other. A plan opened as stored runs as the copy allocation walks it: no shot
// takes them off, so what the arm's next load carries again is its own there whatever the lag.
enum class TzIdleArmCopies { GivenUp, KeptMounted };

// Accepted and green without a finding; otherwise refused and red, with every finding
// ("mold_capacity_exceeded", "mold_transfer_lag_conflict") as a reason, dates, cycles and mold
// ids ascending. Only the dates and cycles the problem configures are looked at; the lag
// starts afresh on every date. An arm load without molds takes its arm's copies off.
TzScheduleEditResult gCheckScheduleMoldAvailability(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                                    TzIdleArmCopies idle = TzIdleArmCopies::GivenUp);
TzScheduleEditResult gScheduleMoldAvailabilityDiagnostics(const TzFactoryScheduleCand& candidate,
                                                          const TzProblem& problem,
                                                          TzIdleArmCopies idle = TzIdleArmCopies::GivenUp);

// What gCheckScheduleMoldAvailability answers for a candidate whose arm loads change one at a
// time, as a reopening places its loads one by one: after each change of the arm loads of an
// arm in a cycle of a machine day (a load added, or its molds changed), oRecount of that
// position. The count keeps, by date, what the whole count walks: every position's loads by
// cycle, the copies active, blocked and remounted by cycle and mold, and the findings. A change
// moves the copies of its own position and cycle, what the position's load before gives up
// against it and what it gives up itself, over the lag's cycles after them, and the findings of
// those cycles alone; so each change costs what it reaches, not the whole candidate. The
// candidate and the problem must outlive the count; where the candidate's list of machine days
// itself changes, the next recount counts everything anew.
class TzMoldAvailabilityCount {
public:
    TzMoldAvailabilityCount(const TzFactoryScheduleCand& candidate, const TzProblem& problem, TzIdleArmCopies idle);
    ~TzMoldAvailabilityCount();
    TzMoldAvailabilityCount(const TzMoldAvailabilityCount&) = delete;
    TzMoldAvailabilityCount& operator=(const TzMoldAvailabilityCount&) = delete;

    void oRecount(const std::wstring& date, const std::wstring& machineId, const std::wstring& armId,
                  std::int32_t cycle);
    bool qAccepted() const;
    TzScheduleEditResult gResult() const;

private:
    struct TzState;
    std::unique_ptr<TzState> state_;
};

// The count of an edited candidate with the copies of an idle arm given up, except that the
// copies which the unchanged candidate's remounts carry again after idle cycles count once, as
// active, in the cycles where that reading would count them blocked too: an edit may not make or
// grow a remount after idle cycles within the lag, while a plan that holds one, as a plan opened
// as stored may, stays open to other edits that find free copies.
TzScheduleEditResult gEditedMoldAvailability(const TzFactoryScheduleCand& unchanged,
                                             const TzFactoryScheduleCand& edited, const TzProblem& problem);

// gEditedMoldAvailability for many edits of one plan in turn, as the room search tries its
// begins, each of which changes the machine days of a few dates: a date is counted on its own,
// so the dates an edit leaves as they are are counted once for all and each edit costs only the
// dates it changes.
class TzEditedMoldAvailability {
public:
    // `base`: the machine days that every edited candidate holds on the dates its edit leaves
    // alone. The candidates and the problem must outlive this.
    TzEditedMoldAvailability(const TzFactoryScheduleCand& unchanged, const TzFactoryScheduleCand& base,
                             const TzProblem& problem);
    ~TzEditedMoldAvailability();
    TzEditedMoldAvailability(const TzEditedMoldAvailability&) = delete;
    TzEditedMoldAvailability& operator=(const TzEditedMoldAvailability&) = delete;

    // What gEditedMoldAvailability(unchanged, edited, problem) answers for the edited candidate
    // that holds on each date of `days` the days listed for it (all of that date's, in candidate
    // order) and base's days on every other date; refused, with the first of its reasons alone.
    TzScheduleEditResult gResult(const std::map<std::wstring, std::vector<const TzMachineDay*>>& days) const;

private:
    struct TzState;
    std::unique_ptr<TzState> state_;
};

// The mold's quantity in the arm's load at the position, searched only in the first machine
// day of the position's date and machine; 0 when that day lacks the arm in that cycle.
std::int32_t gMoldQtyInMachineDayArmCycle(const std::vector<TzMachineDay>& machineDays, const TzPositionKey& position,
                                          const std::wstring& moldId);
