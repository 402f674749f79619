/*
 * Checks how a case's problem was read, without looking at a solved answer. One pass looks up the
 * dated machines the case names and compares their carrier opening states by position, and a
 * second pass hands each stated mold cycle to the shared check. Both passes append to the same
 * failure list.
 */
#include "selfcheck/schedule/expect/opening_contract_expect.h"

#include <algorithm>
#include <string>

#include "devtools/timing_checks.h"
#include "foundation/json_scanners.h"
#include "selfcheck/schedule/expect/expect_json.h"

namespace zarncli {
namespace {

// A state outside the three reads as empty text, which only an absent or empty expectation meets.
std::wstring gOpeningShotStateName(TzOpeningShotState state) {
    switch (state) {
        case TzOpeningShotState::NoActiveShot: return L"noActiveShot";
        case TzOpeningShotState::ReadyForStationWork: return L"readyForStationWork";
        case TzOpeningShotState::ReadyForService: return L"readyForService";
    }
    return L"";
}

void oExpectOpeningDay(const TzProblem& problem, const std::string& entry, TqCliErrorList& failures) {
    const std::wstring date = gOptionalJsonString(entry, "date", std::wstring());
    const std::wstring machineId = gOptionalJsonString(entry, "machineId", std::wstring());
    const TzMachineDayConfig* config = gMachineDayConfig(problem, date, machineId);
    // The pointer is used right below, so a day the problem does not hold is reported and left
    // here; the caller goes on with the next entry.
    if (config == nullptr) {
        failures.push_back(L"openingDays: expected dated machine is missing");
        return;
    }
    const std::vector<std::string> expected = gRequiredExpectArrayObjects(entry, "carrierOpeningStates");
    const std::vector<TzCarrierOpeningState>& actual = config->carrierOpeningStates;
    oExpectInt(L"openingDays.carrierOpeningStates.size", static_cast<std::int64_t>(actual.size()),
               static_cast<std::int64_t>(expected.size()), failures);
    // Only the common length is compared, which keeps both indexes in range. With 3 actual and 2
    // expected states, the size check above fails once and the first two pairs are still compared.
    for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
        const std::string& state = expected[i];
        // A member left out of the expectation is compared as empty text, not skipped, so it fails
        // against any filled carrier id.
        oExpectText(L"opening.carrierId", actual[i].carrierId, gOptionalJsonString(state, "carrierId", std::wstring()),
                    failures);
        oExpectText(L"opening.stationId", actual[i].stationId, gOptionalJsonString(state, "stationId", std::wstring()),
                    failures);
        oExpectText(L"opening.openingShotState", gOpeningShotStateName(actual[i].openingShotState),
                    gOptionalJsonString(state, "openingShotState", std::wstring()), failures);
    }
}

}  // namespace

void oExpectOpeningContract(const TqCliScheduleCase& scheduleCase, TqCliErrorList& failures) {
    const std::string& expectText = scheduleCase.expectJson;
    for (const std::string& entry : gExpectArrayObjects(expectText, "openingDays")) {
        oExpectOpeningDay(scheduleCase.problem, entry, failures);
    }
    for (const std::string& entry : gExpectArrayObjects(expectText, "resolvedMoldCycles")) {
        // The reader is given an object with a resolvedMoldCycle member, so each bare array entry
        // is wrapped in that form before it is parsed.
        const TqCliResolvedMoldCycleExpect expected =
            gResolvedMoldCycleExpectFromJson("{\"resolvedMoldCycle\":" + entry + "}");
        oExpectResolvedMoldCycle(scheduleCase.problem, expected, failures);
    }
}

}  // namespace zarncli
