#include "scheduler/timing/machine_day_grid.h"

#include <gtest/gtest.h>

namespace machine_day_grid_test {
namespace {

struct PitchCase {
    std::int32_t nominal;
    std::int32_t turns;
    std::int32_t slots;
    std::int64_t windowStart;
    std::int64_t windowEnd;
    std::int64_t expected;
};

TEST(MachineDayGridPitch, FollowsNominalThenTurnsThenSlots) {
    const PitchCase cases[] = {
        {90, 8, 12, 360, 1200, 90},  // a nominal cycle wins over any count
        {0, 8, 12, 360, 1200, 105},  // 840 minutes over 8 turns
        {0, 0, 4, 360, 1200, 210},   // no turns declared: the slot count divides
        {0, 0, 0, 360, 1200, 0},     // nothing to divide by
        {0, -3, 0, 360, 1200, 0},
        {0, 8, 12, 0, 5, 1},         // a pitch below one minute is raised to 1
        {0, 7, 0, 0, 100, 14},       // truncated division
    };
    for (const PitchCase& c : cases) {
        TzMachineDayConfig config;
        config.nominalCycleMinutes = c.nominal;
        config.declaredTurnsPerArm = c.turns;
        config.cycleSlotCount = c.slots;
        EXPECT_EQ(gMachineDayGridPitch(config, c.windowStart, c.windowEnd), c.expected)
            << c.nominal << " " << c.turns << " " << c.slots << " " << c.windowStart << "-" << c.windowEnd;
    }
}

}  // namespace
}  // namespace machine_day_grid_test
