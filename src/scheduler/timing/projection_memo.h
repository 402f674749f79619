#pragma once
// What successive timeline projections over one problem may share: the phase requirements of a
// load depend only on the problem, the machine, the date and the load's set of molds, and a
// date's reconciled openings only on the problem, the date and the openings carried into it; so
// the projections of one search resolve each such load, and reconcile its carry, once. A memo
// belongs to one problem and is dropped with the search that made it.
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "scheduler/timing/carried_openings.h"
#include "scheduler/timing/phase_requirements.h"

struct TzTimelineProjectionMemo {
    // By (machine id, date), then by the projection's mold-set key.
    std::map<std::pair<std::wstring, std::wstring>, std::map<std::wstring, TzLoadPhaseRequirements>> requirements;
    // The last openings reconciled: the date, the openings carried into it and the result.
    std::wstring reconciledDate;
    TzCarriedOpenings carriedOpenings;
    std::optional<TzCarriedOpenings> reconciledOpenings;
};
