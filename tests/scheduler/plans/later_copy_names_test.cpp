#include "scheduler/plans/later_copy_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace later_copy_names_test {
namespace {

const std::wstring kD0 = L"2026-02-28";
const std::wstring kD1 = L"2026-03-01";
const std::wstring kD2 = L"2026-03-02";
const std::wstring kD3 = L"2026-03-03";
const std::wstring kD4 = L"2026-03-04";

// A load of one copy on a machine's arm; `qAny` makes it a preference that names no copy.
struct TzName {
    std::wstring date;
    std::wstring machineId;
    std::wstring armId;
    std::wstring copy;
    bool qAny = false;
};

// One machine day per name, in the order given, so that the candidate's days need not be in
// date order.
std::vector<TzMachineDay> gDays(const std::vector<TzName>& names) {
    std::vector<TzMachineDay> days;
    for (const TzName& name : names) {
        TzMachineDay& day = days.emplace_back();
        day.date = name.date;
        day.machineId = name.machineId;
        TzArmLoad load;
        load.armId = name.armId;
        load.moldQtys.push_back({L"K", 1, {name.copy}, name.qAny});
        day.cycleSlots.push_back({1, {load}});
    }
    return days;
}

struct TzAsked {
    std::wstring copy;
    std::wstring date;
    std::wstring machineId;
    std::wstring armId;
    bool qExpected;
};

struct TzCase {
    const char* what;
    std::vector<TzName> names;
    std::vector<TzAsked> asked;
    const std::wstring* from = nullptr;
};

// Whether a load after the asked date names the copy on a carrier other than the asked one: what
// makes the copy allocation hand a free copy out last. The copies a1 and b1 are 0 and 1.
TEST(LaterCopyNames, ALaterNameOnAnotherCarrierAloneCounts) {
    const TzCase cases[] = {
        {"a later name on another carrier counts, on the same carrier not",
         {{kD2, L"M1", L"A", L"a1"}},
         {{L"a1", kD1, L"M2", L"A", true}, {L"a1", kD1, L"M1", L"B", true}, {L"a1", kD1, L"M1", L"A", false},
          {L"b1", kD1, L"M2", L"A", false}}},
        {"a name on the asked date or before it does not count",
         {{kD2, L"M1", L"A", L"a1"}},
         {{L"a1", kD2, L"M2", L"A", false}, {L"a1", kD3, L"M2", L"A", false}}},
        {"the first later name on the asked carrier, a second one elsewhere",
         {{kD2, L"M1", L"A", L"a1"}, {kD3, L"M2", L"B", L"a1"}},
         {{L"a1", kD1, L"M1", L"A", true}, {L"a1", kD2, L"M1", L"A", true}, {L"a1", kD3, L"M1", L"A", false},
          {L"a1", kD2, L"M2", L"B", false}, {L"a1", kD1, L"M2", L"B", true}}},
        {"days listed out of date order, names repeated on one carrier",
         {{kD4, L"M2", L"A", L"a1"}, {kD3, L"M1", L"A", L"a1"}, {kD2, L"M1", L"A", L"a1"}, {kD3, L"M1", L"A", L"a1"}},
         {{L"a1", kD1, L"M1", L"A", true}, {L"a1", kD3, L"M1", L"A", true}, {L"a1", kD4, L"M1", L"A", false},
          {L"a1", kD3, L"M2", L"A", false}, {L"a1", kD2, L"M2", L"A", true}}},
        {"preferences and unknown copies name nothing",
         {{kD2, L"M1", L"A", L"a1", true}, {kD2, L"M1", L"A", L"x9"}},
         {{L"a1", kD1, L"M2", L"A", false}, {L"x9", kD1, L"M2", L"A", false}}},
        {"days before the first read are left out",
         {{kD1, L"M1", L"A", L"a1"}, {kD3, L"M1", L"B", L"b1"}},
         {{L"a1", kD0, L"M2", L"A", false}, {L"b1", kD0, L"M1", L"A", true}, {L"b1", kD2, L"M1", L"A", true}},
         &kD2},
    };
    TzAllocTextIndex instanceIds;
    instanceIds.oReset(2);
    instanceIds.oAdd(L"a1", 0);
    instanceIds.oAdd(L"b1", 1);
    for (const TzCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<TzMachineDay> days = gDays(c.names);
        const TzLaterCopyNames later(days, instanceIds, 2, c.from);
        for (const TzAsked& asked : c.asked) {
            SCOPED_TRACE(std::string(asked.copy.begin(), asked.copy.end()) + " after " +
                         std::string(asked.date.begin(), asked.date.end()) + " on " +
                         std::string(asked.machineId.begin(), asked.machineId.end()) + " " +
                         std::string(asked.armId.begin(), asked.armId.end()));
            EXPECT_EQ(later.qNamedElsewhere(instanceIds.giFind(asked.copy), later.giFirstAfter(asked.date),
                                            {asked.machineId, asked.armId}),
                      asked.qExpected);
        }
    }
}

}  // namespace
}  // namespace later_copy_names_test
