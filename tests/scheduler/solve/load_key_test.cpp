// Load keys: independent of entry order, escaped so that different loads never share a key;
// the key of the copies mounted on a plate, and the plates each arm opens a machine day with.
#include <gtest/gtest.h>

#include "scheduler/solve/load_key.h"
#include "scheduler/solve/opening_load_keys.h"

namespace load_key_test {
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
    for (const auto& [load, key] : cases) {
        EXPECT_EQ(gLoadKey(load), key);
        // The key is recognised without being written, and a near miss is not.
        const std::wstring text = key;
        EXPECT_TRUE(qLoadKeyIs(text, load)) << text;
        EXPECT_FALSE(qLoadKeyIs(text + L"+", load)) << text;
        EXPECT_FALSE(qLoadKeyIs(text + L"0", load)) << text;
        if (!text.empty()) {
            EXPECT_FALSE(qLoadKeyIs(text.substr(0, text.size() - 1), load)) << text;
        }
    }
    EXPECT_FALSE(qLoadKeyIs(L"X+1:3", {gQty(L"X+1", 3)}));
    EXPECT_FALSE(qLoadKeyIs(L"A:2+B:1", {gQty(L"A", 2)}));
    EXPECT_FALSE(qLoadKeyIs(L"B:1+A:2", {gQty(L"A", 2), gQty(L"B", 1)}));
    std::vector<TzMoldQty> many;
    for (const wchar_t* id : {L"J", L"I", L"H", L"G", L"F", L"E", L"D", L"C", L"B", L"A"}) many.push_back(gQty(id, 1));
    EXPECT_TRUE(qLoadKeyIs(L"A:1+B:1+C:1+D:1+E:1+F:1+G:1+H:1+I:1+J:1", many));
    EXPECT_EQ(gLoadKey(many), L"A:1+B:1+C:1+D:1+E:1+F:1+G:1+H:1+I:1+J:1");
}

TEST(SchedulerLoadKey, MountedPlateKeyCountsEveryCopyOnce) {
    const std::vector<TzMoldCopy> plate = {{L"A#1", L"A"}, {L"B#1", L"B"}, {L"A#2", L"A"}};
    EXPECT_EQ(gMountedPlateKey(plate), L"A:2+B:1");
    EXPECT_EQ(gMountedPlateKey(plate), gLoadKey({gQty(L"A", 2), gQty(L"B", 1)}));
    EXPECT_EQ(gMountedPlateKey({}), L"");
}

TEST(SchedulerLoadKey, OpeningKeysOfTheArmsWhoseMountedSetIsKnown) {
    TzProblem problem;
    TzMachineDayConfig config;
    config.date = L"2024-03-05";
    config.machineId = L"R1";
    for (const wchar_t* armId : {L"A1", L"A2", L"A3", L"A1"}) config.arms.emplace_back().armId = armId;

    // Nothing known of any arm: no key at all.
    EXPECT_TRUE(gOpeningLoadKeys(problem, config, {}).empty());

    TzCarriedOpenings carried;
    carried.date = config.date;
    TzCarriedOpening& a1 = carried.carriers[{L"R1", L"A1"}];
    a1.mountedKnown = true;
    a1.mountedCopies = {{L"B#1", L"B"}, {L"A#1", L"A"}, {L"A#2", L"A"}};
    TzCarriedOpening& a2 = carried.carriers[{L"R1", L"A2"}];
    a2.mountedKnown = true;  // known to be empty
    carried.carriers[{L"R1", L"A3"}].mountedCopies = {{L"C#1", L"C"}};  // not known
    carried.carriers[{L"R2", L"A1"}] = a1;                             // another machine
    const std::map<std::wstring, std::wstring> expected = {{L"A1", L"A:2+B:1"}, {L"A2", L""}};
    EXPECT_EQ(gOpeningLoadKeys(problem, config, carried), expected);

    // A sighting on the day's date is reconciled into the openings first.
    problem.moldCopyLocations.moldCopiesLines.push_back({L"R1", L"A3", L"seen", L"2024-03-05", {{L"C#1", L"C"}}});
    EXPECT_EQ(gOpeningLoadKeys(problem, config, carried).at(L"A3"), L"C:1");
}

}  // namespace
}  // namespace load_key_test
