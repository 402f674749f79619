// The candidate mold of the exact-angle tests: its identities, its separate assets and the
// headings its catalogue permits.
#include "selfcheck/layout/exact_angle_candidate_mold.h"

#include <gtest/gtest.h>

#include <vector>

#include "factory/mold_orientation.h"

namespace zarncli {
namespace exact_angle_candidate_mold_test {
namespace {

TEST(ExactAngleCandidateMold, TwoCallsShareIdentitiesButNotAssets) {
    const TqMold first = gExactAngleValueCaseCandidateMold();
    const TqMold second = gExactAngleValueCaseCandidateMold();
    // Both pointers must be set before going on, since the checks below read through the first
    // one.
    ASSERT_NE(first.geometryAsset, nullptr);
    ASSERT_NE(second.geometryAsset, nullptr);
    // Compares addresses: each call builds its own asset object, while the identity texts stay
    // equal.
    EXPECT_NE(first.geometryAsset, second.geometryAsset);
    EXPECT_EQ(first.geometryAssetId, second.geometryAssetId);
    EXPECT_EQ(first.shapeDefinitionId, second.shapeDefinitionId);
    EXPECT_TRUE(first.geometryAssetId.starts_with("sha256:"));
    // The mold's asset id is the asset's shape definition hash, not its shapeDefinitionId; the two
    // texts differ, so mixing them up would be caught.
    EXPECT_EQ(first.geometryAssetId, first.geometryAsset->shapeDefinitionSha256);
    EXPECT_EQ(first.shapeDefinitionId, first.geometryAsset->shapeDefinitionId);
    EXPECT_NE(first.geometryAssetId, first.shapeDefinitionId);
    EXPECT_EQ(first.geometryAssetRevision, "exact-angle-value-case");
    EXPECT_TRUE(first.geometryAsset->analytic.has_value());
    EXPECT_TRUE(first.name == L"65-degree sleeve candidate" && first.instanceId.empty());
    EXPECT_TRUE(qTqMoldHasUsableGeometryAsset(first));
}

TEST(ExactAngleCandidateMold, PermitsExactlyTheTwelveCatalogueHeadings) {
    const TqMold mold = gExactAngleValueCaseCandidateMold();
    std::vector<std::int32_t> expected;
    // Runs from 0 to 330000 in steps of 30000, which gives twelve headings. 360000 is left out as
    // the same heading as 0, and the comparison also fixes the ascending order.
    for (std::int32_t angle = 0; angle < 360000; angle += 30000) expected.push_back(angle);
    EXPECT_EQ(gTqMoldLicensedOrientations(mold), expected);
    // 65000 lies between 60000 and 90000 and is refused, not rounded to a neighbour, even though
    // the mold's name mentions 65 degrees.
    for (const std::int32_t angle : {65000, 72000, 45000}) {
        EXPECT_FALSE(qTqMoldOrientationLicensed(mold, angle)) << angle;
    }
    // A permitted heading, 2 times 30000, shows that the check does not simply refuse everything.
    EXPECT_TRUE(qTqMoldOrientationLicensed(mold, 60000));
}

}  // namespace
}  // namespace exact_angle_candidate_mold_test
}  // namespace zarncli
