/*
 * Judges whether the molds of one load can share each thermal phase, and for how many minutes. The
 * load's molds are first resolved to one recipe each in id order; then each phase gathers the
 * recipes' windows, intersects them and selects a duration. The phase states and the molds'
 * process standings are folded into one state by a worst-first rule, and findings are collected
 * beside them. The remaining functions read a finished assessment to give its findings, a text
 * line or the minutes of one phase. Negative minutes mean unknown throughout.
 */
#include "scheduler/timing/load_thermal.h"

#include <algorithm>

#include "scheduler/problem/cycle_recipes.h"
#include "scheduler/problem/validate_topologies.h"

namespace {

// Compares the whole window with a default-built one, so a window that differs in any compared
// field counts as present even when its bounds are unknown.
bool qWindowAbsent(const TzDurationWindow& window) { return window == TzDurationWindow{}; }

std::wstring gPhaseReference(const std::wstring& machineId, TzCyclePhase phase) {
    return machineId + L"|" + gCyclePhaseName(phase);
}

// The resolved recipes in mold-id order; a mold listed again keeps its first resolution.
std::vector<TzMoldCycleRecipe> gRecipesByMoldId(const TzProblem& problem, const std::wstring& machineId,
                                                const std::vector<TzMoldQty>& molds, const std::wstring& date,
                                                const TzMachineDayConfigIndex* configs) {
    std::vector<TzMoldCycleRecipe> recipes;
    recipes.reserve(molds.size());
    for (const TzMoldQty& mold : molds) {
        // The list stays sorted after each insertion, so this one search gives both the duplicate
        // test and the insertion place. Molds B, A, B end as A, B, and the second B is skipped
        // before it is resolved again.
        const auto place = std::lower_bound(
            recipes.begin(), recipes.end(), mold.moldId,
            [](const TzMoldCycleRecipe& recipe, const std::wstring& moldId) { return recipe.moldId < moldId; });
        if (place != recipes.end() && place->moldId == mold.moldId) continue;
        TzMoldCycleRecipe recipe = gResolvedMoldCycleRecipe(problem, mold.moldId, machineId, date, configs);
        // The search goes by this id, so it is set from the load whatever the resolution returned;
        // a differing id would break the order and let duplicates in.
        recipe.moldId = mold.moldId;
        recipes.insert(place, std::move(recipe));
    }
    return recipes;
}

// Appends "<mold id> has no <missing>" when the window lacks a bound.
void oAppendMissingBounds(std::wstring& list, const TzPhaseSource& source) {
    const TzDurationWindow& window = source.window;
    // The case with both bounds unknown has to be tested first, or it would be reported as lacking
    // the minimum alone.
    const wchar_t* missing = window.minimumMinutes < 0 && window.maximumMinutes < 0 ? L"minimum or maximum"
                             : window.minimumMinutes < 0                            ? L"minimum"
                             : window.maximumMinutes < 0                            ? L"maximum"
                                                                                    : nullptr;
    if (missing == nullptr) return;
    oAppendListItem(list, source.moldId);
    list += L" has no ";
    list += missing;
}

}  // namespace

std::wstring_view gThermalStateText(TzThermalState state) {
    switch (state) {
        case TzThermalState::Pass: return L"pass";
        case TzThermalState::Fail: return L"fail";
        case TzThermalState::Unverified: return L"unverified";
        default: return L"notApplicable";
    }
}

// Whatever is neither fail nor unverified counts as pass, so even two NotApplicable states combine
// to Pass.
TzThermalState gCombinedThermalState(TzThermalState a, TzThermalState b) {
    if (a == TzThermalState::Fail || b == TzThermalState::Fail) return TzThermalState::Fail;
    if (a == TzThermalState::Unverified || b == TzThermalState::Unverified) return TzThermalState::Unverified;
    return TzThermalState::Pass;
}

// The ranks are spelled out so that comparisons do not depend on the enum's own values. Unknown
// ranks worse than conditional but better than forbidden.
std::int32_t gProcessStandingSeverityRank(TzProcessStanding standing) {
    switch (standing) {
        case TzProcessStanding::Approved: return 0;
        case TzProcessStanding::ObservedOnly: return 1;
        case TzProcessStanding::Conditional: return 2;
        case TzProcessStanding::Forbidden: return 4;
        default: return 3;
    }
}

