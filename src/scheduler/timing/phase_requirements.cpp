/*
 * Merges the cycle times of a load's molds into one shared requirement per thermal phase and
 * records what is missing or contradictory. gResolveLoadPhaseRequirements first builds a profile
 * per distinct mold, then for each phase gathers the molds' windows, has them assessed together,
 * and checks each window against the shared outcome. The checks write into the result's status and
 * diagnostics, so one call collects the findings of all phases. qPhaseSourceWindowSettled repeats
 * the conditions of oCheckPhaseSourceWindow without writing, and the two must change together.
 */
#include "scheduler/timing/phase_requirements.h"

#include <algorithm>

#include "scheduler/problem/cycle_recipes.h"
#include "scheduler/problem/validate_topologies.h"

namespace {

// The phases come out in the fixed order of the list below, whatever the order of the topology's
// rules.
std::vector<TzCyclePhase> gRoutedServicePhases(const TzMachineTopology& topology) {
    std::vector<TzCyclePhase> phases;
    for (const TzCyclePhase phase :
         {TzCyclePhase::ChargeAndClose, TzCyclePhase::Demolding, TzCyclePhase::Mounting, TzCyclePhase::Unmounting}) {
        if (gFirstRouteRule(topology, phase) != nullptr) phases.push_back(phase);
    }
    return phases;
}

bool qKnownBasis(TzTimingBasis basis) { return gTimingBasisRank(basis) > 0; }

}  // namespace

// When several rules name the same phase, the earliest in the topology wins. The pointer leads
// into processRouteRules and is valid only while that vector stays unchanged.
const TzProcessRouteRule* gFirstRouteRule(const TzMachineTopology& topology, TzCyclePhase phase) {
    for (const TzProcessRouteRule& rule : topology.processRouteRules) {
        if (rule.phase == phase) return &rule;
    }
    return nullptr;
}

// The tests are independent, so one window can add several findings. In all these minutes -1
// stands for unknown.
void oCheckPhaseSourceWindow(const TzDurationWindow& window, bool targetKnown, std::int32_t targetMinutes,
                             std::int32_t minimumMinutes, const std::wstring& reference, TzTimelineStatus& status,
                             std::vector<TzTimingDiagnostic>& diagnostics, bool qUnknownBoundWritten) {
    if (window.targetMinutes == -1)
        oAddTimingDiagnostic(status, diagnostics, TzTimelineStatus::Incomplete, L"TIMING_TARGET_MISSING",
                             L"The required phase target is unknown.", reference);
    // The switch drops only the written finding; in both branches an unknown bound still marks the
    // status incomplete.
    if ((window.minimumMinutes == -1 || window.maximumMinutes == -1) && qUnknownBoundWritten)
        oAddTimingDiagnostic(status, diagnostics, TzTimelineStatus::Incomplete, L"TIMING_WINDOW_UNKNOWN",
                             L"The required phase has an unknown process bound.", reference);
    else if (window.minimumMinutes == -1 || window.maximumMinutes == -1)
        oNoteTimingStatus(status, TzTimelineStatus::Incomplete);
    if (window.targetMinutes >= 0 && window.basis == TzTimingBasis::None)
        oAddTimingDiagnostic(status, diagnostics, TzTimelineStatus::Incomplete, L"TIMING_BASIS_UNKNOWN",
                             L"The known target has no recorded timing basis.", reference);
    // Two ways to conflict: a window with minimum 40 against a shared target of 35, or a window
    // with maximum 50 against a shared minimum of 55. Unknown values never conflict, because the
    // window's bounds must be at least 0 and a shared minimum of -1 exceeds no such maximum.
    if ((targetKnown && window.minimumMinutes >= 0 && targetMinutes < window.minimumMinutes) ||
        (window.maximumMinutes >= 0 && minimumMinutes > window.maximumMinutes))
        oAddTimingDiagnostic(status, diagnostics, TzTimelineStatus::Conflict, L"TIMING_TARGET_OUTSIDE_WINDOW",
                             L"The shared phase cannot satisfy this mold's known window.", reference);
}

