// Plan-follows-facts sections 1 to 5: a stored plan of the small fixture problem opened with
// take-off on after a due date moved, an order was deleted, shared or lowered, or a copy was
// booked twice; each compares what came off and the loads that stayed with their texts.
#include <string>

#include "devtools/expect_checks.h"
#include "selfcheck/schedule/facts/plan_facts_builders.h"
#include "selfcheck/schedule/facts/plan_facts_sections.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"

namespace zarncli {
namespace {

// Reads the first candidate only, through the checked access.
std::wstring gPlanFactsFirstLoads(const TzResult& result) {
    return gPlanFactsLoadsText(gTimelineTestAt(result.factoryScheduleCands, 0).machineDays);
}

// The two checks every first section makes of its open: what came off, then what stayed.
void oPlanFactsExpectOpen(const TzResult& result, const wchar_t* takenOffLabel, const std::wstring& takenOff,
                          const wchar_t* loadsLabel, const std::wstring& loads, TqCliErrorList& errors) {
    // Taken-off notes are compared before loads, and both checks run, so one failing open can
    // report both differences.
    oExpectText(takenOffLabel, gPlanFactsTakenOffText(result.takenOff), takenOff, errors);
    oExpectText(loadsLabel, gPlanFactsFirstLoads(result), loads, errors);
}

}  // namespace

// Opens one plan on two problems that differ in the due date alone, and uses the loads of the
// first open as the expected text for the second.
void oPlanFactsMovedDueSection(TqCliScheduleTestResult& record) {
    const TzStoredPlan plan = gPlanFactsPlan({gPlanFactsLoad(L"A1", 1, {L"M1"})});
    const std::string molds = gPlanFactsMoldJson("M1", 500);
    const std::string order = gPlanFactsOrderJson("J1", "M1", 2);
    const TzResult before = gPlanFactsTakeOffOpen(gPlanFactsProblem(molds, order), plan);
    std::string moved = order;
    // The date occurs once in the order text, as its dueDate, and the new one has the same ten
    // characters, so the JSON keeps its shape. If the builder's date changed, find would return
    // npos and replace would throw std::out_of_range.
    moved.replace(moved.find("2026-06-25"), 10, "2026-06-26");
    const TzResult after = gPlanFactsTakeOffOpen(gPlanFactsProblem(molds, moved), plan);
    oPlanFactsExpectOpen(after, L"nothing taken off", L"", L"same loads and pieces", gPlanFactsFirstLoads(before),
                         record.errors);
}

void oPlanFactsDeletedOrderSection(TqCliScheduleTestResult& record) {
    // The plate carries M1 and M2, but the problem below has an order for M2 alone, which stands
    // for the deleted order of M1.
    const TzStoredPlan plan = gPlanFactsPlan({gPlanFactsLoad(L"A1", 1, {L"M1", L"M2"})});
    const TzProblem problem = gPlanFactsProblem(gPlanFactsMoldJson("M1", 500) + "," + gPlanFactsMoldJson("M2", 500),
                                                gPlanFactsOrderJson("J2", "M2", 2));
    // M1 stays on the plate without a service, while M2's two pieces go to J2; losing the order
    // does not take the mold off.
    oPlanFactsExpectOpen(gPlanFactsTakeOffOpen(problem, plan), L"taken off", L"", L"kept",
                         std::wstring(kPlanFactsPrefix) + L"A1|1: M1x1 M2x1 J2:2", record.errors);
}

// One cycle of M1 makes two pieces and the order asks for one. The load must stay whole and credit
// J3 with 1, not 2; the other piece does not appear in the text.
void oPlanFactsSharedShotSection(TqCliScheduleTestResult& record) {
    const TzStoredPlan plan = gPlanFactsPlan({gPlanFactsLoad(L"A1", 1, {L"M1"})});
    const TzProblem problem = gPlanFactsProblem(gPlanFactsMoldJson("M1", 500), gPlanFactsOrderJson("J3", "M1", 1));
    oPlanFactsExpectOpen(gPlanFactsTakeOffOpen(problem, plan), L"nothing taken off", L"", L"kept",
                         std::wstring(kPlanFactsPrefix) + L"A1|1: M1x1 J3:1", record.errors);
}

void oPlanFactsLoweredOrderSection(TqCliScheduleTestResult& record) {
    TzStoredPlan plan = gPlanFactsPlan({});
    // Three cycles of two pieces make six, twice what the order below asks for.
    for (std::int32_t cycle = 1; cycle <= 3; ++cycle) plan.loads.push_back(gPlanFactsLoad(L"A1", cycle, {L"M1"}));
    const TzProblem problem = gPlanFactsProblem(gPlanFactsMoldJson("M1", 500), gPlanFactsOrderJson("J1", "M1", 3));
    const std::wstring prefix = kPlanFactsPrefix;
    // The order of 3 is filled in cycle order: cycle 1 gives 2 and leaves 1, cycle 2 gives that 1,
    // and cycle 3 has nothing left to serve. Its load is still kept, so its entry ends after the
    // mold.
    oPlanFactsExpectOpen(gPlanFactsTakeOffOpen(problem, plan), L"taken off", L"", L"kept",
                         prefix + L"A1|1: M1x1 J1:2; " + prefix + L"A1|2: M1x1 J1:1; " + prefix + L"A1|3: M1x1",
                         record.errors);
}

void oPlanFactsDoubleBookedSection(TqCliScheduleTestResult& record) {
    // Both arms book M1 in cycle 1, but the fixture mold has one copy, so one of the two bookings
    // has to give way.
    const TzStoredPlan plan = gPlanFactsPlan({gPlanFactsLoad(L"A1", 1, {L"M1"}), gPlanFactsLoad(L"A2", 1, {L"M1", L"M2"})});
    // J1 asks for 4, as much as both bookings of M1 would make, so the lost booking shows as J1:2
    // in the kept text.
    const TzProblem problem =
        gPlanFactsProblem(gPlanFactsMoldJson("M1", 500) + "," + gPlanFactsMoldJson("M2", 500),
                          gPlanFactsOrderJson("J1", "M1", 4) + "," + gPlanFactsOrderJson("J2", "M2", 2));
    const std::wstring prefix = kPlanFactsPrefix;
    // A1 keeps the copy and A2 loses it. The note names M1 alone, and A2's load survives with M2
    // and its two pieces for J2: the mold is removed, not the whole load.
    oPlanFactsExpectOpen(gPlanFactsTakeOffOpen(problem, plan), L"taken off",
                         L"A2|1 mold_capacity_exceeded (No free copy of M1 on 2026-06-25, cycle 1.): M1x1", L"kept",
                         prefix + L"A1|1: M1x1 J1:2; " + prefix + L"A2|1: M2x1 J2:2", record.errors);
}

}  // namespace zarncli
