/*
 * Holds jobs and historical mold pairs against the problem's machines and molds, adding a finding
 * for each broken rule and going on. Both validators answer by whether the list grew while they
 * ran, so findings already in it do not count against them. The text key of a pair serves twice:
 * as the reference in findings and as the identity by which duplicates are found.
 */
#include "scheduler/problem/validate_jobs.h"

#include <algorithm>
#include <set>

#include "scheduler/demand/yield_arithmetic.h"
#include "scheduler/problem/validate_topologies.h"

std::wstring gHistoricalPairKeyText(const TzHistoricalCompatibilityPair& pair) {
    // std::minmax gives references to the pair's own strings, so nothing is copied before the key
    // is joined. Machine P1 with molds M2 and M1 gives "P1|M1|M2".
    const auto& [lesser, greater] = std::minmax(pair.moldIdA, pair.moldIdB);
    return pair.machineId + L"|" + lesser + L"|" + greater;
}

bool qValidateJobs(const TzProblem& problem, std::vector<TzDiagnostic>& diagnostics) {
    const std::size_t before = diagnostics.size();
    for (const TzJob& job : problem.jobs) {
        // The list counts only when this flag is set; otherwise its ids are not looked at.
        if (job.qAllowedMachineIds) {
            for (const std::wstring& machineId : job.allowedMachineIds) {
                if (!qConfiguredMachineId(problem, machineId))
                    oAddDiagnostic(diagnostics, L"JOB_ALLOWED_MACHINE_UNKNOWN",
                                   L"Job allowedMachineIds references unknown machine " + machineId + L".", job.jobId);
            }
        }
        if (job.dueDate.empty())
            oAddDiagnostic(diagnostics, L"JOB_DUE_DATE_EMPTY", L"Job dueDate is required.", job.jobId);
        const TqMold* mold = problem.factory.moldManager.gMoldByMoldId(job.moldId);
        if (qJobYieldOutOfRange(job, gJobQuantities(job, mold)))
            oAddDiagnostic(
                diagnostics, L"JOB_QTY_YIELD_RANGE",
                L"Job pieces divided by mold " + job.moldId + L"'s good share exceed the engine integer limit.",
                job.jobId);
    }
    return diagnostics.size() == before;
}

bool qValidateHistoricalCompatibilityPairs(const TzProblem& problem, std::vector<TzDiagnostic>& diagnostics) {
    const std::size_t before = diagnostics.size();
    std::set<std::wstring> seenKeys;
    const auto oAdd = [&](const wchar_t* code, const wchar_t* message, const std::wstring& reference) {
        oAddDiagnostic(diagnostics, code, message, reference);
    };
    for (const TzHistoricalCompatibilityPair& pair : problem.historicalCompatibilityPairs) {
        const std::wstring key = gHistoricalPairKeyText(pair);
        // Emptiness is tested first because two empty ids are also equal and would otherwise be
        // reported as a self pair.
        if (pair.moldIdA.empty() || pair.moldIdB.empty())
            oAdd(L"HISTORICAL_COMPATIBILITY_MOLD_EMPTY",
                 L"Historical compatibility pair requires two mold identifiers.", key);
        else if (pair.moldIdA == pair.moldIdB)
            oAdd(L"HISTORICAL_COMPATIBILITY_SELF_PAIR",
                 L"Historical compatibility evidence is only needed for two different molds.", key);
        // Empty ids were reported above and are skipped. The reference is the mold id, not the
        // pair's key, so the finding names which of the two is unknown.
        for (const std::wstring* moldId : {&pair.moldIdA, &pair.moldIdB}) {
            if (!moldId->empty() && problem.factory.moldManager.gMoldByMoldId(*moldId) == nullptr)
                oAdd(L"HISTORICAL_COMPATIBILITY_MOLD_UNKNOWN",
                     L"Historical compatibility pair references an unknown mold.", *moldId);
        }
        // An empty machine id means that the evidence is not tied to a machine, and it passes.
        if (!pair.machineId.empty() && !qConfiguredMachineId(problem, pair.machineId))
            oAdd(L"HISTORICAL_COMPATIBILITY_MACHINE_UNKNOWN",
                 L"Machine-scoped historical compatibility references an unknown machine.", pair.machineId);
        if (pair.sampleCount < 1)
            oAdd(L"HISTORICAL_COMPATIBILITY_SAMPLE_COUNT_INVALID",
                 L"Historical compatibility sampleCount must be positive.", key);
        if (pair.sourceRef.empty())
            oAdd(L"HISTORICAL_COMPATIBILITY_SOURCE_EMPTY",
                 L"Historical compatibility evidence requires sourceRef provenance.", key);
        const bool qBothEmpty = pair.firstObservedDate.empty() && pair.lastObservedDate.empty();
        // One date without the other is neither both empty nor ordered, so it is reported. Equal
        // dates pass.
        const bool qOrdered = !pair.firstObservedDate.empty() && !pair.lastObservedDate.empty() &&
                              !(pair.lastObservedDate < pair.firstObservedDate);
        if (!qBothEmpty && !qOrdered)
            oAdd(L"HISTORICAL_COMPATIBILITY_DATE_RANGE_INVALID",
                 L"Historical compatibility dates must be both absent or form an ordered range.", key);
        // Faulty pairs enter the set too. The first record of a key passes and each later one is
        // reported, while the same molds on another machine have a key of their own.
        if (!seenKeys.insert(key).second)
            oAdd(L"HISTORICAL_COMPATIBILITY_DUPLICATE",
                 L"Historical compatibility pair must be unique after unordered normalization.", key);
    }
    return diagnostics.size() == before;
}
