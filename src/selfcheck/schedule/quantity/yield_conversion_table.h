#pragma once
// The fixed conversion table of the yield checkpoint suite: for a target of good pieces and a
// yield in tenths of a percent, the starts to reach the target and the starts within it, and the
// good pieces that those stated starts give. Rows are grouped by yield; within a group the
// targets are -1, 0, 1, 19, 39, 90, 100, 2147483, the targets on both sides of the point where
// the starts reach 2147483647, and 2147483647.
#include <cstdint>
#include <vector>

namespace zarncli {

struct TqYieldConversionRow {
    std::int32_t target = 0;
    std::int32_t goodPercentTenths = 0;
    std::int32_t startsToReach = 0;
    std::int32_t startsWithin = 0;
    std::int32_t goodAtReach = 0;
    std::int32_t goodWithin = 0;
};

const std::vector<TqYieldConversionRow>& gYieldConversionTable();

}  // namespace zarncli
