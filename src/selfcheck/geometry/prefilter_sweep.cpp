#include "selfcheck/geometry/prefilter_sweep.h"

namespace zarncli {

void oCheckRasterPrefilterSweep(TqCliLayoutTestResult& result, const std::wstring& label,
                                TqShapePlacementState& state, const TqShapeRasterPrefilter& prefilter,
                                const std::vector<TqFootprintRect>& placed, const std::vector<TqMold>& molds,
                                const TqFootprintRect& candidate, std::uint32_t radius, std::uint32_t& skipped) {
    skipped = 0;
    std::uint32_t accepted = 0;
    const std::int32_t n = static_cast<std::int32_t>(radius);
    for (std::int32_t j = -n; j <= n; ++j) {
        for (std::int32_t i = -n; i <= n; ++i) {
            if (!prefilter.qCertainReject(i, j)) continue;
            ++skipped;
            TqFootprintRect moved = candidate;
            moved.xUm = i * kPrefilterLatticeStepUm;
            moved.yUm = j * kPrefilterLatticeStepUm;
            TqGeometryEvaluation evaluation;
            if (state.qCandidateFeasible(moved, placed, molds, evaluation)) ++accepted;
        }
    }
    if (accepted >= 1) {
        result.errors.push_back(label + L": " + std::to_wstring(accepted) +
                                L" skipped cells were accepted by the probe");
    }
}

}  // namespace zarncli
