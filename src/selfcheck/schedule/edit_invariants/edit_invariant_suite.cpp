/*
 * Runs a table of titled section bodies against a caller-supplied problem transform and turns each
 * into one test result. Control goes from the table through the runner loop, which gives each body
 * a fresh error list and decides from the entry's prefix whether an exception is caught. The two
 * small builders at the top serve the section bodies, which apply the transform themselves; the
 * runner only passes it on. The shadow entry point runs the same table twice under different
 * transforms and merges the outcomes.
 */
#include "selfcheck/schedule/edit_invariants/edit_invariant_suite.h"

#include <exception>
#include <string>

#include "foundation/utf8.h"
#include "selfcheck/schedule/edit_invariants/edit_invariant_fixtures.h"
#include "selfcheck/schedule/edit_invariants/edit_invariant_sections.h"
#include "selfcheck/schedule/fixtures/shadow_metadata.h"
#include "selfcheck/schedule/runner/schedule_test_command.h"

namespace zarncli {

// The transform comes last, so it sees a problem whose jobs are already derived; changes a section
// makes afterwards, such as adding a second date, do not pass through it.
TzProblem gTransformedEditInvariantProblem(const TqEditInvariantTransform& transform, std::int32_t copies,
                                           std::int32_t lag, std::int32_t quantity) {
    return transform(gScheduleEditInvariantProblem(copies, lag, quantity));
}

TzAssignmentMove gEditInvariantMove(const std::wstring& sourceMachineId, const std::wstring& sourceArmId,
                                    std::int32_t sourceBegin, const std::wstring& targetMachineId,
                                    const std::wstring& targetArmId, std::int32_t targetBegin,
                                    std::int32_t cycleCount) {
    // Without a target machine the target date is blank too, while the target arm and begin are
    // passed on as given.
    const std::wstring targetDate = targetMachineId.empty() ? L"" : kEditInvariantDate;
    // The values are matched by position: source and target each as date, machine, arm, then the
    // mold, the two begins, the cycle count and one copy. Swapping two neighbours of the same type
    // would still compile.
    return {kEditInvariantDate, sourceMachineId, sourceArmId, targetDate, targetMachineId, targetArmId,
            L"MOLD-X",          sourceBegin,     targetBegin, cycleCount, 1};
}

const std::vector<TqEditInvariantSection>& gEditInvariantSectionTable() {
    // Built on the first call and shared afterwards. The third column matters even when blank: L""
    // catches an exception and reports its bare text, whereas nullptr lets it through.
    static const std::vector<TqEditInvariantSection> table = {
        {L"adjacent scheduled loads admit and retain all thirteen shared mold poses", oEditInvariantSharedPoses, L""},
        {L"scheduler continuity protects manual poses, clearance and cycle boundaries", oEditInvariantContinuity, L""},
        {L"scheduler partial salvage revalidates a certified manual angle", oEditInvariantPartialSalvage, nullptr},
        {L"discrete-angle scheduler retains the exact admitted layout", oEditInvariantDiscreteAngle,
         L"the discrete-angle schedule proof threw: "},
        {L"scheduler geometry identity survives reopen and fails closed", oEditInvariantGeometryIdentity,
         L"the schedule reopen proof threw: "},
        {L"manual edit rejects cross-machine physical mold double-booking", oEditInvariantCrossMachineDoubleBooking,
         nullptr},
        {L"manual edit permits simultaneous use when two mold copies exist", oEditInvariantTwoCopySimultaneousUse,
         nullptr},
        {L"zero transfer lag permits next-cycle same-machine arm reuse", oEditInvariantZeroLagSameMachineReuse,
         nullptr},
        {L"positive transfer lag rejects next-cycle same-machine arm reuse", oEditInvariantPositiveLagSameMachineReuse,
         nullptr},
        {L"zero transfer lag permits next-cycle cross-machine reuse", oEditInvariantCrossMachineReuse, nullptr},
        {L"job room checks stretches, continuation and mold copies against exact assignments",
         oEditInvariantJobRoom, nullptr},
        {L"room paints free stretches green with their valid begins", oEditInvariantMoveRoomFreeStretches, nullptr},
        {L"room leaves a start whose run reaches a loaded cycle to the full check",
         oEditInvariantMoveRoomLoadedCycle, nullptr},
        {L"room leaves a run continuing onto its own source to the full check, which accepts it",
         oEditInvariantOwnSourceRoom, nullptr},
        {L"room refuses for the dispatch a start on an issued day whose run reaches a loaded cycle",
         oEditInvariantDispatchRoom, nullptr},
        {L"room honours the mold-copies ledger and its transfer lag", oEditInvariantRoomLedger, nullptr},
        {L"unscheduling the middle of a run revalidates transfer lag", oEditInvariantMiddleUnschedule, nullptr},
        {L"removing the middle cycle revalidates a downstream mold remount", oEditInvariantDownstreamRemount,
         nullptr},
        {L"same-arm mold persistence remains legal with transfer lag", oEditInvariantSameArmPersistence, nullptr},
        {L"scheduler rejects molds without complete physical dimensions", oEditInvariantIncompleteMolds, nullptr},
        {L"historical manual pairing permits a declared-rule conflict with warning", oEditInvariantHistoricalPairing,
         nullptr},
    };
    return table;
}

std::vector<TqCliScheduleTestResult> gRunEditInvariantSections(const std::vector<TqEditInvariantSection>& sections,
                                                               const TqEditInvariantTransform& transform) {
    std::vector<TqCliScheduleTestResult> results;
    results.reserve(sections.size());
    for (const TqEditInvariantSection& section : sections) {
        TqCliScheduleTestResult result;
        result.caseName = section.title;
        // The null test also guards the concatenation below, since a null pointer cannot be joined
        // to a string.
        if (section.caughtPrefix == nullptr) {
            section.run(transform, result.errors);
        } else {
            try {
                section.run(transform, result.errors);
            } catch (const std::exception& error) {
                // Texts the body appended before it threw stay in the list, and this one follows
                // them. A throw of "bad" under the prefix "x: " adds "x: bad".
                result.errors.push_back(section.caughtPrefix + gWideFromUtf8(error.what()));
            }
        }
        // Finishing waits until the body and any catch are done, so a caught exception counts as a
        // failure of the section.
        oFinishScheduleTestResult(result);
        results.push_back(std::move(result));
    }
    return results;
}

std::vector<TqCliScheduleTestResult> gScheduleEditInvariantTests(const TqEditInvariantTransform& transform) {
    return gRunEditInvariantSections(gEditInvariantSectionTable(), transform);
}

std::vector<TqCliScheduleTestResult> gScheduleEditInvariantShadowPairs() {
    std::vector<TqCliScheduleTestResult> absent = gScheduleEditInvariantTests(gScheduleWithoutShadowMetadata);
    // Both passes walk the same table, so equal positions in the two lists belong to the same
    // section. An exception escaping either pass means no list is returned.
    const std::vector<TqCliScheduleTestResult> present = gScheduleEditInvariantTests(gScheduleWithShadowMetadata);
    oPairShadowResults(absent, present);
    return absent;
}

}  // namespace zarncli
