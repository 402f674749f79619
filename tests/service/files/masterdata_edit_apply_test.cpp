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
        TqMold oblong = gNativeMold(5, false);
        oblong.footprintZUm = 400000;
        data.molds.push_back(oblong);
        // A sheet with every column a mold edit writes.
        data.moldColumns.size = 2;
        data.moldColumns.length = 3;
        data.moldColumns.width = 4;
        data.moldColumns.height = 5;
        data.moldColumns.footprintShape = 6;
        data.moldColumns.moldCount = 7;
        data.moldColumns.weight = 8;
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

// The members the workbook will hold otherwise than sent are named after the edit's own
// warnings: a footprint Z sent beside a footprint X of a round mold without an asset as that X
// (also when the edit makes the mold round), the side of a mold made round that its diameter
// changes, a mold count that only a MoldCount column holds, and a round flag that no column
// can mark.
TEST_F(MasterdataEdits, NameTheMembersTheWorkbookHoldsOtherwiseThanSent) {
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
    const auto gRound = [&](std::int32_t row, std::int64_t x, std::int64_t z) {
        TqServeMoldEdit edit = gEdit(row, x, z, 0);
        edit.qHasCircleFootprint = edit.qCircleFootprint = true;
        return edit;
    };
    const auto gCount = [](std::int32_t count, bool qCut) {
        TqServeMoldEdit edit;
        edit.rowExcel = 2;
        edit.qHasMoldCount = true;
        edit.moldCount = count;
        edit.qMoldCountCut = qCut;
        return edit;
    };
    TqServeMoldEdit madeRound = gRound(2, 700000, 600000);
    madeRound.warnings = {L"edits[0].rowExcel was read as 2."};
    TqMoldSheetColumns noMarks = TqWorkbookData{}.moldColumns;
    noMarks.length = 3;
    noMarks.width = 4;
    noMarks.height = 5;
    const struct {
        TqServeMoldEdit edit;
        std::vector<std::wstring> warnings;
        std::int64_t footprintZUm;
        bool qRound;
        const TqMoldSheetColumns* columns;
    } cases[] = {
        {gEdit(2, 600000, 400000, 200000), {}, 400000, false, nullptr},
        {gEdit(3, 0, 450000, 0), {}, 450000, true, nullptr},  // the round mold's X follows a Z sent alone
        {gEdit(3, 600000, 450500, 0), {L"edits[0].footprintZMm was written as 600."}, 600000, true, nullptr},
        {madeRound,
         {L"edits[0].rowExcel was read as 2.", L"edits[0].footprintZMm was written as 700."},
         700000,
         true,
         nullptr},
        {gRound(5, 0, 0), {L"edits[0].footprintZMm was written as 500."}, 500000, true, nullptr},
        {gRound(5, 0, 450000), {L"edits[0].footprintXMm was written as 450."}, 450000, true, nullptr},
        {gRound(5, 0, 0),
         {L"edits[0].qCircleFootprint was not written: the workbook has no FootprintShape or Size column."},
         400000,
         false,
         &noMarks},
        {gCount(-3, false), {L"edits[0].moldCount was written as 0."}, 500000, false, nullptr},
        {gCount(2, true), {L"edits[0].moldCount was written as 2."}, 500000, false, nullptr},
        {gCount(5, false),
         {L"edits[0].moldCount was not written: the workbook has no MoldCount column."},
         500000,
         false,
         &noMarks},
        {gCount(-3, false),
         {L"edits[0].moldCount was not written: the workbook has no MoldCount column."},
         500000,
         false,
         &noMarks},
    };
    for (const auto& c : cases) {
        SetUp();
        if (c.columns != nullptr) data.moldColumns = *c.columns;
        std::string path;
        std::vector<std::wstring> warnings;
        ASSERT_TRUE(zarncli::qApplyServeMoldEdits(data, {c.edit}, path, &warnings));
        EXPECT_EQ(warnings, c.warnings) << c.edit.rowExcel << " " << c.edit.footprintZUm;
        const TqMold& mold = data.molds[static_cast<std::size_t>(c.edit.rowExcel - 2)];
        EXPECT_EQ(mold.footprintZUm, c.footprintZUm) << c.edit.rowExcel;
        EXPECT_EQ(mold.qCircleFootprint, c.qRound) << c.edit.rowExcel;
    }
    // A count the workbook cannot hold stays as it was.
    SetUp();
    data.moldColumns = noMarks;
    std::string path;
    ASSERT_TRUE(zarncli::qApplyServeMoldEdits(data, {gCount(5, false)}, path));
    EXPECT_EQ(data.molds[0].moldCount, 0);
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
    const TqWorkbookData resident = data;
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

    const std::vector<TqMoldRowEdit> rows = zarncli::gServeMoldRowEdits(data, data, {height, later});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].rowExcel, 3);
    EXPECT_EQ(rows[0].fields, gEditBit(TqMoldEditField::Height));
    EXPECT_EQ(rows[1].fields, gEditBit(TqMoldEditField::Weight) | gEditBit(TqMoldEditField::MoldCount));
    // The lengths whose cells keep their value, between the resident snapshot and the edited copy:
    // none of the round mold, whose diameter and height changed, every one of the weighed mold.
    const std::vector<TqMoldRowEdit> kept = zarncli::gServeMoldRowEdits(resident, data, {height, later});
    EXPECT_EQ(kept[0].keptLengths, 0u);
    EXPECT_EQ(kept[1].keptLengths, gEditBit(TqMoldEditField::FootprintX) | gEditBit(TqMoldEditField::FootprintZ) |
                                       gEditBit(TqMoldEditField::Height));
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
    EXPECT_EQ(zarncli::gServeMoldRowEdits(data, data, {gReplacement(2, asset)})[0].fields,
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

// A row holds one maximum load for both of its arms: the arms read the value its cell gets (a
// Straight arm's over an OffsetArm arm's), and each load that is read otherwise is named at the
// edit that sent it, or at the edit that wrote the row's cell. Alike where the loads of twenty more
// rows are written too (as they are), which is where the arms of each row are gathered in one pass.
TEST_F(MasterdataEdits, BothArmsOfARowReadTheOneMaximumLoadOfTheRow) {
    const auto gLoad = [](bool qOffset, double kilograms) {
        TqServeArmEdit edit;
        edit.rowExcel = 2;
        edit.qOffsetArm = qOffset;
        edit.qHasMaxLoadWeight = true;
        edit.maxLoadWeightKg = kilograms;
        return edit;
    };
    const std::wstring shared =
        L"was written for row 2, whose OffsetArm arm reads it too: the row has one MaxLoadWeight cell.";
    const struct {
        std::vector<TqServeArmEdit> edits;
        double read;
        std::vector<std::wstring> warnings;
    } cases[] = {
        {{gLoad(false, 600)}, 600, {L"edits[0].maxLoadWeightKg " + shared}},
        {{gLoad(false, 600), gLoad(false, 700)}, 700, {L"edits[1].maxLoadWeightKg " + shared}},
        {{gLoad(false, 600), gLoad(true, 600)}, 600, {}},
        {{gLoad(true, 650), gLoad(false, 700)}, 700, {L"edits[0].maxLoadWeightKg was written as 700."}},
        {{gLoad(false, -5)}, 0, {L"edits[0].maxLoadWeightKg was written as an empty cell, which reads as 0."}},
        {{gLoad(false, 0)}, 0, {}},
    };
    for (const auto& c : cases) {
        for (const bool qMore : {false, true}) {
            SetUp();
            std::vector<TqServeArmEdit> edits = c.edits;
            for (std::int32_t row = 10; qMore && row < 30; ++row) {
                TqArmSpec arm;
                arm.rowExcel = row;
                arm.maxLoadWeightKg = 800;
                data.arms.push_back(arm);
                edits.push_back(gLoad(false, 800));
                edits.back().rowExcel = row;
            }
            std::string path;
            std::vector<std::wstring> warnings;
            ASSERT_TRUE(zarncli::qApplyServeArmEdits(data, edits, path, &warnings));
            const std::vector<TqArmSpec> read = zarncli::gServeArmsAsRead(data, edits, warnings);
            EXPECT_EQ(warnings, c.warnings) << c.read << (qMore ? " with twenty more rows" : "");
            for (const TqArmSpec& arm : read) EXPECT_EQ(arm.maxLoadWeightKg, arm.rowExcel == 2 ? c.read : 800);
        }
    }
}

// A size sent for a mold that the load read without sizes cannot come back alone: the loader
// takes the sizes above 0 in order. The first size the edit lacks is named.
TEST_F(MasterdataEdits, ASizeOfAMoldWithoutSizesNeedsTheOthers) {
    data.molds[0].footprintXUm = data.molds[0].footprintZUm = data.molds[0].heightUm = 0;
    data.molds[0].statedDimensionsUm.clear();
    TqServeMoldEdit width;
    width.rowExcel = 2;
    width.qHasFootprintX = true;
    width.footprintXUm = 500000;
    TqServeMoldEdit rest = width;
    rest.qHasFootprintX = false;
    rest.qHasFootprintZ = rest.qHasHeight = true;
    rest.footprintZUm = rest.heightUm = 400000;
    TqServeMoldEdit weight;
    weight.rowExcel = 2;
    weight.qHasWeight = true;
    std::string path;
    std::string message;
    ASSERT_TRUE(zarncli::qApplyServeMoldEdits(data, {weight, width}, path));
    EXPECT_FALSE(zarncli::qServeMoldSizesComplete(data, {weight, width}, path, message));
    EXPECT_EQ(path, "$.params.edits[1].footprintZMm");
    EXPECT_EQ(message,
              "edits[1].footprintZMm is required: the mold of row 2 has no footprint Z, and the workbook "
              "reads the sizes sent beside it only with it");
    // Sent together the sizes read back; an edit without sizes leaves the sizes as they were.
    ASSERT_TRUE(zarncli::qApplyServeMoldEdits(data, {rest}, path));
    EXPECT_TRUE(zarncli::qServeMoldSizesComplete(data, {width, rest, weight}, path, message));
}

}  // namespace
}  // namespace masterdata_edit_apply_test
