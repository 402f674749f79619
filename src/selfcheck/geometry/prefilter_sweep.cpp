/*
 * Walks a square of lattice cells, asks the prefilter about each and lets the placement state's
 * probe judge the marked ones. The check wraps the sweep and turns accepted marks into one error
 * text, while callers that need the marks themselves call the sweep directly.
 */
#include "selfcheck/geometry/prefilter_sweep.h"

namespace zarncli {

TqPrefilterSweep gSweepRasterPrefilter(TqShapePlacementState& state, const TqShapeRasterPrefilter& prefilter,
                                       const std::vector<TqFootprintRect>& placed, const std::vector<TqMold>& molds,
                                       const TqFootprintRect& candidate, std::uint32_t radius) {
    TqPrefilterSweep sweep;
    const std::int32_t n = static_cast<std::int32_t>(radius);
    // A radius of 32 gives 65 * 65 = 4225 bytes.
    sweep.marks.reserve(static_cast<std::size_t>(2 * n + 1) * static_cast<std::size_t>(2 * n + 1));
    for (std::int32_t j = -n; j <= n; ++j) {
        for (std::int32_t i = -n; i <= n; ++i) {
            const bool qMarked = prefilter.qCertainReject(i, j);
            sweep.marks.push_back(qMarked ? 1 : 0);
            // An unmarked cell makes no claim, so it is not probed; a missed rejection is no fault
            // here.
            if (!qMarked) continue;
            ++sweep.skipped;
            // Size and heading come from the candidate, but its own position is overwritten: cell
            // (12, 0) probes x = 600000, y = 0. The prefilter must therefore have been built at
            // this same pitch.
            TqFootprintRect moved = candidate;
            moved.xUm = i * kPrefilterLatticeStepUm;
            moved.yUm = j * kPrefilterLatticeStepUm;
            TqGeometryEvaluation evaluation;
            if (state.qCandidateFeasible(moved, placed, molds, evaluation)) ++sweep.accepted;
        }
    }
    return sweep;
}

void oCheckRasterPrefilterSweep(TqCliLayoutTestResult& result, const std::wstring& label, TqShapePlacementState& state,
                                const TqShapeRasterPrefilter& prefilter, const std::vector<TqFootprintRect>& placed,
                                const std::vector<TqMold>& molds, const TqFootprintRect& candidate,
                                std::uint32_t radius, std::uint32_t& skipped) {
    const TqPrefilterSweep sweep = gSweepRasterPrefilter(state, prefilter, placed, molds, candidate, radius);
    skipped = sweep.skipped;
    if (sweep.accepted >= 1) {
        result.errors.push_back(label + L": " + std::to_wstring(sweep.accepted) +
                                L" skipped cells were accepted by the probe");
    }
}

}  // namespace zarncli
