#pragma once
// The outcome of a manual schedule edit, and of the checks that judge a whole candidate the way
// an edit is judged (mold availability, copies that cannot be given): accepted or refused, the
// fit signal, the first reason's code and sentence, every reason in order, and the timing of
// the edited machine days. A refusal is a value of this record, never an exception.
#include <vector>

#include "scheduler/problem/diagnostics.h"
#include "scheduler/solve/fit_judgement.h"

// The timing of one machine day after an edit. The checks of whole candidates leave the list
// empty; its figures come with the timing comparison of edited days.
struct TzScheduleEditTiming {
    bool operator==(const TzScheduleEditTiming&) const = default;
};

struct TzScheduleEditResult {
    bool accepted = false;
    TzFitSignal fitSignal = TzFitSignal::Unset;
    std::wstring reasonCode;  // the first reason's, when refused
    std::wstring message;
    std::vector<TzDiagnostic> reasons;
    std::vector<TzScheduleEditTiming> timings;

    bool operator==(const TzScheduleEditResult&) const = default;
};
