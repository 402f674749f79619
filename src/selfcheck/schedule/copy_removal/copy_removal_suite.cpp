/*
 * Pairs the title of each copy-removal section with the function that checks it, and hands the
 * whole table to the shared section runner with the prefix "HP-5 ". The checks themselves live in
 * the section functions; only their titles and their order are settled here.
 */
#include "selfcheck/schedule/copy_removal/copy_removal_suite.h"

#include "selfcheck/schedule/copy_removal/copy_removal_sections.h"
#include "selfcheck/schedule/runner/schedule_test_sections.h"

namespace zarncli {

std::vector<TqCliScheduleTestResult> gScheduleCopyRemovalTests() {
    // Built once, on the first call, and kept for later ones. A new section needs an entry here to
    // run, and its title becomes part of the record's name, so rewording a title renames that
    // record.
    static const std::vector<TqScheduleTestSection> sections = {
        {L"a drop whose copy idles on another arm removes it there, yellow", oCopyRemovalTestIdleCopy},
        {L"under the shift-start rule that removal is warned", oCopyRemovalTestShiftStartWarning},
        {L"a copy inside the lag refuses the drop", oCopyRemovalTestCopyInsideLag},
        {L"a copy no removal frees refuses the drop, replayed too; with no lag the machines' order decides",
         oCopyRemovalTestHeldCopy},
        {L"a busy arm holding the copy at the opening gives it before the shift", oCopyRemovalTestBusyArmAtOpening},
        {L"a plan holding a shot without its copy stays editable", oCopyRemovalTestShotWithoutCopy},
        {L"a drop that adds a copy to a shot already without its copy removes every copy the shot needs, yellow",
         oCopyRemovalTestEveryCopyOfTheShot},
        {L"a mold with two copies gives the one that idles", oCopyRemovalTestIdleOfTwoCopies},
        {L"Apply gives a run its copy where a removal does and takes off what none helps", oCopyRemovalTestTakeOff},
        {L"an arm opening with a part in its mold gives way to a free copy", oCopyRemovalTestOpeningWithPart},
    };
    return gRunScheduleTestSections(L"HP-5 ", sections);
}

}  // namespace zarncli
