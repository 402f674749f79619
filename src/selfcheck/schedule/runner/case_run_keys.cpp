// The scalar and list keys of a schedule case, compared in the order the case run fixes.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "devtools/schedule_move_probe.h"
#include "devtools/schedule_probes.h"
#include "devtools/schedule_rechecks.h"
#include "selfcheck/schedule/runner/case_run_steps.h"

namespace zarncli {
namespace {

// Compares a number only if the case states it. The test is for presence, not value, so a stated 0
// is still compared while an absent key passes silently.
void oCompareStatedCaseInt(std::wstring_view key, const std::optional<std::int64_t>& expected, std::int64_t actual,
                       TqCliErrorList& errors) {
    if (expected) oExpectInt(key, actual, *expected, errors);
}

}  // namespace

// Draws on three sources: the answer's summary, its score, and counts taken from the answer
// itself. Failure texts are appended in the order of the code, with the topology count, result
// code and ok ahead of the table, so moving a line or row changes the order of the report.
void oCompareCaseSummaryKeys(const TqCliScheduleExpect& expect, const TzResult& answer, TqCliErrorList& errors) {
    const TzResultSummary& summary = answer.summary;
    oCompareStatedCaseInt(L"machineTopologyCount", expect.machineTopologyCount, summary.machineTopologyCount, errors);
    // The code is compared by its name, so the case states text and not a number.
    if (expect.resultCode) oExpectText(L"resultCode", gResultCodeName(answer.resultCode), *expect.resultCode, errors);
    // The condition asks whether the key is stated; a case that states false still has it
    // compared.
    if (expect.ok) oExpectBool(L"ok", answer.ok, *expect.ok, errors);
    // Each row holds a key, a pointer to the expected optional and the actual value. The pointers
    // stay valid because expect outlives the table. The actual values are computed while the table
    // is built, so the two first-candidate counts are taken even when their keys are not stated.
    // The key names differ from some fields: scheduledDemandQty is held against plannedGoodQty and
    // remainingDemandQty against notPlacedGoodQty.
    const std::pair<std::wstring_view, std::pair<const std::optional<std::int64_t>*, std::int64_t>> keys[] = {
        {L"scheduledDemandQty", {&expect.scheduledDemandQty, summary.plannedGoodQty}},
        {L"remainingDemandQty", {&expect.remainingDemandQty, summary.notPlacedGoodQty}},
        {L"lateRequiredDemandQty", {&expect.lateRequiredDemandQty, answer.score.lateRequiredDemandGoodQty}},
        {L"lateDeferrableDemandQty", {&expect.lateDeferrableDemandQty, answer.score.lateDeferrableDemandGoodQty}},
        {L"jobExceptionCount", {&expect.jobExceptionCount, static_cast<std::int64_t>(answer.jobExceptions.size())}},
        {L"factoryScheduleCandCount", {&expect.factoryScheduleCandCount, summary.factoryScheduleCandCount}},
        {L"debugMachineDayCandCount", {&expect.debugMachineDayCandCount, summary.debugMachineDayCandCount}},
        {L"beamTraceCount", {&expect.beamTraceCount, summary.beamTraceCount}},
        {L"beamTraceOmittedCount", {&expect.beamTraceOmittedCount, summary.beamTraceOmittedCount}},
        {L"debugMachineDayCandOmittedCount",
         {&expect.debugMachineDayCandOmittedCount, summary.debugMachineDayCandOmittedCount}},
        {L"usedCycleSlotCount", {&expect.usedCycleSlotCount, answer.score.usedCycleSlotCount}},
        {L"firstCandMachineScheduleCount", {&expect.firstCandMachineScheduleCount, gFirstCandMachineScheduleCount(answer)}},
        {L"firstCandArmScheduleCount", {&expect.firstCandArmScheduleCount, gFirstCandArmScheduleCount(answer)}},
    };
    // Here field.first points to the expectation and field.second is the actual value. If a case
    // states jobExceptionCount as 2 and the answer holds three exceptions, 3 is compared with 2.
    for (const auto& [key, field] : keys) oCompareStatedCaseInt(key, *field.first, field.second, errors);
}

// Takes the whole case, not just its expectations, because the unschedule and move probes need the
// problem as well as the answer.
void oCompareCaseProbeKeys(const TqCliScheduleCase& scheduleCase, const TzResult& answer, TqCliErrorList& errors) {
    const TqCliScheduleExpect& expect = scheduleCase.expect;
    const TzProblem& problem = scheduleCase.problem;
    // Presence is tested first and the value read after, so a case can state that the unschedule
    // must fail.
    if (expect.firstCandJobUnscheduleOk) {
        oExpectBool(L"firstCandJobUnscheduleOk", qFirstCandJobUnscheduleOk(problem, answer),
                    *expect.firstCandJobUnscheduleOk, errors);
    }
    // Each probe runs only when its key is stated: every move probe copies and edits the first
    // candidate afresh.
    using TqCaseProbe = std::int32_t (*)(const TzProblem&, const TzResult&);
    // Unlike the summary table, the second half of a row is a function pointer and not a value.
    // Writing a call here instead would run the probe while the table is built, whether or not its
    // key is stated.
    const std::pair<std::wstring_view, std::pair<const std::optional<std::int64_t>*, TqCaseProbe>> moves[] = {
        {L"firstCandAssignmentMoveTargetUsedCycleCount",
         {&expect.firstCandAssignmentMoveTargetUsedCycleCount, gFirstCandAssignmentMoveTargetUsedCycleCount}},
        {L"firstCandAssignmentMoveSourceArmLoadCount",
         {&expect.firstCandAssignmentMoveSourceArmLoadCount, gFirstCandAssignmentMoveSourceArmLoadCount}},
        {L"firstCandAssignmentMoveScoreArmLoadCount",
         {&expect.firstCandAssignmentMoveScoreArmLoadCount, gFirstCandAssignmentMoveScoreArmLoadCount}},
        {L"firstCandAssignmentSameArmMoveTargetUsedCycleCount",
         {&expect.firstCandAssignmentSameArmMoveTargetUsedCycleCount, gFirstCandAssignmentSameArmMoveTargetUsedCycleCount}},
        {L"firstCandAssignmentSameArmMoveSourceArmLoadCount",
         {&expect.firstCandAssignmentSameArmMoveSourceArmLoadCount, gFirstCandAssignmentSameArmMoveSourceArmLoadCount}},
    };
    for (const auto& [key, probe] : moves) {
        // One star gives the optional, whose test tells whether the key is stated; the second star
        // reads its number and is valid only after that test.
        if (*probe.first) oExpectInt(key, probe.second(problem, answer), **probe.first, errors);
    }
    using TqAnswerProbe = std::int32_t (*)(const TzResult&);
    // These probes read the answer alone, so their function type differs and they need a table of
    // their own.
    const std::pair<std::wstring_view, std::pair<const std::optional<std::int64_t>*, TqAnswerProbe>> assignment[] = {
        {L"firstCandAssignmentMoldQty", {&expect.firstCandAssignmentMoldQty, gFirstCandAssignmentMoldQty}},
        {L"firstCandAssignmentServiceCount", {&expect.firstCandAssignmentServiceCount, gFirstCandAssignmentServiceCount}},
        {L"firstCandAssignmentFirstServiceQty",
         {&expect.firstCandAssignmentFirstServiceQty, gFirstCandAssignmentFirstServiceQty}},
    };
    for (const auto& [key, probe] : assignment) {
        if (*probe.first) oExpectInt(key, probe.second(answer), **probe.first, errors);
    }
    // An empty expected list counts as not stated. Otherwise the two lists go through the list
    // comparison as a whole, not item by item through the tables above.
    if (!expect.firstCandAssignmentServiceQtys.empty()) {
        oExpectIntListEquals(L"firstCandAssignmentServiceQtys", gFirstCandAssignmentServiceQtys(answer),
                             expect.firstCandAssignmentServiceQtys, errors);
    }
}

// The values are plain fields of the answer's score, so building the table costs no probe and
// unstated rows are simply passed over. A new score key needs one row here, with its expected
// optional and the matching field side by side.
void oCompareCaseScoreKeys(const TqCliScheduleExpect& expect, const TzResult& answer, TqCliErrorList& errors) {
    const TzScore& score = answer.score;
    const std::pair<std::wstring_view, std::pair<const std::optional<std::int64_t>*, std::int64_t>> keys[] = {
        {L"availableArmSlotCount", {&expect.availableArmSlotCount, score.availableArmSlotCount}},
        {L"usedArmSlotCount", {&expect.usedArmSlotCount, score.usedArmSlotCount}},
        {L"emptyArmSlotCount", {&expect.emptyArmSlotCount, score.emptyArmSlotCount}},
        {L"openedArmDayCount", {&expect.openedArmDayCount, score.openedArmDayCount}},
        {L"armRunSegmentCount", {&expect.armRunSegmentCount, score.armRunSegmentCount}},
        {L"stableArmDayCount", {&expect.stableArmDayCount, score.stableArmDayCount}},
        {L"fragmentedArmRunCount", {&expect.fragmentedArmRunCount, score.fragmentedArmRunCount}},
        {L"carryOutArmDayCount", {&expect.carryOutArmDayCount, score.carryOutArmDayCount}},
        {L"armSlotUtilizationPct", {&expect.armSlotUtilizationPct, score.armSlotUtilizationPct}},
    };
    for (const auto& [key, field] : keys) oCompareStatedCaseInt(key, *field.first, field.second, errors);
}

// Uses two kinds of comparison. The first four lists must equal the answer's and are skipped when
// the case leaves them empty; the three code lists at the end need only be contained in the
// answer's.
void oCompareCaseListKeys(const TqCliScheduleExpect& expect, const TzResult& answer, TqCliErrorList& errors) {
    if (!expect.firstCandMachineIds.empty()) {
        oExpectTextListEquals(L"firstCandMachineIds", gFirstCandMachineIds(answer), expect.firstCandMachineIds, errors);
    }
    if (!expect.factoryScheduleCandTradeoffLabels.empty()) {
        oExpectTextListEquals(L"factoryScheduleCandTradeoffLabels", gFactoryScheduleCandTradeoffLabels(answer),
                              expect.factoryScheduleCandTradeoffLabels, errors);
    }
    // The guard matters for an equality check: without it, a case that leaves the list out would
    // demand that the answer has no accepted product.
    if (!expect.firstAcceptedProductIds.empty()) {
        oExpectTextListEquals(L"firstAcceptedProductIds", gAcceptedCandidateProductIds(answer),
                              expect.firstAcceptedProductIds, errors);
    }
    if (!expect.firstAcceptedMoldIds.empty()) {
        oExpectTextListEquals(L"firstAcceptedMoldIds", gAcceptedCandidateMoldIds(answer), expect.firstAcceptedMoldIds,
                              errors);
    }
    // No guard is needed from here on, because an empty list of expected codes asks for nothing.
    // Further codes in the answer do not fail the case, so a case can name just the ones it is
    // about.
    oExpectTextListContains(L"acceptedReasonCodes", gAcceptedCandidateReasonCodes(answer), expect.acceptedReasonCodes,
                            errors);
    oExpectTextListContains(L"jobExceptionReasonCodes", gJobExceptionReasonCodes(answer),
                            expect.jobExceptionReasonCodes, errors);
    oExpectTextListContains(L"diagnosticCodes", gScheduleDiagnosticCodes(answer), expect.diagnosticCodes, errors);
}

}  // namespace zarncli
