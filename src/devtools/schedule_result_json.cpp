/*
 * Writes a scheduler result as one JSON document, streaming each part directly without building a
 * tree first. The document writer sets the locale, then emits the top-level members in a fixed
 * order, calling one writer per record kind; these call each other for nested values such as
 * scores, mold quantities and lengths. Some parts come as ready UTF-8 JSON from the schedule view
 * writers and are widened before insertion. The thermal and fit writers are different: they
 * continue an object that their caller has opened and leave it open, so the caller must have
 * written a member before them and must close the brace after them.
 */
#include "devtools/schedule_result_json.h"

#include <optional>
#include <string_view>

#include "devtools/schedule_candidate_json.h"
#include "devtools/schedule_json_lists.h"
#include "foundation/length_text.h"
#include "foundation/utf8.h"
#include "scheduler/edits/schedule_view_refresh.h"
#include "scheduler/timing/timing_vocabulary.h"
#include "service/schedule/schedule_diagnostics_json.h"
#include "service/schedule/schedule_owners_json.h"
#include "service/schedule/schedule_quantities_json.h"
#include "service/schedule/schedule_totals_json.h"

namespace zarncli {
namespace {

// The scheduler's own name of a thermal state folds every unknown value into "notApplicable";
// the document tells an unknown value apart.
std::wstring_view gResultJsonThermalStateName(TzThermalState state) {
    switch (state) {
        case TzThermalState::Pass: return L"pass";
        case TzThermalState::Fail: return L"fail";
        case TzThermalState::Unverified: return L"unverified";
        case TzThermalState::NotApplicable: return L"notApplicable";
        default: return L"unknown";
    }
}

// The name goes out between quotes without escaping, so this is only for fixed vocabulary names;
// free text and ids have to go through gJsonQuote.
void oResultJsonName(std::wostream& stream, std::wstring_view name) { stream << L'"' << name << L'"'; }

void oResultJsonOptionalMinutes(std::wostream& stream, const std::optional<std::int32_t>& minutes) {
    // The test asks whether a value is present, not whether it is nonzero: 0 minutes is written as
    // 0, and only an absent value becomes null.
    if (minutes) {
        stream << *minutes;
    } else {
        stream << L"null";
    }
}

// The top-level line of one member: two blanks, the key, a colon and a blank; the value follows.
void oResultJsonMemberLine(std::wostream& stream, std::wstring_view key, bool qFirst) {
    // The comma belongs to the member that follows, not to the one before. A member that is
    // written only sometimes can therefore come last without leaving a trailing comma.
    if (!qFirst) stream << L",\n";
    stream << L"  \"" << key << L"\": ";
}

void oPrintJsonSchedulerCandidate(std::wostream& stream, const TzArmLoadCandidate& candidate) {
    stream << L"{\"candidateId\":" << gJsonQuote(candidate.candidateId) << L",\"date\":" << gJsonQuote(candidate.date)
           << L",\"machineId\":" << gJsonQuote(candidate.machineId) << L",\"cycleIndex\":" << candidate.cycleIndex
           << L",\"armId\":" << gJsonQuote(candidate.armId) << L",\"productId\":" << gJsonQuote(candidate.productId)
           << L",\"moldId\":" << gJsonQuote(candidate.moldId) << L",\"jobId\":" << gJsonQuote(candidate.jobId)
           << L",\"jobIds\":";
    // The array writer puts its text into the stream itself and returns nothing, so the chain of
    // insertions has to stop after the key and resume after the call. The same pattern holds for
    // the other nested values.
    oPrintJsonSchedulerStringArray(stream, candidate.jobIds);
    stream << L",\"moldQtys\":";
    oPrintJsonSchedulerMoldQtys(stream, candidate.moldQtys);
    stream << L",\"products\":";
    oPrintJsonSchedulerProducts(stream, candidate.products);
    stream << L",\"moldQty\":" << candidate.moldQty << L",\"source\":";
    oResultJsonName(stream, gArmLoadCandidateSourceName(candidate.source));
    stream << L",\"layoutResultCode\":" << gJsonQuote(candidate.layoutResultCode)
           << L",\"layoutRequestedCount\":" << candidate.layoutRequestedCount
           << L",\"layoutPlacedCount\":" << candidate.layoutPlacedCount << L",\"clearanceMm\":";
    oPrintJsonNullableLengthMm(stream, candidate.clearanceMm);
    stream << L",\"targetClearanceMm\":";
    oPrintJsonNullableLengthMm(stream, candidate.targetClearanceMm);
    stream << L",\"minClearanceMm\":";
    oPrintJsonNullableLengthMm(stream, candidate.minClearanceMm);
    // No comma or key is written here, because the thermal and fit blocks each begin with their
    // own comma. The assessment is dereferenced without a test, so a candidate must carry one
    // before it is printed.
    oPrintJsonThermalAssessment(stream, *candidate.thermalAssessment);
    oPrintJsonFitWitness(stream, candidate.fitRepresentations, candidate.fitFidelity, candidate.fitFailureClass,
                         candidate.fitClaim);
    // The key is left out altogether when there is no explanation, so a reader must treat
    // "sharing" as optional and not expect null. The sharing record itself is read either way and
    // must be present.
    if (candidate.sharing->qExplained)
        stream << L",\"sharing\":" << gWideFromUtf8(gServeSharingExplanationJson(*candidate.sharing));
    stream << L",\"reasonCode\":" << gJsonQuote(candidate.reasonCode) << L",\"message\":"
           << gJsonQuote(candidate.message) << L",\"accepted\":" << gBoolWord(candidate.accepted) << L'}';
}

}  // namespace

void oPrintJsonScheduleResult(std::wostream& stream, const TzResult& result, const TzProblem& problem) {
    // This must come before the first number: a locale with digit grouping could write 1000 as
    // 1,000, which breaks the JSON. The other writers in this unit do not set a locale, so a
    // caller that uses one of them alone has to prepare the stream itself.
    oUseJsonLocale(stream);
    stream << L"{\n";
    oResultJsonMemberLine(stream, L"schema", true);
    stream << L"\"zarn.scheduler.schedule-result.v1\"";
    oResultJsonMemberLine(stream, L"ok", false);
    stream << gBoolWord(result.ok);
    oResultJsonMemberLine(stream, L"resultCode", false);
    oResultJsonName(stream, gResultCodeName(result.resultCode));
    oResultJsonMemberLine(stream, L"summary", false);
    oPrintJsonSchedulerSummary(stream, result.summary);
    oResultJsonMemberLine(stream, L"score", false);
    oPrintJsonSchedulerScore(stream, result.score);
    oResultJsonMemberLine(stream, L"diagnostics", false);
    oPrintJsonSchedulerDiagnostics(stream, result.diagnostics);
    oResultJsonMemberLine(stream, L"jobExceptions", false);
    oPrintJsonSchedulerJobExceptions(stream, result.jobExceptions);

    // Owners and products are read from the best candidate; a valid problem that the solve
    // could not plan at all still shows its demand, through an empty candidate refreshed
    // against it. An invalid problem has no demand to show.
    const bool qInvalid = result.resultCode == TzResultCode::InvalidProblem;
    // This points into the result, so nothing is copied. An invalid problem gives null here even
    // if the result holds candidates.
    const TzFactoryScheduleCand* viewCand =
        qInvalid || result.factoryScheduleCands.empty() ? nullptr : &result.factoryScheduleCands.front();
    // Declared outside the branch on purpose: viewCand may point to it, and it has to live until
    // the products have been written below.
    TzFactoryScheduleCand emptyCand;
    // Null has two causes up to here, an invalid problem or no candidate. Only the second is
    // filled in, so from here on null means exactly an invalid problem.
    if (viewCand == nullptr && !qInvalid) {
        oRefreshScheduleViews(emptyCand, problem);
        viewCand = &emptyCand;
    }
    oResultJsonMemberLine(stream, L"owners", false);
    // The member is written in both cases, with an empty array for an invalid problem, so readers
    // find the "owners" key in any document; "products" below follows the same rule.
    if (viewCand == nullptr) {
        stream << L"[]";
    } else {
        stream << gWideFromUtf8(gServeScheduleOwnersJson(problem, viewCand->products, result.jobExceptions));
    }
    oResultJsonMemberLine(stream, L"products", false);
    if (viewCand == nullptr) {
        stream << L"[]";
    } else {
        stream << gWideFromUtf8(gServeScheduleProductQuantitiesJson(viewCand->products));
    }
    oResultJsonMemberLine(stream, L"candidates", false);
    oPrintJsonSchedulerCandidates(stream, result.candidates);
    oResultJsonMemberLine(stream, L"beamTraces", false);
    oPrintJsonSchedulerBeamTraces(stream, result.beamTraces);
    oResultJsonMemberLine(stream, L"factoryScheduleCands", false);
    // This list is printed from the result itself, not from viewCand, so the empty candidate made
    // for the views does not appear here as if the solve had found a schedule.
    oPrintJsonSchedulerFactoryScheduleCands(stream, result.factoryScheduleCands);
    oResultJsonMemberLine(stream, L"debugMachineDayCands", false);
    oPrintJsonSchedulerMachineDayCands(stream, result.debugMachineDayCands);
    // The one top-level member that can be missing: it appears only when the problem's netting was
    // derived.
    if (problem.netting.qDerived) {
        oResultJsonMemberLine(stream, L"netting", false);
        stream << gWideFromUtf8(gServeScheduleNettingJson(problem.netting));
    }
    // The last member line has no line feed of its own, so one is written before the closing
    // brace.
    stream << L"\n}\n";
}

void oPrintJsonSchedulerSummary(std::wostream& stream, const TzResultSummary& summary) {
    std::wstring served = gWideFromUtf8(gServeScheduleSummaryJson(summary));
    // The served text is a complete object, so its closing brace is taken off and the developer
    // counts are added to the same object: {"a":1} becomes {"a":1 and then goes on with
    // ,"machineTopologyCount": and the rest. This relies on the brace being the very last
    // character and on the object having at least one member, as the added text starts with a
    // comma. The test for empty text is needed because pop_back on an empty string is undefined.
    if (!served.empty()) served.pop_back();
    stream << served << L",\"machineTopologyCount\":" << summary.machineTopologyCount
           << L",\"machineDayConfigCount\":" << summary.machineDayConfigCount
           << L",\"factoryScheduleCandCount\":" << summary.factoryScheduleCandCount
           << L",\"beamTraceCount\":" << summary.beamTraceCount
           << L",\"beamTraceOmittedCount\":" << summary.beamTraceOmittedCount
           << L",\"debugMachineDayCandCount\":" << summary.debugMachineDayCandCount
           << L",\"debugMachineDayCandOmittedCount\":" << summary.debugMachineDayCandOmittedCount << L'}';
}

// Serves both the document's "score" member and the score inside each beam trace, so a field added
// here shows up in both. The over-heating and idle oven minutes are written as numbers even when
// unknown; a reader has to look at qOverHeatingKnown and qIdleOvenKnown before using them. The
// thermal block of a candidate handles this differently and writes null.
void oPrintJsonSchedulerScore(std::wostream& stream, const TzScore& score) {
    stream << L"{\"scoreValue\":" << score.scoreValue
           << L",\"totalDemandCoveredGoodQty\":" << score.totalDemandCoveredGoodQty
           << L",\"requiredDemandCoveredGoodQty\":" << score.requiredDemandCoveredGoodQty
           << L",\"deferrableDemandCoveredGoodQty\":" << score.deferrableDemandCoveredGoodQty
           << L",\"lateRequiredDemandGoodQty\":" << score.lateRequiredDemandGoodQty
           << L",\"lateDeferrableDemandGoodQty\":" << score.lateDeferrableDemandGoodQty
           << L",\"unmetRequiredDemandGoodQty\":" << score.unmetRequiredDemandGoodQty
           << L",\"deferredDemandGoodQty\":" << score.deferredDemandGoodQty
           << L",\"cycleSlotCount\":" << score.cycleSlotCount
           << L",\"usedCycleSlotCount\":" << score.usedCycleSlotCount
           << L",\"armLoadCount\":" << score.armLoadCount
           << L",\"availableArmSlotCount\":" << score.availableArmSlotCount
           << L",\"usedArmSlotCount\":" << score.usedArmSlotCount
           << L",\"emptyArmSlotCount\":" << score.emptyArmSlotCount
           << L",\"openedArmDayCount\":" << score.openedArmDayCount
           << L",\"armRunSegmentCount\":" << score.armRunSegmentCount
           << L",\"stableArmDayCount\":" << score.stableArmDayCount
           << L",\"fragmentedArmRunCount\":" << score.fragmentedArmRunCount
           << L",\"carryOutArmDayCount\":" << score.carryOutArmDayCount
           << L",\"armSlotUtilizationPct\":" << score.armSlotUtilizationPct
           << L",\"moldChangeoverCount\":" << score.moldChangeoverCount
           << L",\"setupPersistenceCount\":" << score.setupPersistenceCount
           << L",\"abstractCandidateCount\":" << score.abstractCandidateCount
           << L",\"layoutBackedCandidateCount\":" << score.layoutBackedCandidateCount
           << L",\"rejectedCandidateCount\":" << score.rejectedCandidateCount
           << L",\"layoutFeasibilityConfidencePct\":" << score.layoutFeasibilityConfidencePct
           << L",\"overHeatingMinutes\":" << score.overHeatingMinutes
           << L",\"idleOvenMinutes\":" << score.idleOvenMinutes
           << L",\"qOverHeatingKnown\":" << gBoolWord(score.qOverHeatingKnown)
           << L",\"qIdleOvenKnown\":" << gBoolWord(score.qIdleOvenKnown) << L'}';
}

void oPrintJsonSchedulerDiagnostics(std::wostream& stream, const std::vector<TzDiagnostic>& diagnostics) {
    oPrintJsonScheduleList(stream, diagnostics, kScheduleJsonSeparator, [&](const TzDiagnostic& diagnostic) {
        stream << L"{\"code\":" << gJsonQuote(diagnostic.code) << L",\"message\":" << gJsonQuote(diagnostic.message);
        // The two optional members are decided independently, so a diagnostic can carry either
        // one, both or neither. Each brings its own leading comma, which works because "code" and
        // "message" come before them in any case.
        if (!diagnostic.ref.empty()) stream << L",\"ref\":" << gJsonQuote(diagnostic.ref);
        if (diagnostic.sharing->qExplained)
            stream << L",\"sharing\":" << gWideFromUtf8(gServeSharingExplanationJson(*diagnostic.sharing));
        stream << L'}';
    });
}

void oPrintJsonSchedulerJobExceptions(std::wostream& stream, const std::vector<TzJobException>& exceptions) {
    oPrintJsonScheduleList(stream, exceptions, kScheduleJsonSeparator, [&](const TzJobException& exception) {
        stream << L"{\"jobId\":" << gJsonQuote(exception.jobId) << L",\"productId\":" << gJsonQuote(exception.productId)
               << L",\"moldId\":" << gJsonQuote(exception.moldId) << L",\"dueDate\":" << gJsonQuote(exception.dueDate)
               << L",\"priority\":" << exception.priority << L",\"qCanDefer\":" << gBoolWord(exception.qCanDefer)
               << L",\"targetToMakeGoodQty\":" << exception.targetToMakeGoodQty
               << L",\"plannedGoodQty\":" << exception.plannedGoodQty
               << L",\"notPlacedGoodQty\":" << exception.notPlacedGoodQty
               << L",\"reasonCode\":" << gJsonQuote(exception.reasonCode) << L",\"message\":"
               << gJsonQuote(exception.message) << L",\"evidenceReasonCodes\":";
        // The reason codes are an array and go through the shared text writer, which escapes each
        // one; the count that follows continues the same object and closes it.
        oPrintJsonSchedulerStringArray(stream, exception.evidenceReasonCodes);
        stream << L",\"evidenceCandidateCount\":" << exception.evidenceCandidateCount << L'}';
    });
}

void oPrintJsonSchedulerCandidates(std::wostream& stream, const std::vector<TzArmLoadCandidate>& candidates) {
    // The lambda only binds the stream to the single-candidate writer, while the list writer takes
    // care of the separators. The separator is chosen per list, so changing it alters the text of
    // the document but not its JSON meaning.
    oPrintJsonScheduleList(stream, candidates, kScheduleJsonSeparator,
                           [&](const TzArmLoadCandidate& candidate) { oPrintJsonSchedulerCandidate(stream, candidate); });
}

void oPrintJsonSchedulerBeamTraces(std::wostream& stream, const std::vector<TzBeamTrace>& traces) {
    oPrintJsonScheduleList(stream, traces, kScheduleJsonSeparator, [&](const TzBeamTrace& trace) {
        stream << L"{\"date\":" << gJsonQuote(trace.date) << L",\"machineId\":" << gJsonQuote(trace.machineId)
               << L",\"cycleIndex\":" << trace.cycleIndex << L",\"armId\":" << gJsonQuote(trace.armId)
               << L",\"stage\":" << gJsonQuote(trace.stage) << L",\"reasonCode\":" << gJsonQuote(trace.reasonCode)
               << L",\"keptCount\":" << trace.keptCount << L",\"prunedCount\":" << trace.prunedCount
               << L",\"rank\":" << trace.rank << L",\"candId\":" << gJsonQuote(trace.candId) << L",\"score\":";
        // The score is a whole nested object here, not a number, although its key in the trace is
        // the singular "score".
        oPrintJsonSchedulerScore(stream, trace.score);
        stream << L'}';
    });
}

void oPrintJsonThermalAssessment(std::wostream& stream, const TzLoadThermalAssessment& assessment) {
    // Starts with a comma because it continues the caller's object; called right after an opening
    // brace, it would produce invalid JSON.
    stream << L",\"thermalState\":";
    oResultJsonName(stream, gResultJsonThermalStateName(assessment.thermalState));
    stream << L",\"selectedHeatMinutes\":";
    // Each phase is looked up separately, so one can be null while the others have minutes.
    oResultJsonOptionalMinutes(stream, gSelectedPhaseMinutes(assessment, TzCyclePhase::Heating));
    stream << L",\"selectedCoolMinutes\":";
    oResultJsonOptionalMinutes(stream, gSelectedPhaseMinutes(assessment, TzCyclePhase::Cooling));
    stream << L",\"selectedPreCoolMinutes\":";
    oResultJsonOptionalMinutes(stream, gSelectedPhaseMinutes(assessment, TzCyclePhase::PreCooling));
    stream << L",\"overHeatingMinutes\":";
    // Unknown and zero have to stay apart: a known 0 is written as 0, while an unknown value
    // becomes null whatever number the field holds.
    if (assessment.qOverHeatingKnown) {
        stream << assessment.overHeatingMinutes;
    } else {
        stream << L"null";
    }
    stream << L",\"thermalDiagnostics\":";
    // The diagnostics are gathered from the assessment by a call, not read from one of its fields,
    // and the list is needed only while it is being printed.
    oPrintJsonScheduleList(stream, gLoadThermalDiagnostics(assessment), kScheduleJsonTightSeparator,
                           [&](const TzTimingDiagnostic& diagnostic) {
                               stream << L"{\"code\":" << gJsonQuote(diagnostic.code) << L",\"message\":"
                                      << gJsonQuote(diagnostic.message) << L",\"ref\":"
                                      << gJsonQuote(diagnostic.reference) << L",\"severity\":";
                               oResultJsonName(stream, gTimingDiagnosticSeverityText(diagnostic.severity));
                               stream << L'}';
                           });
}

void oPrintJsonFitWitness(std::wostream& stream, const std::vector<TzMoldFitRepresentation>& representations,
                          TzFitFidelity fidelity, TzFitFailureClass failureClass, TzFitClaim claim) {
    // Like the thermal block, this opens with a comma and closes no brace; the caller goes on with
    // its own members after "fitClaim".
    stream << L",\"fitRepresentations\":";
    oPrintJsonScheduleList(stream, representations, kScheduleJsonTightSeparator,
                           [&](const TzMoldFitRepresentation& representation) {
                               stream << L"{\"moldId\":" << gJsonQuote(representation.moldId)
                                      << L",\"representation\":";
                               oResultJsonName(stream, gFitRepresentationName(representation.representation));
                               // An empty revision leaves the key out, so a missing
                               // "assetRevision" is how the document says that no revision is
                               // recorded.
                               if (!representation.assetRevision.empty())
                                   stream << L",\"assetRevision\":" << gJsonQuote(representation.assetRevision);
                               stream << L'}';
                           });
    stream << L",\"fitFidelity\":";
    oResultJsonName(stream, gFitFidelityName(fidelity));
    stream << L",\"fitFailureClass\":";
    oResultJsonName(stream, gFitFailureClassName(failureClass));
    stream << L",\"fitClaim\":";
    oResultJsonName(stream, gFitClaimName(claim));
}

void oPrintJsonNullableLengthMm(std::wostream& stream, std::int64_t micrometres) {
    // Only negative values stand for an absent length; 0 is a real clearance and is written as a
    // number. Three decimals lose nothing, since a micrometre is a thousandth of a millimetre:
    // 12345 is 12.345 mm.
    if (micrometres < 0) {
        stream << L"null";
        return;
    }
    stream << gLengthText(micrometres, TqLengthUnit::Millimetres, 3, true);
}

void oPrintJsonSchedulerMoldQty(std::wostream& stream, const TzMoldQty& moldQty) {
    stream << L"{\"moldId\":" << gJsonQuote(moldQty.moldId) << L",\"qty\":" << moldQty.qty << L",\"moldInstanceIds\":";
    // The instance ids are listed separately from "qty" and the two are not compared, so a
    // quantity with no ids, as the request reader produces, is still printed with its count.
    oPrintJsonScheduleList(stream, moldQty.moldInstanceIds, kScheduleJsonTightSeparator,
                           [&](const std::wstring& id) { stream << gJsonQuote(id); });
    stream << L'}';
}

void oPrintJsonSchedulerMoldQtys(std::wostream& stream, const std::vector<TzMoldQty>& moldQtys) {
    oPrintJsonScheduleList(stream, moldQtys, kScheduleJsonSeparator,
                           [&](const TzMoldQty& moldQty) { oPrintJsonSchedulerMoldQty(stream, moldQty); });
}

void oPrintJsonSchedulerProducts(std::wostream& stream, const std::vector<TzProductStarts>& products) {
    // Each entry is flat, with ids and a count, so it is written inline; the ids are still quoted
    // through gJsonQuote, as they are free text.
    oPrintJsonScheduleList(stream, products, kScheduleJsonTightSeparator, [&](const TzProductStarts& product) {
        stream << L"{\"productId\":" << gJsonQuote(product.productId) << L",\"moldId\":" << gJsonQuote(product.moldId)
               << L",\"startsQty\":" << product.startsQty << L'}';
    });
}

void oPrintJsonSchedulerStringArray(std::wostream& stream, const std::vector<std::wstring>& texts) {
    // Used for job ids as well as for evidence reason codes, so neither the order nor duplicates
    // are touched: the texts appear just as the vector holds them.
    oPrintJsonScheduleList(stream, texts, kScheduleJsonSeparator,
                           [&](const std::wstring& text) { stream << gJsonQuote(text); });
}

}  // namespace zarncli
