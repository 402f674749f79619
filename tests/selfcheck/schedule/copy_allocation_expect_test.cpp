// The copy-allocation expectation on a hand-made allocation (scopes, carrier days, selected
// shots, the first-occurrence rule of its members), and the schedule timing case expectation's
// choice of candidate and its service-work lookups.
#include "selfcheck/schedule/timing/copy_allocation_expect.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "selfcheck/schedule/timing/schedule_timing_expect.h"
#include "support/captured_stream.h"

namespace zarncli {
namespace copy_allocation_expect_test {
namespace {

// Compares hand-made copy allocations and a nearly empty answer with expectation JSON and checks
// the exact error lines. gAllocation supplies two carrier days keyed by date, machine and carrier,
// and kShotMembers describes the shot of gShot in JSON, so these three have to change together.
// The allocation tests capture std::wcout, because the expectation also prints a line for a scope.
// The timing test goes one level higher, to the choice of the candidate and the lookups that
// follow it.
TzTimingDiagnostic gOpeningUnknown(const std::wstring& ref) {
    return {L"ALLOCATION_OPENING_UNKNOWN", L"The opening is unknown.", ref, TzTimingDiagnosticSeverity::Note};
}

// The same copy is both added and mounted afterwards, which fits a carrier with nothing mounted
// before. Nothing is retained or removed, so each such shot adds 1 to the added count of a scope
// and 0 to the other two.
TzAllocatedShot gShot(std::int32_t cycle, const std::wstring& id) {
    TzAllocatedShot shot;
    shot.shotId = id;
    shot.sourceCycle = TzSourceCycle{L"2026-09-07", cycle};
    shot.added = {{L"M1-01", L"M1"}};
    shot.mountedAfter = {{L"M1-01", L"M1"}};
    shot.provisional = true;
    return shot;
}

// X|A runs one provisional shot of cycle 1 from an unknown opening; Y|A stays idle but ends
// without the copy it opened with.
TzCopyAllocation gAllocation() {
    TzCopyAllocation allocation;
    TzCarrierDayAllocation& x = allocation.carrierDays[{L"2026-09-07", L"X", L"A"}];
    x.status = TzTimelineStatus::Incomplete;
    x.diagnostics = {gOpeningUnknown(L"2026-09-07|X|A")};
    x.mountedAtEnd = {{L"M1-01", L"M1"}};
    x.shots = {gShot(1, L"scheduled|c|2026-09-07|X|A|1")};
    TzCarrierDayAllocation& y = allocation.carrierDays[{L"2026-09-07", L"Y", L"A"}];
    y.status = TzTimelineStatus::Incomplete;
    y.diagnostics = {gOpeningUnknown(L"2026-09-07|Y|A")};
    // mountedAtEnd stays empty and there is no shot to explain the loss of M2-01. A scope that
    // takes in Y therefore reports that the idle carrier does not preserve its mounting; a scope
    // of X alone does not.
    y.mountedAtOpening = {{L"M2-01", L"M2"}};
    return allocation;
}

// Holds what gShot(1, ...) builds, without braces and without the shotId, which the callers write
// in front of it. A member that differs from gShot would add an error line to the cases that
// expect the shot to match.
const std::string kShotMembers =
    R"("status": "complete", "provisional": true, "hasSourceCycle": true, "date": "2026-09-07", "cycleIndex": 1,
       "retained": [], "removed": [], "added": [{"instanceId": "M1-01", "moldId": "M1"}],
       "mountedAfter": [{"instanceId": "M1-01", "moldId": "M1"}], "diagnostics": [], "blockedCopies": [])";

struct TqAllocationCase {
    const char* name;
    std::string block;
    std::vector<std::wstring> lines;
};

TEST(CopyAllocationExpect, ScopesCarrierDaysAndSelectedShots) {
    // Leaves the object open; each block adds its own members and the closing brace.
    const std::string head = R"({"status": "complete", "diagnostics": [], )";
    // The first scope counts X and Y: 2 carrier days, 1 of them empty, 1 shot. The observed scope
    // expects a known opening, so the single opening note of X counts as 1 against 0. The missing
    // day Z gives one line, and the check goes on to X, which matches in full. In the last case
    // the first "carrierDays" in the text is the number inside the scope, so the list behind it
    // goes unread and Z is not reported.
    const TqAllocationCase cases[] = {
        {"a scope without machine ids or openingKnown: every day, one opening finding each, the idle day's loss",
         head + R"("scopes": [{"name": "all", "dayStatus": "incomplete", "shotStatus": "complete", "carrierDays": 2,
             "emptyCarrierDays": 1, "shots": 1, "added": 1, "removed": 0, "retained": 0}]})",
         {L"idle carrier preserves mounting: expected true, got false"}},
        {"an observed scope of machine X",
         head + R"("scopes": [{"machineIds": ["X"], "openingKnown": true, "dayStatus": "incomplete",
             "shotStatus": "complete", "provisional": false, "carrierDays": 1, "emptyCarrierDays": 0, "shots": 1,
             "added": 1, "removed": 0, "retained": 1}]})",
         {L"scope openingKnown: expected true, got false", L"observed day diagnostics: expected 0, got 1",
          L"scope provisional: expected false, got true", L"retained: expected 1, got 0"}},
        {"a carrier day that is not allocated, then one that is",
         head + R"("carrierDays": [{"date": "2026-09-07", "machineId": "Z", "carrierId": "A"},
             {"date": "2026-09-07", "machineId": "X", "carrierId": "A", "openingKnown": false,
              "status": "incomplete", "mountedAtOpening": [], "mountedAtEnd": [{"instanceId": "M1-01", "moldId": "M1"}],
              "diagnostics": [{"code": "ALLOCATION_OPENING_UNKNOWN", "ref": "2026-09-07|X|A", "severity": "note"}],
              "shots": [{"shotId": "scheduled|c|2026-09-07|X|A|1", )" +
             kShotMembers + "}]}]}",
         {L"copyAllocation: missing carrier-day"}},
        {"selected shots: one found, one of a cycle without a shot",
         head + R"("selectedShots": [{"date": "2026-09-07", "machineId": "X", "carrierId": "A",
             "shotId": "scheduled|c|2026-09-07|X|A|1", )" +
             kShotMembers + R"(}, {"date": "2026-09-07", "machineId": "X", "carrierId": "A", "cycleIndex": 2}]})",
         {L"selected allocation shot found: expected true, got false"}},
        {"a top-level carrierDays written after the scopes is never read",
         head + R"("scopes": [{"dayStatus": "incomplete", "shotStatus": "complete", "carrierDays": 2,
             "emptyCarrierDays": 1, "shots": 1, "added": 1, "removed": 0, "retained": 0}],
             "carrierDays": [{"date": "2026-09-07", "machineId": "Z", "carrierId": "A"}]})",
         {L"idle carrier preserves mounting: expected true, got false"}},
    };
    const TzCopyAllocation allocation = gAllocation();
    for (const TqAllocationCase& c : cases) {
        // Declared inside the loop so that each case captures its own output and the scope lines
        // stay out of the test log.
        const zarntest::TqCapturedWideStream out(std::wcout);
        TqCliErrorList errors;
        oExpectCopyAllocation(allocation, c.block, errors);
        EXPECT_EQ(errors, c.lines) << c.name;
    }
}

