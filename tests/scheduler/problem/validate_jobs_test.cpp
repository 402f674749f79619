// Job and historical compatibility pair checks: codes, references and their order.
#include "scheduler/problem/validate_jobs.h"

#include <gtest/gtest.h>

#include "support/diagnostic_pairs.h"

namespace validate_jobs_test {
namespace {

// Machine M1 in the factory, machine M2 named only by a machine day, molds A, B and a
// half-yield mold H.
TzProblem gProblem() {
    TzProblem problem;
    TqMachine machine;
    machine.machineId = L"M1";
    problem.factory.machineManager.oAdd(machine);
    TzMachineDayConfig config;
    config.date = L"2024-03-04";
    config.machineId = L"M2";
    problem.machineDayConfigs.push_back(config);
    std::vector<TqMold> molds;
    for (const wchar_t* name : {L"A", L"B", L"H"}) {
        TqMold mold;
        // Copy id and mold name are the same text here, so a mold can be looked up by either.
        mold.name = mold.instanceId = name;
        molds.push_back(mold);
    }
    // 500 of 1000 tenths means that half of the pieces are good, so a job on H needs twice its
    // quantity.
    molds[2].yieldGoodTenths = 500;
    molds[2].qYieldStated = true;
    problem.factory.moldManager.oSetMolds(molds);
    return problem;
}

TEST(ValidateJobs, MachinesDueDatesAndYieldRange) {
    TzProblem problem = gProblem();
    std::vector<TzDiagnostic> diagnostics;
    // The problem without jobs passes, so the findings below come from the jobs alone.
    EXPECT_TRUE(qValidateJobs(problem, diagnostics));

    const auto gJob = [](const wchar_t* jobId, const wchar_t* moldId) {
        TzJob job;
        job.jobId = jobId;
        job.moldId = moldId;
        job.dueDate = L"2024-03-10";
        // Two billion fits a 32-bit integer (at most 2,147,483,647) as it stands, but divided by
        // H's half yield it becomes four billion and does not.
        job.targetToMakeGoodQty = 2'000'000'000;
        return job;
    };
    TzJob unknownMachines = gJob(L"j1", L"A");
    unknownMachines.qAllowedMachineIds = true;
    // M1 is known from the factory and M2 from its machine day. X and Y are known from neither,
    // and each gets its own finding.
    unknownMachines.allowedMachineIds = {L"M1", L"X", L"M2", L"Y"};
    TzJob unchecked = gJob(L"j2", L"A");
    // The flag that makes the list count is not set, so the unknown X is ignored.
    unchecked.allowedMachineIds = {L"X"};
    // One job with two faults: the empty due date does not stop the quantity check.
    TzJob both = gJob(L"j3", L"H");
    both.dueDate.clear();
    // An unknown mold gives no finding from this check, and with no yield to divide by, no range
    // finding either.
    TzJob unknownMold = gJob(L"j4", L"nope");
    problem.jobs = {unknownMachines, unchecked, both, unknownMold};

    EXPECT_FALSE(qValidateJobs(problem, diagnostics));
    EXPECT_EQ(gFound(diagnostics), (TzFound{{L"JOB_ALLOWED_MACHINE_UNKNOWN", L"j1"},
                                            {L"JOB_ALLOWED_MACHINE_UNKNOWN", L"j1"},
                                            {L"JOB_DUE_DATE_EMPTY", L"j3"},
                                            {L"JOB_QTY_YIELD_RANGE", L"j3"}}));
    EXPECT_EQ(diagnostics[1].message, L"Job allowedMachineIds references unknown machine Y.");
    EXPECT_EQ(diagnostics[3].message, L"Job pieces divided by mold H's good share exceed the engine integer limit.");
}

TEST(ValidateHistoricalPairs, EveryBrokenRuleInStepOrder) {
    // Every field the checks need is filled, so a case only states what it breaks.
    const auto gPair = [](const wchar_t* a, const wchar_t* b, const wchar_t* machineId) {
        TzHistoricalCompatibilityPair pair;
        pair.moldIdA = a;
        pair.moldIdB = b;
        pair.machineId = machineId;
        pair.sampleCount = 1;
        pair.sourceRef = L"log";
        return pair;
    };
    struct Case {
        TzHistoricalCompatibilityPair pair;
        TzFound found;
    };
    std::vector<Case> cases;
    cases.push_back({gPair(L"A", L"B", L""), {}});
    // Two empty ids are equal, yet only the empty-mold finding appears, not a self pair. The
    // reference is machine, first mold, second mold, hence two bare bars.
    cases.push_back({gPair(L"", L"", L""), {{L"HISTORICAL_COMPATIBILITY_MOLD_EMPTY", L"||"}}});
    // A self pair is still looked up, once per side, so Z is reported twice. M2 passes, as a
    // machine day names it.
    cases.push_back({gPair(L"Z", L"Z", L"M2"),
                     {{L"HISTORICAL_COMPATIBILITY_SELF_PAIR", L"M2|Z|Z"},
                      {L"HISTORICAL_COMPATIBILITY_MOLD_UNKNOWN", L"Z"},
                      {L"HISTORICAL_COMPATIBILITY_MOLD_UNKNOWN", L"Z"}}});
    // Breaks several rules at once to fix the order of the findings; B is a known mold, so only Q
    // is reported. The observed range ends one day before it starts.
    TzHistoricalCompatibilityPair many = gPair(L"B", L"Q", L"M9");
    many.sampleCount = 0;
    many.sourceRef.clear();
    many.firstObservedDate = L"2024-05-01";
    many.lastObservedDate = L"2024-04-30";
    cases.push_back({many,
                     {{L"HISTORICAL_COMPATIBILITY_MOLD_UNKNOWN", L"Q"},
                      {L"HISTORICAL_COMPATIBILITY_MACHINE_UNKNOWN", L"M9"},
                      {L"HISTORICAL_COMPATIBILITY_SAMPLE_COUNT_INVALID", L"M9|B|Q"},
                      {L"HISTORICAL_COMPATIBILITY_SOURCE_EMPTY", L"M9|B|Q"},
                      {L"HISTORICAL_COMPATIBILITY_DATE_RANGE_INVALID", L"M9|B|Q"}}});
    TzHistoricalCompatibilityPair sameDay = gPair(L"A", L"H", L"M1");
    // First and last date may be equal: the range includes both ends.
    sameDay.firstObservedDate = sameDay.lastObservedDate = L"2024-05-01";
    cases.push_back({sameDay, {}});
    TzHistoricalCompatibilityPair oneDate = gPair(L"A", L"H", L"");
    // A last date without a first one is refused, while leaving out both is accepted in the first
    // case.
    oneDate.lastObservedDate = L"2024-05-01";
    cases.push_back({oneDate, {{L"HISTORICAL_COMPATIBILITY_DATE_RANGE_INVALID", L"|A|H"}}});

    for (const Case& c : cases) {
        // Each pair is checked alone, so equal pairs cannot meet and be reported as duplicates.
        TzProblem problem = gProblem();
        problem.historicalCompatibilityPairs = {c.pair};
        std::vector<TzDiagnostic> diagnostics;
        EXPECT_EQ(qValidateHistoricalCompatibilityPairs(problem, diagnostics), c.found.empty());
        EXPECT_EQ(gFound(diagnostics), c.found) << gHistoricalPairKeyText(c.pair).size();
    }
}

TEST(ValidateHistoricalPairs, DuplicatesIgnoreOrderButNotMachineScope) {
    TzProblem problem = gProblem();
    // The second entry repeats the first with its molds swapped. The other two have the same molds
    // but another machine or none, which are scopes of their own.
    for (const auto& [a, b, machineId] : {std::tuple{L"A", L"B", L"M1"}, std::tuple{L"B", L"A", L"M1"},
                                          std::tuple{L"B", L"A", L"M2"}, std::tuple{L"A", L"B", L""}}) {
        TzHistoricalCompatibilityPair pair;
        pair.moldIdA = a;
        pair.moldIdB = b;
        pair.machineId = machineId;
        pair.sampleCount = 3;
        pair.sourceRef = L"log";
        problem.historicalCompatibilityPairs.push_back(pair);
    }
    std::vector<TzDiagnostic> diagnostics;
    EXPECT_FALSE(qValidateHistoricalCompatibilityPairs(problem, diagnostics));
    // The reference lists the molds as A then B although the repeated entry was written B then A.
    EXPECT_EQ(gFound(diagnostics), (TzFound{{L"HISTORICAL_COMPATIBILITY_DUPLICATE", L"M1|A|B"}}));
}

}  // namespace
}  // namespace validate_jobs_test
