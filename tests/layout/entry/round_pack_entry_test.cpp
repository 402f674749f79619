/*
 * Checks the two round-pack entry points against each other: one returns a batch of candidate
 * results with parallel lane tags, the other a single best answer. The best answer must be what
 * ranking the batch selects, with a suffix on its algorithm name when the winning lane is a radial
 * fan. Further cases cover empty requests, and profiling data that may appear only when the
 * options ask for it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/layout_sample.h"
#include "layout/entry/tq_solver.h"
#include "layout/memo/layout_answer_bytes.h"
#include "layout/portfolio/result_ranking.h"
#include "support/pack_fixtures.h"

namespace round_pack_entry_test {
namespace {

TqLayoutOptions gOptions(TqSearchMode mode, bool qProfile = false) {
    TqLayoutOptions options;
    options.searchProfile.mode = mode;
    options.searchProfile.qProfile = qProfile;
    return options;
}

// The tag has to begin with the lane name and its closing hyphen, and the whole tag is then
// repeated after the version part. The same words further inside a tag, or without the hyphen and
// what follows it, do not give the lane-named form.
TEST(RoundPackEntry, OnlyARadialFanLanePrefixNamesTheLane) {
    const struct {
        std::wstring tag;
        std::wstring suffix;
    } cases[] = {
        {L"exact-radial-fan-4-0123abcd", L"/ExactRadialV1/exact-radial-fan-4-0123abcd"},
        {L"imported-radial-fan-6-sha256:ab|cell-v1", L"/ImportedRadialV1/imported-radial-fan-6-sha256:ab|cell-v1"},
        {L"compatibility", L""},
        {L"quarter-exact-radial-fan-4", L""},
        {L"lane-imported-radial-fan-2", L""},
        {L"exact-radial-fan", L""},
        {L"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tqlayout::gRadialLaneAlgorithmSuffix(c.tag), c.suffix) << std::string(c.tag.begin(), c.tag.end());
    }
}

TEST(RoundPackEntry, AnEmptyRequestAnswersWithTheCoresEmptyRequestResult) {
    const TqLayoutOptions options = gOptions(TqSearchMode::fast);
    const TqLayoutResult best = TqSolver::gSolveGreedyRoundPack({}, {}, zarncli::gSampleLayout().arm, options);
    EXPECT_EQ(best.resultCode, TqLayoutResultCode::EmptyRequest);
    const TqLayoutCandidateBatch batch =
        TqSolver::gSolveGreedyRoundPackCandidates({}, {}, zarncli::gSampleLayout().arm, options);
    // Has to be an ASSERT, since results[0] is read below. An empty request still yields at least
    // one result, so callers can rank a batch without treating this case apart.
    ASSERT_FALSE(batch.results.empty());
    EXPECT_EQ(batch.laneTags.size(), batch.results.size());
    for (const TqLayoutResult& result : batch.results) EXPECT_EQ(result.resultCode, TqLayoutResultCode::EmptyRequest);
    EXPECT_EQ(gLayoutAnswerBytes(batch.results[0]), gLayoutAnswerBytes(best));
}

// A generated box that may turn by any milli-degree, so that the balanced search runs the
// shape-search lanes instead of the single plain lane.
TqMold gFreeAngleBox() {
    TqMold mold = zarntest::gAssetMold(zarntest::gGeneratedAsset(zarncli::TqBoxDefinition{300, 200, 100}, {0, 90}));
    // The extents are written by hand in micrometres: 300 by 200 mm on the spider and 100 mm high.
    mold.footprintXUm = 300000;
    mold.footprintZUm = 200000;
    mold.heightUm = 100000;
    return mold;
}

// The best answer is the batch's best result with its lane's suffix and nothing else changed;
// the batch has one lane tag per result.
TEST(RoundPackEntry, TheBestAnswerIsTheBatchsBestResult) {
    const struct {
        const char* name;
        std::vector<TqMold> molds;
        std::vector<int> quantities;
        TqSearchMode mode;
    } cases[] = {
        {"sample, fast", zarncli::gSampleLayout().molds, zarncli::gSampleLayout().quantities, TqSearchMode::fast},
        {"sample, balanced", zarncli::gSampleLayout().molds, zarncli::gSampleLayout().quantities, TqSearchMode::balanced},
        {"generated boxes, balanced", {gFreeAngleBox()}, {7}, TqSearchMode::balanced},
    };
    for (const auto& c : cases) {
        const TqLayoutOptions options = gOptions(c.mode);
        const TqLayoutCandidateBatch batch =
            TqSolver::gSolveGreedyRoundPackCandidates(c.molds, c.quantities, zarncli::gSampleLayout().arm, options);
        // Stops before the ranking, whose index would have nothing to point at in an empty batch.
        ASSERT_FALSE(batch.results.empty()) << c.name;
        EXPECT_EQ(batch.laneTags.size(), batch.results.size()) << c.name;
        EXPECT_FALSE(batch.profile.qCollected) << c.name;

        // One index serves both vectors, which is why the tag count must equal the result count.
        // Ranking reads the tags as well as the results, so both are passed.
        const auto b = static_cast<std::size_t>(gBestResultIndex(batch.results, batch.laneTags));
        TqLayoutResult expected = batch.results[b];
        expected.algorithm += tqlayout::gRadialLaneAlgorithmSuffix(batch.laneTags[b]);
        // Runs the search a second time, so the byte comparison also relies on equal input giving
        // an equal answer. Anything that varies from run to run, such as a measured time, would
        // break it; profiling is off here for all three cases.
        const TqLayoutResult best =
            TqSolver::gSolveGreedyRoundPack(c.molds, c.quantities, zarncli::gSampleLayout().arm, options);
        EXPECT_EQ(gLayoutAnswerBytes(best), gLayoutAnswerBytes(expected)) << c.name;
    }
}

TEST(RoundPackEntry, ProfileAndElapsedTimeOnlyWhenProfiling) {
    const std::vector<TqMold> molds = zarncli::gSampleLayout().molds;
    const std::vector<int> quantities = zarncli::gSampleLayout().quantities;
    const TqLayoutResult plain =
        TqSolver::gSolveGreedyRoundPack(molds, quantities, zarncli::gSampleLayout().arm, gOptions(TqSearchMode::fast));
    EXPECT_FALSE(plain.profile.qCollected);
    // Exact comparison is right here: without profiling the time must stay at its initial zero,
    // not merely be small.
    EXPECT_EQ(plain.profile.elapsedMs, 0.0);

    const TqLayoutOptions profiled = gOptions(TqSearchMode::fast, true);
    const TqLayoutResult result = TqSolver::gSolveGreedyRoundPack(molds, quantities, zarncli::gSampleLayout().arm, profiled);
    EXPECT_TRUE(result.profile.qCollected);
    // Only lower bounds are checked, because the time depends on the machine and the number of
    // order variants on the search.
    EXPECT_GT(result.profile.elapsedMs, 0.0);
    EXPECT_GT(result.profile.orderVariantSolves, 0);
    const TqLayoutCandidateBatch batch =
        TqSolver::gSolveGreedyRoundPackCandidates(molds, quantities, zarncli::gSampleLayout().arm, profiled);
    // In a batch the profile belongs to the batch as a whole, so it is checked there and not on
    // the single results.
    EXPECT_TRUE(batch.profile.qCollected);
    EXPECT_EQ(batch.laneTags.size(), batch.results.size());
}

}  // namespace
}  // namespace round_pack_entry_test
