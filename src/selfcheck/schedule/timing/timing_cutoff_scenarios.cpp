// The scenarios that pin when a copy given up by one carrier is free for another: the transfer
// lag against the aggregate availability check, a remount inside the lag, the order in which
// carriers are served, empty cycles and the start of a new date.
#include <iostream>
#include <string>

#include "scheduler/plans/copy_allocation.h"
#include "scheduler/plans/mold_availability.h"
#include "selfcheck/schedule/timing/timing_expect.h"
#include "selfcheck/schedule/timing/timing_scenarios.h"
#include "selfcheck/schedule/timing/timing_suite.h"

namespace zarncli {
namespace {

// One combination of the cutoff scenario: M1-01 leaves carrier A of X at slot 2 (M2-01 takes
// its place) and carrier A of Y wants it back at cycle `reuse`.
void oTimingTestCutoffCombination(std::int32_t lag, std::int32_t reuse, TqCliErrorList& errors) {
    const bool qLegal = reuse >= 2 + lag;
    TzProblem problem = gTimingTestProblem(1);
    problem.moldTransferLagSlots = lag;
    TzFactoryScheduleCand candidate;
    oTimingTestLoad(candidate, L"X", 3, {gTimingTestMolds(L"M2", 1)}, kTimingTestDate, L"A");
    oTimingTestLoad(candidate, L"X", 1, {gTimingTestMolds(L"M1", 1)}, kTimingTestDate, L"A");
    oTimingTestLoad(candidate, L"X", 2, {gTimingTestMolds(L"M2", 1)}, kTimingTestDate, L"A");
    oTimingTestLoad(candidate, L"Y", reuse, {gTimingTestMolds(L"M1", 1)}, kTimingTestDate, L"A");
    const std::wstring evidence = gTimingTestCandidateEvidence(candidate);
    const TzCopyAllocation allocation = gAllocateMoldCopies(problem, candidate);
    const TzScheduleEditResult aggregate = gCheckScheduleMoldAvailability(candidate, problem);
    const TzAllocatedShot& release = gTimingTestCarrierDay(allocation, L"X", L"A").shots.at(1);
    const TzAllocatedShot& reused = gTimingTestCarrierDay(allocation, L"Y", L"A").shots.at(0);

    oExpectBool(L"aggregate acceptance", aggregate.accepted, qLegal, errors);
    oExpectBool(L"allocator acceptance", reused.status == TzTimelineStatus::Complete, qLegal, errors);
    oExpectInt(L"release blocked instances", static_cast<std::int64_t>(release.blockedCopies.size()), lag, errors);
    oExpectInt(L"reuse blocked instances equals aggregate blocked count",
               static_cast<std::int64_t>(reused.blockedCopies.size()), qLegal ? 0 : 1, errors);
    if (lag == 1) {
        const TzBlockedCopy blocked = gTimingTestFirstBlocked(release);
        oExpectText(L"blocked instance", blocked.copy.instanceId.gText(), L"M1-01", errors);
        oExpectText(L"blocked mold association", blocked.copy.moldId.gText(), L"M1", errors);
        oExpectInt(L"release slot", blocked.releaseSlot, 2, errors);
        oExpectInt(L"exclusive blocked until", blocked.blockedUntilSlot, 3, errors);
    }
    if (qLegal) {
        oExpectInt(L"legal aggregate diagnostics", static_cast<std::int64_t>(aggregate.reasons.size()), 0, errors);
        oExpectText(L"legal reused copy", reused.added.at(0).instanceId.gText(), L"M1-01", errors);
    } else {
        oExpectInt(L"aggregate conflict count", static_cast<std::int64_t>(aggregate.reasons.size()), 1, errors);
        const TzDiagnostic& refusal = aggregate.reasons.at(0);
        oExpectText(L"aggregate lag code", refusal.code, L"mold_transfer_lag_conflict", errors);
        oExpectText(L"aggregate blocked-count evidence", refusal.ref, L"2026-09-09|2|M1|active=1|blocked=1|available=1",
                    errors);
        oExpectText(L"failed reuse blocked ID", gTimingTestFirstBlocked(reused).copy.instanceId.gText(), L"M1-01",
                    errors);
        oExpectTimingFinding(reused.diagnostics, L"ALLOCATION_COPY_UNAVAILABLE", L"2026-09-09|Y|A|2|M1",
                             TzTimingDiagnosticSeverity::Note, errors);
    }
    oExpectText(L"cutoff candidate preserved", gTimingTestCandidateEvidence(candidate), evidence, errors);

    // The measured values, whatever the checks found; written as text, whatever number format
    // an earlier writer left on the stream.
    std::wcout << L"  timing cutoff: lag=" + std::to_wstring(lag) + L", release=2, reuse=" + std::to_wstring(reuse) +
                      L", blocked=" + std::to_wstring(reused.blockedCopies.size()) + L", allocator=" +
                      gTimingTestStatusKey(reused.status) + L", aggregateAccepted=" +
                      (aggregate.accepted ? L"1" : L"0") + L"\n";
}

}  // namespace

void oTimingTestCutoffScenario(std::vector<TqCliScheduleTestResult>& results, const std::wstring& title) {
    TqCliScheduleTestResult result;
    result.caseName = title;
    for (const std::int32_t lag : {0, 1})
        for (const std::int32_t reuse : {2, 3}) oTimingTestCutoffCombination(lag, reuse, result.errors);
    oFinishScheduleTestResult(result);
    results.push_back(std::move(result));
}

void oTimingTestLagRefusalScenario(TqCliErrorList& errors) {
    TzProblem problem = gTimingTestProblem(1);
    problem.moldTransferLagSlots = 2;
    TzFactoryScheduleCand candidate;
    oTimingTestLoad(candidate, L"X", 1, {gTimingTestMolds(L"M1", 1)}, kTimingTestDate, L"A");
    oTimingTestLoad(candidate, L"Y", 2, {gTimingTestMolds(L"M1", 1)}, kTimingTestDate, L"A");
    const TzScheduleEditResult aggregate = gCheckScheduleMoldAvailability(candidate, problem);
    oExpectInt(L"lag reasons", static_cast<std::int64_t>(aggregate.reasons.size()), 1, errors);
    oExpectText(L"lag sentence", aggregate.message,
                L"No free copy of M1 on 2026-09-09, cycle 2: the mold transfer lag has not passed.", errors);
}

void oTimingTestReleaseScenario(TqCliErrorList& errors) {
    TzProblem problem = gTimingTestProblem(1);
    TzFactoryScheduleCand candidate;

    // No borrowing a future release: X is served before Y, so X cannot take the copy that Y
    // gives up in the same slot, while the aggregate check, blind to that order, accepts.
    oTimingTestLoad(candidate, L"Y", 1, {gTimingTestMolds(L"M1", 1)}, kTimingTestDate, L"A");
    oTimingTestLoad(candidate, L"Y", 2, {gTimingTestMolds(L"M2", 1)}, kTimingTestDate, L"A");
    oTimingTestLoad(candidate, L"X", 2, {gTimingTestMolds(L"M1", 1)}, kTimingTestDate, L"A");
    const TzCopyAllocation borrowing = gAllocateMoldCopies(problem, candidate);
    const TzScheduleEditResult aggregate = gCheckScheduleMoldAvailability(candidate, problem);
    oExpectBool(L"aggregate same-slot release legal", aggregate.accepted, true, errors);
    oExpectBool(L"earlier visitor remains incomplete",
                gTimingTestCarrierDay(borrowing, L"X", L"A").shots.at(0).status == TzTimelineStatus::Incomplete, true,
                errors);

    // Gaps retain copies: an empty cycle makes no shot and releases nothing.
    candidate.machineDays.clear();
    oTimingTestLoad(candidate, L"X", 1, {gTimingTestMolds(L"M1", 1)}, kTimingTestDate, L"A");
    oTimingTestLoad(candidate, L"X", 3, {gTimingTestMolds(L"M1", 1)}, kTimingTestDate, L"A");
    oTimingTestLoad(candidate, L"Y", 2, {gTimingTestMolds(L"M1", 1)}, kTimingTestDate, L"A");
    const TzCopyAllocation gap = gAllocateMoldCopies(problem, candidate);
    const TzCarrierDayAllocation& dayX = gTimingTestCarrierDay(gap, L"X", L"A");
    oExpectInt(L"empty slot creates no shot", static_cast<std::int64_t>(dayX.shots.size()), 2, errors);
    oExpectText(L"copy retained across gap", dayX.shots.at(1).retained.at(0).instanceId.gText(), L"M1-01", errors);
    oExpectBool(L"gap not released",
                gTimingTestCarrierDay(gap, L"Y", L"A").shots.at(0).status == TzTimelineStatus::Incomplete, true,
                errors);

    // Dates reseed: a block of lag 5 set on one date does not reach into the next one.
    problem.moldTransferLagSlots = 5;
    TzMachineDayConfig nextDay = problem.machineDayConfigs.at(0);
    nextDay.date = L"2026-09-10";
    problem.machineDayConfigs.push_back(nextDay);
    candidate.machineDays.clear();
    oTimingTestLoad(candidate, L"X", 1, {gTimingTestMolds(L"M1", 1)}, kTimingTestDate, L"A");
    oTimingTestLoad(candidate, L"X", 2, {gTimingTestMolds(L"M2", 1)}, kTimingTestDate, L"A");
    oTimingTestLoad(candidate, L"X", 1, {gTimingTestMolds(L"M1", 1)}, L"2026-09-10", L"A");
    const TzCopyAllocation reseeded = gAllocateMoldCopies(problem, candidate);
    const TzAllocatedShot& first = gTimingTestCarrierDay(reseeded, L"X", L"A", L"2026-09-10").shots.at(0);
    oExpectBool(L"lag resets each date", first.status == TzTimelineStatus::Complete, true, errors);
    oExpectInt(L"no prior-date block", static_cast<std::int64_t>(first.blockedCopies.size()), 0, errors);
    oExpectText(L"new observation is cold start", first.added.at(0).instanceId.gText(), L"M1-01", errors);
}

}  // namespace zarncli
