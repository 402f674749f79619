// The scenarios that pin how the copy allocation treats a shot it cannot serve whole, copies
// marked unavailable, and two carriers that want the same copy in one cycle.
#include <algorithm>

#include "scheduler/plans/copy_allocation.h"
#include "selfcheck/schedule/fixtures/mold_copy_fixtures.h"
#include "selfcheck/schedule/timing/timing_expect.h"
#include "selfcheck/schedule/timing/timing_scenarios.h"

namespace zarncli {
namespace {

constexpr TzTimingDiagnosticSeverity kNote = TzTimingDiagnosticSeverity::Note;

std::int64_t gCopyCount(const std::vector<TzMoldCopy>& copies) { return static_cast<std::int64_t>(copies.size()); }

}  // namespace

void oTimingTestTransactionalScenario(TqCliErrorList& errors) {
    // Three copies asked of a mold that has two: none is taken, the next shot still gets two.
    TzProblem problem = gTimingTestProblem(2);
    TzFactoryScheduleCand candidate;
    oTimingTestLoad(candidate, L"X", 1, {gTimingTestMolds(L"M1", 3)}, kTimingTestDate, L"A");
    oTimingTestLoad(candidate, L"X", 2, {gTimingTestMolds(L"M1", 2)}, kTimingTestDate, L"A");
    const std::wstring evidence = gTimingTestCandidateEvidence(candidate);
    const TzCopyAllocation allocation = gAllocateMoldCopies(problem, candidate);
    const TzCarrierDayAllocation& day = gTimingTestCarrierDay(allocation, L"X", L"A");
    const TzAllocatedShot& failed = day.shots.at(0);
    const TzAllocatedShot& later = day.shots.at(1);
    oExpectBool(L"failed shot incomplete", failed.status == TzTimelineStatus::Incomplete, true, errors);
    oExpectInt(L"no partial assignment",
               gCopyCount(failed.retained) + gCopyCount(failed.removed) + gCopyCount(failed.added) +
                   gCopyCount(failed.mountedAfter),
               0, errors);
    oExpectInt(L"later assignment succeeds", gCopyCount(later.added), 2, errors);
    oExpectBool(L"earlier failure remains", day.status == TzTimelineStatus::Incomplete, true, errors);
    oExpectTimingFinding(failed.diagnostics, L"ALLOCATION_COPY_UNAVAILABLE", L"2026-09-09|X|A|1|M1", kNote, errors);
    oExpectText(L"candidate preserved", gTimingTestCandidateEvidence(candidate), evidence, errors);

    // The first copy of M1 unavailable, then the copies renamed: the second one serves.
    problem.factory.moldManager[0].qAvailable = false;
    std::vector<TqMold> molds = problem.factory.moldManager.gMolds();
    molds.at(0).instanceId = L"M1-1";
    molds.at(1).instanceId = L"M1-2";
    problem.factory.moldManager.oSetMolds(molds);
    candidate.machineDays.clear();
    oTimingTestLoad(candidate, L"X", 1, {gTimingTestMolds(L"M1", 1)}, kTimingTestDate, L"A");
    const TzCopyAllocation filtered = gAllocateMoldCopies(problem, candidate);
    const TzAllocatedShot& served = gTimingTestCarrierDay(filtered, L"X", L"A").shots.at(0);
    oExpectBool(L"selection complete", filtered.status == TzTimelineStatus::Complete, true, errors);
    oExpectInt(L"one available copy", gCopyCount(served.added), 1, errors);
    oExpectText(L"available instance", served.added.at(0).instanceId.gText(), L"M1-2", errors);
}

void oTimingTestReplacementScenario(TqCliErrorList& errors) {
    // Carrier A of X holds M2-01 and fails to take three M1 copies: it keeps M2-01, releases
    // nothing that Y could take, and its next shot retains the copy.
    TzProblem problem = gTimingTestProblem(2);
    oTestSeenCopies(problem, gTimingTestMachineConfig(problem, L"X"), L"A", {L"M2-01"});
    TzFactoryScheduleCand candidate;
    oTimingTestLoad(candidate, L"X", 1, {gTimingTestMolds(L"M1", 3)}, kTimingTestDate, L"A");
    oTimingTestLoad(candidate, L"Y", 1, {gTimingTestMolds(L"M2", 1)}, kTimingTestDate, L"A");
    oTimingTestLoad(candidate, L"X", 2, {gTimingTestMolds(L"M2", 1)}, kTimingTestDate, L"A");
    const TzCopyAllocation allocation = gAllocateMoldCopies(problem, candidate);
    const TzCarrierDayAllocation& dayX = gTimingTestCarrierDay(allocation, L"X", L"A");
    const TzCarrierDayAllocation& dayY = gTimingTestCarrierDay(allocation, L"Y", L"A");
    const TzAllocatedShot& failed = dayX.shots.at(0);
    const TzAllocatedShot& next = dayX.shots.at(1);
    const TzAllocatedShot& other = dayY.shots.at(0);
    oExpectBool(L"old mounting preserved", qTimingTestSameCopies(failed.mountedAfter, dayX.mountedAtOpening), true,
                errors);
    oExpectInt(L"no release on failure",
               gCopyCount(failed.removed) + static_cast<std::int64_t>(failed.blockedCopies.size()), 0, errors);
    oExpectBool(L"other carrier cannot take tentative release", other.status == TzTimelineStatus::Incomplete, true,
                errors);
    oExpectText(L"later retained old copy", next.retained.at(0).instanceId.gText(), L"M2-01", errors);

    // A copy that only a failed shot would have added stays free for another carrier.
    oTestSeenCopies(problem, gTimingTestMachineConfig(problem, L"X"), L"A", {});
    candidate.machineDays.clear();
    oTimingTestLoad(candidate, L"X", 1, {gTimingTestMolds(L"M1", 3), gTimingTestMolds(L"M2", 1)}, kTimingTestDate,
                    L"A");
    oTimingTestLoad(candidate, L"Y", 1, {gTimingTestMolds(L"M2", 1)}, kTimingTestDate, L"A");
    const TzCopyAllocation tentative = gAllocateMoldCopies(problem, candidate);
    const TzAllocatedShot& taker = gTimingTestCarrierDay(tentative, L"Y", L"A").shots.at(0);
    oExpectText(L"tentative addition not reserved", taker.added.at(0).instanceId.gText(), L"M2-01", errors);
}

void oTimingTestContentionScenario(TqCliErrorList& errors) {
    // Y's load is added first, and in the second run the stored days and configurations are
    // reversed: X, the smaller machine id, gets the one copy either way.
    TzProblem problem = gTimingTestProblem(1);
    for (const bool qReversed : {false, true}) {
        TzFactoryScheduleCand candidate;
        oTimingTestLoad(candidate, L"Y", 1, {gTimingTestMolds(L"M1", 1)}, kTimingTestDate, L"A");
        oTimingTestLoad(candidate, L"X", 1, {gTimingTestMolds(L"M1", 1)}, kTimingTestDate, L"A");
        if (qReversed) {
            std::reverse(candidate.machineDays.begin(), candidate.machineDays.end());
            std::reverse(problem.machineDayConfigs.begin(), problem.machineDayConfigs.end());
        }
        const std::wstring evidence = gTimingTestCandidateEvidence(candidate);
        const TzCopyAllocation allocation = gAllocateMoldCopies(problem, candidate);
        const TzAllocatedShot& winner = gTimingTestCarrierDay(allocation, L"X", L"A").shots.at(0);
        oExpectText(L"lexical machine wins", winner.added.at(0).instanceId.gText(), L"M1-01", errors);
        oExpectTimingFinding(allocation.diagnostics, L"ALLOCATION_COPY_UNAVAILABLE", L"2026-09-09|Y|A|1|M1", kNote,
                             errors);
        oExpectText(L"input order preserved", gTimingTestCandidateEvidence(candidate), evidence, errors);
    }

    // Machine Y is closed, but its carrier A is seen holding the only copy of M1: it keeps it.
    TzProblem idle = gTimingTestProblem(1);
    TzMachineDayConfig& configY = gTimingTestMachineConfig(idle, L"Y");
    configY.qAvailable = false;
    configY.arms.at(0).qAvailable = false;
    oTestSeenCopies(idle, configY, L"A", {L"M1-01"});
    TzFactoryScheduleCand candidate;
    oTimingTestLoad(candidate, L"X", 1, {gTimingTestMolds(L"M1", 1)}, kTimingTestDate, L"A");
    const TzCopyAllocation owned = gAllocateMoldCopies(idle, candidate);
    const TzCarrierDayAllocation& dayX = gTimingTestCarrierDay(owned, L"X", L"A");
    const TzCarrierDayAllocation& dayY = gTimingTestCarrierDay(owned, L"Y", L"A");
    oExpectBool(L"observed owner wins", dayX.shots.at(0).status == TzTimelineStatus::Incomplete, true, errors);
    oExpectInt(L"idle owner has no shot", static_cast<std::int64_t>(dayY.shots.size()), 0, errors);
    oExpectText(L"idle ownership preserved", dayY.mountedAtEnd.at(0).instanceId.gText(), L"M1-01", errors);

    // Two carriers of one machine: A is served before B, although B's load came first.
    TzProblem carriers = gTimingTestProblem(1);
    TzMachineDayConfig& configX = gTimingTestMachineConfig(carriers, L"X");
    TzMachineArm armB = configX.arms.at(0);
    armB.armId = L"B";
    configX.arms.push_back(armB);
    configX.carrierOpeningStates.push_back({L"B", L"OVEN", TzOpeningShotState::NoActiveShot});
    oTestSeenCopies(carriers, configX, L"B", {});
    candidate.machineDays.clear();
    oTimingTestLoad(candidate, L"X", 1, {gTimingTestMolds(L"M1", 1)}, kTimingTestDate, L"B");
    oTimingTestLoad(candidate, L"X", 1, {gTimingTestMolds(L"M1", 1)}, kTimingTestDate, L"A");
    const TzCopyAllocation shared = gAllocateMoldCopies(carriers, candidate);
    const TzAllocatedShot& first = gTimingTestCarrierDay(shared, L"X", L"A").shots.at(0);
    oExpectInt(L"lexical carrier wins", gCopyCount(first.added), 1, errors);
    oExpectTimingFinding(shared.diagnostics, L"ALLOCATION_COPY_UNAVAILABLE", L"2026-09-09|X|B|1|M1", kNote, errors);
}

}  // namespace zarncli
