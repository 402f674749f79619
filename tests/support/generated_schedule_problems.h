#pragma once
// Seeded random scheduler problems for property tests of the whole solve: two or three machines,
// some on a synchronized turret (a ring of a service station, heating and cooling whose timing
// the projection supports, every carrier seen empty before each date), one to three arms each
// with or without layout geometry, two to four plan dates, three to eight molds of one to three
// copies in random materials (so that the same-material sharing rule matters), a transfer lag
// of 0 to 2 slots, and one product and order per mold. A seed picks an outline; the outline is
// written as a problem document that the problem reader takes and that passes problem validation.
// Equal seeds give byte-equal documents.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "scheduler/problem/problem.h"

namespace zarntest {

struct TqGeneratedMachine {
    bool qTurret = false;           // a synchronized-index topology whose carriers are the arms
    std::vector<bool> armGeometry;  // per arm A1, A2 ...: whether it states a spider
};

struct TqGeneratedMold {
    std::int32_t copies = 1;
    std::string material;  // "PE", "PP" or "PVC"
    std::int32_t footprintXMm = 400;
    std::int32_t footprintZMm = 400;
    std::int32_t heightMm = 300;
    std::int32_t weightKg = 30;
    std::int32_t partsPerCycle = 1;
    bool qRecipe = false;  // an approved heating window of 18 to 26 minutes
    // The one order of the mold's product.
    std::int32_t orderedQty = 10;
    std::int32_t dueDay = 0;  // plan day, counted from 0
    std::int32_t priority = 0;
};

struct TqGeneratedScheduleOutline {
    std::vector<TqGeneratedMachine> machines;  // M1, M2 ...
    std::int32_t dates = 2;                    // from 2026-01-01
    std::int32_t cycleSlots = 4;               // per machine day
    std::vector<TqGeneratedMold> molds;        // MOLD-0000 ..., products P-00000 ...
    std::int32_t lagSlots = 1;
    std::vector<std::pair<std::int32_t, std::int32_t>> unavailableDays;  // (machine, day)
};

TqGeneratedScheduleOutline gGeneratedScheduleOutline(std::uint32_t seed);

std::string gGeneratedScheduleDocument(const TqGeneratedScheduleOutline& outline);

// The document of the seed's outline, read by the problem reader.
TzProblem gGeneratedScheduleProblem(std::uint32_t seed);

}  // namespace zarntest
