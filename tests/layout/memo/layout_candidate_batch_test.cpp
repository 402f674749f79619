#include "layout/memo/layout_candidate_batch.h"

#include <gtest/gtest.h>

#include "layout_state/placement_constraint.h"

namespace {

// A batch starts empty, and its profile is not collected until a profiled run fills it.
TEST(LayoutCandidateBatch, ANewBatchIsEmptyAndUncollected) {
    const TqLayoutCandidateBatch batch;
    EXPECT_TRUE(batch.results.empty());
    EXPECT_TRUE(batch.laneTags.empty());
    EXPECT_FALSE(batch.profile.qCollected);
    EXPECT_EQ(batch.profile.geometryShapePortfolioPolicy, L"single");
}

// The constraints the solver builds itself carry no copy handle.
TEST(PlacementConstraint, ADefaultConstraintNamesNoMoldAndNoCopy) {
    const TqPlacementConstraint constraint;
    EXPECT_EQ(constraint.moldIndex, -1);
    EXPECT_EQ(constraint.copyHandle, -1);
    EXPECT_EQ(constraint.mode, kTqPlacementFree);
}

}  // namespace
