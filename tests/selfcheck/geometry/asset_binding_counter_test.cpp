// The identities the binding counter invents from the start of a process. This file holds the
// only test of its executable, so that no other binding runs before it.
#include <gtest/gtest.h>

#include <string>

#include "selfcheck/geometry/asset_fixtures.h"

namespace zarncli {
namespace asset_binding_counter_test {
namespace {

TEST(GeometryAssetBindingCounter, CountsFromOneInLowerCaseHex) {
    std::vector<TqMold> molds(10);
    for (TqMold& mold : molds) oBindGeometryAssetFixture(mold, gGeometryAssetFixture(100, 100, 100));
    EXPECT_EQ(molds[0].geometryAssetId, "sha256:" + std::string(63, '0') + "1");
    EXPECT_EQ(molds[0].geometryAssetRevision, "fixture-1");
    EXPECT_EQ(molds[9].geometryAssetId, "sha256:" + std::string(63, '0') + "a");
    EXPECT_EQ(molds[9].geometryAssetRevision, "fixture-10");
    EXPECT_EQ(molds[0].geometryAsset->assetId, molds[0].geometryAssetId);
}

}  // namespace
}  // namespace asset_binding_counter_test
}  // namespace zarncli