void oAppendListItem(std::wstring& text, std::wstring_view item) {
    if (!text.empty()) text += L", ";
    text += item;
}

void oAddStandingDiagnostic(TzLoadThermalAssessment& assessment, const wchar_t* code, TzThermalState contribution,
                            std::wstring message, const std::wstring& machineId) {
    assessment.standingState = gCombinedThermalState(assessment.standingState, contribution);
    assessment.standingDiagnostics.push_back(
        {code, std::move(message), machineId,
         contribution == TzThermalState::Fail ? TzTimingDiagnosticSeverity::Error : TzTimingDiagnosticSeverity::Note});
}

// Leaves the phase's state alone, unlike the standing counterpart; the caller sets the state where
// the finding calls for it.
void oAddPhaseWindowNote(TzThermalPhaseAssessment& assessment, const wchar_t* code, std::wstring message,
                         const std::wstring& reference) {
    assessment.diagnostics.push_back({code, std::move(message), reference, TzTimingDiagnosticSeverity::Note});
}

TzThermalPhaseAssessment gAssessPhaseWindow(TzCyclePhase phase, std::vector<TzPhaseSource> sources,
                                            const std::wstring& machineId) {
    TzThermalPhaseAssessment result;
    result.phase = phase;
    result.sources = std::move(sources);
    // The parameter has been moved from, so the windows are read from the result. The mold
    // pointers below point into this list, which must not change while they are in use.
    const std::vector<TzPhaseSource>& assessed = result.sources;
    const std::wstring_view prose = gCyclePhaseProse(phase);

    const std::wstring* minimumMold = nullptr;
    const std::wstring* maximumMold = nullptr;
    std::int32_t largestTarget = -1;
    std::wstring missingTargets;
    std::wstring unverified;
    for (const TzPhaseSource& source : assessed) {
        const TzDurationWindow& window = source.window;
        // The common minimum starts at -1, so an unknown minimum never replaces it. The strict
        // comparison names the first mold in source order when several share the largest minimum.
        if (window.minimumMinutes > result.commonMinimum) {
            result.commonMinimum = window.minimumMinutes;
            minimumMold = &source.moldId;
        }
        // Unknown maxima must be skipped here, since a negative value would otherwise win as the
        // smallest.
        if (window.maximumMinutes >= 0 && (result.commonMaximum < 0 || result.commonMaximum > window.maximumMinutes)) {
            result.commonMaximum = window.maximumMinutes;
            maximumMold = &source.moldId;
        }
        largestTarget = std::max(largestTarget, window.targetMinutes);
        if (window.targetMinutes < 0) oAppendListItem(missingTargets, source.moldId);
        oAppendMissingBounds(unverified, source);
    }

    // Most loads raise no finding, so the reference is only written for one.
    std::wstring reference;
    const auto gReference = [&]() -> const std::wstring& {
        if (reference.empty()) reference = gPhaseReference(machineId, phase);
        return reference;
    };
    // Known bounds that contradict each other settle the failure, as an unknown bound could only
    // narrow the window further; missing bounds are then not reported. With A at 20 to 25 and B at
    // 30 to 40, the common minimum 30 exceeds the common maximum 25, and the message names A for
    // the maximum and B for the minimum. Both mold pointers are set here because both common
    // bounds are known.
    if (result.commonMinimum >= 0 && result.commonMaximum >= 0 && result.commonMinimum > result.commonMaximum) {
        result.state = TzThermalState::Fail;
        result.diagnostics.push_back({L"PROCESS_WINDOW_DISJOINT",
                                      std::wstring(prose) + L": " + *maximumMold + L" allows at most " +
                                          std::to_wstring(result.commonMaximum) + L" min, " + *minimumMold +
                                          L" needs at least " + std::to_wstring(result.commonMinimum) + L" min",
                                      gReference(), TzTimingDiagnosticSeverity::Error});
    } else if (!unverified.empty()) {
        result.state = TzThermalState::Unverified;
        oAddPhaseWindowNote(result, L"PROCESS_WINDOW_UNVERIFIED",
                            std::wstring(prose) + L" windows unverified: " + unverified, gReference());
    }
    // One missing target is enough to leave the phase without a selection, because the largest
    // target cannot be known. A failure is kept rather than softened to unverified, and this note
    // can stand beside either finding above.
    if (!missingTargets.empty()) {
        if (result.state != TzThermalState::Fail) result.state = TzThermalState::Unverified;
        oAddPhaseWindowNote(result, L"PROCESS_TARGET_MISSING",
                            std::wstring(prose) + L" target minutes unknown: " + missingTargets, gReference());
        return result;
    }
    // With disjoint windows no duration suits all molds, so the selection stays unknown even
    // though every target is known.
    if (result.state == TzThermalState::Fail) return result;

    result.selectedKnown = true;
    result.selectedMinutes = largestTarget;
    // The longest target is preferred, cut to the common maximum. Targets 28 and 35 under a
    // maximum of 32 select 32, and only the mold with 35 is listed as preferring more. The note
    // does not change the state.
    if (result.commonMaximum >= 0 && result.commonMaximum < largestTarget) {
        result.selectedMinutes = result.commonMaximum;
        std::wstring preferences;
        for (const TzPhaseSource& source : assessed) {
            if (source.window.targetMinutes <= result.selectedMinutes) continue;
            oAppendListItem(preferences,
                            source.moldId + L" prefers " + std::to_wstring(source.window.targetMinutes) + L" min");
        }
        oAddPhaseWindowNote(result, L"PROCESS_TARGET_REDUCED",
                            std::wstring(prose) + L" " + std::to_wstring(result.selectedMinutes) +
                                L" min in the common window: " + preferences,
                            gReference());
    }
    // Raising to the common minimum cannot pass the common maximum, because disjoint windows have
    // returned above. An unknown minimum of -1 has no effect.
    result.selectedMinutes = std::max(result.selectedMinutes, result.commonMinimum);

    result.qOverHeatingKnown = true;
    for (const TzPhaseSource& source : assessed) {
        // Only minutes past a mold's own target count, and a mold held short of its target does
        // not offset them: 32 selected against targets 28 and 35 gives 4, not 1.
        const std::int64_t over =
            static_cast<std::int64_t>(result.selectedMinutes) - static_cast<std::int64_t>(source.window.targetMinutes);
        if (over > 0) result.overHeatingMinutes += over;
    }
    return result;
}

