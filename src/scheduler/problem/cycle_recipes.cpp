/*
 * Resolves the phase times of a mold on a machine and date in layers: the mold's own heating
 * minutes, then its recipe, then the override for that machine and mold. Phases that are still
 * unstated are filled from an estimate based on the machine day's cycle length. The estimate
 * halves the cycle between heating and cooling, or, on a synchronized index machine, works from
 * the station dwell and the route rules. It has to come last, since it fills only windows that
 * still equal the default.
 */
#include "scheduler/problem/cycle_recipes.h"

#include <algorithm>
#include <array>

#include "scheduler/problem/lookups.h"
#include "scheduler/timing/service_work.h"

namespace {

// Overriding and gap filling both walk this list, so a phase left out of it would be neither
// overridden nor estimated.
constexpr std::array<TzDurationWindow TzMoldCycleTimes::*, 7> kPhaseWindows{
    &TzMoldCycleTimes::chargeAndClose, &TzMoldCycleTimes::heating,   &TzMoldCycleTimes::preCooling,
    &TzMoldCycleTimes::cooling,        &TzMoldCycleTimes::demolding, &TzMoldCycleTimes::mounting,
    &TzMoldCycleTimes::unmounting};

// A window counts as stated once any field differs from the default, so one written out with
// default values reads as unstated.
bool qWindowStated(const TzDurationWindow& window) { return window != TzDurationWindow{}; }

TzDurationWindow gEstimatedWindow(std::int64_t targetMinutes) {
    TzDurationWindow window;
    window.targetMinutes = static_cast<std::int32_t>(targetMinutes);
    window.basis = TzTimingBasis::DerivedFromCount;
    return window;
}

// The phase minutes of one thermal route rule at a station dwell: for an ordered split, the
// largest whole n from the dwell to steps x dwell whose split parts all fit within the dwell.
std::int64_t gRulePhaseMinutes(const TzProcessRouteRule& rule, std::int64_t dwell) {
    // Any other mode, or a rule without steps, gets exactly one dwell.
    if (rule.mode != TzRouteMode::OrderedSplit || rule.steps.empty()) return dwell;
    std::vector<std::int32_t> shares;
    shares.reserve(rule.steps.size());
    for (const TzProcessRouteStep& step : rule.steps) shares.push_back(step.durationSharePermille);
    std::int64_t last = dwell * static_cast<std::int64_t>(rule.steps.size());
    // A part is at least share x n / 1000 - 1, so no n at or above (dwell + 1) x 1000 / share
    // fits: the search starts below that bound instead of walking down from steps x dwell.
    std::int32_t largestShare = 0;
    for (const std::int32_t share : shares) largestShare = std::max(largestShare, share);
    // The guard avoids a division by zero when no share is positive. With a dwell of 10 and shares
    // 700 and 300, the bound is 11699 / 700 = 16, so the search starts at 16 instead of 20.
    if (largestShare > 0) last = std::min(last, ((dwell + 1) * 1000 + largestShare - 1) / largestShare);
    for (std::int64_t n = last; n >= dwell; --n) {
        // The split takes 32-bit minutes, so larger values are passed over before the cast could
        // change them.
        if (n > INT32_MAX) continue;
        bool qFits = true;
        for (const std::int32_t part : gOrderedSplitMinutes(static_cast<std::int32_t>(n), shares)) {
            qFits = qFits && part <= dwell;
        }
        if (qFits) return n;
    }
    // Reached when no n fits, which leaves the phase a single dwell.
    return dwell;
}

const TzProcessRouteRule* gFirstRuleOfPhase(const TzMachineTopology& topology, TzCyclePhase phase) {
    for (const TzProcessRouteRule& rule : topology.processRouteRules) {
        if (rule.phase == phase) return &rule;
    }
    return nullptr;
}

void oEstimateServicePhases(TzMoldCycleTimes& phases) {
    phases.chargeAndClose = gEstimatedWindow(0);
    phases.demolding = gEstimatedWindow(0);
    phases.mounting = gEstimatedWindow(0);
    phases.unmounting = gEstimatedWindow(0);
}

}  // namespace

// The window is replaced whole, not field by field: an override that sets one field also brings
// its defaults for the others.
void oApplyDurationOverride(TzDurationWindow& window, const TzDurationWindow& overrideWindow) {
    if (qWindowStated(overrideWindow)) window = overrideWindow;
}

void oApplyCycleTimeOverrides(TzMoldCycleTimes& times, const TzMoldCycleTimes& overrideTimes) {
    for (TzDurationWindow TzMoldCycleTimes::*phase : kPhaseWindows)
        oApplyDurationOverride(times.*phase, overrideTimes.*phase);
}

// The first matching entry wins and later duplicates are ignored. The pointer leads into the
// problem's own list, so it must not outlive a change to that list.
const TzMachineMoldCycleOverride* gMachineMoldCycleOverride(const TzProblem& problem, const std::wstring& machineId,
                                                            const std::wstring& moldId) {
    for (const TzMachineMoldCycleOverride& entry : problem.machineMoldCycleOverrides) {
        if (entry.machineId == machineId && entry.moldId == moldId) return &entry;
    }
    return nullptr;
}