// Shows how a selected shot is found when its cycle has two: the cycle leads to the shot, and the
// shotId is only compared afterwards.
TEST(CopyAllocationExpect, ScopeLineAndTwoShotsOfOneCycle) {
    TzCopyAllocation allocation = gAllocation();
    TzCarrierDayAllocation& x = allocation.carrierDays.at({L"2026-09-07", L"X", L"A"});
    // Same cycle 1, but an id that ends in 1b and a later place in the list.
    x.shots.push_back(gShot(1, L"scheduled|c|2026-09-07|X|A|1b"));
    const zarntest::TqCapturedWideStream out(std::wcout);
    TqCliErrorList errors;
    oExpectCopyAllocation(allocation,
                          R"({"status": "complete", "diagnostics": [], "scopes": [{"name": "x", "machineIds": ["X"],
                              "dayStatus": "incomplete", "shotStatus": "complete", "carrierDays": 1,
                              "emptyCarrierDays": 0, "shots": 2, "added": 2, "removed": 0, "retained": 0}],
                              "selectedShots": [{"date": "2026-09-07", "machineId": "X", "carrierId": "A",
                              "cycleIndex": 1, "shotId": "scheduled|c|2026-09-07|X|A|1", )" +
                              kShotMembers + "}]}",
                          errors);
    // The block asks for the id ending in |1 and gets 1b, so the later of the two shots was taken.
    // The other members match, because both shots come from gShot.
    EXPECT_EQ(errors, (TqCliErrorList{L"shotId: expected scheduled|c|2026-09-07|X|A|1, got scheduled|c|2026-09-07|X|A|1b"}));
    // Y is outside the scope, hence empty=0. The two shots add one copy each, which makes added=2.
    EXPECT_EQ(out.gText(), L"  copy allocation scope x: carrierDays=1, empty=0, shots=2, added=2, removed=0, retained=0\n");
}

TEST(ScheduleTimingExpect, CandidateChoiceAndServiceWorkLookups) {
    TzResult result;
    result.factoryScheduleCands.resize(1);
    // Only the id is set. The candidate can be found, but it has no carrier day and no topology,
    // so each service-work lookup in the last case fails.
    result.factoryScheduleCands[0].candId = L"c1";
    struct TqTimingCase {
        const char* name;
        std::string expect;
        std::vector<std::wstring> lines;
    };
    // In the first case the 3 is not an allocation block, so no candidate is needed. In the second
    // the allocation's c9 wins over the c1 of the service work, and its absence ends the check
    // after one line. In the third c1 comes from the first item; the second item reports its other
    // id and is still looked up, which makes three lines.
    const TqTimingCase cases[] = {
        {"neither block: no candidate is looked for", R"({"copyAllocation": 3})", {}},
        {"the allocation names a candidate the answer lacks",
         R"({"copyAllocation": {"candidateId": "c9", "diagnostics": []},
             "serviceWork": [{"candidateId": "c1"}]})",
         {L"timing expectation: candidate not found c9"}},
        {"service work: the first item chooses; a day that is not allocated; another candidate's item",
         R"({"serviceWork": [{"candidateId": "c1", "date": "2026-09-07", "machineId": "X", "carrierId": "A"},
             {"candidateId": "c2"}]})",
         {L"serviceWork: input carrier-day or topology not found", L"candidateId: expected c2, got c1",
          L"serviceWork: input carrier-day or topology not found"}},
    };
    for (const TqTimingCase& c : cases) {
        // The problem of the case stays empty too, so the lookups find no input there either.
        TqCliScheduleCase scheduleCase;
        scheduleCase.expectJson = c.expect;
        TqCliErrorList errors;
        oExpectScheduleTiming(scheduleCase, result, errors);
        EXPECT_EQ(errors, c.lines) << c.name;
    }
}

}  // namespace
}  // namespace copy_allocation_expect_test
}  // namespace zarncli
