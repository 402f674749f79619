/*
 * Holds one mutex-guarded record of the memo's budget, charge factor and counters, lets a caller
 * change the first two, and prints the whole record as JSON. A setter call updates the record in
 * place and may clear the figures for stored content. The JSON call copies the record under the
 * same mutex and formats the copy after letting go, so the numbers in one string belong to one
 * moment.
 */
#include "layout/layout_memo.h"

#include <array>
#include <charconv>
#include <mutex>
#include <utility>

namespace {

struct TqLayoutMemoState {
    std::uint64_t budgetBytes = 268435456;
    std::uint64_t chargeFactor = 4;
    std::uint64_t bytes = 0;  // charged bytes: raw bytes times the charge factor
    std::uint64_t storeBytes = 0;
    std::uint64_t entries = 0;
    std::uint64_t resultEntries = 0;
    std::uint64_t batchEntries = 0;
    std::uint64_t hits = 0;
    std::uint64_t resultHits = 0;
    std::uint64_t batchHits = 0;
    std::uint64_t misses = 0;
    std::uint64_t stores = 0;
    std::uint64_t replacements = 0;
    std::uint64_t evictions = 0;
    std::uint64_t refusedLiveDeadline = 0;
    std::uint64_t refusedProfile = 0;
    std::uint64_t refusedAssetWithoutId = 0;
    std::uint64_t refusedSolverScope = 0;
    std::uint64_t refusedAllocationFailure = 0;
    std::uint64_t refusedOversize = 0;
    std::uint64_t memoFailures = 0;
};

std::mutex gMemoMutex;
TqLayoutMemoState gMemo;

// Clears the figures that describe what is stored now; running totals such as hits and misses
// stay. The caller holds gMemoMutex.
void oDropStore(TqLayoutMemoState& memo) {
    memo.bytes = 0;
    memo.storeBytes = 0;
    memo.entries = 0;
    memo.resultEntries = 0;
    memo.batchEntries = 0;
}

}  // namespace

void oSetLayoutMemoBudget(std::uint64_t budgetBytes, std::uint64_t chargeFactor) {
    const std::lock_guard<std::mutex> lock(gMemoMutex);
    // Compared before the assignment below overwrites the old factor, or every call would look
    // unchanged.
    const bool qSameFactor = chargeFactor == gMemo.chargeFactor;
    gMemo.budgetBytes = budgetBytes;
    gMemo.chargeFactor = chargeFactor;
    // A new budget under the same factor keeps the store and evicts until it fits; with no
    // entries stored yet there is nothing to evict. Anything else starts an empty store.
    if (budgetBytes == 0 || !qSameFactor) oDropStore(gMemo);
}

std::string gLayoutMemoCountersJson() {
    TqLayoutMemoState memo;
    {
        const std::lock_guard<std::mutex> lock(gMemoMutex);
        memo = gMemo;
    }
    const std::uint64_t rawAccounted = memo.chargeFactor == 0 ? 0 : memo.bytes / memo.chargeFactor;
    // The 23 must match the rows: a spare element would hold a null key, which the append below
    // cannot take. The entry limit is a quarter of the budget, so 268435456 gives 67108864.
    const std::array<std::pair<const char*, std::uint64_t>, 23> fields{{
        {"budgetBytes", memo.budgetBytes},
        {"entryLimitBytes", memo.budgetBytes / 4},
        {"bytes", memo.bytes},
        {"rawAccountedBytes", rawAccounted},
        {"storeBytes", memo.storeBytes},
        {"chargeFactor", memo.chargeFactor},
        {"entries", memo.entries},
        {"resultEntries", memo.resultEntries},
        {"batchEntries", memo.batchEntries},
        {"hits", memo.hits},
        {"resultHits", memo.resultHits},
        {"batchHits", memo.batchHits},
        {"misses", memo.misses},
        {"stores", memo.stores},
        {"replacements", memo.replacements},
        {"evictions", memo.evictions},
        {"refusedLiveDeadline", memo.refusedLiveDeadline},
        {"refusedProfile", memo.refusedProfile},
        {"refusedAssetWithoutId", memo.refusedAssetWithoutId},
        {"refusedSolverScope", memo.refusedSolverScope},
        {"refusedAllocationFailure", memo.refusedAllocationFailure},
        {"refusedOversize", memo.refusedOversize},
        {"memoFailures", memo.memoFailures},
    }};
    std::string out = "{";
    for (const auto& [key, value] : fields) {
        // Before the first field the string holds just the brace, so no comma leads.
        if (out.size() > 1) out += ',';
        out += '"';
        out += key;
        out += "\":";
        // A 64-bit value has at most 20 digits; to_chars writes no terminator, so its end pointer
        // sets the length.
        char digits[24];
        const auto res = std::to_chars(digits, digits + sizeof digits, value);
        out.append(digits, res.ptr);
    }
    out += '}';
    return out;
}
