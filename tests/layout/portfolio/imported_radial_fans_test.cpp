/*
 * Pins how radial fans, sets of mold angles a fixed step apart in thousandths of a degree, are
 * chosen for imported groups, and when a candidate layout may replace a protected one. The mold
 * count picks the step, a base angle starts the fan, and a selection lists the angles it adds to
 * the licensed ones. The replacement test compares custom check, feasibility and placed count.
 */
#include "layout/portfolio/imported_radial_fans.h"

#include <gtest/gtest.h>

#include <vector>

namespace imported_radial_fans_test {
namespace {

using tqlayout::gTqImportedRadialFanSelections;
using tqlayout::TqImportedRadialFanGroupCandidate;
using tqlayout::TqImportedRadialFanSelection;

// The first mold comes last here so that it can default to 0, while the braces fill it in as the
// second field.
TqImportedRadialFanGroupCandidate gGroup(std::int32_t moldCount, std::vector<std::int32_t> bases,
                                         std::vector<std::int32_t> licensed, std::string assetId = "sha256:a",
                                         std::int32_t firstMold = 0) {
    return {moldCount, firstMold, std::move(assetId), std::move(bases), std::move(licensed)};
}

TEST(ImportedRadialFans, ChoosesFansByTheStepTableAndTheUnionCap) {
    struct Case {
        const char* label;
        std::vector<TqImportedRadialFanGroupCandidate> groups;
        std::int32_t maxSelections;
        std::int32_t maxUnion;
        std::vector<TqImportedRadialFanSelection> expected;
    };
    const std::vector<std::int32_t> quarters{0, 90000, 180000, 270000};
    std::vector<std::int32_t> twelveFromZero;
    // Starts at 1 because angle 0 is already licensed in the case that uses this list, leaving
    // eleven angles to add.
    for (std::int32_t i = 1; i < 12; ++i) twelveFromZero.push_back(i * 30000);
    // In the union cap case base 0 is tried before 15000 although listed second: its eleven new
    // angles and the licensed 0 make 12 of 16, and twelve more from 15000 would make 24. In the
    // first case the fan from 0 is fully licensed, and the repeated 15000 yields one fan.
    const Case cases[] = {
        {"licensed fan passed over",
         {gGroup(4, {15000, 0, 15000}, quarters)},
         3,
         16,
         {{4, 0, 15000, 90000, "sha256:a", {15000, 105000, 195000, 285000}}}},
        {"seven molds take two steps turning backwards",
         {gGroup(7, {0}, {0})},
         3,
         16,
         {{7, 0, 0, 50000, "sha256:a", {310000, 260000, 210000, 160000, 110000, 60000}},
          {7, 0, 0, 51000, "sha256:a", {309000, 258000, 207000, 156000, 105000, 54000}}}},
        {"union cap passes a fan over",
         {gGroup(12, {15000, 0}, {0})},
         3,
         16,
         {{12, 0, 0, 30000, "sha256:a", twelveFromZero}}},
        {"max selections stops early",
         {gGroup(7, {0}, {0})},
         1,
         16,
         {{7, 0, 0, 50000, "sha256:a", {310000, 260000, 210000, 160000, 110000, 60000}}}},
        {"no selections allowed", {gGroup(4, {15000}, {})}, 0, 16, {}},
        {"no union allowed", {gGroup(4, {15000}, {})}, 3, 0, {}},
        {"counts outside 3 to 12 skipped", {gGroup(2, {15000}, {}), gGroup(13, {15000}, {})}, 3, 64, {}},
        {"negative and full-turn bases skipped", {gGroup(4, {-1000, 360000}, {})}, 3, 16, {}},
        {"no bases contributes nothing, next group used",
         {gGroup(3, {}, {}, "sha256:a"), gGroup(4, {1000}, {}, "sha256:b", 5)},
         3,
         16,
         {{4, 5, 1000, 90000, "sha256:b", {1000, 91000, 181000, 271000}}}},
        {"only the first yielding group in sort order",
         {gGroup(4, {2000}, {}, "sha256:b", 0), gGroup(4, {1000}, {}, "sha256:a", 9),
          gGroup(4, {3000}, {}, "sha256:a", 1)},
         3,
         16,
         {{4, 1, 3000, 90000, "sha256:a", {3000, 93000, 183000, 273000}}}},
        {"shorter asset id sorts first",
         {gGroup(4, {2000}, {}, "sha256:ab"), gGroup(4, {1000}, {}, "sha256:a")},
         3,
         16,
         {{4, 0, 1000, 90000, "sha256:a", {1000, 91000, 181000, 271000}}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gTqImportedRadialFanSelections(c.groups, c.maxSelections, c.maxUnion), c.expected) << c.label;
    }
}

TEST(ImportedRadialFans, StepTableCoversEveryCount) {
    // Steps for 3 to 12 molds. Where the count divides 360000 the step closes the circle, as 8 *
    // 45000 does. 7 and 11 do not divide it: 7 * 50000 = 350000 and 11 * 31000 = 341000 fall
    // short, and a second step is offered.
    const std::int32_t firstSteps[] = {120000, 90000, 72000, 60000, 50000, 45000, 40000, 36000, 31000, 30000};
    for (std::int32_t count = 3; count <= 12; ++count) {
        const auto selections = gTqImportedRadialFanSelections({gGroup(count, {0}, {})}, 3, 64);
        // Must stop the test on an empty list, since the next check reads its first element.
        ASSERT_FALSE(selections.empty()) << count;
        EXPECT_EQ(selections[0].stepMilliDeg, firstSteps[count - 3]) << count;
        EXPECT_EQ(selections.size(), (count == 7 || count == 11) ? 2u : 1u) << count;
    }
}

TEST(ImportedRadialFans, CandidateImprovesProtectedOnlyByStandingFeasibilityOrCount) {
    TqLayoutResult protectedResult;
    protectedResult.feasible = true;
    protectedResult.placedCount = 4;
    TqLayoutResult candidate = protectedResult;
    candidate.centerOfGravity3dOffsetMm = -5;  // better scores never count
    EXPECT_FALSE(tqlayout::qTqImportedRadialCandidateImprovesProtected(candidate, protectedResult));
    candidate.placedCount = 5;
    EXPECT_TRUE(tqlayout::qTqImportedRadialCandidateImprovesProtected(candidate, protectedResult));
    candidate.feasible = false;
    EXPECT_FALSE(tqlayout::qTqImportedRadialCandidateImprovesProtected(candidate, protectedResult));
    // A passed custom check beats a failed one whatever the counts.
    TqLayoutResult passed = protectedResult;
    passed.placedCount = 1;
    passed.qCustomEvaluated = passed.qCustomFeasible = true;
    // Evaluated but not marked feasible, this result stands for the failed check: one mold with a
    // pass beats its four, and the reverse comparison is refused.
    protectedResult.qCustomEvaluated = true;
    EXPECT_TRUE(tqlayout::qTqImportedRadialCandidateImprovesProtected(passed, protectedResult));
    EXPECT_FALSE(tqlayout::qTqImportedRadialCandidateImprovesProtected(protectedResult, passed));
}

}  // namespace
}  // namespace imported_radial_fans_test
