// The exact-heading seed checks: a pinned half turn seeded at half a turn appends nothing, in
// the two bins of a straight arm and the single bin of an offset arm; a seed the engine places
// at another heading, or refuses, appends the label followed by the fixed suffix once; and the
// record's title and passed flag are left to the section.
#include "selfcheck/geometry/seed_probes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "selfcheck/geometry/arm_envelope_evaluations.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/suite_layout_options.h"

namespace zarncli {
namespace exact_heading_seed_checks_test {
namespace {

TqArmSpec gArm(bool qOffset) {
    TqArmSpec arm;
    arm.rotationEnvelopeDiameterUm = 3000000;
    if (qOffset) {
        arm.armType = TqArmType::OffsetArm;
        arm.offsetArmSpiderDiameterUm = 3000000;
        arm.offsetArmVertDiameterUm = 3000000;
        arm.offsetArmHorzDiameterUm = 3000000;
    } else {
        arm.spiderDiameterUm = 3000000;
    }
    return arm;
}

TEST(ExactHeadingSeedChecks, PassOnlyWhenTheSeedLandsAtHalfATurn) {
    TqMold usable = gBoundFixtureMold(200000, 100000, 100000, gGeometryAssetFixture(200, 100, 100));
    usable.weightKg = 10;
    auto withoutAuthority = std::make_shared<TqGeometryAsset>(*usable.geometryAsset);
    withoutAuthority->qAuthoritative = false;
    TqMold unusable = usable;
    oBindGeometryAssetFixture(unusable, withoutAuthority);
    const TqLayoutOptions options = gGeometryTestLayoutOptions();
    const std::wstring suffix = L" did not follow the exact heading licence";

    const struct {
        bool qSingle;
        std::int32_t angle;
        const TqMold& mold;
        bool qFails;
    } cases[] = {
        {false, 180000, usable, false}, {true, 180000, usable, false},   {false, 90000, usable, true},
        {true, 0, usable, true},        {false, 180000, unusable, true}, {true, 180000, unusable, true},
    };
    for (const auto& row : cases) {
        TqPlacementConstraint pin;
        pin.moldIndex = 0;
        pin.angleMilliDeg = row.angle;
        pin.mode = kTqPlacementExact;
        const TqArmSpec arm = gArm(row.qSingle);
        TqCliLayoutTestResult record;
        record.title = L"section";
        const std::wstring label = row.qSingle ? L"single four-heading seed" : L"dual four-heading seed";
        const TqHeadingSeedContext context{arm, pin, options, record};
        if (row.qSingle) {
            oCheckSingleExactHeadingSeed(context, row.mold, label);
        } else {
            oCheckDualExactHeadingSeed(context, row.mold, label);
        }
        const std::vector<std::wstring> expected =
            row.qFails ? std::vector<std::wstring>{label + suffix} : std::vector<std::wstring>{};
        EXPECT_EQ(record.errors, expected) << row.qSingle << " " << row.angle;
        EXPECT_EQ(record.title, L"section");
        EXPECT_FALSE(record.qPassed);
    }
}

}  // namespace
}  // namespace exact_heading_seed_checks_test
}  // namespace zarncli
