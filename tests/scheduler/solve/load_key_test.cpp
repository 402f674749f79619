// Load keys: independent of entry order, escaped so that different loads never share a key.
#include <gtest/gtest.h>

#include "scheduler/solve/load_key.h"

namespace {

TzMoldQty gQty(const wchar_t* moldId, std::int32_t qty) {
    TzMoldQty entry;
    entry.moldId = moldId;
    entry.qty = qty;
    return entry;
}

TEST(SchedulerLoadKey, CanonicalAndEscaped) {
    const std::pair<std::vector<TzMoldQty>, const wchar_t*> cases[] = {
        {{gQty(L"B", 1), gQty(L"A", 2)}, L"A:2+B:1"},
        {{gQty(L"A", 1), gQty(L"B", 1), gQty(L"A", 1)}, L"A:2+B:1"},
        {{gQty(L"X+1", 3)}, L"X\\+1:3"},
        {{gQty(L"A:1", 1)}, L"A\\:1:1"},
        {{gQty(L"a\\b", 0)}, L"a\\\\b:0"},
        {{gQty(L"a", 1), gQty(L"A", 1), gQty(L"AB", 1)}, L"A:1+AB:1+a:1"},
        {{gQty(L"", 1), gQty(L"?", 2)}, L"?:3"},
        {{gQty(L"M", -2)}, L"M:-2"},
        {{}, L""},
    };
    for (const auto& [load, key] : cases) EXPECT_EQ(gLoadKey(load), key);
}

}  // namespace
