/*
 * Checks that scheduling results hold up when a problem's topology and opening metadata is removed
 * or replaced by a generated form. oExpectScheduleShadowParity screens the case, builds an
 * "absent" and a "present" problem and validates both, then takes one of two paths. Cases without
 * a stored plan are solved afresh and their arm bounds compared with the fallback; cases with one
 * reload it under both problems and compare evidence with the original's. Edits decided by the
 * copy ledger or the clock become notes instead of failures. The outcome text goes to
 * result.shadowParity and differences to result.errors.
 */
#include "selfcheck/schedule/expect/shadow_parity_expect.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "devtools/expect_checks.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/problem/cycle_recipes.h"
#include "scheduler/problem/validate_problem.h"
#include "scheduler/solve/schedule_solve.h"
#include "selfcheck/schedule/expect/authority_evidence.h"
#include "selfcheck/schedule/fixtures/shadow_metadata.h"

namespace zarncli {
namespace {

// How much of each evidence text a difference quotes from where they part.
constexpr std::size_t kShadowQuoteLength = 160;

// One window derived from the count is enough, whichever of the seven phases it belongs to.
bool qShadowDerivedWindow(const TzMoldCycleTimes& times) {
    for (const TzDurationWindow* window : {&times.chargeAndClose, &times.heating, &times.preCooling, &times.cooling,
                                           &times.demolding, &times.mounting, &times.unmounting}) {
        if (window->basis == TzTimingBasis::DerivedFromCount) return true;
    }
    return false;
}

// Whether a mold's resolved recipe on an available machine day of the problem derives a phase
// from the cycle count, which the topology decides.
bool qShadowDerivedProfile(const TzProblem& problem) {
    // A set, so that a mold name occurring more than once is resolved once per machine day.
    std::set<std::wstring> moldIds;
    for (const TqMold& mold : problem.factory.moldManager.gMolds()) moldIds.insert(mold.name);
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
        if (!config.qAvailable) continue;
        for (const std::wstring& moldId : moldIds) {
            // The recipe is resolved per mold, machine and date, so a single machine day can make
            // the whole problem count as derived.
            if (qShadowDerivedWindow(gResolvedMoldCycleRecipe(problem, moldId, config.machineId, config.date).cycleTimes)) {
                return true;
            }
        }
    }
    return false;
}

// Both parts are needed: at least one topology, and at least one machine day with carrier opening
// states. Availability of that day is not asked for.
bool qShadowOpeningData(const TzProblem& problem) {
    if (problem.machineTopologies.empty()) return false;
    return std::any_of(problem.machineDayConfigs.begin(), problem.machineDayConfigs.end(),
                       [](const TzMachineDayConfig& config) { return !config.carrierOpeningStates.empty(); });
}

// The arm bounds of one solved machine day against the fallback of a day without topology:
// the grid, or the declared turns when they are at least 1 and below it, and no window witness.
void oExpectAutomaticShadowDay(const TzMachineDay& day, const TzMachineDayConfig& config, TqCliErrorList& errors) {
    oExpectBool(L"automatic shadow: unsupported", day.boundReading.state == TzBoundReadingState::Unsupported, true,
                errors);
    const auto availableArms = std::count_if(config.arms.begin(), config.arms.end(),
                                             [](const TzMachineArm& arm) { return arm.qAvailable; });
    // Unavailable arms must have no bound. The count reveals surplus bounds, which the loop below
    // would not notice because it looks up only the arms it expects.
    oExpectInt(L"automatic shadow: bound count", static_cast<std::int64_t>(day.armCycleBounds.size()), availableArms,
               errors);
    const std::int32_t grid = config.cycleSlotCount;
    const std::int32_t cap = config.declaredTurnsPerArm;
    // With a grid of 8, 5 declared turns give limit 5 and kind Cap. Declared turns of 0, 8 or 10
    // all give limit 8 and kind Grid, so a tie between the two counts as Grid.
    const std::int32_t limit = cap >= 1 ? std::min(grid, cap) : grid;
    const TzCyclesBound kind = grid <= limit ? TzCyclesBound::Grid : TzCyclesBound::Cap;
    for (const TzMachineArm& arm : config.arms) {
        if (!arm.qAvailable) continue;
        const auto bound = std::find_if(day.armCycleBounds.begin(), day.armCycleBounds.end(),
                                        [&](const TzArmCycleBound& b) { return b.armId == arm.armId; });
        if (bound == day.armCycleBounds.end()) {
            errors.push_back(L"automatic shadow: missing arm " + arm.armId);
            continue;
        }
        // The service allocation of a copy may leave a cycle unresolved whatever the topology.
        if (bound->cyclesBound == TzCyclesBound::Unresolved && bound->witnessShotId.ends_with(L"|service|allocation")) {
            continue;
        }
        oExpectInt(L"automatic shadow: min(grid, cap)", bound->cycleLimit, limit, errors);
        oExpectBool(L"automatic shadow: grid or cap", bound->cyclesBound == kind, true, errors);
        // A limit from the grid or the declared turns comes from no refused cycle, so both the
        // refused index and the witness must be blank.
        oExpectBool(L"automatic shadow: no window witness",
                    bound->refusedCycleIndex == 0 && bound->witnessShotId.empty(), true, errors);
    }
}

// Solves both forms but inspects just the answer without metadata, applying the day check to each
// machine day of every whole-schedule candidate.
void oExpectAutomaticShadow(const TzProblem& absent, const TzProblem& present, TqCliScheduleTestResult& result) {
    const TzResult absentAnswer = gSolveSchedule(absent, nullptr);
    // The present form is solved for its own sake: it must not throw or fail to finish.
    gSolveSchedule(present, nullptr);
    for (const TzFactoryScheduleCand& candidate : absentAnswer.factoryScheduleCands) {
        for (const TzMachineDay& day : candidate.machineDays) {
            // The configuration comes from the same problem that was solved, so the limits are
            // worked out from the figures the solver was given.
            const TzMachineDayConfig* config = gMachineDayConfig(absent, day.date, day.machineId);
            if (config == nullptr) {
                result.errors.push_back(L"automatic shadow: missing configuration " + day.date + L"|" + day.machineId);
                continue;
            }
            oExpectAutomaticShadowDay(day, *config, result.errors);
        }
    }
    // This text says which comparison ran, not that it passed; failures stand in the error list.
    result.shadowParity = L"automatic: fallback and demand invariants";
}

TzJobAssignment gShadowRoomJob(const TqCliScheduleCase& scheduleCase) {
    TzJobAssignment job;
    job.productId = scheduleCase.roomProductId;
    job.moldId = scheduleCase.roomMoldId;
    job.cycleCount = scheduleCase.roomCycleCount;
    return job;
}

// Only a refusal counts. An accepted edit is never taken as decided by the clock, whatever its
// reason code.
bool qShadowRefusedByClock(const TqCliShadowEditEvidence& edit) {
    return !edit.accepted && edit.reasonCode == L"exposure_exceeded";
}

// Gathers evidence for the original answer, then reopens the same stored plan under each
// transformed problem. The reopening outcome is compared with baseLoad directly, and the remaining
// evidence with the original's.
void oExpectStoredShadow(const TqCliScheduleCase& scheduleCase, const TzResult& answer, const TzResult& baseLoad,
                         const TzProblem& absent, const TzProblem& present, TqCliScheduleTestResult& result) {
    const TzJobAssignment job = gShadowRoomJob(scheduleCase);
    const std::wstring& jobId = scheduleCase.roomJobId;
    // Taken before the crew release exit below, because gathering evidence receives the result as
    // well: the original side is exercised even when no pairing follows.
    const TqCliShadowEvidence original = gScheduleAuthorityEvidence(scheduleCase.problem, answer, job, jobId, result);
    if (!scheduleCase.plan.crewReleases.empty()) {
        result.shadowParity = L"original only: saved crew releases depend on the openings and the topology";
        return;
    }
    std::wstring notes;
    for (const auto& [label, problem] : {std::pair<std::wstring, const TzProblem*>{L"absent", &absent},
                                         std::pair<std::wstring, const TzProblem*>{L"present", &present}}) {
        // The log lines are the case's as stated, not the transformed problem's.
        TzResult side = gLoadScheduleFromStoredPlan(*problem, scheduleCase.plan, false,
                                                    scheduleCase.problem.productionLog);
        TqCliErrorList& errors = result.errors;
        // The topology count is meant to differ between the sides, so it is held to each side's
        // own problem and not to the original.
        oExpectInt(L"shadow parity topology count", side.summary.machineTopologyCount,
                   static_cast<std::int64_t>(problem->machineTopologies.size()), errors);
        // This refers into side, which is moved from further down, so the rejection has to be
        // compared before the evidence is gathered.
        const TzStoredPlanRejection& mine = side.storedPlanRejection;
        const TzStoredPlanRejection& base = baseLoad.storedPlanRejection;
        // A rejected plan is no failure in itself: both sides must be rejected exactly when the
        // base load was, with the same reason and at the same place.
        oExpectBool(L"shadow parity stored rejection", side.qStoredPlanRejected, baseLoad.qStoredPlanRejected, errors);
        oExpectText(L"shadow parity stored reason", mine.reasonCode, base.reasonCode, errors);
        oExpectText(L"shadow parity stored date", mine.date, base.date, errors);
        oExpectText(L"shadow parity stored machine", mine.machineId, base.machineId, errors);
        oExpectText(L"shadow parity stored arm", mine.armId, base.armId, errors);
        oExpectInt(L"shadow parity stored cycle", mine.cycleIndex, base.cycleIndex, errors);
        // The answer is handed over here; side must not be read after this line.
        const TqCliShadowEvidence evidence = gScheduleAuthorityEvidence(*problem, std::move(side), job, jobId, result);
        oExpectShadowSideEvidence(label, jobId, original, evidence, notes, result);
    }
    // Notes from both sides are appended, so a passing case still shows which edits were not
    // compared by text.
    result.shadowParity = L"paired: original, metadata absent, deterministic carrier-count metadata present" + notes;
}

}  // namespace

