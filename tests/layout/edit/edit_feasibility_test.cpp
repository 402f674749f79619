#include "layout/edit/edit_feasibility.h"

#include <gtest/gtest.h>

#include <memory>

#include "factory/layout_metrics.h"
#include "support/layout_fixtures.h"

namespace edit_feasibility_test {
namespace {

using zarntest::gRectAt;

// Molds: 0 a 100 mm box, 1 a round 100 mm mold, 2 a mold bound to the imported L asset, 3 a
// mold that names an asset which is not loaded.
std::vector<TqMold> gMolds() {
    return {zarntest::gNativeBoxMold(100, 100, 100), zarntest::gNativeRoundMold(100, 100),
            zarntest::gAssetMold(std::make_shared<zarncli::TqGeometryAsset>(zarntest::gImportedLAsset())),
            zarntest::gMissingAssetMold()};
}

// One spider of 1000 mm diameter in a 3000 mm envelope, with the given footprints placed.
struct Pane {
    explicit Pane(std::vector<TqFootprintRect> rects) : molds(gMolds()), arm(zarntest::gStraightArm(1000, 3000)) {
        result.placedRects = std::move(rects);
        oRecomputeLayoutMetrics(result, molds, &arm);
    }
    TqRectRejectReason gReason(std::int32_t rectIndex, const TqFootprintRect& candidate, std::int64_t clearanceUm,
                               const TqLayoutRuleProfile* rules = nullptr) const {
        return gRectRejectReasonForEdit(result, molds, arm, true, rectIndex, candidate, clearanceUm, rules, nullptr,
                                        nullptr);
    }
    std::vector<TqMold> molds;
    TqArmSpec arm;
    TqLayoutResult result;
};

TEST(EditFeasibility, TwoDimensionalChecksInOrder) {
    const Pane pane({gRectAt(0, 0, 0, 100, 100), gRectAt(1, 300, 0, 100, 100, 0, true)});
    const TqLayoutRuleProfile overhang = zarntest::gClearanceRules(true);
    const struct {
        const char* name;
        std::int32_t rectIndex;
        TqFootprintRect candidate;
        std::int64_t clearanceUm;
        const TqLayoutRuleProfile* rules;
        TqRectRejectReason reason;
    } cases[] = {
        {"the edited rect where it stands", 0, gRectAt(0, 0, 0, 100, 100), 20000, nullptr, TqRectRejectReason::None},
        {"not on the pane: it meets itself", -1, gRectAt(0, 0, 0, 100, 100), 0, nullptr,
         TqRectRejectReason::SameSpiderOverlap},
        {"a gap of exactly the clearance", -1, gRectAt(0, 120, 0, 100, 100), 20000, nullptr, TqRectRejectReason::None},
        {"a micrometre short of it", -1, gRectAt(0, 119.999, 0, 100, 100), 20000, nullptr,
         TqRectRejectReason::SameSpiderOverlap},
        {"a negative clearance counts as 0", -1, gRectAt(0, 100, 0, 100, 100), -5000, nullptr,
         TqRectRejectReason::None},
        {"off the plate and overlapping: the plate first", -1, gRectAt(0, 460, 0, 100, 100), 0, nullptr,
         TqRectRejectReason::SpiderBoundary},
        {"overhang allowed within the envelope", -1, gRectAt(0, 470, -200, 100, 100), 0, &overhang,
         TqRectRejectReason::None},
        {"round beside round by centre distance", -1, gRectAt(1, 380, 80, 100, 100, 0, true), 0, nullptr,
         TqRectRejectReason::None},
        {"round beside a rect corner by the nearest point", 1, gRectAt(1, 90, 90, 100, 100, 0, true), 0, nullptr,
         TqRectRejectReason::None},
        {"round into a rect side", 1, gRectAt(1, 95, 0, 100, 100, 0, true), 0, nullptr,
         TqRectRejectReason::SameSpiderOverlap},
        {"an invalid mold index still gets the 2D checks", -1, gRectAt(9, 0, 0, 50, 50), 0, nullptr,
         TqRectRejectReason::SameSpiderOverlap},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(pane.gReason(test.rectIndex, test.candidate, test.clearanceUm, test.rules), test.reason) << test.name;
        EXPECT_EQ(qRectFeasibleForEdit(pane.result, pane.molds, pane.arm, true, test.rectIndex, test.candidate,
                                       test.clearanceUm, test.rules, nullptr, nullptr),
                  test.reason == TqRectRejectReason::None)
            << test.name;
    }
}

TEST(EditFeasibility, CustomGeometryNeedsARuleProfile) {
    const TqLayoutRuleProfile rules = zarntest::gClearanceRules();
    // Without a rule profile any mold on the pane that names an asset refuses every candidate.
    const Pane withAsset({gRectAt(0, 0, 0, 100, 100), gRectAt(3, 300, 0, 100, 100)});
    EXPECT_EQ(withAsset.gReason(0, gRectAt(0, -200, 0, 100, 100), 0), TqRectRejectReason::CustomGeometry);
    // Without one the refusal comes before the overlap; with one the overlap comes first.
    const Pane lPane({gRectAt(2, 0, 0, 120, 120), gRectAt(0, 300, 0, 100, 100)});
    EXPECT_EQ(lPane.gReason(-1, gRectAt(0, 320, 0, 100, 100), 0), TqRectRejectReason::CustomGeometry);
    EXPECT_EQ(lPane.gReason(-1, gRectAt(0, 320, 0, 100, 100), 0, &rules), TqRectRejectReason::SameSpiderOverlap);
    // With a profile the L's real shape is the authority: off the plate in 2D is for the 3D
    // evaluation to refuse, and it does.
    EXPECT_EQ(lPane.gReason(0, gRectAt(2, 0, 0, 120, 120), 20000, &rules), TqRectRejectReason::None);
    EXPECT_EQ(lPane.gReason(0, gRectAt(2, 480, 0, 120, 120), 20000, &rules), TqRectRejectReason::CustomGeometry);
    EXPECT_EQ(lPane.gReason(0, gRectAt(2, 240, 0, 120, 120), 20000, &rules), TqRectRejectReason::CustomGeometry);
}

}  // namespace
}  // namespace edit_feasibility_test