TzLoadThermalAssessment gAssessLoadThermalWindows(const TzProblem& problem, const std::wstring& machineId,
                                                  const std::vector<TzMoldQty>& molds, const std::wstring& date,
                                                  const TzMachineDayConfigIndex* configs) {
    const std::vector<TzMoldCycleRecipe> recipes = gRecipesByMoldId(problem, machineId, molds, date, configs);
    TzLoadThermalAssessment result;
    // A load without molds keeps the default NotApplicable states and has no phases.
    if (recipes.empty()) return result;
    // These are the neutral starting values for the folds below. Left at its default Unknown, the
    // standing would outrank approved molds and the result could never be approved.
    result.thermalState = TzThermalState::Pass;
    result.standingState = TzThermalState::Pass;
    result.standing = TzProcessStanding::Approved;
    result.qOverHeatingKnown = true;

    // One mold with a pre-cooling window brings the phase in for the whole load; every mold then
    // becomes a source of it, including those whose own window is absent.
    const bool qPreCooling = std::any_of(recipes.begin(), recipes.end(), [](const TzMoldCycleRecipe& recipe) {
        return !qWindowAbsent(recipe.cycleTimes.preCooling);
    });
    std::vector<TzCyclePhase> phases{TzCyclePhase::Heating, TzCyclePhase::Cooling};
    if (qPreCooling) phases.push_back(TzCyclePhase::PreCooling);
    result.phases.reserve(phases.size());
    for (const TzCyclePhase phase : phases) {
        std::vector<TzPhaseSource> sources;
        sources.reserve(recipes.size());
        for (const TzMoldCycleRecipe& recipe : recipes)
            sources.push_back({recipe.moldId, gCyclePhaseWindow(recipe.cycleTimes, phase)});
        TzThermalPhaseAssessment assessed = gAssessPhaseWindow(phase, std::move(sources), machineId);
        result.thermalState = gCombinedThermalState(result.thermalState, assessed.state);
        result.qOverHeatingKnown = result.qOverHeatingKnown && assessed.qOverHeatingKnown;
        // The total adds the excess of every assessed phase, cooling included. When some phase
        // selected nothing it is only a partial sum, which the known flag tells.
        result.overHeatingMinutes += assessed.overHeatingMinutes;
        result.phases.push_back(std::move(assessed));
    }

    const bool qPracticedApproved = problem.scheduleRuleProfile.practicedCountsAsApproved;
    std::wstring forbidden, conditional, unverified, practiced;
    for (const TzMoldCycleRecipe& recipe : recipes) {
        // The worst standing is kept as recorded: an observed-only mold still shows as
        // ObservedOnly here when the plant policy accepts practice.
        if (gProcessStandingSeverityRank(recipe.standing) > gProcessStandingSeverityRank(result.standing))
            result.standing = recipe.standing;
        switch (recipe.standing) {
            case TzProcessStanding::Forbidden: oAppendListItem(forbidden, recipe.moldId); break;
            case TzProcessStanding::Conditional: oAppendListItem(conditional, recipe.moldId); break;
            case TzProcessStanding::Unknown: oAppendListItem(unverified, recipe.moldId); break;
            case TzProcessStanding::ObservedOnly:
                // The policy only decides which finding names the mold. Under it the finding
                // contributes Pass; without it the mold joins the unknown ones and the load
                // becomes unverified.
                oAppendListItem(qPracticedApproved ? practiced : unverified, recipe.moldId);
                break;
            default: break;
        }
    }
    // Each group gives at most one finding that lists its molds, in this fixed order: forbidden,
    // conditional, unverified, practiced.
    if (!forbidden.empty())
        oAddStandingDiagnostic(result, L"PROCESS_FORBIDDEN", TzThermalState::Fail,
                               L"forbidden on " + machineId + L": " + forbidden, machineId);
    if (!conditional.empty())
        oAddStandingDiagnostic(result, L"PROCESS_CONDITIONAL", TzThermalState::Unverified,
                               L"conditional approval; the condition is not represented yet: " + conditional,
                               machineId);
    if (!unverified.empty())
        oAddStandingDiagnostic(result, L"PROCESS_STANDING_UNVERIFIED", TzThermalState::Unverified,
                               L"process standing unverified on " + machineId + L": " + unverified, machineId);
    if (!practiced.empty())
        oAddStandingDiagnostic(result, L"PROCESS_PRACTICED_AS_APPROVED", TzThermalState::Pass,
                               L"approved from practice (plant policy): " + practiced, machineId);
    // The standings join the phase states last, so a forbidden mold fails the load even when all
    // windows agree, while standingState still shows their part alone.
    result.thermalState = gCombinedThermalState(result.thermalState, result.standingState);
    return result;
}

