/*
 * Compares thermal score terms and exposure findings of an answer's first candidate along several
 * independent paths. The candidate's score is the common reference: the case's stated terms, the
 * answer's score and the sums over machine days are all held against it. Exposure is then
 * recomputed for each supported timeline and matched with the projector's diagnostics through a
 * shared text key. Two further checks run only for cases that ask for them, by file name or by a
 * stated witness mold. Failures collect in one error list, so one mismatch does not stop the later
 * checks.
 */
#include "selfcheck/schedule/expect/exposure_score_expect.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json_scanners.h"
#include "scheduler/problem/validate_topologies.h"
#include "scheduler/solve/arm_cycle_bounds.h"
#include "scheduler/timing/exposure_findings.h"
#include "selfcheck/schedule/expect/process_number_expect.h"

namespace zarncli {
namespace {

// Case files whose schedules must keep no certified exposure excess.
constexpr std::array<std::wstring_view, 9> kNoCertifiedExposureFixtures{
    L"sample_factory_stored.json",       L"m2c_warm_conflict.json",    L"k1b2b_bound_cap.json",
    L"k1b2b_bound_cascade.json",         L"k1b2b_bound_reprojects.json", L"k1b2b_bound_rescue.json",
    L"k1b2b_grid_ceiling.json",          L"k1b3_preview_displaced.json", L"k1b3_preview_displaced_remove.json"};

// The name may stand anywhere in the case name, so a path before it does no harm. The ".json"
// ending keeps similar names apart: "k1b3_preview_displaced.json" is not found within
// "k1b3_preview_displaced_remove.json".
bool qNoCertifiedExposureFixture(const std::wstring& caseName) {
    for (const std::wstring_view name : kNoCertifiedExposureFixtures) {
        if (caseName.find(name) != std::wstring::npos) return true;
    }
    return false;
}

// The key must match a projector diagnostic's reference character for character, so the order of
// its parts and the "|" between them cannot change here alone.
std::wstring gExposureKey(const TzMachineTimeline& timeline, const std::wstring& shotId, TzCyclePhase phase) {
    return timeline.date + L"|" + timeline.machineId + L"|" + shotId + L"|" + gCyclePhaseName(phase);
}

void oExpectScoreTerms(std::string_view expect, const TzScore& score, TqCliErrorList& errors) {
    const std::string block = gJsonScopeText(expect, "scoreTerms", '{', '}', false);
    // A case that states no score terms leaves them unchecked here; the agreement checks still
    // run.
    if (block.empty()) return;
    oExpectProcessNumber(block, "overHeatingMinutes", true, score.overHeatingMinutes, errors);
    oExpectProcessNumber(block, "idleOvenMinutes", true, score.idleOvenMinutes, errors);
    bool qStated = false;
    // A flag is compared only when the block states it, so a case may give the minutes alone.
    // qStated is reused, as it is read only after a successful qJsonBool.
    if (qJsonBool(block, "qOverHeatingKnown", qStated))
        oExpectBool(L"score.qOverHeatingKnown", score.qOverHeatingKnown, qStated, errors);
    if (qJsonBool(block, "qIdleOvenKnown", qStated))
        oExpectBool(L"score.qIdleOvenKnown", score.qIdleOvenKnown, qStated, errors);
}

// The thermal terms of a score, or their sums and anded flags over machine days.
struct TqThermalScoreTerms {
    std::int64_t overHeating = 0;
    std::int64_t idleOven = 0;
    // The flags start true because they are anded: one day with an unknown term makes the whole
    // sum unknown, and a candidate without machine days gives zero minutes, both known.
    bool qOverHeatingKnown = true;
    bool qIdleOvenKnown = true;
};

// The given terms stand as the actual values and the candidate's as the expected ones. Minutes and
// flags are compared separately, so equal minutes with different knowledge still fail.
void oExpectScoreAgreement(const TqThermalScoreTerms& terms, const TzScore& candidate, TqCliErrorList& errors) {
    oExpectInt(L"score over-heating agreement", terms.overHeating, candidate.overHeatingMinutes, errors);
    oExpectInt(L"score idle-oven agreement", terms.idleOven, candidate.idleOvenMinutes, errors);
    oExpectBool(L"score over-heating knowledge agreement", terms.qOverHeatingKnown, candidate.qOverHeatingKnown, errors);
    oExpectBool(L"score idle-oven knowledge agreement", terms.qIdleOvenKnown, candidate.qIdleOvenKnown, errors);
}

// The sums over the candidate's machine days; on the way every open day with a projected clock
// is compared with that clock.
TqThermalScoreTerms gMachineDayThermalTerms(const TzFactoryScheduleCand& candidate, TqCliErrorList& errors) {
    TqThermalScoreTerms terms;
    for (const TzMachineDay& day : candidate.machineDays) {
        // Two days with 30 and 45 over-heating minutes must give a candidate score of 75. Minutes
        // of a day whose term is unknown are added all the same; only the flag tells them apart.
        terms.overHeating += day.score.overHeatingMinutes;
        terms.idleOven += day.score.idleOvenMinutes;
        terms.qOverHeatingKnown = terms.qOverHeatingKnown && day.score.qOverHeatingKnown;
        terms.qIdleOvenKnown = terms.qIdleOvenKnown && day.score.qIdleOvenKnown;
        for (const TzMachineDayClock& clock : candidate.clocks) {
            if (clock.date != day.date || clock.machineId != day.machineId) continue;
            // Closed days and clocks in another timing state are left out of this comparison,
            // though their minutes already count in the sums above.
            if (day.qOpen && clock.timingState == TzClockTimingState::Projected)
                oExpectInt(L"opened projected day idle agrees with clock", day.score.idleOvenMinutes,
                           clock.idleOvenMinutes, errors);
        }
    }
    return terms;
}

// Every exposure finding of the projector must be an excess of the timeline's shots, and the
// reverse, compared as whole keys in ascending order.
void oExpectTimelineExposures(const TzProblem& problem, const TzMachineTimeline& timeline, bool qFixture,
                              TqCliErrorList& errors) {
    // The maxima that exposures are measured against depend on the day's configuration, so without
    // one the timeline cannot be judged and the failure is reported instead of dereferencing null.
    const TzMachineDayConfig* config = gMachineDayConfig(problem, timeline.date, timeline.machineId);
    if (config == nullptr) {
        errors.push_back(L"scheduled exposure: missing configuration " + timeline.date + L"|" + timeline.machineId);
        return;
    }
    const std::vector<TzExposureExcess> excesses = gExposureExcesses(problem, timeline, *config);
    if (qFixture) {
        bool qNoneCertified = true;
        // Only an approved excess breaks the fixture's promise; unapproved ones may occur and
        // still take part in the key comparison below.
        for (const TzExposureExcess& excess : excesses) qNoneCertified = qNoneCertified && !excess.qApproved;
        oExpectBool(L"fixture has no certified scheduled exposures", qNoneCertified, true, errors);
    }
    // A set drops repeats, so two excesses of one shot in the same phase count as one key and need
    // only one finding.
    std::set<std::wstring> members;
    for (const TzExposureExcess& excess : excesses) members.insert(gExposureKey(timeline, excess.shotId, excess.phase));
    std::set<std::wstring> findings;
    for (const TzProjectedArmShot& shot : timeline.projectedShots) {
        // A shot without a source cycle adds no key to the findings, whatever its exposures are.
        if (!shot.hasSourceCycle) continue;
        for (const TzPhaseExposure& exposure : shot.exposures) {
            const std::wstring key = gExposureKey(timeline, shot.shotId, exposure.phase);
            for (const TzTimingDiagnostic& diagnostic : timeline.diagnostics) {
                // The reference is compared as a whole text, so the key is built from each
                // exposure and looked up among the diagnostics; the first match is enough.
                if (diagnostic.code == L"TIMELINE_EXPOSURE_ABOVE_MAXIMUM" && diagnostic.reference == key) {
                    findings.insert(key);
                    break;
                }
            }
        }
    }
    // Each direction catches what the other cannot. With findings {k1} and members {k1, k2} this
    // loop passes, and the next one fails for k2.
    for (const std::wstring& key : findings)
        oExpectBool(L"scheduled exposure finding has member entry: " + key, members.contains(key), true, errors);
    for (const std::wstring& key : members)
        oExpectBool(L"member exposure has projector finding: " + key, findings.contains(key), true, errors);
}

// One expectation is made per clock diagnostic, so each matching note gives its own failure. A
// note matches only when its code and both message fragments are present; the spaces around "arm
// B" keep it from matching inside a longer word.
void oExpectNoUnknownOpeningNote(const TzFactoryScheduleCand& candidate, TqCliErrorList& errors) {
    for (const TzMachineDayClock& clock : candidate.clocks) {
        for (const TzDiagnostic& diagnostic : clock.diagnostics) {
            const bool qNote = diagnostic.code == L"PROCESS_CLOCK_EXPOSURE_UNCERTIFIED" &&
                               diagnostic.message.find(L" arm B ") != std::wstring::npos &&
                               diagnostic.message.find(L"mounted at the opening") != std::wstring::npos;
            oExpectBool(L"unknown B opening has no exposure note", qNote, false, errors);
        }
    }
}

void oExpectExposureWitness(const TzFactoryScheduleCand& candidate, const std::wstring& witnessMold,
                            TqCliErrorList& errors) {
    // Counts the bounds seen, because the mold comparison alone would pass when no arm is bounded
    // by exposure. Bounds with any other cause are skipped, since the witness mold concerns
    // exposure only.
    std::int64_t bounds = 0;
    for (const TzMachineDay& day : candidate.machineDays) {
        for (const TzArmCycleBound& bound : day.armCycleBounds) {
            if (bound.cyclesBound != TzCyclesBound::Exposure) continue;
            oExpectText(L"isolated exposure witness", bound.exposure.moldId, witnessMold, errors);
            ++bounds;
        }
    }
    oExpectBool(L"exposure witness exists", bounds > 0, true, errors);
}

}  // namespace

void oExpectScheduleExposureAndScore(const TqCliScheduleCase& scheduleCase, const TzResult& answer,
                                     TqCliScheduleTestResult& result) {
    // front() below needs at least one candidate; an answer without any is left to other checks.
    if (answer.factoryScheduleCands.empty()) return;
    const TzFactoryScheduleCand& candidate = answer.factoryScheduleCands.front();
    const std::string& expect = scheduleCase.expectJson;
    TqCliErrorList& errors = result.errors;
    oExpectScoreTerms(expect, candidate.score, errors);
    const TqThermalScoreTerms dayTerms = gMachineDayThermalTerms(candidate, errors);
    const TzScore& score = answer.score;
    // The answer's own score and the day sums go through the same comparison and labels, so a
    // disagreement in both gives two failures with equal labels but different actual values.
    oExpectScoreAgreement({score.overHeatingMinutes, score.idleOvenMinutes, score.qOverHeatingKnown, score.qIdleOvenKnown},
                          candidate.score, errors);
    oExpectScoreAgreement(dayTerms, candidate.score, errors);
    const bool qFixture = qNoCertifiedExposureFixture(scheduleCase.name);
    for (const TzMachineTimeline& timeline : candidate.timelines) {
        // Timelines marked NotSupported are passed over, so they need no configuration either.
        if (timeline.status != TzTimelineStatus::NotSupported)
            oExpectTimelineExposures(scheduleCase.problem, timeline, qFixture, errors);
    }
    const std::wstring witnessMold = gOptionalJsonString(expect, "exposureWitnessMold", L"");
    if (scheduleCase.name.find(L"k1b4_opening_unknown.json") != std::wstring::npos)
        oExpectNoUnknownOpeningNote(candidate, errors);
    // An absent or empty witness mold switches the check off, so cases without one may have no arm
    // bounded by exposure.
    if (!witnessMold.empty()) oExpectExposureWitness(candidate, witnessMold, errors);
}

}  // namespace zarncli
