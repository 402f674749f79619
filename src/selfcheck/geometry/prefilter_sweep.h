#pragma once
// The soundness sweep of a raster prefilter: over a square window of the 50 mm placement lattice
// around the origin, every cell the prefilter marks as certainly rejected is probed with the
// placement state's own candidate check, and a marked cell that the check accepts is a fault of
// the prefilter. The caller learns how many cells were marked, so that it can also ask the
// prefilter to earn its keep.
#include <cstdint>
#include <string>
#include <vector>

#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout/evaluation/shape_placement_state.h"
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// The pitch of the placement lattice the prefilters are built on and swept over.
inline constexpr std::int64_t kPrefilterLatticeStepUm = 50000;

// What a sweep found: the cells marked, how many of them the probe accepted, and the whole
// lattice row by row, one byte per cell, 1 where marked.
struct TqPrefilterSweep {
    std::uint32_t skipped = 0;
    std::uint32_t accepted = 0;
    std::vector<std::uint8_t> marks;
};

// Visits rows j from -radius to radius and within each row cells i likewise; a marked cell is
// probed with the candidate moved to (i, j) * 50 mm and a fresh evaluation.
TqPrefilterSweep gSweepRasterPrefilter(TqShapePlacementState& state, const TqShapeRasterPrefilter& prefilter,
                                       const std::vector<TqFootprintRect>& placed, const std::vector<TqMold>& molds,
                                       const TqFootprintRect& candidate, std::uint32_t radius);

// Visits rows j from -radius to radius and within each row cells i likewise; a marked cell
// raises `skipped` (set to 0 first) and probes the candidate moved to (i, j) * 50 mm with a fresh
// evaluation. When any marked cell is accepted, appends "<label>: <count> skipped cells were
// accepted by the probe" once, with the total.
void oCheckRasterPrefilterSweep(TqCliLayoutTestResult& result, const std::wstring& label, TqShapePlacementState& state,
                                const TqShapeRasterPrefilter& prefilter, const std::vector<TqFootprintRect>& placed,
                                const std::vector<TqMold>& molds, const TqFootprintRect& candidate,
                                std::uint32_t radius, std::uint32_t& skipped);

}  // namespace zarncli