TzMachineDayTimingEstimate gMachineDayTimingEstimate(const TzProblem& problem, const TzMachineDayConfig& config) {
    TzMachineDayTimingEstimate estimate;
    if (config.nominalCycleMinutes >= 1) {
        estimate.cycleMinutes = config.nominalCycleMinutes;
    } else if (config.declaredTurnsPerArm >= 1) {
        const auto [start, end] = gMachineDayWindow(problem, config);
        // Whole minutes, rounded down: a window of 480 minutes with 7 turns gives 68.
        estimate.cycleMinutes =
            static_cast<std::int32_t>((static_cast<std::int64_t>(end) - start) / config.declaredTurnsPerArm);
    } else {
        return estimate;
    }

    const TzMachineTopology* topology = gMachineTopology(problem, config.machineId);
    if (topology == nullptr || topology->dispatchMode != TzDispatchMode::SynchronizedIndex) {
        // Below two minutes a half would be zero, so the phases stay unstated. An odd cycle loses
        // a minute: 45 gives 22 and 22.
        if (estimate.cycleMinutes < 2) return estimate;
        estimate.phases.heating = gEstimatedWindow(estimate.cycleMinutes / 2);
        estimate.phases.cooling = gEstimatedWindow(estimate.cycleMinutes / 2);
        oEstimateServicePhases(estimate.phases);
        return estimate;
    }

    for (const TzTransition& transition : topology->transitions)
        estimate.indexingMinutes += transition.duration.targetMinutes;
    const std::int64_t stations = static_cast<std::int64_t>(topology->stationInstances.size());
    // Indexing time is taken out before the stations share the cycle: 60 minutes with 8 of
    // indexing over 4 stations leave a dwell of 13. Without stations, or when indexing uses up the
    // cycle, the estimate returns with no phases.
    const std::int64_t dwell = stations == 0 ? 0 : (estimate.cycleMinutes - estimate.indexingMinutes) / stations;
    if (dwell < 1) return estimate;

    if (!topology->processRouteRules.empty()) {
        constexpr std::array<std::pair<TzCyclePhase, TzDurationWindow TzMoldCycleTimes::*>, 3> kThermal{
            {{TzCyclePhase::Heating, &TzMoldCycleTimes::heating},
             {TzCyclePhase::PreCooling, &TzMoldCycleTimes::preCooling},
             {TzCyclePhase::Cooling, &TzMoldCycleTimes::cooling}}};
        for (const auto& [phase, window] : kThermal) {
            // Only the first rule of a phase counts, and a thermal phase without a rule stays
            // unstated.
            if (const TzProcessRouteRule* rule = gFirstRuleOfPhase(*topology, phase)) {
                estimate.phases.*window = gEstimatedWindow(gRulePhaseMinutes(*rule, dwell));
            }
        }
    }
    oEstimateServicePhases(estimate.phases);
    return estimate;
}

TzMoldCycleRecipe gResolvedMoldCycleRecipe(const TzProblem& problem, const std::wstring& moldId,
                                           const std::wstring& machineId, const std::wstring& date,
                                           const TzMachineDayConfigIndex* configs) {
    TzMoldCycleRecipe recipe;
    recipe.moldId = moldId;
    const TqMold* mold = problem.factory.moldManager.gMoldByMoldId(moldId);
    if (mold != nullptr && mold->heatMinutes >= 0) recipe.cycleTimes.heating.targetMinutes = mold->heatMinutes;

    for (const TzMoldCycleRecipe& stated : problem.moldCycleRecipes) {
        if (stated.moldId != moldId) continue;
        oApplyCycleTimeOverrides(recipe.cycleTimes, stated.cycleTimes);
        // The recipe's standing is taken even when it is Unknown, while the machine override below
        // replaces it only with a known one.
        recipe.standing = stated.standing;
        break;
    }
    if (const TzMachineMoldCycleOverride* override = gMachineMoldCycleOverride(problem, machineId, moldId)) {
        oApplyCycleTimeOverrides(recipe.cycleTimes, override->cycleTimes);
        if (override->standing != TzProcessStanding::Unknown) recipe.standing = override->standing;
    }

    const TzMachineDayConfig* config = gMachineDayConfig(problem, configs, date, machineId);
    // Without a configuration for that date there is no cycle to estimate from, so unstated phases
    // remain at their defaults.
    if (config == nullptr) return recipe;
    const TzMachineDayTimingEstimate estimate = gMachineDayTimingEstimate(problem, *config);
    for (TzDurationWindow TzMoldCycleTimes::*phase : kPhaseWindows) {
        if (!qWindowStated(recipe.cycleTimes.*phase)) recipe.cycleTimes.*phase = estimate.phases.*phase;
    }
    return recipe;
}
