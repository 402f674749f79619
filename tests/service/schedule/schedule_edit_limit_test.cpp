// The byte limit of edit answers over the machine-day configurations of a session's problem:
// 8 KiB, 16 KiB per configuration, 2 KiB per arm cycle slot and the extra bytes, capped at
// 8 MiB, also where the figures would overflow.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "service/schedule/schedule_edit_limit.h"
#include "service/schedule/schedule_session.h"

namespace schedule_edit_limit_test {
namespace {

using namespace zarncli;

struct TqDayShape {
    std::size_t arms;
    std::int32_t cycles;
};

struct TqLimitCase {
    const char* name;
    std::vector<TqDayShape> days;
    std::uint64_t extraBytes;
    std::uint64_t limit;
};

TqServeScheduleSession gSession(const std::vector<TqDayShape>& days) {
    TqServeScheduleSession session;
    for (const TqDayShape& shape : days) {
        TzMachineDayConfig& config = session.problem.machineDayConfigs.emplace_back();
        config.arms.resize(shape.arms);
        config.cycleSlotCount = shape.cycles;
    }
    return session;
}

TEST(ScheduleEditLimit, GrowsWithDaysSlotsAndExtraUpToTheCap) {
    const std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    const std::vector<TqLimitCase> cases = {
        {"no configuration", {}, 0, 8192},
        {"no configuration, extra bytes", {}, 100, 8292},
        {"2 arms of 6 slots", {{2, 6}}, 0, 49152},
        {"2 arms of 6 slots and extra", {{2, 6}}, 1, 49153},
        {"negative slot count adds the day only", {{2, -3}}, 0, 8192 + 16384},
        {"no arms", {{0, 6}}, 0, 8192 + 16384},
        {"two days", {{2, 6}, {1, 1}}, 0, 49152 + 16384 + 2048},
        {"extra of ten million", {{2, 6}}, 10000000, 8388608},
        {"largest extra", {{2, 6}}, kMax, 8388608},
        {"slots alone over the cap", {{1000, 2147483647}}, 0, 8388608},
        {"just under the cap", {}, 8388608 - 8192 - 1, 8388607},
        {"at the cap", {}, 8388608 - 8192, 8388608},
    };
    for (const TqLimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gServeScheduleApplyByteLimit(gSession(c.days), c.extraBytes), c.limit);
    }
}

}  // namespace
}  // namespace schedule_edit_limit_test
