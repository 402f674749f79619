#include "layout/options/layout_profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "layout/options/layout_thread_scopes.h"

namespace layout_profile_test {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(LayoutProfile, SaturatingAdditionClampsAndFlags) {
    struct Case {
        std::int32_t counter;
        std::int64_t amount;
        std::int32_t sum;
        bool qOverflow;
    };
    const Case cases[] = {
        {5, 7, 12, false},
        {kMax - 1, 1, kMax, false},  // reaching the limit is no overflow
        {kMax - 1, 2, kMax, true},
        {kMax, kMax, kMax, true},
        {3, -3, 0, false},
        {3, -4, 0, true},  // below 0 clamps to 0
        {0, std::numeric_limits<std::int64_t>::max(), kMax, true},
        {kMax, std::numeric_limits<std::int64_t>::min(), 0, true},
    };
    for (const Case& c : cases) {
        std::int32_t counter = c.counter;
        bool qOverflow = false;
        tqlayout::oAddSaturating(counter, c.amount, qOverflow);
        EXPECT_EQ(counter, c.sum) << c.counter << " + " << c.amount;
        EXPECT_EQ(qOverflow, c.qOverflow) << c.counter << " + " << c.amount;
    }
    // A set flag stays set.
    std::int32_t counter = 1;
    bool qOverflow = true;
    tqlayout::oAddSaturating(counter, 1, qOverflow);
    EXPECT_TRUE(qOverflow);
}

TEST(LayoutProfile, TwoMergesPastTheLimitSaturateTheGeometryCounters) {
    TqLayoutProfile other;
    other.geometryNativeNativePairs = kMax - 10;
    other.geometryConvexShadowIterations = kMax - 10;
    other.geometrySpiderBoundarySpanVisits = kMax - 10;
    TqLayoutProfile profile;
    tqlayout::oAccumulateTqGeometryProfile(profile, other);
    EXPECT_FALSE(profile.qGeometryProfileCounterOverflow);
    EXPECT_EQ(profile.geometryNativeNativePairs, kMax - 10);
    tqlayout::oAccumulateTqGeometryProfile(profile, other);
    EXPECT_TRUE(profile.qGeometryProfileCounterOverflow);
    EXPECT_EQ(profile.geometryNativeNativePairs, kMax);
    EXPECT_EQ(profile.geometryConvexShadowIterations, kMax);
    EXPECT_EQ(profile.geometrySpiderBoundarySpanVisits, kMax);
}

TEST(LayoutProfile, MergeTakesTheOverflowFlagEvenWithoutSaturation) {
    TqLayoutProfile other;
    other.qGeometryProfileCounterOverflow = true;
    other.geometryAnalyticQueries = 1;
    TqLayoutProfile profile;
    tqlayout::oAccumulateTqGeometryProfile(profile, other);
    EXPECT_TRUE(profile.qGeometryProfileCounterOverflow);
    EXPECT_EQ(profile.geometryAnalyticQueries, 1);

    // A flag already set is not cleared by a clean profile.
    tqlayout::oAccumulateTqGeometryProfile(profile, TqLayoutProfile{});
    EXPECT_TRUE(profile.qGeometryProfileCounterOverflow);
}

// The load and check counters and the candidate counters wrap like unsigned 32-bit sums, the
// peak takes the larger value, and the timings add.
TEST(LayoutProfile, PlainCountersWrapPeakTakesTheLargerAndTimingsAdd) {
    TqLayoutProfile profile;
    profile.geometryAssetLoads = kMax;
    profile.geometryEnvelopeChecks = -1;
    profile.geometryDeadlineSkips = kMax;
    profile.geometryVoxelIndexCachePeakBytes = 900;
    profile.geometryAnalyticMs = 1.5;
    profile.geometryFinalValidationMs = 0.25;
    TqLayoutProfile other;
    other.geometryAssetLoads = 1;
    other.geometryEnvelopeChecks = 1;
    other.geometryDeadlineSkips = 2;
    other.geometryCandidateCount = 4;
    other.geometryCandidateFeasibleCount = 3;
    other.geometryVoxelIndexCachePeakBytes = 700;
    other.geometryAnalyticMs = 2.0;
    other.geometryFinalValidationMs = 0.5;
    tqlayout::oAccumulateTqGeometryProfile(profile, other);
    EXPECT_EQ(profile.geometryAssetLoads, kMin);
    EXPECT_EQ(profile.geometryEnvelopeChecks, 0);
    EXPECT_EQ(profile.geometryDeadlineSkips, kMin + 1);
    EXPECT_EQ(profile.geometryCandidateCount, 4);
    EXPECT_EQ(profile.geometryCandidateFeasibleCount, 3);
    EXPECT_EQ(profile.geometryVoxelIndexCachePeakBytes, 900);
    EXPECT_EQ(profile.geometryAnalyticMs, 3.5);
    EXPECT_EQ(profile.geometryFinalValidationMs, 0.75);
    EXPECT_FALSE(profile.qGeometryProfileCounterOverflow);  // wrapping is not an overflow
    other.geometryVoxelIndexCachePeakBytes = 1000;
    tqlayout::oAccumulateTqGeometryProfile(profile, other);
    EXPECT_EQ(profile.geometryVoxelIndexCachePeakBytes, 1000);
}

// Only the geometry part moves: search counters, the shape-search block, the budget and the
// elapsed time of the target stay as they were.
TEST(LayoutProfile, MergeLeavesTheSearchCountersAndShapeBlockAlone) {
    TqLayoutProfile other;
    other.qCollected = true;
    other.timeBudgetMs = 60;
    other.orderVariantSolves = 3;
    other.deadlineSkips = 1;
    other.candidateSearchCalls = 5;
    other.candidateCount = 6;
    other.candidateFeasibleCount = 2;
    other.rectFeasibleChecks = 7;
    other.placedRectFeasibleChecks = 8;
    other.envelopeRejects = 9;
    other.overlapChecks = 10;
    other.overlapRejects = 11;
    other.geometryShapeProbes = 12;
    other.geometryShapeBudgetStops = 13;
    other.qShapeProbeProfile = true;
    other.geometryShapeProbesByOrientation[45000] = 2;
    other.geometryShapeBudgetStopsByOrientation[0] = 1;
    other.geometryShapePrefilterSkips = 14;
    other.geometryShapePortfolioPolicy = L"expansion";
    other.geometryShapeCompatibilityProbeLimit = 15;
    other.geometryShapeExpansionProbeLimit = 16;
    other.geometryShapeTotalProbeLimit = 31;
    other.geometryShapeSelectedLane = L"single";
    other.geometryShapeLanes.push_back(TqShapeLaneProfile{});
    other.elapsedMs = 4.5;
    TqLayoutProfile profile;
    tqlayout::oAccumulateTqGeometryProfile(profile, other);
    EXPECT_EQ(profile, TqLayoutProfile{});
}

// The record keeps the counters a 3D evaluation feeds together, from the asset loads through
// the timings. The evaluation's lists, the peak, the overflow flag and the candidate
// construction time (which the shape-aware choice feeds) must tile that stretch member by
// member, so a counter added there and to no list leaves a gap, and one listed twice overlaps.
TEST(LayoutProfile, TheEvaluationListsCoverEveryEvaluationCounterOfTheRecord) {
    const TqLayoutProfile profile;
    struct Member {
        std::ptrdiff_t offset;
        std::size_t size;
    };
    std::vector<Member> members;
    const auto add = [&](const auto member) {
        const auto* address = reinterpret_cast<const char*>(&(profile.*member));
        members.push_back({address - reinterpret_cast<const char*>(&profile), sizeof(profile.*member)});
    };
    for (const tqlayout::TqProfileCounter counter : tqlayout::kGeometryEvaluationWrappingCounters) add(counter);
    for (const tqlayout::TqProfileCounter counter : tqlayout::kGeometryEvaluationSaturatingCounters) add(counter);
    for (const tqlayout::TqProfileTiming timing : tqlayout::kGeometryEvaluationTimings) add(timing);
    add(&TqLayoutProfile::geometryVoxelIndexCachePeakBytes);
    add(&TqLayoutProfile::qGeometryProfileCounterOverflow);
    add(&TqLayoutProfile::geometryCandidateConstructionMs);
    std::sort(members.begin(), members.end(), [](const Member& a, const Member& b) { return a.offset < b.offset; });

    // Members of these sizes are aligned to their size, so the next one starts at the end of
    // the previous one rounded up to its own size.
    const auto alignedEnd = [](std::ptrdiff_t end, std::size_t size) {
        const auto step = static_cast<std::ptrdiff_t>(size);
        return (end + step - 1) / step * step;
    };
    std::ptrdiff_t end = members.front().offset;
    for (const Member& member : members) {
        EXPECT_EQ(member.offset, alignedEnd(end, member.size)) << "a member of the record that no list holds";
        end = member.offset + static_cast<std::ptrdiff_t>(member.size);
    }
    add(&TqLayoutProfile::geometryAssetLoads);
    add(&TqLayoutProfile::geometryCandidateCount);
    EXPECT_EQ(members.front().offset, members[members.size() - 2].offset);
    EXPECT_EQ(alignedEnd(end, members.back().size), members.back().offset);
}

TEST(LayoutProfile, StagesCountOnlyIntoAnInstalledProfile) {
    tqlayout::oCountInLayoutProfile(&TqLayoutProfile::candidateSearchCalls);  // nothing installed
    TqLayoutOptions options;
    options.searchProfile.qProfile = true;
    TqLayoutProfile profile;
    {
        const tqlayout::TqPortfolioScope scope(options, profile);
        tqlayout::oCountInLayoutProfile(&TqLayoutProfile::candidateSearchCalls);
        tqlayout::oCountInLayoutProfile(&TqLayoutProfile::candidateSearchCalls);
    }
    tqlayout::oCountInLayoutProfile(&TqLayoutProfile::candidateSearchCalls);
    EXPECT_EQ(profile.candidateSearchCalls, 2);
}

}  // namespace
}  // namespace layout_profile_test