std::vector<TzTimingDiagnostic> gLoadThermalDiagnostics(const TzLoadThermalAssessment& assessment) {
    std::vector<TzTimingDiagnostic> diagnostics;
    for (const TzThermalPhaseAssessment& phase : assessment.phases)
        diagnostics.insert(diagnostics.end(), phase.diagnostics.begin(), phase.diagnostics.end());
    diagnostics.insert(diagnostics.end(), assessment.standingDiagnostics.begin(), assessment.standingDiagnostics.end());
    return diagnostics;
}

std::wstring gLoadThermalSummary(const TzLoadThermalAssessment& assessment) {
    std::wstring summary;
    for (const TzThermalPhaseAssessment& phase : assessment.phases) {
        std::wstring item(gCyclePhaseProse(phase.phase));
        // The known flag decides the text, so the -1 of an unselected phase is never printed as
        // minutes.
        item += phase.selectedKnown ? L" " + std::to_wstring(phase.selectedMinutes) + L" min" : L" minutes unknown";
        oAppendListItem(summary, item);
    }
    summary += L"; over-heating ";
    summary +=
        assessment.qOverHeatingKnown ? std::to_wstring(assessment.overHeatingMinutes) + L" min" : L"minutes unknown";
    return summary;
}

// An empty result covers both a phase that was not assessed, such as pre-cooling when no mold has
// a window for it, and an assessed phase without a selection.
std::optional<std::int32_t> gSelectedPhaseMinutes(const TzLoadThermalAssessment& assessment, TzCyclePhase phase) {
    for (const TzThermalPhaseAssessment& assessed : assessment.phases) {
        if (assessed.phase == phase) {
            if (assessed.selectedKnown) return assessed.selectedMinutes;
            return std::nullopt;
        }
    }
    return std::nullopt;
}
