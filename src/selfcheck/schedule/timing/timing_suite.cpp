/*
 * Runs the timing scenarios one after another from a table and returns their results, then prints
 * one line with the passed and failed counts. Each scenario with a function fills the error list
 * of a fresh result, which is finished and stored before the next one starts; the entry without a
 * function receives the whole result list instead. The lookups defined here are shared by the
 * scenarios and throw when something is absent, and since nothing here catches that, such an
 * exception ends the run before the counts are printed.
 */
#include "selfcheck/schedule/timing/timing_suite.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>
#include <string>

#include "selfcheck/schedule/timeline/timeline_checked_access.h"
#include "selfcheck/schedule/timing/timing_scenarios.h"

namespace zarncli {
namespace {

struct TqTimingScenario {
    const wchar_t* title;
    void (*run)(TqCliErrorList& errors);  // null for the scenario that keeps its own record
};

// The scenarios in report order.
const TqTimingScenario kTimingScenarios[] = {
    {L"M2b scenario 3: insufficient copies are transactional; unavailable copies are filtered",
     oTimingTestTransactionalScenario},
    {L"M2b scenario 3: failed replacement keeps both ownership and release ledger", oTimingTestReplacementScenario},
    {L"M2b scenario 4: lexical contention ignores insertion order; idle observed owner wins",
     oTimingTestContentionScenario},
    {L"M2b scenario 5: identical legal and illegal transfer cutoff against aggregate checker", nullptr},
    {L"HP-2: a copy remounted one cycle after its release, with a lag of 2, is refused once, where it is mounted",
     oTimingTestLagRefusalScenario},
    {L"M2b scenario 5: no borrowing a future release; gaps retain copies; dates reseed", oTimingTestReleaseScenario},
    {L"M2b scenario 11: ordered splits preserve 21, 60, zero and INT32_MAX", oTimingTestSplitScenario},
    {L"M2b scenario 12: ready-service opening 11; cold mounted 15; terminal 7; unknown total",
     oTimingTestServiceScenario},
    {L"M2b service proof: independent known items, required routes and failed allocation",
     oTimingTestServiceProofScenario},
    {L"M2b thermal proof: basis rank, routed order, partial targets and missing routes",
     oTimingTestThermalProofScenario},
    {L"K1a fit claims distinguish evidence from representation", oTimingTestFitClaimScenario},
    {L"K1a process notes follow the load", oTimingTestProcessNotesScenario},
    {L"M2b status reduction is explicit and independent of severity", oTimingTestStatusReductionScenario},
};

}  // namespace

// The key puts the date first, although it is the last parameter. The result refers into the
// allocation, so the allocation must be a variable that outlives it, not a temporary.
const TzCarrierDayAllocation& gTimingTestCarrierDay(const TzCopyAllocation& allocation, const std::wstring& machineId,
                                                    const std::wstring& carrierId, const std::wstring& date) {
    return gTimelineTestAt(allocation.carrierDays, {date, machineId, carrierId});
}

// Returned by reference so that a scenario can alter the configuration in place; the reference may
// dangle once machineDayConfigs grows.
TzMachineDayConfig& gTimingTestMachineConfig(TzProblem& problem, const std::wstring& machineId) {
    for (TzMachineDayConfig& config : problem.machineDayConfigs)
        if (config.machineId == machineId) return config;
    throw std::out_of_range("timing test: no machine-day configuration of machine");
}

TzMoldQty gTimingTestMolds(const std::wstring& moldId, std::int32_t qty) { return {moldId, qty, {}, false}; }

TzBlockedCopy gTimingTestFirstBlocked(const TzAllocatedShot& shot) {
    // Tested by hand because operator[] on an empty vector is undefined behaviour and would not
    // throw.
    if (shot.blockedCopies.empty()) throw std::out_of_range("timing test: the shot lists no blocked copy");
    return shot.blockedCopies[0];
}

bool qTimingTestSameCopies(const std::vector<TzMoldCopy>& a, const std::vector<TzMoldCopy>& b) { return a == b; }

std::vector<TqCliScheduleTestResult> gScheduleTimingTests() {
    std::vector<TqCliScheduleTestResult> results;
    for (const TqTimingScenario& scenario : kTimingScenarios) {
        // This test must come before the call below, as calling through a null function pointer is
        // undefined behaviour.
        if (scenario.run == nullptr) {
            oTimingTestCutoffScenario(results, scenario.title);
            continue;
        }
        TqCliScheduleTestResult result;
        result.caseName = scenario.title;
        scenario.run(result.errors);
        // Finishing comes before the move into the list: afterwards result is moved from, and the
        // count below reads ok from the stored entry.
        oFinishScheduleTestResult(result);
        results.push_back(std::move(result));
    }
    const std::size_t passed = static_cast<std::size_t>(std::count_if(
        results.begin(), results.end(), [](const TqCliScheduleTestResult& result) { return result.ok; }));
    // Written as text: the case runs may leave a number format of their own on the stream.
    std::wcout << L"timing test: " + std::to_wstring(passed) + L" passed, " + std::to_wstring(results.size() - passed) +
                      L" failed\n";
    return results;
}

}  // namespace zarncli