bool qPhaseSourceWindowSettled(const TzDurationWindow& window, bool targetKnown, std::int32_t targetMinutes,
                               std::int32_t minimumMinutes, bool qUnknownBoundWritten) {
    const bool qOutside = (targetKnown && window.minimumMinutes >= 0 && targetMinutes < window.minimumMinutes) ||
                          (window.maximumMinutes >= 0 && minimumMinutes > window.maximumMinutes);
    const bool qBoundUnknown = window.minimumMinutes == -1 || window.maximumMinutes == -1;
    // With qUnknownBoundWritten false, an unknown bound counts as settled here although
    // oCheckPhaseSourceWindow would still mark the status incomplete. A caller that skips the
    // check on a true result has to account for that status itself.
    return window.targetMinutes != -1 && !(qBoundUnknown && qUnknownBoundWritten) &&
           !(window.targetMinutes >= 0 && window.basis == TzTimingBasis::None) && !qOutside;
}

TzLoadPhaseRequirements gResolveLoadPhaseRequirements(const TzProblem& problem, const TzMachineTopology& topology,
                                                      const std::wstring& machineId,
                                                      const std::vector<TzMoldQty>& molds, const std::wstring& date) {
    std::vector<std::wstring> moldIds;
    moldIds.reserve(molds.size());
    for (const TzMoldQty& mold : molds) moldIds.push_back(mold.moldId);
    // std::unique drops only neighbouring duplicates, so the sort must come first: B, A, B becomes
    // A, B. The sorted ids also fix the order of the profiles and of each phase's sources.
    std::sort(moldIds.begin(), moldIds.end());
    moldIds.erase(std::unique(moldIds.begin(), moldIds.end()), moldIds.end());

    TzLoadPhaseRequirements result;
    const std::vector<TzCyclePhase> servicePhases = gRoutedServicePhases(topology);
    for (const std::wstring& moldId : moldIds) {
        result.moldProfiles.push_back(
            {moldId, gResolvedMoldCycleRecipe(problem, moldId, machineId, date).cycleTimes, servicePhases});
    }
    // A load without molds has no phase to require; it returns with the default Complete status
    // and no findings.
    if (moldIds.empty()) return result;

    for (const TzCyclePhase phase : {TzCyclePhase::Heating, TzCyclePhase::PreCooling, TzCyclePhase::Cooling}) {
        const std::wstring phaseKey = gCyclePhaseName(phase);
        if (gFirstRouteRule(topology, phase) == nullptr) {
            // Pre-cooling is optional and is left out without a route. Heating and cooling are
            // reported when unrouted, yet their requirement is still built below.
            if (phase == TzCyclePhase::PreCooling) continue;
            oAddTimingDiagnostic(result.status, result.diagnostics, TzTimelineStatus::NotSupported,
                                 L"TIMING_ROUTE_MISSING", L"The required phase has no process route.",
                                 machineId + L"|" + phaseKey);
        }
        TzThermalPhaseRequirement requirement;
        requirement.phase = phase;
        // Starting value for the loop below, which replaces it as soon as a window's basis ranks
        // lower.
        requirement.basis = TzTimingBasis::Measured;
        for (const TzMoldPhaseProfile& profile : result.moldProfiles) {
            const TzDurationWindow& window = gCyclePhaseWindow(profile.cycleTimes, phase);
            requirement.sources.push_back({profile.moldId, window});
            // Once the basis is no known one it stays: the weakest wins and unknown sticks.
            if (qKnownBasis(requirement.basis) && gTimingBasisRank(requirement.basis) > gTimingBasisRank(window.basis))
                requirement.basis = window.basis;
        }
        // Needs the windows of all molds, so it runs after the loop that fills sources; the checks
        // that follow need its shared minutes, hence the second loop over the same molds.
        const TzThermalPhaseAssessment shared = gAssessPhaseWindow(phase, requirement.sources, machineId);
        requirement.targetKnown = shared.selectedKnown;
        requirement.targetMinutes = shared.selectedMinutes;
        requirement.minimumMinutes = shared.commonMinimum;
        requirement.maximumMinutes = shared.commonMaximum;
        for (const TzPhaseSource& source : requirement.sources) {
            oCheckPhaseSourceWindow(source.window, requirement.targetKnown, requirement.targetMinutes,
                                    requirement.minimumMinutes, machineId + L"|" + source.moldId + L"|" + phaseKey,
                                    result.status, result.diagnostics);
        }
        result.thermalPhases.push_back(std::move(requirement));
    }
    return result;
}
