// Applying edits to a snapshot copy and checking the mold edits against the shape rules, with
// the assets that shape replacements bind from a library of the archive builder.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "service/files/masterdata_edit_apply.h"
#include "support/masterdata_asset_library.h"

namespace masterdata_edit_apply_test {
namespace {

using zarncli::TqServeArmEdit;
using zarncli::TqServeMoldEdit;

constexpr std::int64_t kSideUm = zarntest::TqMasterdataAssetLibrary::kExtentMm * 1000;

TqMold gNativeMold(std::int32_t row, bool qRound) {
    TqMold mold;
    mold.rowExcel = row;
    mold.qCircleFootprint = qRound;
    mold.footprintXUm = mold.footprintZUm = 500000;
    mold.heightUm = 300000;
    mold.statedDimensionsUm = qRound ? std::vector<std::int64_t>{500000, 300000}
                                     : std::vector<std::int64_t>{500000, 500000, 300000};
    return mold;
}

TqMold gBoundMold(std::int32_t row, const std::shared_ptr<const zarncli::TqGeometryAsset>& asset) {
    TqMold mold = gNativeMold(row, false);
    mold.geometrySourceKind = "generatedDefinition";
    mold.shapeDefinitionId = asset->shapeDefinitionId;
    mold.geometryAssetId = asset->assetId;
    mold.geometryAssetRevision = asset->revision;
    mold.geometryAsset = asset;
    mold.footprintXUm = mold.footprintZUm = mold.heightUm = kSideUm;
    return mold;
}

// A shape replacement onto the library's generated asset with all four fields and sizes.
TqServeMoldEdit gReplacement(std::int32_t row, const zarncli::TqGeometryAsset& asset) {
    TqServeMoldEdit edit;
    edit.rowExcel = row;
    edit.qHasGeometrySourceKind = edit.qHasShapeDefinitionId = edit.qHasGeometryAssetId =
        edit.qHasGeometryAssetRevision = true;
    edit.geometrySourceKind = "generatedDefinition";
    edit.shapeDefinitionId = asset.shapeDefinitionId;
    edit.geometryAssetId = asset.assetId;
    edit.geometryAssetRevision = asset.revision;
    edit.qHasFootprintX = edit.qHasFootprintZ = edit.qHasHeight = true;
    edit.footprintXUm = edit.footprintZUm = edit.heightUm = kSideUm;
    return edit;
}

class MasterdataEdits : public ::testing::Test {
protected:
    void SetUp() override {
        data.workbookPath = L"/nowhere/md.xlsx";
        data.molds = {gNativeMold(2, false), gNativeMold(3, true), gBoundMold(4, library.generated)};
        TqArmSpec straight;
        straight.rowExcel = 2;
        straight.straightSpiderDiameterUm = 1200000;
        straight.centerDeadHeightUm = 300000;
        TqArmSpec offset;
        offset.rowExcel = 2;
        offset.armType = TqArmType::OffsetArm;
        offset.offsetArmSpiderDiameterUm = 2800000;
        offset.offsetArmVertDiameterUm = 4200000;
        data.arms = {straight, offset};
    }
    // Applies and checks; "" when both pass, else "<path> <message>".
    std::string gMoldOutcome(const std::vector<TqServeMoldEdit>& edits) {
        std::string path;
        std::string message;
        if (!zarncli::qApplyServeMoldEdits(data, edits, path)) return path + " unknown row";
        if (!zarncli::qValidateServeMoldGeometryEdits(data, edits, path, message)) return path + " " + message;
        return "";
    }

