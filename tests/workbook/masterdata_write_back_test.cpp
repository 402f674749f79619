/*
 * Writes small product and equipment workbooks into scratch folders, loads them, changes the
 * records in memory, saves them back and inspects the resulting package cell by cell. The save
 * fills in an error or notice text and returns whether it succeeded, so the tests check both
 * beside the file. Lengths are micrometres in the records, centimetres in the product cells and
 * millimetres in the equipment cells, and most expected numbers follow from that. The product
 * sheet comes first and the equipment sheet second in these workbooks, which is the order the
 * sheet indices 0 and 1 rely on. The last test works below the save, on the book engine and the
 * formula comparison, and edits the package's XML to plant faults.
 */
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/utf8.h"
#include "support/masterdata_workbooks.h"
#include "support/own_temporary_folder.h"
#include "support/xlsx_packages.h"
#include "support/xlsx_patch_fixture.h"
#include "workbook/masterdata_workbook.h"
#include "workbook/xlsx/xlsx_formulas.h"
#include "workbook/xlsx/xlsx_zip_reader.h"
#include "workbook/xlsx/xlsx_book.h"

namespace masterdata_write_back_test {
namespace {

using nlohmann::json;
using zarntest::TqScratchFolder;

// The asset and the shape definition get different identifiers, so that a mix-up of the two fields
// in a mold or a cell shows up as a mismatch.
const std::string kAsset = "sha256:" + std::string(64, 'a');
const std::string kShape = "sha256:" + std::string(64, 'b');
const std::wstring kMoldSaveFailed = L"产品规格已在内存中更新，但写回主数据表失败。";

const json kProductHeader = {"序号", "产品名称", "开模后最大尺寸", "长", "宽", "高", "底面形状", "模具总数", "模具重量"};
const json kEquipmentHeader = zarntest::gEquipmentHeaderRow();

// The file name is fixed, so a test that needs a second workbook in the same folder has to write
// it under another name itself. A failed write is reported but does not stop the test, and the
// path is returned all the same.
std::filesystem::path gWorkbook(const TqScratchFolder& folder, const json& sheets) {
    const std::filesystem::path path = folder.file("masterdata.xlsx");
    EXPECT_TRUE(zarntest::qWriteMasterdataWorkbook({{"sheets", sheets}}, path));
    return path;
}

// Callers may add further keys to the returned object, such as fills, merges or shared formula
// ranges, before they hand it to gWorkbook.
json gSheet(const std::string& name, const json& rows) { return {{"name", name}, {"rows", rows}}; }

// A validated asset whose collision mesh spans the given millimetres.
std::shared_ptr<const zarncli::TqGeometryAsset> gAsset(double xMm, double yMm, double zMm) {
    auto asset = std::make_shared<zarncli::TqGeometryAsset>();
    asset->assetId = kAsset;
    asset->revision = "r1";
    asset->shapeDefinitionId = kShape;
    asset->shapeDefinitionSha256 = kShape;
    // The mold tests vary the identity and the sizes, so the three state flags are all set here
    // and cannot be the reason for a refusal.
    asset->qValidated = asset->qAuthoritative = asset->qConservativeSolid = true;
    // The mesh is centred on zero in x but starts at 10 in z, so an extent has to be taken as
    // maximum minus minimum. With a depth of 400 the z range is 10 to 410, and reading the maximum
    // alone would give 410.
    asset->collisionMesh.minX = -xMm / 2;
    asset->collisionMesh.maxX = xMm / 2;
    asset->collisionMesh.maxY = yMm;
    asset->collisionMesh.minZ = 10;
    asset->collisionMesh.maxZ = 10 + zMm;
    return asset;
}

// The asset is built from the mold's sizes at the time of the call, divided by 1000 to get
// millimetres, with the height on the y axis. A test that wants a mismatch therefore changes the
// mold after this call; a change made before it would be copied into the mesh.
void oBindAsset(TqMold& mold, const std::string& kind) {
    mold.geometrySourceKind = kind;
    // Of the kinds used here, the generated one alone carries a definition id; the others must
    // leave it empty to pass the save's shape check.
    mold.shapeDefinitionId = kind == "generatedDefinition" ? kShape : "";
    mold.geometryAssetId = kAsset;
    mold.geometryAssetRevision = "r1";
    mold.geometryAsset = gAsset(mold.footprintXUm / 1000.0, mold.heightUm / 1000.0, mold.footprintZUm / 1000.0);
}

// The result is a reference into the check, so the check has to outlive it. Reading a missing key
// of a const json object with [] is not allowed, which is why possibly absent cells are tested
// with value() or contains().
const json& gCells(const json& check, std::size_t sheet) { return check["sheets"][sheet]["cells"]; }

// No edit list is passed to this save, so every field of every mold is written, including those
// the test never changed.
TEST(MasterdataWriteBack, RewritesEveryMoldAndAddsMissingColumns) {
    TqScratchFolder folder("wb-molds");
    const std::filesystem::path path = gWorkbook(
        folder, {gSheet("P", {kProductHeader,
                              {1, "drum", "Ø50*30", 50, nullptr, 30, "圆", 2, 12.5},
                              {2, "flat", "120*80", nullptr, nullptr, nullptr, nullptr, -3, -1},
                              {3, "shaped", "40*30*20", 40, 30, 20, "方", 1, 5},
                              {4, "tank", "Ø60*40", 60, nullptr, 40, "Round", 1, 9}}),
                 gSheet("E", {kEquipmentHeader})});
    TqWorkbookData data = TqDataLoader::gLoadWorkbook(path.wstring());
    ASSERT_EQ(data.molds.size(), 4u);
    // The second mold states two sizes while its height is held apart from them. The size text
    // must then stay at two numbers, and the height cell must still be filled from heightUm.
    data.molds[1].statedDimensionsUm = {1200000, 800000};
    data.molds[1].heightUm = 800000;
    // The negative count, like the weight of -1 in the same row, must reach its cell as 0.
    data.molds[1].moldCount = -3;
    oBindAsset(data.molds[2], "importedStep");
    std::wstring message;
    ASSERT_TRUE(TqDataLoader::qSaveMoldSpecs(data, message)) << gUtf8FromWide(message);
    EXPECT_TRUE(message.empty());

    const json check = zarntest::gXlsxCheck(path);
    const json& cells = gCells(check, 0);
    // Colour and the four geometry columns come after the last used column, in this order.
    EXPECT_EQ(cells["J1"], "颜色");
    EXPECT_EQ(cells["K1"], "GeometrySourceKind");
    EXPECT_EQ(cells["N1"], "GeometryAssetRevision");
    // The sheet had no colour column, yet these rows must get a colour text of seven characters, a
    // # and six digits as in #123456.
    for (const std::string row : {"2", "3", "4"}) {
        EXPECT_EQ(cells["J" + row].get<std::string>().size(), 7u) << row;
    }
    // The round mold without an asset: diameter, an empty width, the round mark, Ø in the size.
    EXPECT_EQ(cells["D2"], 50);
    // The fallback text tells a cell that is missing apart from one that holds an empty text; the
    // round mold's width has to be the latter.
    EXPECT_EQ(cells.value("E2", json("absent")), "");
    EXPECT_EQ(cells["F2"], 30);
    EXPECT_EQ(cells["G2"], "圆");
    EXPECT_EQ(cells["C2"], "Ø50*30");
    EXPECT_EQ(cells["I2"], 12.5);
    // Two size values and no third: the height comes from the mold's height.
    EXPECT_EQ(cells["D3"], 120);
    EXPECT_EQ(cells["E3"], 80);
    EXPECT_EQ(cells["F3"], 80);
    EXPECT_EQ(cells["C3"], "120*80");
    EXPECT_EQ(cells["H3"], 0);
    EXPECT_EQ(cells["I3"], 0);
    // A mold with an asset has no round mark and carries its identity.
    EXPECT_EQ(cells["G4"], "");
    EXPECT_EQ(cells["K4"], "importedStep");
    EXPECT_EQ(cells["M4"], kAsset);
    EXPECT_EQ(cells["N4"], "r1");
    EXPECT_EQ(cells["B4"], "shaped");  // never written
    // Every field written: the round mark is written anew over the planner's own word for it.
    EXPECT_EQ(cells["G5"], "圆");
    EXPECT_EQ(cells["C5"], "Ø60*40");

    const TqWorkbookData again = TqDataLoader::gLoadWorkbook(path.wstring());
    ASSERT_EQ(again.molds.size(), 4u);
    EXPECT_TRUE(again.molds[0].qCircleFootprint);
    // The width cell of this row is empty, so the second footprint size has to come back from the
    // diameter: 50 cm gives 500000.
    EXPECT_EQ(again.molds[0].footprintZUm, 500000);
    EXPECT_EQ(again.molds[2].geometryAssetId, kAsset);
    // The colours were not in the sheet at the first load, so equal values here show that the save
    // stored the colours held in memory and that the next load took them from the cells.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(again.molds[i].colorHex, data.molds[i].colorHex);
    }
}

// The write-back of every record writes a column that several size members are read from for the
// member whose alias its header is ("Length (cm)", where Height is read too), one that lengths
// share without such a header only with the value they agree on, and a size header that names the
// lengths with the size text alone.
TEST(MasterdataWriteBack, EveryRecordWritesASharedSizeColumnForTheMemberItsHeaderNames) {
    // In the second case 130 and 90 disagree, so the LengthWidth cell keeps its old 12, while the
    // round mold of the third case has 130 for both and writes it. In the last case the three
    // sizes go into the one text, and the Base column beside it keeps its 5.
    const struct {
        json header;
        json row;
        bool qRound;
        json cells;  // C2 and D2
    } cases[] = {
        {{"Seq", "Name", "Length (cm)", "Width (cm)", "Size"}, {1, "Tank", 120, 80, "120*80*100"}, false, {130, 90}},
        {{"Seq", "Name", "LengthWidth", "Height"}, {1, "Box", 12, 10}, false, {12, 110}},
        {{"Seq", "Name", "LengthWidth", "Height", "FootprintShape"}, {1, "Drum", 12, 10, "圆"}, true, {130, 110}},
        {{"Seq", "Name", "Size (Length x Width x Height)", "Base"},
         {1, "Tank", "120*80*100", 5},
         false,
         {"130*90*110", 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header.dump());
        TqScratchFolder folder("wb-shared-sizes");
        const std::filesystem::path path =
            gWorkbook(folder, {gSheet("P", {c.header, c.row}), gSheet("E", {kEquipmentHeader})});
        TqWorkbookData data = TqDataLoader::gLoadWorkbook(path.wstring());
        ASSERT_EQ(data.molds.size(), 1u);
        TqMold& mold = data.molds[0];
        mold.footprintXUm = 1300000;
        // A round mold needs the same value on both axes, since that agreement is what allows the
        // shared column to be written.
        mold.footprintZUm = c.qRound ? 1300000 : 900000;
        mold.heightUm = 1100000;
        // The stated sizes follow the shape: diameter and height for a round mold, three extents
        // for a box. They have to be changed together with the footprint and height, as the size
        // text is written from them.
        mold.statedDimensionsUm = c.qRound ? std::vector<std::int64_t>{1300000, 1100000}
                                           : std::vector<std::int64_t>{1300000, 900000, 1100000};
        std::wstring message;
        ASSERT_TRUE(TqDataLoader::qSaveMoldSpecs(data, message)) << gUtf8FromWide(message);
        const json check = zarntest::gXlsxCheck(path);
        // Both cells are compared as one array, so a failure prints the pair and shows whether a
        // value landed in the wrong column.
        EXPECT_EQ(json::array({gCells(check, 0)["C2"], gCells(check, 0)["D2"]}), c.cells);
    }
}

// The mold measures 50*40*30 cm, so its mesh spans 500 by 300 by 400 mm with the height in the
// middle.
TEST(MasterdataWriteBack, RefusesMoldsWhoseShapeIsNotTheirAssetBeforeOpeningTheFile) {
    TqScratchFolder folder("wb-shapes");
    const std::filesystem::path path =
        gWorkbook(folder, {gSheet("P", {kProductHeader, {1, "m", "50*40*30", 50, 40, 30}}), gSheet("E", json::array())});
    const TqWorkbookData loaded = TqDataLoader::gLoadWorkbook(path.wstring());
    const std::wstring incomplete = L"A mold's active shape is incomplete or does not match its verified asset.";
    const std::wstring dimensions = L"A mold's dimensions do not match its verified active shape.";
    // One case holds a change to a freshly loaded mold and the exact message expected from the
    // save.
    struct TqCase {
        std::string name;
        std::function<void(TqMold&)> change;
        std::wstring message;  // empty: the save passes
    };
    // The sizes may differ from the mesh by 1 micrometre but not by 2. A mold without a source
    // kind is refused when it carries an asset, even one of matching size. An unknown kind is
    // refused with its asset present and passes once the asset pointer is reset, so the identity
    // check depends on a loaded asset.
    const std::vector<TqCase> cases = {
        {"imported", [](TqMold& m) { oBindAsset(m, "importedStep"); }, L""},
        {"generated", [](TqMold& m) { oBindAsset(m, "generatedDefinition"); }, L""},
        {"1 um off", [](TqMold& m) { oBindAsset(m, "publishedAsset"); m.footprintXUm += 1; }, L""},
        {"2 um off", [](TqMold& m) { oBindAsset(m, "publishedAsset"); m.footprintXUm += 2; }, dimensions},
        {"height off", [](TqMold& m) { oBindAsset(m, "publishedAsset"); m.heightUm -= 2; }, dimensions},
        {"native with asset", [](TqMold& m) { m.geometryAsset = gAsset(500, 300, 400); },
         L"A native mold row still carries a geometry asset."},
        {"unknown kind", [](TqMold& m) { oBindAsset(m, "drawing"); }, incomplete},
        {"generated without definition",
         [](TqMold& m) { oBindAsset(m, "generatedDefinition"); m.shapeDefinitionId.clear(); }, incomplete},
        {"imported with definition", [](TqMold& m) { oBindAsset(m, "importedStep"); m.shapeDefinitionId = kShape; },
         incomplete},
        {"other revision", [](TqMold& m) { oBindAsset(m, "importedStep"); m.geometryAssetRevision = "r2"; },
         incomplete},
        {"ids without asset", [](TqMold& m) { oBindAsset(m, "drawing"); m.geometryAsset.reset(); }, L""},
    };
    for (const TqCase& c : cases) {
        // Each case starts from its own copy of the loaded data, so that one case's change does
        // not reach the next.
        TqWorkbookData data = loaded;
        c.change(data.molds[0]);
        // The bytes are read anew for each case because the cases that pass rewrite the same file.
        const std::vector<std::uint8_t> before = zarntest::gReadFileBytes(path);
        std::wstring message;
        const bool ok = TqDataLoader::qSaveMoldSpecs(data, message);
        EXPECT_EQ(ok, c.message.empty()) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
        if (!ok) {
            EXPECT_EQ(zarntest::gReadFileBytes(path), before) << c.name;
        }
    }
}

TEST(MasterdataWriteBack, RewritesArmsOneMaximumLoadPerRow) {
    TqScratchFolder folder("wb-arms");
    // The rows are wrapped in json::array because a plain list of two-element lists that begin
    // with a string would be turned into a JSON object instead of an array of rows.
    const std::filesystem::path path =
        gWorkbook(folder, {gSheet("P", {kProductHeader}), gSheet("E", json::array({json::array({"Model", "Note"}), json::array({"A1", "keep"})}))});
    // The records are built by hand rather than loaded, which lets them hold values and row
    // numbers that the sheet does not have.
    TqWorkbookData data;
    data.workbookPath = path.wstring();
    TqArmSpec offset;
    // This arm and the straight one share row 5. They fill different diameter columns but have the
    // model and the maximum load cell in common, which is where their 800 and 750 collide.
    offset.rowExcel = 5;
    offset.armType = TqArmType::OffsetArm;
    offset.model = L"L-arm";
    offset.maxLoadWeightKg = 800;
    offset.offsetArmVertDiameterUm = 4200000;
    offset.offsetArmSpiderDiameterUm = 2800500;
    // Negative lengths must be written as 0, both in a cell of their own and inside the list of
    // riser heights, where -7 becomes the last 0 of 300,450.5,0.
    offset.offsetArmSpiderYOffsetUm = -1;
    offset.offsetArmRiserHeightsUm = {300000, 450500, -7};
    // The arm type stays at its default, and the test relies on that default being the straight
    // arm.
    TqArmSpec straight;
    straight.rowExcel = 5;
    straight.model = L"L-arm";
    straight.maxLoadWeightKg = 750;
    straight.rotationEnvelopeDiameterUm = 4000000;
    straight.straightSpiderDiameterUm = 3000000;
    // Row 2 already holds a model and a note. With an empty model and a load of 0 this record
    // checks which of the two leaves its cell alone and which one clears it.
    TqArmSpec unloaded = straight;
    unloaded.rowExcel = 2;
    unloaded.model.clear();
    unloaded.maxLoadWeightKg = 0;
    TqArmSpec skipped = straight;
    // Row 0 stands for no sheet row, so this arm must be passed over without making the save fail.
    skipped.rowExcel = 0;
    data.arms = {offset, straight, unloaded, skipped};
    // The text is not empty at the start, to show that the notice about the differing loads is
    // appended on a new line and does not replace what the caller had.
    std::wstring message = L"earlier";
    ASSERT_TRUE(TqDataLoader::qSaveArmSpecs(data, message));
    EXPECT_EQ(message, L"earlier\nArm row 5 has different maximum loads; saved the Straight arm value.");

    // The cells are copied, not bound by reference, since the check they come from is a temporary
    // that ends with this statement.
    const json cells = gCells(zarntest::gXlsxCheck(path), 1);
    // The first two headers were in the sheet; the other nine are added behind them in this order.
    const std::vector<std::string> headers = {"Model", "Note", "StraightEnvelopeDiaMm", "StraightSpiderDiaMm",
                                              "StraightDeadHeightMm", "OffsetArmVertDiaMm", "OffsetArmSpiderDiaMm",
                                              "OffsetArmSpiderYMm", "OffsetArmHorzDiaMm", "OffsetArmRiserHeightMm",
                                              "MaxLoadWeightKg"};
    for (std::size_t i = 0; i < headers.size(); ++i) {
        // Adding the index to 'A' gives single-letter columns, which is enough for the eleven
        // headers from A to K.
        EXPECT_EQ(cells[std::string(1, static_cast<char>('A' + i)) + "1"], headers[i]) << i;
    }
    EXPECT_EQ(cells["A2"], "A1");  // an empty model is not written
    EXPECT_EQ(cells["B2"], "keep");
    EXPECT_FALSE(cells.contains("K2"));  // no load: the cell is cleared
    EXPECT_EQ(cells["A5"], "L-arm");
    EXPECT_EQ(cells["C5"], 4000);
    EXPECT_EQ(cells["D5"], 3000);
    EXPECT_EQ(cells["F5"], 4200);
    // 2800500 micrometres are 2800.5 mm: the half millimetre must survive and not be rounded away.
    EXPECT_EQ(cells["G5"], 2800.5);
    EXPECT_EQ(cells["H5"], 0);
    EXPECT_EQ(cells["J5"], "300,450.5,0");
    EXPECT_EQ(cells["K5"], 750);
}

TEST(MasterdataWriteBack, NothingToWriteLeavesTheFileAlone) {
    std::wstring message = L"kept";
    // Data without records also has no workbook path, so these calls can succeed only if they
    // return before they need a file.
    EXPECT_TRUE(TqDataLoader::qSaveMoldSpecs(TqWorkbookData{}, message));
    EXPECT_TRUE(TqDataLoader::qSaveArmSpecs(TqWorkbookData{}, message));
    EXPECT_EQ(message, L"kept");
    TqScratchFolder folder("wb-nothing");
    const std::filesystem::path path =
        gWorkbook(folder, {gSheet("P", {kProductHeader, {1, "m", "10*10*10"}}), gSheet("E", {kEquipmentHeader})});
    const TqWorkbookData data = TqDataLoader::gLoadWorkbook(path.wstring());
    const std::vector<std::uint8_t> before = zarntest::gReadFileBytes(path);
    // An empty edit list means that nothing was edited, although the data does hold a mold.
    // Leaving the argument out means the opposite and rewrites every record.
    EXPECT_TRUE(TqDataLoader::qSaveMoldSpecs(data, message, std::vector<TqMoldRowEdit>{}));
    EXPECT_TRUE(TqDataLoader::qSaveArmSpecs(data, message, std::vector<TqArmRowEdit>{}));
    EXPECT_EQ(zarntest::gReadFileBytes(path), before);
    EXPECT_EQ(message, L"kept");
}

// The cells, formulas and styles of a checked workbook by sheet and reference, without `written`.
json gWithout(const json& check, const std::set<std::string>& written) {
    json out = json::array();
    for (const json& sheet : check["sheets"]) {
        // The sheet is copied whole, so whatever else the check reports about it, beyond the three
        // parts reduced below, still takes part in the comparison.
        json kept = sheet;
        for (const char* part : {"cells", "formulas", "styles"}) {
            for (const std::string& ref : written) {
                // A reference such as P!C2 belongs to this sheet if it starts with the sheet name
                // and the exclamation mark; the rest is the key to remove.
                if (ref.rfind(sheet["name"].get<std::string>() + "!", 0) == 0) {
                    // Erasing a key that is not there does nothing, so a listed cell need not have
                    // a formula or a style.
                    kept[part].erase(ref.substr(ref.find('!') + 1));
                }
            }
        }
        out.push_back(kept);
    }
    return out;
}

TEST(MasterdataWriteBack, EditsWriteOnlyTheColumnsOfTheirFields) {
    TqScratchFolder folder("wb-edits");
    // The rows below the edited one hold contents that a full rewrite would be likely to disturb:
    // a fill that differs from the stated colour, a weight typed as text, a note in the size text
    // and a formula as the weight.
    json products = {{"序号", "产品名称", "开模后最大尺寸", "长", "宽", "高", "底面形状", "模具总数", "模具重量", "颜色"},
                     {1, "edited", "50*40*30", 50, 40, 30, nullptr, 2, 10, "#123456"},
                     {2, "odd colour", "60*50*40", 60, 50, 40, nullptr, 1, 7, "#123456"},
                     {3, "text weight", "60*50*40", 60, 50, 40, nullptr, 1, "12kg", "#ADB4BE"},
                     {4, "annotated", "Ø50*90 (lid)", 50, nullptr, 90, "圆", 1, 3},
                     {5, "formula", "60*50*40", 60, 50, 40, nullptr, 1, "=2*3"}};
    json equipment = {kEquipmentHeader,
                      {"S1", 4000, 3000, 300, nullptr, nullptr, nullptr, nullptr, nullptr, 700},
                      {"S2", 4100, 3100, 300, nullptr, nullptr, nullptr, nullptr, nullptr, 800},
                      {"S3", 4200, 3200, 300, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}};
    json productSheet = gSheet("P", products);
    productSheet["fills"] = {{"J3", "FFFF0000"}, {"I4", "FF00FF00"}};
    productSheet["formats"] = {{"I2", "0.00"}};
    json equipmentSheet = gSheet("E", equipment);
    equipmentSheet["merges"] = {"J3:J4"};
    equipmentSheet["bold"] = {"A1"};
    const std::filesystem::path path = gWorkbook(folder, {productSheet, equipmentSheet});
    const json before = zarntest::gXlsxCheck(path);

    TqWorkbookData data = TqDataLoader::gLoadWorkbook(path.wstring());
    ASSERT_EQ(data.molds.size(), 5u);
    ASSERT_EQ(data.arms.size(), 3u);
    data.molds[0].footprintXUm = 700000;
    data.molds[0].statedDimensionsUm = {700000, 400000, 300000};
    data.molds[0].weightKg = 11;  // changed but not named by the edit: stays unwritten
    data.arms[0].maxLoadWeightKg = 650;
    // Like the weight above, this diameter differs from the file but is not named by the arm edit,
    // so C2 must still read 3000 afterwards.
    data.arms[0].straightSpiderDiameterUm = 3300000;
    std::wstring message;
    // An edit names the sheet row, not the index of the record: the first mold is in row 2 because
    // row 1 holds the headers.
    const std::vector<TqMoldRowEdit> moldEdits = {{2, gEditBit(TqMoldEditField::FootprintX)}};
    ASSERT_TRUE(TqDataLoader::qSaveMoldSpecs(data, message, moldEdits)) << gUtf8FromWide(message);
    // The second edit asks for an offset arm in row 3, where the sheet holds a straight one. It
    // matches no loaded record, so the save must succeed and leave J3 as it was.
    const std::vector<TqArmRowEdit> armEdits = {{2, TqArmType::Straight, gEditBit(TqArmEditField::MaxLoadWeight)},
                                                {3, TqArmType::OffsetArm, gEditBit(TqArmEditField::MaxLoadWeight)}};
    ASSERT_TRUE(TqDataLoader::qSaveArmSpecs(data, message, armEdits)) << gUtf8FromWide(message);
    EXPECT_TRUE(message.empty());

    const json after = zarntest::gXlsxCheck(path);
    // Listing a cell takes it out of the comparison but does not claim that it changed. The edit
    // of one length concerns the size text and all three length cells, so the four are listed
    // together.
    const std::set<std::string> written = {"P!C2", "P!D2", "P!E2", "P!F2", "E!J2"};
    EXPECT_EQ(gWithout(after, written), gWithout(before, written));
    const json& cells = gCells(after, 0);
    EXPECT_EQ(cells["C2"], "70*40*30");
    EXPECT_EQ(cells["D2"], 70);
    EXPECT_EQ(cells["I2"], 10);
    EXPECT_EQ(gCells(after, 1)["J2"], 650);
    EXPECT_EQ(gCells(after, 1)["C2"], 3000);
    // The comparison above leaves out the styles of the written cells, so the styles of the whole
    // product sheet are compared here, among them the number format of I2.
    EXPECT_EQ(after["sheets"][0]["styles"], before["sheets"][0]["styles"]);

    // A mold that is no longer round loses the round mark, so that it loads as edited.
    data.molds[3].qCircleFootprint = false;
    // The fourth mold is in row 5. As a box it needs three stated sizes where the round one had a
    // diameter and a height.
    data.molds[3].statedDimensionsUm = {500000, 500000, 900000};
    ASSERT_TRUE(TqDataLoader::qSaveMoldSpecs(
        data, message, std::vector<TqMoldRowEdit>{{5, gEditBit(TqMoldEditField::CircleFootprint)}}));
    EXPECT_EQ(gCells(zarntest::gXlsxCheck(path), 0)["G5"], "");
    const TqWorkbookData reloaded = TqDataLoader::gLoadWorkbook(path.wstring());
    EXPECT_FALSE(reloaded.molds[3].qCircleFootprint);
    // The old text, Ø50*90 (lid), has two numbers and the box has three sizes, so the text is
    // replaced as a whole and the note goes with it.
    EXPECT_EQ(reloaded.molds[3].sizeText, L"50*50*90");
}

// A review reads the sheet the save did not edit only where the package writes it anew: the
// first save of a file written elsewhere writes both sheets in the engine's form and reads both,
// a later one stores the other sheet as the file held it and leaves it unread.
TEST(MasterdataWriteBack, AReviewReadsTheOtherSheetOnlyWhereThePackageWritesItAnew) {
    TqScratchFolder folder("wb-unread");
    const json products = {kProductHeader, {1, "box", "50*40*30", 50, 40, 30, nullptr, 2, 10}};
    const json equipment = {kEquipmentHeader,
                            {"S1", 4000, 3000, 300, nullptr, nullptr, nullptr, nullptr, nullptr, 700}};
    const std::filesystem::path path = gWorkbook(folder, {gSheet("P", products), gSheet("E", equipment)});
    TqWorkbookData data = TqDataLoader::gLoadWorkbook(path.wstring());
    ASSERT_EQ(data.molds.size(), 1u);
    const std::vector<TqMoldRowEdit> edits = {{2, gEditBit(TqMoldEditField::Weight)}};
    // The two passes save the same file in turn: the first meets the workbook as the test support
    // wrote it, the second meets the result of the first save.
    for (const bool qFirst : {true, false}) {
        SCOPED_TRACE(qFirst);
        // The weight grows in each pass, so the second save also has a new value to write.
        data.molds[0].weightKg += 1;
        // Declared inside the loop, so that a review of the first pass cannot stand in for one
        // that was not called in the second.
        std::optional<TqWriteBackReadBack> seen;
        const TqWriteBackReview review = [&](TqWriteBackReadBack&& read) {
            seen = std::move(read);
            return true;
        };
        std::wstring message;
        ASSERT_TRUE(TqDataLoader::qSaveMoldSpecs(data, message, edits, review)) << gUtf8FromWide(message);
        ASSERT_TRUE(seen.has_value());
        EXPECT_TRUE(seen->qMoldsRead);
        // The equipment sheet is expected to be read in the first pass and left unread in the
        // second; the edited product sheet is read in both.
        EXPECT_EQ(seen->qArmsRead, qFirst);
    }
}

TEST(MasterdataWriteBack, SavesKeepThePermissionBitsAndRefuseTargetsThatAreNotFiles) {
    TqScratchFolder folder("wb-targets");
    const std::filesystem::path path =
        gWorkbook(folder, {gSheet("P", {kProductHeader, {1, "m", "10*10*10"}}), gSheet("E", {kEquipmentHeader})});
    // 0640 differs from the usual mode of a new file, so a save that replaced the file without
    // carrying the mode over would be noticed.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    TqWorkbookData data = TqDataLoader::gLoadWorkbook(path.wstring());
    std::wstring message;
    ASSERT_TRUE(TqDataLoader::qSaveMoldSpecs(data, message));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type from st_mode and keeps the permission bits together with the
    // set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    const std::vector<std::uint8_t> behind = zarntest::gReadFileBytes(path);
    const std::filesystem::path link = folder.file("link.xlsx");
    std::filesystem::create_symlink(path, link);
    std::filesystem::create_directory(folder.file("folder.xlsx"));
    // Opening a FIFO for reading normally waits for a writer, so a save that tried it would hang
    // here instead of failing.
    ASSERT_EQ(::mkfifo(folder.file("fifo.xlsx").c_str(), 0600), 0);
    // The link leads to a readable workbook, so it gets as far as the write and fails there; the
    // folder and the FIFO already fail when the workbook is reopened.
    const std::pair<std::filesystem::path, std::wstring> cases[] = {
        {link, kMoldSaveFailed},
        {folder.file("folder.xlsx"), L"无法重新打开主数据表写入产品规格。"},
        {folder.file("fifo.xlsx"), L"无法重新打开主数据表写入产品规格。"},
    };
    for (const auto& [target, expected] : cases) {
        data.workbookPath = target.wstring();
        EXPECT_FALSE(TqDataLoader::qSaveMoldSpecs(data, message)) << target;
        EXPECT_EQ(message, expected) << target;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), path);
    EXPECT_EQ(zarntest::gReadFileBytes(path), behind);
    // The four entries are the workbook, the link, the folder and the FIFO. A fifth would be a
    // temporary file left behind by a save.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 4);
}

// The review's formula step, on a package that a save really wrote and on the same package with
// faults planted: a cell the save did not write that lost its formula, and one on the other sheet
// that gained one, are named with their formulas before and after; the written cell is not.
TEST(MasterdataWriteBack, TheReviewNamesTheFirstCellLeftUnwrittenWhoseFormulaChanged) {
    TqScratchFolder folder("md-write-back-formula-review");
    json products = {{"Seq", "Name", "Size", "Base", "Weight"}};
    for (int r = 2; r <= 4; ++r) {
        // Column D holds the row number, so the formulas give 3, 4.5 and 6 for rows 2 to 4, the
        // same values that are set as cached results below.
        products.push_back({r - 1, "Box", "60*40*40", r, "=D" + std::to_string(r) + "*1.5"});
    }
    json sheets = {gSheet("P", products), gSheet("E", {kEquipmentHeader, {"M1", 2400, 1200, 300}})};
    // E2 to E4 share one formula, whose text is held by E2. Overwriting E2 therefore puts the
    // formulas of E3 and E4 at risk, which is the situation this test needs.
    sheets[0]["shared"] = {"E2:E4"};
    sheets[0]["cached"] = {{"E2", 3}, {"E3", 4.5}, {"E4", 6}};
    const std::filesystem::path path = gWorkbook(folder, sheets);
    // A book is given back through its own release() and not with delete, so the smart pointer
    // needs this deleter.
    struct TqRelease {
        void operator()(tqxlsx::Book* book) const { book->release(); }
    };
    using TqBook = std::unique_ptr<tqxlsx::Book, TqRelease>;
    const auto load = [](const std::filesystem::path& file) {
        TqBook book(tqxlsx::xlCreateXMLBook());
        EXPECT_TRUE(book->load(file.wstring().c_str())) << book->errorMessage();
        return book;
    };
    TqBook before = load(path);
    // Rows and columns count from 0 here, so 1 and 4 mean row 2 and column E. The positions
    // expected further down use the same counting.
    before->getSheet(0)->writeNum(1, 4, 99);  // the master E2
    const std::filesystem::path saved = folder.file("saved.xlsx");
    ASSERT_TRUE(before->save(saved.wstring().c_str())) << before->errorMessage();
    // The book that made the save serves as the state before, since it knows both its formulas and
    // the cell it wrote. Both its sheets were loaded, so no reader for the source file is passed.
    EXPECT_FALSE(gLostFormula(*before, *load(saved), nullptr));

    const auto partsOf = [](const std::filesystem::path& file) {
        zarntest::TqXlsxParts parts;
        for (const std::string& name : zarntest::gPackageEntryNames(file)) parts[name] = zarntest::gPackagePart(file, name);
        return parts;
    };
    const zarntest::TqXlsxParts parts = partsOf(saved);
    // Works on a copy of the saved parts, so every call plants one fault alone. It changes the
    // first place where the text occurs; if the text is not found, the expectation fails and the
    // package is compared unchanged.
    const auto plant = [&](const std::string& part, const std::string& from, const std::string& to) {
        zarntest::TqXlsxParts planted = parts;
        const std::size_t at = planted[part].find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) planted[part].replace(at, from.size(), to);
        const std::filesystem::path file = folder.file("planted.xlsx");
        zarntest::oWriteFileBytes(file, zarntest::gXlsxPackageBytes(planted));
        return gLostFormula(*before, *load(file), nullptr);
    };
    // After the master was overwritten, E4 carries its formula as text of its own, D4*1.5, and
    // removing that element leaves the bare value.
    const auto lost = plant("xl/worksheets/sheet1.xml", "<f>D4*1.5</f>", "");
    ASSERT_TRUE(lost);
    EXPECT_FALSE(lost->qWritten);
    EXPECT_EQ(lost->sheetIndex, 0);
    EXPECT_EQ(lost->sheetName, L"P");
    EXPECT_EQ(std::make_pair(lost->row, lost->column), std::make_pair(3, 4));
    EXPECT_EQ(lost->before, "=D4*1.5");
    EXPECT_EQ(lost->after, "");
    // The value 2400 is in B2 of the equipment sheet, which had no formula, so the text before is
    // empty and the text after is the planted one.
    const auto gained = plant("xl/worksheets/sheet2.xml", "<v>2400</v>", "<f>1+1</f><v>2400</v>");
    ASSERT_TRUE(gained);
    EXPECT_EQ(gained->sheetIndex, 1);
    EXPECT_EQ(std::make_pair(gained->row, gained->column), std::make_pair(1, 1));
    EXPECT_EQ(gained->before, "");
    EXPECT_EQ(gained->after, "=1+1");
    EXPECT_FALSE(plant("xl/worksheets/sheet1.xml", "<v>99</v>", "<f>7</f><v>99</v>"));  // the written cell
    // A formula reads as itself whatever prefix bound to the spreadsheet namespace spells it; an
    // element of another namespace is no formula, and the formula is lost.
    const std::string mainX = "<x:f xmlns:x=\"" + zarntest::kXlsxMainNs + "\">D4*1.5</x:f>";
    EXPECT_FALSE(plant("xl/worksheets/sheet1.xml", "<f>D4*1.5</f>", mainX));
    const auto foreign =
        plant("xl/worksheets/sheet1.xml", "<f>D4*1.5</f>", "<x:f xmlns:x=\"urn:other\">D4*1.5</x:f>");
    ASSERT_TRUE(foreign);
    EXPECT_EQ(std::make_pair(foreign->row, foreign->column), std::make_pair(3, 4));
    EXPECT_EQ(foreign->before, "=D4*1.5");
    EXPECT_EQ(foreign->after, "");

