#pragma once
// How an edit changed the timing of the machine days: the process clock of every day of the
// edited candidate is compared with the same day before the edit; every day the edit touched
// or whose timing changed is reported, and notes say that a day can no longer be timed to its
// end, which process-clock and cross-machine clock findings the edit created, and which cycle
// now ends furthest after its day's window.
#include "scheduler/edits/schedule_edit_records.h"
#include "scheduler/solve/schedule_candidates.h"

// The clock's day, state and arm clocks with the status, drain and stop texts of the
// candidate's first timeline of that date and machine (not supported, not drained and no
// texts when there is none).
TzScheduleEditTiming gEditDayTiming(const TzFactoryScheduleCand& candidate, const TzMachineDayClock& clock);

// Equal states, timeline status, drain and stop texts, and arm by arm the same arm id and the
// same clock cycles.
bool qSameEditDayTiming(const TzScheduleEditTiming& a, const TzScheduleEditTiming& b);

// Appends {code, message, ref} unless a reason with that code and message is there already.
void oAppendEditNoteOnce(TzScheduleEditResult& result, const TzDiagnostic& note);

// Appends the timing of every changed day and the notes; only the window overrun lowers green
// to yellow. Acceptance never changes.
void oCheckEditedDayTiming(TzScheduleEditResult& result, const TzFactoryScheduleCand& unchanged,
                           const TzFactoryScheduleCand& working, const TzEditDays& touchedDays);
