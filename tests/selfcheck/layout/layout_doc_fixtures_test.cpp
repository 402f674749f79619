// The layout documents that the document, workbook and carried-shape records send, and the
// masterdata workbook of the masterdata source record: a fixture that drifted (a weight, a
// heading, a lost asset, a round row) would let those records pass without proving anything.
#include <gtest/gtest.h>

#include "selfcheck/layout/layout_doc_codec_test.h"
#include "selfcheck/layout/masterdata_source_fixture.h"
#include "foundation/utf8.h"
#include "geometry/geometry_asset.h"
#include "workbook/masterdata_workbook.h"
#include "support/temp_folder.h"

namespace zarncli {
namespace layout_doc_fixtures_test {
namespace {

TEST(LayoutDocFixtures, Q32AndItsThirtyDegreeAndShapedCuts) {
    const TqLayoutDoc q32 = gQ32LayoutDoc();
    ASSERT_EQ(q32.molds.size(), 2u);
    EXPECT_EQ(q32.molds[1].name, L"Q32 Mold 2");
    EXPECT_EQ(q32.molds[0].weightKg + q32.molds[1].weightKg, 80.0);
    EXPECT_EQ(q32.quantities, (std::vector<std::int32_t>{1, 1}));
    ASSERT_EQ(q32.layout.placedRects.size(), 2u);
    EXPECT_EQ(q32.layout.placedRects[1], (TqFootprintRect{1, -250000, 0, 400000, 500000, 90000, false}));
    ASSERT_EQ(q32.layout.endPlacements.size(), 2u);
    EXPECT_EQ(q32.layout.endPlacements[0], (TqMoldPlacement{0, 0, TqArmPosition{true, -750000, 0}}));
    EXPECT_EQ(q32.options.ruleProfile.moldToMoldClearanceTargetUm, 240000);
    EXPECT_TRUE(q32.qHasArmSpecs && q32.qHasLayoutOptions);
    ASSERT_EQ(q32.arms.size(), 1u);
    EXPECT_FALSE(q32.arms[0].spiders.empty());

    const TqLayoutDoc d2 = gD2V3LayoutDoc();
    EXPECT_EQ(d2.molds.size(), 1u);
    EXPECT_EQ(d2.quantities, (std::vector<std::int32_t>{1}));
    ASSERT_EQ(d2.layout.placedRects.size(), 1u);
    EXPECT_EQ(d2.layout.placedRects[0], (TqFootprintRect{0, -750000, 0, 620000, 540000, 30000, false}));
    EXPECT_EQ(d2.layout.endPlacements.at(0).angleMilliDeg, 30000);

    const TqLayoutDoc shaped = gShapedV4LayoutDoc();
    const TqMold& mold = shaped.molds.at(0);
    EXPECT_EQ(shaped.layoutName, L"Shaped v17 required asset");
    EXPECT_TRUE(mold.qCircleFootprint);
    EXPECT_EQ(mold.statedDimensionsUm, (std::vector<std::int64_t>{600000, 400000, 300000}));
    EXPECT_EQ(mold.footprintXUm, 600000);
    EXPECT_EQ(mold.shapeDefinitionId.size(), 71u);
    EXPECT_EQ(mold.geometrySourceKind, "generatedDefinition");
    ASSERT_NE(mold.geometryAsset, nullptr);
    EXPECT_EQ(mold.geometryAssetId, mold.geometryAsset->assetId);
    EXPECT_NE(gShapedV4LayoutDoc().molds[0].geometryAssetId, mold.geometryAssetId);  // a fresh identity per call
}

// The masterdata workbook reads back as one plain box row that carries no shape yet and one
// straight arm; writing it again over the same path replaces it.
TEST(LayoutDocFixtures, MasterdataSourceWorkbookLoadsAsOneBoxAndOneArm) {
    const zarntest::TqTempFolder folder;
    const std::filesystem::path path = folder / "desktop/e2e/fixtures/client-schema.xlsx";
    std::wstring error;
    ASSERT_TRUE(qWriteMasterdataSourceFixture(path, error)) << gUtf8FromWide(error);
    ASSERT_TRUE(qWriteMasterdataSourceFixture(path, error)) << gUtf8FromWide(error);
    const TqWorkbookData data = TqDataLoader::gLoadWorkbook(gWideFromUtf8(path.string()));
    EXPECT_TRUE(data.warnings.empty());
    ASSERT_EQ(data.molds.size(), 1u);
    const TqMold& mold = data.molds[0];
    EXPECT_EQ(mold.rowExcel, 2);
    EXPECT_EQ(mold.footprintXUm, 120000);
    EXPECT_EQ(mold.footprintZUm, 80000);
    EXPECT_EQ(mold.heightUm, 100000);
    EXPECT_FALSE(mold.qCircleFootprint);
    EXPECT_TRUE(mold.geometryAssetId.empty() && mold.geometrySourceKind.empty());
    ASSERT_EQ(data.arms.size(), 1u);
    EXPECT_EQ(data.arms[0].armType, TqArmType::Straight);
    EXPECT_EQ(data.arms[0].straightSpiderDiameterUm, 2600000);

    // A folder where the workbook should go is refused with a message, not written into.
    std::filesystem::create_directories(folder / "taken.xlsx");
    error.clear();
    EXPECT_FALSE(qWriteMasterdataSourceFixture(folder / "taken.xlsx", error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace layout_doc_fixtures_test
}  // namespace zarncli