    // So it does in the workbook before the save: a member spelled with a prefix gets the formula it
    // read as when its master is written, and the review names it when the package loses it.
    json spelled = sheets;
    // E3 is a member of the shared range, not its master, so its prefixed element has to be
    // understood for the formula to be passed on when E2 is overwritten.
    spelled[0]["prefixed"] = {{"E3", zarntest::kXlsxMainNs}};
    const std::filesystem::path prefixedPath = folder.file("prefixed.xlsx");
    ASSERT_TRUE(zarntest::qWriteMasterdataWorkbook({{"sheets", spelled}}, prefixedPath));
    TqBook prefixed = load(prefixedPath);
    prefixed->getSheet(0)->writeNum(1, 4, 99);
    const std::filesystem::path prefixedSaved = folder.file("prefixed-saved.xlsx");
    ASSERT_TRUE(prefixed->save(prefixedSaved.wstring().c_str())) << prefixed->errorMessage();
    EXPECT_FALSE(gLostFormula(*prefixed, *load(prefixedSaved), nullptr));
    zarntest::TqXlsxParts prefixedParts = partsOf(prefixedSaved);
    std::string& spelledSheet = prefixedParts["xl/worksheets/sheet1.xml"];
    const std::string kept = "xmlns:x=\"" + zarntest::kXlsxMainNs + "\">D3*1.5</x:f>";
    const std::size_t member = spelledSheet.find(kept);
    // If the save spelled the element differently, the replacement below would have nothing to act
    // on, so the test stops here and prints the sheet.
    ASSERT_NE(member, std::string::npos) << spelledSheet;
    // The element keeps its name, prefix and text and changes just its namespace, which is enough
    // for it to stop being a formula.
    spelledSheet.replace(member, kept.size(), "xmlns:x=\"urn:other\">D3*1.5</x:f>");
    const std::filesystem::path lostPath = folder.file("prefixed-lost.xlsx");
    zarntest::oWriteFileBytes(lostPath, zarntest::gXlsxPackageBytes(prefixedParts));
    const auto lostPrefixed = gLostFormula(*prefixed, *load(lostPath), nullptr);
    ASSERT_TRUE(lostPrefixed);
    EXPECT_EQ(std::make_pair(lostPrefixed->row, lostPrefixed->column), std::make_pair(2, 4));
    EXPECT_EQ(lostPrefixed->before, "=D3*1.5");
    EXPECT_EQ(lostPrefixed->after, "");

