/*
 * Turns the problem's jobs into the states a solve works through, and ranks them. gJobStates looks
 * up each job's account, fills a state and sorts the lot with qJobStateBetterForBeam, which
 * compares the keys of gJobSortKey field by field. The scarcity and volume ranks feed both that
 * order and the bonus of gJobSortRankBonus, so changing either rank moves both. The two machine
 * checks at the end stand apart from the sorting.
 */
#include "scheduler/demand/job_states.h"

#include <algorithm>
#include <stdexcept>

#include "scheduler/demand/sharing_decisions.h"

namespace {

// Throws when the product has no entry or the entry has no account for the job, so the quantities
// must have been built for the same jobs.
const TzJobAccount& gJobAccount(const TzProductQuantityMap& quantities, const TzJob& job) {
    const auto entry = quantities.find(job.productId);
    if (entry != quantities.end()) {
        for (const TzJobAccount& account : entry->second->accounts) {
            if (account.ownerId == job.jobId) return account;
        }
    }
    throw std::logic_error("a job has no account in its product's quantity state");
}

// Sums that the job order defines in 32 bits wrap instead of overflowing.
std::int32_t gWrappingSum(std::int64_t a, std::int64_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

bool qDecimalDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

std::vector<TzJobState> gJobStates(const TzProblem& problem, const TzProductQuantityMap& quantities) {
    std::vector<TzJobState> states;
    for (const TzJob& job : problem.jobs) {
        // Skipped before the account lookup, so a job with nothing to make needs no account.
        if (job.targetToMakeGoodQty < 1) continue;
        const TzJobAccount& account = gJobAccount(quantities, job);
        TzJobState& state = states.emplace_back();
        // Points into problem.jobs, so that vector must not grow or move while the states are in
        // use.
        state.job = &job;
        state.mold = problem.factory.moldManager.gMoldByMoldId(job.moldId);
        state.availableMoldCount = problem.factory.moldManager.gAvailableCount(job.moldId);
        state.remainingGoodQty = gWrappingSum(account.unmetRequiredGoodQty, account.wantedShortGoodQty);
    }
    std::stable_sort(states.begin(), states.end(), qJobStateBetterForBeam);
    return states;
}

TzJobSortKey gJobSortKey(const TzJobState& state) {
    TzJobSortKey key;
    key.qRequired = state.job->minToMakeGoodQty > 0;
    key.dueDate = state.job->dueDate;
    key.machineScarcityRank = gMachineScarcityRank(state);
    key.moldVolumeRank = gMoldVolumeRank(state);
    key.priority = state.job->priority;
    key.moldId = state.job->moldId;
    key.jobId = state.job->jobId;
    return key;
}

std::int32_t gMachineScarcityRank(const TzJobState& state) {
    if (state.mold == nullptr) return 0;
    const std::wstring& text = state.mold->minMachineId;
    // A machine id, when given, wins over minimumMachine; a negative number there ranks as 0.
    if (text.empty()) return std::max(state.mold->minimumMachine, 0);
    // Unsigned, so that a long run of digits wraps as the rank is defined instead of overflowing.
    std::uint32_t rank = 0;
    std::size_t i = 0;
    for (; i < text.size() && qDecimalDigit(text[i]); ++i)
        rank = rank * 10U + static_cast<std::uint32_t>(text[i] - L'0');
    // The loop stops at the first character that is no digit, so "250" ranks 250, "12B" 100012 and
    // "B12" 100000.
    if (!std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(), qDecimalDigit)) rank += 100000U;
    return static_cast<std::int32_t>(rank);
}

std::int64_t gMoldVolumeRank(const TzJobState& state) {
    if (state.mold == nullptr) return 0;
    // Wrapping like any 64-bit product would; the declared sizes never come near it.
    const auto xMm = static_cast<std::uint64_t>(state.mold->footprintXUm / 1000);
    // Each side is cut to whole millimetres before multiplying: 450900 counts as 450.
    const auto zMm = static_cast<std::uint64_t>(state.mold->footprintZUm / 1000);
    const auto heightMm = static_cast<std::uint64_t>(state.mold->heightUm / 1000);
    return static_cast<std::int64_t>(xMm * zMm * heightMm);
}

std::int32_t gJobSortRankBonus(const TzJobState& state) {
    const std::int32_t required = state.job->minToMakeGoodQty > 0 ? 200 : 0;
    // The caps keep the whole bonus at 2200 or less: rank 100012 gives 10001, cut to 500, and
    // 90000000 cubic millimetres give 360.
    const std::int32_t scarcity = std::min(gMachineScarcityRank(state) / 10, 500);
    const std::int64_t volume = std::min<std::int64_t>(gMoldVolumeRank(state) / 250000, 1500);
    return gWrappingSum(required + scarcity, volume);
}

bool qJobStateBetterForBeam(const TzJobState& a, const TzJobState& b) {
    const TzJobSortKey ka = gJobSortKey(a);
    const TzJobSortKey kb = gJobSortKey(b);
    if (ka.qRequired != kb.qRequired) return ka.qRequired;
    if (ka.dueDate != kb.dueDate) return ka.dueDate < kb.dueDate;
    if (ka.machineScarcityRank != kb.machineScarcityRank) return ka.machineScarcityRank > kb.machineScarcityRank;
    // Priority is compared before volume, although the key lists volume first.
    if (ka.priority != kb.priority) return ka.priority > kb.priority;
    if (ka.moldVolumeRank != kb.moldVolumeRank) return ka.moldVolumeRank > kb.moldVolumeRank;
    if (ka.moldId != kb.moldId) return ka.moldId < kb.moldId;
    return ka.jobId < kb.jobId;
}

bool qJobAllowedOnMachine(const TzJob& job, const std::wstring& machineId) {
    // Without the flag any machine will do; with it, an empty list allows none.
    return !job.qAllowedMachineIds || std::find(job.allowedMachineIds.begin(), job.allowedMachineIds.end(),
                                                machineId) != job.allowedMachineIds.end();
}

bool qJobStateEligibleForMachine(const TzProblem& problem, const TzJobState& state, const std::wstring& machineId) {
    return qMoldEligibleForMachine(problem, state.job->moldId, machineId) &&
           qJobAllowedOnMachine(*state.job, machineId);
}