    zarntest::TqMasterdataAssetLibrary library;
    TqWorkbookData data;
};

// The lengths the workbook will hold otherwise than sent are named after the edit's own
// warnings: below 0 as 0, and on a round mold without an asset a footprint Z sent beside a
// footprint X as that X, also when the edit makes the mold round.
TEST_F(MasterdataEdits, NameTheLengthsTheWorkbookHoldsOtherwiseThanSent) {
    const auto gEdit = [](std::int32_t row, std::int64_t x, std::int64_t z, std::int64_t height) {
        TqServeMoldEdit edit;
        edit.rowExcel = row;
        edit.qHasFootprintX = x != 0;
        edit.qHasFootprintZ = z != 0;
        edit.qHasHeight = height != 0;
        edit.footprintXUm = x;
        edit.footprintZUm = z;
        edit.heightUm = height;
        return edit;
    };
    TqServeMoldEdit madeRound = gEdit(2, 700000, 600000, 0);
    madeRound.qHasCircleFootprint = madeRound.qCircleFootprint = true;
    madeRound.warnings = {L"edits[0].rowExcel was read as 2."};
    const struct {
        TqServeMoldEdit edit;
        std::vector<std::wstring> warnings;
    } cases[] = {
        {gEdit(2, 600000, 400000, 200000), {}},
        {gEdit(2, -1, 400000, -1500),
         {L"edits[0].footprintXMm was written as 0.", L"edits[0].heightMm was written as 0."}},
        {gEdit(3, 0, 450000, 0), {}},  // the round mold's X follows a Z sent alone
        {gEdit(3, 600000, 450500, 0), {L"edits[0].footprintZMm was written as 600."}},
        {gEdit(3, -2000, -2000, 0),
         {L"edits[0].footprintXMm was written as 0.", L"edits[0].footprintZMm was written as 0."}},
        {madeRound, {L"edits[0].rowExcel was read as 2.", L"edits[0].footprintZMm was written as 700."}},
    };
    for (const auto& c : cases) {
        SetUp();
        std::string path;
        std::vector<std::wstring> warnings;
        ASSERT_TRUE(zarncli::qApplyServeMoldEdits(data, {c.edit}, path, &warnings));
        EXPECT_EQ(warnings, c.warnings) << c.edit.rowExcel << " " << c.edit.footprintZUm;
    }
}

TEST_F(MasterdataEdits, ApplyFieldsAndRebuildTheSizeDimensions) {
    TqServeMoldEdit height;
    height.rowExcel = 3;
    height.qHasHeight = true;
    height.heightUm = 410000;
    TqServeMoldEdit widthOfRound;
    widthOfRound.rowExcel = 3;
    widthOfRound.qHasFootprintZ = true;
    widthOfRound.footprintZUm = 650000;
    TqServeMoldEdit weightTwice;
    weightTwice.rowExcel = 2;
    weightTwice.qHasWeight = true;
    weightTwice.weightKg = 7;
    TqServeMoldEdit later = weightTwice;
    later.weightKg = 9;
    later.qHasMoldCount = true;
    later.moldCount = 3;
    EXPECT_EQ(gMoldOutcome({height}), "");
    // A round native mold keeps its footprints and is sized as diameter and height.
    EXPECT_EQ(data.molds[1].footprintXUm, 500000);
    EXPECT_EQ(data.molds[1].statedDimensionsUm, (std::vector<std::int64_t>{500000, 410000}));
    EXPECT_EQ(gMoldOutcome({widthOfRound}), "");
    EXPECT_EQ(data.molds[1].footprintXUm, 650000);
    EXPECT_EQ(data.molds[1].statedDimensionsUm, (std::vector<std::int64_t>{650000, 410000}));
    EXPECT_EQ(gMoldOutcome({weightTwice, later}), "");
    EXPECT_EQ(data.molds[0].weightKg, 9);
    EXPECT_EQ(data.molds[0].moldCount, 3);
    EXPECT_EQ(data.molds[0].statedDimensionsUm, (std::vector<std::int64_t>{500000, 500000, 300000}));
    // A bound mold may change its weight without touching its shape.
    TqServeMoldEdit boundWeight = weightTwice;
    boundWeight.rowExcel = 4;
    EXPECT_EQ(gMoldOutcome({boundWeight}), "");

    const std::vector<TqMoldRowEdit> rows = zarncli::gServeMoldRowEdits({height, later});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].rowExcel, 3);
    EXPECT_EQ(rows[0].fields, gEditBit(TqMoldEditField::Height));
    EXPECT_EQ(rows[1].fields, gEditBit(TqMoldEditField::Weight) | gEditBit(TqMoldEditField::MoldCount));
}

TEST_F(MasterdataEdits, AnUnknownRowIsNamedByItsEditAndTheEarlierEditsStayOnTheCopy) {
    TqServeMoldEdit first;
    first.rowExcel = 2;
    first.qHasWeight = true;
    first.weightKg = 5;
    TqServeMoldEdit unknown;
    unknown.rowExcel = 99;
    EXPECT_EQ(gMoldOutcome({first, unknown}), "$.params.edits[1].rowExcel unknown row");
    EXPECT_EQ(data.molds[0].weightKg, 5);
}

TEST_F(MasterdataEdits, ShapeReplacementsBindTheLibraryAsset) {
    const zarncli::TqGeometryAsset& asset = *library.generated;
    EXPECT_EQ(gMoldOutcome({gReplacement(2, asset)}), "");
    ASSERT_NE(data.molds[0].geometryAsset, nullptr);
    EXPECT_EQ(data.molds[0].geometryAsset->assetId, asset.assetId);
    EXPECT_EQ(data.molds[0].statedDimensionsUm, (std::vector<std::int64_t>{kSideUm, kSideUm, kSideUm}));
    EXPECT_EQ(zarncli::gServeMoldRowEdits({gReplacement(2, asset)})[0].fields,
              gEditBit(TqMoldEditField::FootprintX) | gEditBit(TqMoldEditField::FootprintZ) |
                  gEditBit(TqMoldEditField::Height) | gEditBit(TqMoldEditField::GeometrySourceKind) |
                  gEditBit(TqMoldEditField::ShapeDefinitionId) | gEditBit(TqMoldEditField::GeometryAssetId) |
                  gEditBit(TqMoldEditField::GeometryAssetRevision));

    // Four empty fields make the bound mold native again.
    TqServeMoldEdit clear;
    clear.rowExcel = 4;
    clear.qHasGeometrySourceKind = clear.qHasShapeDefinitionId = clear.qHasGeometryAssetId =
        clear.qHasGeometryAssetRevision = true;
    EXPECT_EQ(gMoldOutcome({clear}), "");
    EXPECT_EQ(data.molds[2].geometryAsset, nullptr);
    EXPECT_TRUE(data.molds[2].geometryAssetId.empty() && data.molds[2].geometryAssetRevision.empty());
}

