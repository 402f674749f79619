#pragma once
// The front door's work on a layout request that needs no solve: resolving the machine arm,
// refusing a begin state or load change that names molds wrongly (the first failing check
// decides, with its exact message), forming the list of molds the arm must carry afterwards,
// and writing the end state back in factory mold indexes with the counts of molds that move.
#include <cstdint>
#include <string>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/factory.h"
#include "factory/layout_request.h"
#include "factory/layout_result.h"

// The arm geometry of the request's machine arm; null when the machine, the arm position
// or the arm geometry is missing.
const TqArmSpec* gRequestArmSpec(const TqFactory& factory, const TqArmRef& arm);

// The message of the first failing check of the begin state, then of every add, then of every
// remove; empty when the request passes.
std::wstring gLoadChangeRefusal(const TqMoldManager& molds, const TqLayoutRequest& request);

// The factory mold indexes the arm must carry: every begin mold not removed, in begin order,
// then every add in add order. A solve's mold position i is entry i of this list.
std::vector<std::int32_t> gSolveList(const TqLayoutRequest& request);

// Turns solve-list positions in the diagnostics into factory mold indexes, rebuilds the end
// placements from the placed rects (upper spider first, then lower) and counts what changed
// against the begin placements. The rects and unplaced indexes keep their solve-list positions.
void oWriteLayoutEndState(TqLayoutResult& result, const std::vector<TqMoldPlacement>& begin,
                          const std::vector<std::int32_t>& solveList);
