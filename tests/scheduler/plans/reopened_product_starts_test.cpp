// The product starts of reopened loads: trimmed to what their copies start, the last product
// first, then topped up to the products of each mold in problem order up to their ceilings.
#include "scheduler/plans/reopened_product_starts.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/stored_plan_fixtures.h"

namespace reopened_product_starts_test {
namespace {

using zarntest::gStoredLoad;
using zarntest::TqStoredStarts;

// M3 starts three pieces a cycle; the ceilings of P1, P2 and P4 are 1, 4 and 10 starts. A
// ceiling counts only what this step gives, not the starts a load states.
TzStoredPlanLoadEntry gLoad(std::int32_t cycle, const std::vector<std::pair<std::wstring, std::int32_t>>& molds,
                            const std::vector<TqStoredStarts>& products) {
    return gStoredLoad(L"A", cycle, molds, products);
}

TEST(ReopenedProductStarts, TrimmedThenToppedUp) {
    struct Case {
        const char* name;
        std::vector<TzStoredPlanLoadEntry> loads;
        std::vector<TzStoredPlanLoadEntry> expected;
    };
    const Case cases[] = {
        {"the excess comes off the last entry",
         {gLoad(1, {{L"M3", 2}}, {{L"P1", L"M3", 4}, {L"P2", L"M3", 5}})},
         {gLoad(1, {{L"M3", 2}}, {{L"P1", L"M3", 4}, {L"P2", L"M3", 2}})}},
        {"an entry smaller than the excess drops out",
         {gLoad(1, {{L"M3", 1}}, {{L"P1", L"M3", 4}, {L"P2", L"M3", 1}})},
         {gLoad(1, {{L"M3", 1}}, {{L"P1", L"M3", 3}})}},
        {"the spare goes to the mold's products up to their ceilings",
         {gLoad(1, {{L"M3", 2}}, {{L"P2", L"M3", 4}})},
         {gLoad(1, {{L"M3", 2}}, {{L"P2", L"M3", 5}, {L"P1", L"M3", 1}})}},
        {"a later load sees what earlier ones were given; the rest goes to the first product",
         {gLoad(1, {{L"M3", 1}}, {}), gLoad(2, {{L"M3", 1}}, {})},
         {gLoad(1, {{L"M3", 1}}, {{L"P1", L"M3", 1}, {L"P2", L"M3", 2}}),
          gLoad(2, {{L"M3", 1}}, {{L"P2", L"M3", 2}, {L"P1", L"M3", 1}})}},
        {"molds in rising order, each on its own",
         {gLoad(1, {{L"M4", 1}, {L"M3", 1}}, {{L"P1", L"M3", 1}})},
         {gLoad(1, {{L"M4", 1}, {L"M3", 1}}, {{L"P1", L"M3", 2}, {L"P2", L"M3", 1}, {L"P4", L"M4", 1}})}},
        {"a mold no product of the problem has gives to the load's own entry",
         {gLoad(1, {{L"N", 2}}, {{L"P1", L"N", 1}})},
         {gLoad(1, {{L"N", 2}}, {{L"P1", L"N", 2}})}},
    };
    const TzProblem problem = zarntest::gStoredPlanProblem();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TzStoredPlanLoadEntry> loads = c.loads;
        oBalanceReopenedProductStarts(problem, loads);
        EXPECT_EQ(loads, c.expected);
    }
}

}  // namespace
}  // namespace reopened_product_starts_test
