/*
 * Assembles the quantity account's test records from tables that pair a title with a section
 * function. The section runner turns each table into records under one shared prefix, and the
 * records are joined in the order in which they are reported. The test of an edit that clears
 * exceptions has its own entry point with a free title, so it can be appended to another result
 * list as well. Sections report only through the error list they are given and share no state
 * here.
 */
#include "selfcheck/schedule/quantity/quantity_account_suite.h"

#include <iterator>

#include "selfcheck/schedule/quantity/dispatch_sections.h"
#include "selfcheck/schedule/quantity/frozen_edit_dispatch.h"
#include "selfcheck/schedule/runner/schedule_test_sections.h"

namespace zarncli {

// Runs a table of one row through the same runner as the other sections, so the test gets the same
// guard and prefix. The row borrows the characters of title, which therefore has to live until the
// runner returns.
void oAppendEditClearsExceptionsTest(std::vector<TqCliScheduleTestResult>& results, const std::wstring& title) {
    std::vector<TqCliScheduleTestResult> record =
        gRunScheduleTestSections(L"K3-1 ", {{title.c_str(), oQuantityAccountEditClearsExceptions}});
    // Relies on the runner giving a record for the single row, since front() on an empty list is
    // undefined. Records already in results stay as they are.
    results.push_back(std::move(record.front()));
}

// The order of the calls below is the order of the report, so moving a block moves its records.
std::vector<TqCliScheduleTestResult> gScheduleQuantityAccountTests() {
    std::vector<TqCliScheduleTestResult> results = gRunScheduleTestSections(
        L"K3-1 ",
        {
            {L"(e) quantity validation and load/demand notices", oQuantityAccountNoticesSection},
            {L"legacy endpoint twins retain whole plans and scores", oQuantityAccountLegacyTwinsSection},
            {L"manual assignment maximum and closed-job serve targets", oQuantityAccountAllowanceSection},
            {L"serve lifecycle reproduces all recorded frames", oQuantityAccountRecordedFramesSection},
        });
    // Appended between the two tables, which places this record after the recorded frames and
    // before the first dispatch record.
    oAppendEditClearsExceptionsTest(results, L"an edit clears populated solve exceptions without changing the account");
    // These rows run only after the account sections have finished. The D3 or E2a mark is part of
    // a row's title, while the prefix comes from the runner, so a new row needs the mark but not
    // the prefix.
    std::vector<TqCliScheduleTestResult> dispatch = gRunScheduleTestSections(
        L"K3-1 ",
        {
            {L"D3 a version's competing copy comes off while the dispatch supplies the whole day",
             oDispatchCompetingVersionSection},
            {L"D3 an edit cannot remove a copy held on a dispatched machine-day of the same date",
             oDispatchHeldCopySection},
            {L"D3 Generate keeps every load and piece of the dispatched day", oDispatchGenerateKeepsDaySection},
            {L"D3 opening a version drops an unissued removal on a protected position and takes off its competing "
             L"load",
             oDispatchUnissuedRemovalSection},
            {L"D3 Generate keeps an empty dispatched machine-day without adding a mold removal",
             oDispatchEmptyDaySection},
            {L"D3 Take back at 749 keeps the recorded removal and all five loads",
             oDispatchTakeBackBeforeRemovalSection},
            {L"D3 Generate after Take back at 10:20 keeps the started load and layout, fills free cycles and counts "
             L"each order once",
             oDispatchGenerateAfterTakeBackSection},
            {L"D3 Generate during the ring's unmounting keeps the removal, its idle next cycle and later free work",
             oDispatchGenerateDuringUnmountingSection},
            {L"D3 Generate cannot add a before-shift removal on an arm whose first cycle remains protected",
             oDispatchProtectedFirstCycleSection},
            {L"D3 Generate cannot give a free earlier cycle the copy of a later issued load", oDispatchIssuedCopySection},
            {L"D3 a dispatch without a position refuses a closed day and a day without an available arm",
             oDispatchWithoutPositionSection},
            {L"D3 Apply cannot remove a dispatched machine-day and Generate still answers after the refusal",
             oDispatchRefusedApplySection},
            {L"D3 Generate uses the empty dispatched day's mold removal: k3_startby_allowed_machine_slower",
             oDispatchEmptyDayRemovalStartBySection},
            {L"D3 Generate uses the empty dispatched day's mold removal: k1c2_transfer_carried_owner",
             oDispatchEmptyDayRemovalCarriedOwnerSection},
            {L"D3 a hand edit refuses the protected position naming its dispatch", oDispatchProtectedHandEditSection},
            {L"E2a and E2c: a dispatch through the resident's frames keeps the plan and its computed reasons; Generate "
             L"keeps the issued days with their mold removals and plans the later ones; both reopen",
             oCheckFrozenEditDispatch},
        });
    // Moves the records over instead of copying their texts. With one record a section, the five
    // already held are followed by the dispatch ones. The local list holds only moved-from records
    // afterwards and must not be read again.
    results.insert(results.end(), std::make_move_iterator(dispatch.begin()), std::make_move_iterator(dispatch.end()));
    return results;
}

}  // namespace zarncli
