#pragma once
// What successive timeline projections over one problem may share: the phase requirements of a
// load depend only on the problem, the machine, the date and the load's set of molds, so the
// projections of one search resolve each such load once. A memo belongs to one problem and is
// dropped with the search that made it.
#include <map>
#include <string>
#include <utility>

#include "scheduler/timing/phase_requirements.h"

struct TzTimelineProjectionMemo {
    // By (machine id, date), then by the projection's mold-set key.
    std::map<std::pair<std::wstring, std::wstring>, std::map<std::wstring, TzLoadPhaseRequirements>> requirements;
};
