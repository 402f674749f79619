#pragma once
// "schedule.check": whether one manual schedule operation would be accepted on an open document,
// with its fit signal and reasons, changing nothing. Also the two small pieces the edit answers
// share with it: the text of a fit signal and the grey result of an edit that is not judged.
#include <string>

#include "scheduler/edits/schedule_edit_records.h"

namespace zarncli {

// "green", "yellow", "red"; any other value, unset included, "grey".
const char* gServeScheduleFitSignal(TzFitSignal fitSignal);

// An edit that is not judged: marked accepted but with the unset signal, so every answer treats
// it as refused and writes it grey; its one reason carries the code, message and reference.
TzScheduleEditResult gServeScheduleGrey(const std::wstring& code, const std::wstring& message,
                                        const std::wstring& reference);

// The grey answer to any edit of a problem whose layout search is not deterministic: a manual
// plan must replay the same from its journal.
TzScheduleEditResult gServeScheduleNotDeterministic();

// Accepted only when the scheduler accepts the edit and its fit is green or yellow.
bool qServeScheduleEditAccepted(const TzScheduleEditResult& result);

}  // namespace zarncli