    // A save that loaded the product sheet unread (an arm save) still answers for its formulas
    // where the package writes that sheet anew: they are read from the file the save patched.
    TqBook partial(tqxlsx::xlCreateXMLBook());
    // The set names the sheets to leave unread, here the product sheet; the equipment sheet is
    // loaded and can be written.
    ASSERT_TRUE(partial->load(path.wstring().c_str(), {0})) << partial->errorMessage();
    ASSERT_TRUE(partial->getSheet(0)->qUnread);
    partial->getSheet(1)->writeNum(1, 1, 2500);
    const std::filesystem::path armSaved = folder.file("arm-saved.xlsx");
    ASSERT_TRUE(partial->save(armSaved.wstring().c_str())) << partial->errorMessage();
    // The reader is opened on the workbook the book was loaded from, not on the saved one, because
    // the formulas before the save have to come from there.
    tqxlsx::XlsxZipReader patched;
    std::wstring error;
    ASSERT_TRUE(patched.open(path.wstring(), error));
    ASSERT_TRUE(tqxlsx::qSheetMayHoldFormulas(patched, 0));
    EXPECT_FALSE(tqxlsx::qSheetMayHoldFormulas(patched, 1));
    EXPECT_FALSE(gLostFormula(*partial, *load(armSaved), &patched));
    const zarntest::TqXlsxParts armParts = partsOf(armSaved);
    // Planted in that sheet of the arm save's package: its master's text changed, and every
    // formula gone, so that the saved copy holds none while the patched file holds some.
    struct TqArmPlant {
        const char* what;
        std::regex from;
        std::string to;
        std::string after;  // the formula of E2 as the planted package reads
        bool qNoneLeft;
    };
    const std::vector<TqArmPlant> armPlants = {
        {"a master changed", std::regex("D2\\*1\\.5"), "D2*2.5", "=D2*2.5", false},
        {"every formula lost", std::regex("<f[^>]*/>|<f[^>]*>[^<]*</f>"), "", "", true},
    };
    for (const TqArmPlant& p : armPlants) {
        SCOPED_TRACE(p.what);
        zarntest::TqXlsxParts planted = armParts;
        std::string& productSheet = planted["xl/worksheets/sheet1.xml"];
        const std::string replaced = std::regex_replace(productSheet, p.from, p.to);
        // A pattern that matched nothing would leave a sound package and make the checks below
        // meaningless, so the case stops here.
        ASSERT_NE(replaced, productSheet);
        productSheet = replaced;
        const std::filesystem::path changed = folder.file("arm-planted.xlsx");
        zarntest::oWriteFileBytes(changed, zarntest::gXlsxPackageBytes(planted));
        const TqBook reread = load(changed);
        EXPECT_EQ(reread->getSheet(0)->loaded.formulas.empty(), p.qNoneLeft);
        const auto moved = gLostFormula(*partial, *reread, &patched);
        ASSERT_TRUE(moved);
        EXPECT_EQ(moved->sheetIndex, 0);
        // E2 is the first cell affected in both cases. Unlike in the first part of the test it was
        // not written by this save, so its change has to be reported.
        EXPECT_EQ(std::make_pair(moved->row, moved->column), std::make_pair(1, 4));
        EXPECT_EQ(moved->before, "=D2*1.5");
        EXPECT_EQ(moved->after, p.after);
    }
}

}  // namespace
}  // namespace masterdata_write_back_test