TEST_F(MasterdataEdits, ShapeRulesRefuseEachFaultyEdit) {
    const zarncli::TqGeometryAsset& asset = *library.generated;
    struct Case {
        const char* name;
        std::function<void(TqServeMoldEdit&)> change;
        std::string outcome;
    };
    const std::string e = "$.params.edits[0]";
    const Case cases[] = {
        {"some identity fields",
         [](TqServeMoldEdit& x) {
             x = TqServeMoldEdit{};
             x.rowExcel = 2;
             x.qHasGeometryAssetId = true;
         },
         e + " a shape change must apply all four source and identity fields together"},
        {"resizing an active custom shape",
         [](TqServeMoldEdit& x) {
             x = TqServeMoldEdit{};
             x.rowExcel = 4;
             x.qHasFootprintX = true;
             x.footprintXUm = 1;
         },
         e + " an active custom shape can change dimensions only as one complete shape replacement"},
        {"rounding an active custom shape",
         [](TqServeMoldEdit& x) {
             x = TqServeMoldEdit{};
             x.rowExcel = 4;
             x.qHasCircleFootprint = true;
         },
         e + " an active custom shape can change dimensions only as one complete shape replacement"},
        {"replacement without a height", [](TqServeMoldEdit& x) { x.qHasHeight = false; },
         e + " changing shape must replace footprint X, footprint Z, and height atomically"},
        {"unsupported kind", [](TqServeMoldEdit& x) { x.geometrySourceKind = "stl"; },
         e + ".geometrySourceKind geometrySourceKind is not supported"},
        {"asset not in the library", [&](TqServeMoldEdit& x) { x.geometryAssetId = library.absentId; },
         e + ".geometryAssetId geometry asset is not present in the desktop library"},
        {"another revision", [](TqServeMoldEdit& x) { x.geometryAssetRevision = "r2"; },
         e + ".geometryAssetRevision geometryAssetRevision does not match the imported geometry asset"},
        {"another definition",
         [](TqServeMoldEdit& x) { x.shapeDefinitionId = "sha256:" + std::string(64, 'f'); },
         e + ".shapeDefinitionId generatedDefinition does not match the version 3 geometry archive provenance"},
        {"another size", [](TqServeMoldEdit& x) { x.heightUm += 2; },
         e + " shape dimensions do not match the verified geometry archive bounds"},
    };
    for (const Case& c : cases) {
        SetUp();
        TqServeMoldEdit edit = gReplacement(2, asset);
        c.change(edit);
        EXPECT_EQ(gMoldOutcome({edit}), c.outcome) << c.name;
    }
    // An archive that does not load is the engine's trouble, not the client's.
    SetUp();
    TqServeMoldEdit unreadable = gReplacement(2, asset);
    unreadable.geometryAssetId = library.unreadableId;
    EXPECT_THROW(gMoldOutcome({unreadable}), std::exception);
}

TEST_F(MasterdataEdits, ArmEditsPickTheRowsVariantAndRefreshDerivedFields) {
    TqServeArmEdit offset;
    offset.rowExcel = 2;
    offset.qOffsetArm = true;
    offset.qHasOffsetArmVertDiameter = true;
    offset.offsetArmVertDiameterUm = 4500000;
    offset.qHasOffsetArmSpiderDiameter = true;
    offset.offsetArmSpiderDiameterUm = 3000000;
    TqServeArmEdit straight;
    straight.rowExcel = 2;
    data.arms[0].spiders.clear();
    std::string path;
    ASSERT_TRUE(zarncli::qApplyServeArmEdits(data, {offset, straight}, path));
    EXPECT_EQ(data.arms[1].rotationEnvelopeDiameterUm, 4500000);
    EXPECT_EQ(data.arms[1].spiderDiameterUm, 3000000);
    EXPECT_EQ(data.arms[1].diameterUm, 3000000);
    // An edit of no field still refreshes the derived fields.
    EXPECT_EQ(data.arms[0].spiderDiameterUm, 1200000);
    EXPECT_EQ(data.arms[0].spiders, data.arms[0].gDefaultSpiders());
    EXPECT_EQ(data.arms[0].spiders.size(), 2u);

    const std::vector<TqArmRowEdit> rows = zarncli::gServeArmRowEdits({offset, straight});
    EXPECT_EQ(rows[0].armType, TqArmType::OffsetArm);
    EXPECT_EQ(rows[0].fields, gEditBit(TqArmEditField::OffsetArmVertDiameter) |
                                  gEditBit(TqArmEditField::OffsetArmSpiderDiameter));
    EXPECT_EQ(rows[1].fields, 0u);

    TqServeArmEdit missingVariant;
    missingVariant.rowExcel = 3;
    EXPECT_FALSE(zarncli::qApplyServeArmEdits(data, {straight, missingVariant}, path));
    EXPECT_EQ(path, "$.params.edits[1].rowExcel");
}

}  // namespace
}  // namespace masterdata_edit_apply_test
