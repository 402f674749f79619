/*
 * Prepares the options of a solve and measures a running search against them. Settings become
 * options, the mode's floors are applied to a copy, and that copy then yields a deadline with two
 * independent limits: a step count and, when armed, a clock time. The floors have to be applied
 * before the deadline is made, because the budget is read once, at that moment. The step limit
 * rests on the calling thread's counter, so a deadline is meant to be tested on the thread that
 * made it.
 */
#include "layout/options/layout_options.h"

#include <algorithm>
#include <chrono>

#include "layout_state/layout_thread_state.h"

TqLayoutOptions gLayoutOptionsFromSettings(const TqSolverSettings& settings) {
    return TqLayoutOptions{settings.ruleProfile, settings.searchProfile, settings.qIsChinese};
}

// Both values pass through as stated, without reconciling a target below the minimum or a negative
// value; gClearanceInForceUm does that where one number is needed.
TqClearanceConstraint gMoldToMoldClearance(const TqLayoutRuleProfile& rules) {
    return TqClearanceConstraint{rules.moldToMoldClearanceMinUm, rules.moldToMoldClearanceTargetUm};
}

namespace tqlayout {

namespace {

constexpr std::int32_t kFastVariantFloor = 6;
constexpr std::int32_t kBalancedVariantFloor = 11;
constexpr std::int32_t kDeepVariantFloor = 16;
constexpr std::int32_t kBalancedBudgetFloorMs = 60;
constexpr std::int32_t kDeepBudgetFloorMs = 250;
constexpr std::int64_t kNsPerMs = 1000000;

// The mode as the caller stated it, so that values outside the three modes stay "fast".
std::int32_t gModeValue(const TqLayoutSearchProfile& search) { return static_cast<std::int32_t>(search.mode); }

// With a floor of 60, an unstated budget of 20 becomes 60 and an unstated 400 stays 400, while a
// stated 20 stays 20.
void oRaiseBudget(TqLayoutSearchProfile& search, std::int32_t floorMs) {
    // A stated budget is the caller's decision, also when it is below the mode's floor.
    if (!search.qTimeBudgetStated) search.timeBudgetMs = std::max(search.timeBudgetMs, floorMs);
}

}  // namespace

// A minimum of 5000 with a target of 8000 gives 8000, and two negative values give 0.
std::int64_t gClearanceInForceUm(const TqLayoutRuleProfile& rules) {
    return std::max({rules.moldToMoldClearanceMinUm, rules.moldToMoldClearanceTargetUm, std::int64_t{0}});
}

// Applying this twice gives the same result as once, since every change is a maximum or a switch
// turned on.
TqLayoutOptions gOptionsWithSearchDefaults(const TqLayoutOptions& options) {
    TqLayoutOptions result = options;
    TqLayoutSearchProfile& search = result.searchProfile;
    switch (gModeValue(search)) {
        case static_cast<std::int32_t>(TqSearchMode::balanced):
            oRaiseBudget(search, kBalancedBudgetFloorMs);
            search.maxSequenceVariants = std::max(search.maxSequenceVariants, kBalancedVariantFloor);
            search.qUseSequenceVns = true;
            break;
        case static_cast<std::int32_t>(TqSearchMode::deep):
            oRaiseBudget(search, kDeepBudgetFloorMs);
            search.maxSequenceVariants = std::max(search.maxSequenceVariants, kDeepVariantFloor);
            search.qUseSequenceVns = true;
            search.qUseEvolutionaryDecoder = true;
            break;
        default: search.maxSequenceVariants = std::max(search.maxSequenceVariants, kFastVariantFloor); break;
    }
    return result;
}

std::wstring gSearchModeName(const TqLayoutOptions& options) {
    switch (gModeValue(options.searchProfile)) {
        case static_cast<std::int32_t>(TqSearchMode::balanced): return L"balanced";
        case static_cast<std::int32_t>(TqSearchMode::deep): return L"deep";
        default: return L"fast";
    }
}

std::int64_t gSteadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TqSearchDeadline gSearchDeadline(const TqLayoutOptions& options) {
    const TqLayoutSearchProfile& search = options.searchProfile;
    TqSearchDeadline deadline;
    deadline.workCapSteps = kLayoutSearchWorkCapSteps;
    deadline.workStartSteps = gLayoutWorkStepCount;
    // The cap fields are filled before this return, so a search without a clock limit still ends
    // by its step count.
    if (search.qDeterministic || search.timeBudgetMs < 1) return deadline;
    deadline.qArmed = true;
    // The product is formed in 64 bits: a budget of 3000 ms is 3000000000 ns, more than a signed
    // 32-bit value holds.
    deadline.expiresAtNs = gSteadyNowNs() + static_cast<std::int64_t>(search.timeBudgetMs) * kNsPerMs;
    return deadline;
}

// Takes the time as an argument, so one clock reading can serve several tests.
bool qSearchExpiredAt(const TqSearchDeadline* deadline, std::int64_t nowNs) {
    if (qSearchWorkCapReached(deadline)) return true;
    return deadline != nullptr && deadline->qArmed && nowNs >= deadline->expiresAtNs;
}

// The cap comes first because it needs no clock reading and also applies to an unarmed deadline.
bool qSearchExpired(const TqSearchDeadline* deadline) {
    if (qSearchWorkCapReached(deadline)) return true;
    // The clock is read only for an armed deadline, which keeps the common case free.
    return deadline != nullptr && deadline->qArmed && qSearchExpiredAt(deadline, gSteadyNowNs());
}

std::uint64_t gSearchWorkSteps(const TqSearchDeadline& deadline) {
    return gLayoutWorkStepCount - deadline.workStartSteps;
}

std::wstring gSolverTx(const TqLayoutOptions& options, std::wstring_view chinese, std::wstring_view english) {
    return std::wstring(options.qCn ? chinese : english);
}

}  // namespace tqlayout
