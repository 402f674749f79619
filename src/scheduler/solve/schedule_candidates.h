#pragma once
// The candidates of the solve core that the demand model reads: a whole-schedule candidate
// with its machine days, the quantity state kept with it and the dispatch lines that protect
// its machine days, and one arm-load candidate with the jobs it concerns and why it was
// refused. Only the members the demand model reads are held here.
#include <string>
#include <vector>

#include "scheduler/demand/quantity_records.h"
#include "scheduler/problem/production_log_records.h"
#include "scheduler/problem/sharing_records.h"
#include "scheduler/solve/load_key.h"
#include "scheduler/solve/schedule_records.h"

struct TzFactoryScheduleCand {
    std::wstring firstDate;
    std::vector<TzMachineDay> machineDays;
    TzProductQuantityMap quantities;
    // Lines of kind "dispatch"; their positions count cycles from 1.
    std::vector<TzProductionLogLine> dispatchLines;
};

// `reasonCode` is empty when the candidate was not refused; `sharing` is explained only when
// a sharing rule refused it.
struct TzArmLoadCandidate {
    std::wstring jobId;
    std::vector<std::wstring> jobIds;
    std::vector<TzMoldQty> moldQtys;
    std::wstring reasonCode;
    bool accepted = false;
    TzSharingExplanation sharing;
};
