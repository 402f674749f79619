#pragma once
// The soundness check the placement-stage suites share: every rect of a bin lies inside its
// mold's fit circle and keeps the clearance in force from every other rect of the bin, judged
// by the layout geometry checks rather than by the packing engine's own feasibility tests.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_geometry.h"
#include "factory/mold.h"
#include "layout/packing/pack_rects.h"
#include "layout_state/layout_thread_state.h"

namespace zarntest {

inline void oExpectPackBinSound(const tqlayout::TqPackBin& bin, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                                std::int64_t spiderRadiusUm) {
    const std::int64_t clearanceUm = tqlayout::gMoldToMoldClearanceUm();
    for (std::size_t i = 0; i < bin.placed.size(); ++i) {
        const TqFootprintRect& r = bin.placed[i];
        const std::int64_t fitUm = tqlayout::gPackRectFromMold(r.moldIndex, molds, arm, spiderRadiusUm).fitRadiusUm;
        EXPECT_TRUE(qRectInsideCircle(r, fitUm)) << "rect " << i << " leaves its fit circle";
        for (std::size_t j = i + 1; j < bin.placed.size(); ++j) {
            EXPECT_GE(gPairClearanceUm(r, bin.placed[j]), clearanceUm) << "rects " << i << " and " << j;
        }
    }
}

}  // namespace zarntest
