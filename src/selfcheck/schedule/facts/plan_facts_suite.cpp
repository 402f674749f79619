/*
 * Pairs each sentence of the suite with the body that checks it and returns the records of the
 * shared section runner unchanged. Control passes from the one function here to the runner, which
 * is given the prefix and the whole table in a single call. The bodies are handed over as plain
 * functions, and each reports through the record it receives, so nothing is collected or counted
 * here.
 */
#include "selfcheck/schedule/facts/plan_facts_suite.h"

#include "selfcheck/schedule/facts/plan_facts_sections.h"
#include "selfcheck/schedule/runner/schedule_test_sections.h"

namespace zarncli {

std::vector<TqCliScheduleTestResult> gSchedulePlanFollowsFactsTests() {
    // The compiler can't tell a swapped pair, since the bodies share one signature: a sentence and
    // its body have to move together when the table is changed.
    return gRunScheduleRecordSections(
        L"HP-1 ",
        {
            {L"D1 a moved due date keeps the order's pieces while it still needs production", oPlanFactsMovedDueSection},
            {L"an order deleted drops its share and keeps the stored mold beside the other order",
             oPlanFactsDeletedOrderSection},
            {L"a shot shared by two orders keeps its mold and the other order's pieces when one is deleted",
             oPlanFactsSharedShotSection},
            {L"a lowered order keeps every stored product start and recomputes its service",
             oPlanFactsLoweredOrderSection},
            {L"the copy check takes one mold off the load that double-books it", oPlanFactsDoubleBookedSection},
            {L"a stored load losing its order stays in the layout sequence", oPlanFactsOrderlessLoadSection},
            {L"a crew release the new facts contradict is dropped and listed", oPlanFactsContradictedReleaseSection},
            {L"the plan written from a take-off answer reopens without it to the same loads",
             oPlanFactsSampleTakeOffSection},
            {L"a group the layouts take off mid-run leaves no remount inside a transfer lag of two slots: the kept "
             L"plan reopens",
             oPlanFactsTransferLagSection},
            {L"an order lowered at the Apply that also takes a group off for its layout keeps its pieces; the plain "
             L"loader refuses every place listed",
             oPlanFactsRefusedPlacesSection},
            {L"a product's extra good pieces remain surplus after the order is served", oPlanFactsSurplusSection},
            {L"a machine-day that leaves out one of its machine's arms is refused with its reason",
             oPlanFactsMissingArmSection},
        });
}

}  // namespace zarncli
