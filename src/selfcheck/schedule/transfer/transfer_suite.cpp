/*
 * Pairs each section title with the body that checks it and hands the whole table to the shared
 * runner. The runner's records, one per row, are the suite's result. The bodies share no state
 * through this table; a row holds just a title and a function. Row order is therefore the one
 * thing to keep in step with the rest of the suite.
 */
#include "selfcheck/schedule/transfer/transfer_suite.h"

#include "selfcheck/schedule/transfer/transfer_sections.h"

namespace zarncli {

std::vector<TqCliScheduleTestResult> gScheduleTransferTests() {
    // Section numbers used elsewhere count these rows from 1. The sections said to read
    // kTransferClosedMachineCase, 2, 3, 5, 6 and 17, are the ownership event, the assumption
    // issues, the persisted releases, the declared owner and the surviving replay. Inserting or
    // moving a row shifts those numbers. The table is built on the first call and kept for later
    // ones.
    static const std::vector<TqTransferTestSection> sections = {
        {L"crew eligibility reads the reconciled opening and excludes built owners", oTransferTestCrewEligibility},
        {L"a crew release is an ownership event at the owner's origin", oTransferTestOwnershipEvent},
        {L"one assumption issue per crew-released copy", oTransferTestAssumptionIssues},
        {L"stored plans never derive a crew decision", oTransferTestNoDerivedCrewDecision},
        {L"unverifiable persisted crew releases preserve reconciled ownership", oTransferTestPersistedCrewReleases},
        {L"a persisted crew release names an owner the factory declares", oTransferTestDeclaredOwner},
        {L"a carried opening keeps an owner eligible on the next date", oTransferTestCarriedOwner},
        {L"the crew works before a day that stops at once, and a crew-only day carries", oTransferTestCrewBeforeStop},
        {L"frontier refuses every incoming operation of a multi-copy load", oTransferTestMultiCopyFrontier},
        {L"reached fixpoint retries reverse and tied frontiers within event bound", oTransferTestFrontierFixpoint},
        {L"a changed trial cannot reuse the previous run's completed releases", oTransferTestChangedTrial},
        {L"two uses of one copy reference their own predecessor events", oTransferTestReusedCopy},
        {L"crew decision rolls back after a window refusal through publication and reopening",
         oTransferTestWindowRollback},
        {L"late first occupied cycle closes the arm and later visit leaves an empty pass", oTransferTestLateCycles},
        {L"protected day keeps its named copies without rebinding", oTransferTestProtectedDay},
        {L"regression attribution prefers matching molds then configured order, without shot ends",
         oTransferTestRegressionAttribution},
        {L"a replay keeps surviving crew decisions in order through publication and reopening",
         oTransferTestSurvivingReplay},
        {L"stock, timely, late and circular predecessor admissions", oTransferTestPredecessorAdmissions},
        {L"a Stopped day's unfinished timing refuses no later load", oTransferTestStoppedDay},
        {L"crew and production exchange survives automatic publication and reopening", oTransferTestExchange},
        {L"transfer default precedence, validation and outstanding issue", oTransferTestTransferDefaults},
    };
    // What is kept between calls is the table and not the records, so a second call goes through
    // the runner again.
    return gRunTransferTestSections(sections);
}

}  // namespace zarncli