void oExpectShadowSideEvidence(const std::wstring& label, const std::wstring& jobId,
                               const TqCliShadowEvidence& original, const TqCliShadowEvidence& side,
                               std::wstring& notes, TqCliScheduleTestResult& result) {
    if (side.text != original.text) {
        // The form with both end iterators stops at the shorter text, so the position never
        // exceeds either length and both quotes below stay in range. For "abc" against "abcd" it
        // is 3, quoting nothing from the first and "d" from the second.
        const auto parted = std::mismatch(original.text.begin(), original.text.end(), side.text.begin(),
                                          side.text.end());
        const std::size_t at = static_cast<std::size_t>(parted.first - original.text.begin());
        result.errors.push_back(L"shadow parity " + label + L" differs at " + std::to_wstring(at) + L": original " +
                                original.text.substr(at, kShadowQuoteLength) + L"; comparison " +
                                side.text.substr(at, kShadowQuoteLength));
    }
    // When the copy ledger or the clock decided the room job's unscheduling on one side, the
    // room its assignments search differs for a reason that is not the metadata's.
    bool qPassOverAssignments = false;
    const std::wstring unscheduleKey = L"jobUnschedule|" + jobId;
    const auto originalUnschedule = original.edits.find(unscheduleKey);
    const auto sideUnschedule = side.edits.find(unscheduleKey);
    // Without the unscheduling entry on both sides nothing is passed over, and the job assignments
    // are compared like other edits.
    if (originalUnschedule != original.edits.end() && sideUnschedule != side.edits.end()) {
        const TqCliShadowEditEvidence& a = originalUnschedule->second;
        const TqCliShadowEditEvidence& b = sideUnschedule->second;
        // The clock matters here only when acceptance differs, since a refusal on both sides
        // leaves both with the job still in place. A copy ledger decision on either side is enough
        // by itself.
        qPassOverAssignments = (a.accepted != b.accepted && (qShadowRefusedByClock(a) || qShadowRefusedByClock(b))) ||
                               qShadowEditDecidedByCopyLedger(a) || qShadowEditDecidedByCopyLedger(b);
    }
    // The union of both key sets is walked, so an edit recorded on one side alone is found
    // whichever side lacks it.
    std::set<std::wstring> keys;
    for (const auto& entry : original.edits) keys.insert(entry.first);
    for (const auto& entry : side.edits) keys.insert(entry.first);
    for (const std::wstring& key : keys) {
        // This comes before the lookup, so passed-over assignments that exist on one side only are
        // not reported as missing.
        if (qPassOverAssignments && key.starts_with(L"jobAssignment|")) continue;
        const auto a = original.edits.find(key);
        const auto b = side.edits.find(key);
        if (a == original.edits.end() || b == side.edits.end()) {
            result.errors.push_back(L"shadow missing edit: " + key);
            continue;
        }
        const TqCliShadowEditEvidence& mine = a->second;
        const TqCliShadowEditEvidence& theirs = b->second;
        // Two accepted moves that took different physical copies would give differing candidate
        // texts, so they are noted as a ledger matter.
        const bool qOtherCopies = key.starts_with(L"move|") && mine.accepted && theirs.accepted &&
                                  mine.moldInstanceIds != theirs.moldInstanceIds;
        const std::wstring noteHead = L"; " + label + L" " + key;
        // The order of these cases matters: the ledger is asked first, then a clock refusal on one
        // side, then on both, and what is left must agree in text. If the original accepts and the
        // side refuses with "exposure_exceeded", a note is written; if the side refuses with a
        // code from neither group, the texts are compared and fail.
        if (qShadowEditDecidedByCopyLedger(mine) || qShadowEditDecidedByCopyLedger(theirs) || qOtherCopies) {
            notes += noteHead + L": decided by the copy ledger";
        } else if (mine.accepted != theirs.accepted && (qShadowRefusedByClock(mine) || qShadowRefusedByClock(theirs))) {
            notes += noteHead + L": admission differs by the clock";
        } else if (qShadowRefusedByClock(mine) && qShadowRefusedByClock(theirs)) {
            notes += noteHead + L": refused by the clock on both sides";
        } else {
            oExpectText(L"shadow edit " + label + L" " + key, theirs.text, mine.text, result.errors);
        }
    }
}

