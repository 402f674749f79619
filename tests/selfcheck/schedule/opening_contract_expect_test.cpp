// The opening contract of a case on hand-made problems: a missing machine day, a size mismatch
// that still compares the common positions, a shot state outside the three, resolved cycles
// without opening days, and the texts a malformed entry throws.
#include "selfcheck/schedule/expect/opening_contract_expect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/error_text.h"

namespace zarncli {
namespace opening_contract_expect_test {
namespace {

using zarntest::gErrorText;

// The state is stored as passed, with no check, so a caller can hand in a value that names no
// enumerator, as gCase does with a cast from 3.
TzCarrierOpeningState gState(const wchar_t* carrier, const wchar_t* station, TzOpeningShotState state) {
    TzCarrierOpeningState opening;
    opening.carrierId = carrier;
    opening.stationId = station;
    opening.openingShotState = state;
    return opening;
}

// Machine TQ-1 on 2026-06-25 opening carriers A (at HEAT, ready for station work), B (no station)
// and C (a state outside the three).
TqCliScheduleCase gCase(const std::string& expectJson) {
    // The expectation stays unparsed text here, so a malformed one throws inside
    // oExpectOpeningContract and not while the case is built.
    TqCliScheduleCase scheduleCase;
    TzMachineDayConfig config;
    config.date = L"2026-06-25";
    config.machineId = L"TQ-1";
    // Order matters: expected states are compared by position, so A, B and C must stay first,
    // second and third for the rows below to hold.
    config.carrierOpeningStates = {gState(L"A", L"HEAT", TzOpeningShotState::ReadyForStationWork),
                                   gState(L"B", L"", TzOpeningShotState::NoActiveShot),
                                   gState(L"C", L"", static_cast<TzOpeningShotState>(3))};
    scheduleCase.problem.machineDayConfigs = {config};
    scheduleCase.expectJson = expectJson;
    return scheduleCase;
}

// The list starts empty for each call, so the result holds the messages of this one expectation in
// the order they were found. An exception passes straight through, which the malformed-entry test
// relies on.
std::vector<std::wstring> gFailures(const std::string& expectJson) {
    std::vector<std::wstring> failures;
    oExpectOpeningContract(gCase(expectJson), failures);
    return failures;
}

// The messages are compared as a whole list, order included, so an extra or reordered message
// fails the row. The name serves to identify a failing row.
struct TqOpeningRow {
    const char* name;
    std::string expect;
    std::vector<std::wstring> failures;
};

TEST(OpeningContractExpect, DaysStatesAndResolvedCycles) {
    // The fragment stops right after the last key: a row supplies the opening brace before it,
    // then its own list and the closing brackets after it.
    const std::string day = R"("date": "2026-06-25", "machineId": "TQ-1", "carrierOpeningStates": )";
    // In the row with two states against three, the size message comes first. A agrees, B has an
    // empty station against COOL and noActiveShot against readyForService, and C is not compared,
    // which gives three messages in total. The row for 2026-06-26 lists the number 7 as its states
    // and still gets just the missing-machine message, so the day must be looked up before its
    // states are read.
    const TqOpeningRow rows[] = {
        {"nothing stated", R"({"ok": true})", {}},
        {"a day the problem does not configure, whatever it lists",
         R"({"openingDays": [{"date": "2026-06-26", "machineId": "TQ-1", "carrierOpeningStates": 7}]})",
         {L"openingDays: expected dated machine is missing"}},
        {"every state as configured",
         R"({"openingDays": [{)" + day +
             R"([{"carrierId": "A", "stationId": "HEAT", "openingShotState": "readyForStationWork"},
               {"carrierId": "B", "openingShotState": "noActiveShot"}, {"carrierId": "C"}]}]})",
         {}},
        {"two states against three: the size, then both positions compared",
         R"({"openingDays": [{)" + day +
             R"([{"carrierId": "A", "stationId": "HEAT", "openingShotState": "readyForStationWork"},
               {"carrierId": "B", "stationId": "COOL", "openingShotState": "readyForService"}]}]})",
         {L"openingDays.carrierOpeningStates.size: expected 2, got 3", L"opening.stationId: expected COOL, got ",
          L"opening.openingShotState: expected readyForService, got noActiveShot"}},
        {"an absent station expects an empty one",
         R"({"openingDays": [{)" + day + R"([{"carrierId": "A", "openingShotState": "readyForStationWork"}]}]})",
         {L"openingDays.carrierOpeningStates.size: expected 1, got 3", L"opening.stationId: expected , got HEAT"}},
        {"a state outside the three meets only an empty expectation",
         R"({"openingDays": [{)" + day +
             R"([{"carrierId": "A", "stationId": "HEAT", "openingShotState": "readyForStationWork"},
               {"carrierId": "B", "openingShotState": "noActiveShot"},
               {"carrierId": "C", "openingShotState": "noActiveShot"}]}]})",
         {L"opening.openingShotState: expected noActiveShot, got "}},
        {"null days read as absent", R"({"openingDays": null, "resolvedMoldCycles": null})", {}},
        {"resolved cycles without opening days",
         R"({"resolvedMoldCycles": [{"moldId": "M9", "machineId": "TQ-1", "heating": {"targetMinutes": 20}}]})",
         {L"resolvedMoldCycle.heating.targetMinutes: expected 20, got -1"}},
        {"an empty list of resolved cycles checks nothing", R"({"resolvedMoldCycles": []})", {}},
    };
    // A non-fatal check, so one failing row does not hide the rows after it.
    for (const TqOpeningRow& row : rows) EXPECT_EQ(gFailures(row.expect), row.failures) << row.name;
}

TEST(OpeningContractExpect, AMalformedDayOfAConfiguredMachineThrows) {
    // The day object, its array and the outer object are left open, so each case adds its faulty
    // key and then closes them with the same three brackets.
    const std::string day = R"({"openingDays": [{"date": "2026-06-25", "machineId": "TQ-1")";
    EXPECT_EQ(gErrorText([&] { gFailures(day + "}]}"); }), "missing json key: carrierOpeningStates");
    // A null here is a key of the wrong type, unlike a null openingDays, which the table above
    // reads as absent.
    EXPECT_EQ(gErrorText([&] { gFailures(day + R"(, "carrierOpeningStates": null}]})"); }),
              "json key has wrong value type: carrierOpeningStates");
    // The list itself is well formed, so the error comes from reading the element, and its text
    // names no key.
    EXPECT_EQ(gErrorText([&] { gFailures(day + R"(, "carrierOpeningStates": [{"carrierId": 1}]}]})"); }),
              "expected json string");
}

}  // namespace
}  // namespace opening_contract_expect_test
}  // namespace zarncli
