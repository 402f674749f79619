/*
 * Breaks a timing expectation into single comparisons that share the caller's error list. The mold
 * cycle check settles a date, resolves the recipe once for it and sends six phase windows through
 * the same window comparison.
 */
#include "devtools/timing_checks.h"

#include <utility>

#include "scheduler/problem/cycle_recipes.h"
#include "scheduler/timing/timing_vocabulary.h"

namespace zarncli {

void oExpectDurationWindow(std::wstring_view label, const TzDurationWindow& actual,
                           const TqCliDurationWindowExpect& expected, TqCliErrorList& errors) {
    if (!expected.qPresent) return;
    const auto labelled = [&](std::wstring_view suffix) { return std::wstring(label) + std::wstring(suffix); };
    // Each value is optional on its own: one left out is skipped, while a stated 0 is still
    // compared.
    if (expected.targetMinutes)
        oExpectInt(labelled(L".targetMinutes"), actual.targetMinutes, *expected.targetMinutes, errors);
    if (expected.minimumMinutes)
        oExpectInt(labelled(L".minimumMinutes"), actual.minimumMinutes, *expected.minimumMinutes, errors);
    if (expected.maximumMinutes)
        oExpectInt(labelled(L".maximumMinutes"), actual.maximumMinutes, *expected.maximumMinutes, errors);
    if (expected.basis) oExpectText(labelled(L".basis"), gTimingBasisText(actual.basis), *expected.basis, errors);
}

std::wstring gTimingTestDate(const TzProblem& problem, const std::wstring& machineId, const std::wstring& date) {
    if (!date.empty()) return date;
    const std::wstring* earliest = nullptr;
    // Dates are compared as text, so the smallest is the earliest only if months and days have
    // leading zeros: "02" sorts before "10", but "2" sorts after it. The pointer refers into the
    // problem's own list, which stays unchanged during the search.
    for (const TzMachineDayConfig& config : problem.machineDayConfigs)
        if (config.machineId == machineId && (earliest == nullptr || config.date < *earliest)) earliest = &config.date;
    return earliest == nullptr ? std::wstring() : *earliest;
}

void oExpectResolvedMoldCycle(const TzProblem& problem, const TqCliResolvedMoldCycleExpect& expected,
                              TqCliErrorList& errors) {
    if (!expected.qPresent) return;
    const std::wstring date = gTimingTestDate(problem, expected.machineId, expected.date);
    // The recipe must stay alive in this local until the loop ends, because the phase table holds
    // pointers into its cycle times.
    const TzMoldCycleRecipe recipe = gResolvedMoldCycleRecipe(problem, expected.moldId, expected.machineId, date);
    const TzMoldCycleTimes& times = recipe.cycleTimes;
    const std::pair<const wchar_t*, std::pair<const TzDurationWindow*, const TqCliDurationWindowExpect*>> phases[] = {
        {L"resolvedMoldCycle.chargeAndClose", {&times.chargeAndClose, &expected.chargeAndClose}},
        {L"resolvedMoldCycle.heating", {&times.heating, &expected.heating}},
        {L"resolvedMoldCycle.cooling", {&times.cooling, &expected.cooling}},
        {L"resolvedMoldCycle.demolding", {&times.demolding, &expected.demolding}},
        {L"resolvedMoldCycle.mounting", {&times.mounting, &expected.mounting}},
        {L"resolvedMoldCycle.unmounting", {&times.unmounting, &expected.unmounting}},
    };
    for (const auto& [label, windows] : phases) oExpectDurationWindow(label, *windows.first, *windows.second, errors);
}

}  // namespace zarncli
