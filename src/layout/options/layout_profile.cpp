/*
 * Merges and raises profile counters under two arithmetic rules. Work counts are held within range
 * and leave a lasting mark when they would exceed it, while check counts wrap without one. The
 * merge walks the shared member-pointer lists, so a counter added to one of them is merged without
 * a change here.
 */
#include "layout/options/layout_profile.h"

#include <algorithm>
#include <limits>

#include "layout_state/layout_thread_state.h"

namespace tqlayout {

namespace {

// What the gates and the shape-aware choice count into the geometry part beside the evaluation.
constexpr TqProfileCounter kGateWrappingCounters[] = {
    &TqLayoutProfile::geometryCandidateCount,
    &TqLayoutProfile::geometryCandidateFeasibleCount,
    &TqLayoutProfile::geometryDeadlineSkips,
};

}  // namespace

// A counter at 2147483647 plus 5 stays there and sets the flag; 3 plus -5 gives 0 and sets it too.
// The flag is not cleared here, so one flag can gather the outcome of many additions.
void oAddSaturating(std::int32_t& counter, std::int64_t amount, bool& qOverflow) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    // An amount near the 64-bit limits cannot reach back into range, so clamping it first
    // keeps the sum itself free of overflow.
    const std::int64_t sum = std::int64_t{counter} + std::clamp<std::int64_t>(amount, -2 * kMax - 2, 2 * kMax + 2);
    if (sum < 0 || sum > kMax) qOverflow = true;
    counter = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, kMax));
}

// Adding as unsigned makes the wrap well defined: 2147483647 plus 1 gives -2147483648.
std::int32_t gWrappingSum(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// Merging the same profile twice counts its work twice; the peak alone is unaffected, being a
// maximum.
void oAccumulateTqGeometryProfile(TqLayoutProfile& profile, const TqLayoutProfile& other) {
    for (const TqProfileCounter counter : kGeometryEvaluationWrappingCounters) {
        profile.*counter = gWrappingSum(profile.*counter, other.*counter);
    }
    for (const TqProfileCounter counter : kGateWrappingCounters) {
        profile.*counter = gWrappingSum(profile.*counter, other.*counter);
    }
    profile.geometryVoxelIndexCachePeakBytes =
        std::max(profile.geometryVoxelIndexCachePeakBytes, other.geometryVoxelIndexCachePeakBytes);
    for (const TqProfileCounter counter : kGeometryEvaluationSaturatingCounters) {
        oAddSaturating(profile.*counter, other.*counter, profile.qGeometryProfileCounterOverflow);
    }
    // Joined rather than assigned, so an overflow raised by the loop above is kept.
    profile.qGeometryProfileCounterOverflow =
        profile.qGeometryProfileCounterOverflow || other.qGeometryProfileCounterOverflow;
    for (const TqProfileTiming timing : kGeometryEvaluationTimings) profile.*timing += other.*timing;
    profile.geometryCandidateConstructionMs += other.geometryCandidateConstructionMs;
}

void oCountInLayoutProfile(std::int32_t TqLayoutProfile::*counter) {
    if (gpLayoutProfile != nullptr) gpLayoutProfile->*counter = gWrappingSum(gpLayoutProfile->*counter, 1);
}

}  // namespace tqlayout