// Acceptances and refusals are recognised differently. An accepted edit shows a removed copy
// somewhere in its recorded text, among the kept reasons, whereas a refused one is judged by its
// reason code alone. Renaming any of these codes would turn noted differences into failures.
bool qShadowEditDecidedByCopyLedger(const TqCliShadowEditEvidence& edit) {
    if (edit.accepted) return edit.text.find(L"EDIT_COPY_REMOVED") != std::wstring::npos;
    return edit.reasonCode == L"mold_copy_held" || edit.reasonCode == L"copy_arrives_late" ||
           edit.reasonCode == L"mold_copy_in_transfer";
}

// The gates run from the cheapest to the solves and reloads: exclusion of the case, derived
// profiles, presence of metadata, validation. Exclusions are reported in shadowParity, while a
// comparison that could not be built properly is an error.
void oExpectScheduleShadowParity(const TqCliScheduleCase& scheduleCase, const TzResult& answer,
                                 const TzResult& baseLoad, TqCliScheduleTestResult& result) {
    // The exclusion reason doubles as the outcome text; an empty one means that the case takes
    // part.
    result.shadowParity = gScheduleShadowExclusion(scheduleCase.problem);
    if (!result.shadowParity.empty()) return;
    const TzProblem absent = gScheduleWithoutShadowMetadata(scheduleCase.problem);
    const TzProblem present = gScheduleWithShadowMetadata(scheduleCase.problem);
    // Only stored plans are screened for derived profiles. All three problems are asked, because
    // the metadata itself can change which recipe a mold resolves to.
    if (scheduleCase.qStoredBasePlan) {
        for (const TzProblem* problem : {&scheduleCase.problem, &absent, &present}) {
            if (qShadowDerivedProfile(*problem)) {
                result.shadowParity = L"excluded: derived profiles depend on the topology";
                return;
            }
        }
    }
    // Without this guard, two problems both lacking metadata would agree and the case would pass
    // while comparing nothing.
    if (!qShadowOpeningData(present)) {
        result.errors.push_back(L"shadow parity: comparison must contain actual topology and opening data");
        return;
    }
    std::vector<TzDiagnostic> absentDiagnostics;
    std::vector<TzDiagnostic> presentDiagnostics;
    const bool qAbsentValid = qValidateProblem(absent, absentDiagnostics);
    const bool qPresentValid = qValidateProblem(present, presentDiagnostics);
    const std::wstring presentExclusion = gScheduleShadowExclusion(qPresentValid, presentDiagnostics);
    // Adding the metadata must neither change whether the problem is valid nor bring in a reason
    // for exclusion, or differences found later could stem from the construction itself.
    if (qAbsentValid != qPresentValid || !presentExclusion.empty()) {
        result.errors.push_back(L"shadow parity construction failed validation: " + presentExclusion);
        return;
    }
    // Without a stored plan the fresh solves are judged by themselves; the answer and base load
    // passed in are used only on the stored path below.
    if (!scheduleCase.qStoredBasePlan) {
        oExpectAutomaticShadow(absent, present, result);
        return;
    }
    oExpectStoredShadow(scheduleCase, answer, baseLoad, absent, present, result);
}

}  // namespace zarncli
