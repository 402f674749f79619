/*
 * These tests write small xlsx workbooks to scratch folders, load them through
 * TqDataLoader::gLoadWorkbook and compare the molds, arms and warnings of the snapshot with exact
 * expected values. The table-driven tests put a header on sheet row 1 and their data from row 2,
 * which is why the expected rowExcel values and the row numbers in warnings start at 2. Lengths
 * are held as whole micrometres: product sizes are typed in centimetres (1 is 10000) and equipment
 * sizes in millimetres (1 is 1000). A few checks call the parsing and formatting helpers directly,
 * without a file.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/sha256.h"
#include "foundation/utf8.h"
#include "support/masterdata_workbooks.h"
#include "support/own_temporary_folder.h"
#include "support/user_locale.h"
#include "support/xlsx_packages.h"
#include "workbook/masterdata_workbook.h"

namespace masterdata_loader_test {
namespace {

using nlohmann::json;
using Values = std::vector<std::int64_t>;

// Well-formed id of the prefix and 64 hex digits, so rows that carry it load without the
// GeometryAssetId warning.
const std::string kAsset = "sha256:" + std::string(64, 'a');

// Cells are matched by position in the rows below: colour is the 10th cell, client the 11th and
// parts per cycle the 12th. A row may stop early, and the cells it leaves out count as empty.
const json kProductHeader = {"序号", "产品名称", "开模后最大尺寸", "长", "宽",  "高",
                             "底面形状", "GeometryAssetId", "GeometryAssetRevision", "颜色", "客户", "一模出件数"};
const json kEquipmentHeader = zarntest::gEquipmentHeaderRow();

// Loads an openpyxl workbook of a product sheet and an equipment sheet (header rows included).
TqWorkbookData gLoaded(const zarntest::TqScratchFolder& folder, const json& products, const json& equipment) {
    json sheets = json::array({{{"name", "Products"}, {"rows", products}}});
    // A null equipment leaves the second sheet out altogether, which the loader reports. A sheet
    // with only its header row is a different case and draws no warning.
    if (!equipment.is_null()) {
        sheets.push_back({{"name", "Equipment"}, {"rows", equipment}});
    }
    const std::filesystem::path path = folder.file("masterdata.xlsx");
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so does not
    // compile in a function that returns the snapshot.
    EXPECT_TRUE(zarntest::qWriteMasterdataWorkbook({{"sheets", sheets}}, path));
    return TqDataLoader::gLoadWorkbook(path.wstring());
}

// Converts the wide warnings to UTF-8 in their order, so that tests can compare the whole list
// with plain literals; an additional, lost or reordered warning fails the comparison.
std::vector<std::string> gWarnings(const TqWorkbookData& data) {
    std::vector<std::string> warnings;
    for (const std::wstring& w : data.warnings) {
        warnings.push_back(gUtf8FromWide(w));
    }
    return warnings;
}

// Each case becomes one product row, and the mold at the same index must match it.
TEST(MasterdataLoader, ProductRowsGiveSizesFootprintsAndRoundness) {
    struct TqCase {
        json row;  // seq, name, size, L, W, H, shape, asset id, revision
        // Numbers expected in statedDimensionsUm, cells or text whichever wins. Parts that are not
        // above 0 or not a number drop out: the cells 12.5, 8, 0 give {125000, 80000}, and
        // "1.2.3*50*60" gives {500000, 600000}.
        Values values;
        // Footprint and height in micrometres. With only two numbers a box takes the second as its
        // height too, so "120*80" gives 1200000 by 800000 and a height of 800000. A round mold
        // without an asset gets a square footprint of its larger side: "50*60*30" marked round
        // gives 600000 by 600000.
        std::int64_t x, z, h;
        // Roundness comes from the diameter mark in the size text or from the shape cell, which is
        // read with outer blanks ignored. It does not imply equal sides: the rows with a geometry
        // asset are round and still keep 500000 by 300000.
        bool qCircle;
        // The sheet's own text stays as typed even where the cells give the sizes, as "120" does
        // beside 100, 80, 60. Only the row without a text gets one built from its numbers,
        // "12.5*8".
        std::string sizeText;
    };
    const std::vector<TqCase> cases = {
        {{1, "box", "120*80*60"}, {1200000, 800000, 600000}, 1200000, 800000, 600000, false, "120*80*60"},
        {{2, "flat", "120*80"}, {1200000, 800000}, 1200000, 800000, 800000, false, "120*80"},
        {{3, "drum", "Ø50*30"}, {500000, 300000}, 500000, 500000, 300000, true, "Ø50*30"},
        {{4, "shaped", "Ø50*30", nullptr, nullptr, nullptr, nullptr, kAsset, "r1"},
         {500000, 300000}, 500000, 300000, 300000, true, "Ø50*30"},
        {{5, "tub", "50*60*30", nullptr, nullptr, nullptr, " 圆形 "}, {500000, 600000, 300000}, 600000, 600000,
         300000, true, "50*60*30"},
        {{6, "tub2", "50*60*30", nullptr, nullptr, nullptr, "Round"}, {500000, 600000, 300000}, 600000, 600000,
         300000, true, "50*60*30"},
        {{7, "cols", nullptr, 12.5, 8, 0}, {125000, 80000}, 125000, 80000, 80000, false, "12.5*8"},
        {{8, "mixed", "120", 100, 80, 60}, {1000000, 800000, 600000}, 1000000, 800000, 600000, false, "120"},
        {{9, "fine", "12.5*0.85*.5"}, {125000, 8500, 5000}, 125000, 8500, 5000, false, "12.5*0.85*.5"},
        {{10, "dots", "1.2.3*50*60"}, {500000, 600000}, 500000, 600000, 600000, false, "1.2.3*50*60"},
        {{11, "phi", "φ40*20"}, {400000, 200000}, 400000, 400000, 200000, true, "φ40*20"},
        {{12, "dia", "直径40×20"}, {400000, 200000}, 400000, 400000, 200000, true, "直径40×20"},
        {{13, "square", "40*40*20", nullptr, nullptr, nullptr, "方"}, {400000, 400000, 200000}, 400000, 400000,
         200000, false, "40*40*20"},
        // A round mold's two numbers are its diameter and height, whatever fewer than three cells say;
        // all three cells above 0 give the sizes, a text of one number or a box's two give way to any.
        {{14, "tank", "Ø50*120", 50, 50}, {500000, 1200000}, 500000, 500000, 1200000, true, "Ø50*120"},
        {{15, "tank lid", "Ø60*90", 60}, {600000, 900000}, 600000, 600000, 900000, true, "Ø60*90"},
        {{16, "tank shaped", "50*120", 50, 50, nullptr, "Round"}, {500000, 1200000}, 500000, 500000, 1200000, true,
         "50*120"},
        {{17, "asset tank", "50*30", 40, 40, nullptr, "圆", kAsset, "r1"}, {500000, 300000}, 500000, 300000, 300000,
         true, "50*30"},
        {{18, "tank cells", "Ø65*70", 65, 80, 70}, {650000, 800000, 700000}, 800000, 800000, 700000, true, "Ø65*70"},
        {{19, "drum one", "Ø120", 100, 80, 60}, {1000000, 800000, 600000}, 1000000, 1000000, 600000, true, "Ø120"},
        {{20, "trough", "120*80", 100, 70}, {1000000, 700000}, 1000000, 700000, 700000, false, "120*80"},
    };
    json rows = json::array({kProductHeader});
    for (const TqCase& c : cases) {
        rows.push_back(c.row);
    }
    zarntest::TqScratchFolder folder("md-sizes");
    const TqWorkbookData data = gLoaded(folder, rows, json::array({kEquipmentHeader}));
    // Must be fatal, since the loop below indexes the molds by the number of cases.
    ASSERT_EQ(data.molds.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TqMold& m = data.molds[i];
        const TqCase& c = cases[i];
        EXPECT_EQ(m.statedDimensionsUm, c.values) << i;
        EXPECT_EQ(m.footprintXUm, c.x) << i;
        EXPECT_EQ(m.footprintZUm, c.z) << i;
        EXPECT_EQ(m.heightUm, c.h) << i;
        EXPECT_EQ(m.qCircleFootprint, c.qCircle) << i;
        EXPECT_EQ(gUtf8FromWide(m.sizeText), c.sizeText) << i;
        // Index 0 sits on sheet row 2, below the header.
        EXPECT_EQ(m.rowExcel, static_cast<std::int32_t>(i) + 2);
    }
    EXPECT_EQ(data.molds[3].geometryAssetId, kAsset);
    EXPECT_EQ(data.molds[3].geometryAssetRevision, "r1");
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(data.warnings.empty()) << gWarnings(data).front();
}

// Covers rows that are incomplete or partly wrong: which of them still become molds, and which
// only count towards the row numbers.
TEST(MasterdataLoader, ProductRowsKeepTheirRowsAndReportTheirProblems) {
    json rows = json::array({kProductHeader});
    rows.push_back({1, "ok", "10*10*10", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "c", 0});
    // A colour and a client alone do not make a mold. The row is passed over without a warning but
    // keeps its number, so the next one is sheet row 4.
    rows.push_back({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "#FF0000", "only"});
    rows.push_back({3, "bad id", "10*10*10", nullptr, nullptr, nullptr, nullptr, "sha256:XYZ"});
    rows.push_back({4, "no size"});
    // Two blank rows do not end the scan; the row after them is still loaded.
    rows.push_back(json::array());
    rows.push_back(json::array());
    rows.push_back({0, "seq zero", "10*10*10"});  // sheet row 7
    zarntest::TqScratchFolder folder("md-rows");
    const TqWorkbookData data = gLoaded(folder, rows, nullptr);
    ASSERT_EQ(data.molds.size(), 4u);
    // The sheet says 0 parts per cycle, which loads as 1.
    EXPECT_EQ(data.molds[0].partsPerCycle, 1);
    EXPECT_EQ(data.molds[0].client, L"c");
    // The malformed id is reported but kept as typed; the mold is not dropped.
    EXPECT_EQ(data.molds[1].geometryAssetId, "sha256:XYZ");
    EXPECT_EQ(data.molds[2].name, L"no size");
    // A mold without a size stays in the snapshot with zero dimensions, so code that uses these
    // sizes must expect 0.
    EXPECT_EQ(data.molds[2].footprintXUm, 0);
    EXPECT_EQ(data.molds[2].heightUm, 0);
    // A sequence number of 0 gives way to the sheet row less one: the mold is on row 8, so it gets
    // 7.
    EXPECT_EQ(data.molds[3].seq, 7);
    EXPECT_EQ(data.molds[3].rowExcel, 8);
    // Row problems come in sheet order, and the missing second sheet is reported after them.
    EXPECT_EQ(gWarnings(data), (std::vector<std::string>{"Row 4 has an invalid GeometryAssetId.",
                                                         "第 5 行尺寸数据不足：no size", "数据表缺少第 2 个工作表。"}));
}

// The molds of a sheet without a name column load as ever, without names, and the load says so
// once, before the rows' warnings that end with the empty names. A sheet without molds loses no
// name and hears nothing of it.
TEST(MasterdataLoader, ASheetWithoutANameColumnWarnsOnceWhereItHasMolds) {
    const std::string noName = "产品表缺少产品名称列（表头“产品名称”或“Name”），模具名称为空。";
    const struct {
        const char* what;
        json products;
        std::size_t molds;
        // In the first case row 3 states a single number, 90, which is too little for a size. Its
        // warning ends at the colon because the name that would follow is empty.
        std::vector<std::string> warnings;
    } cases[] = {
        {"molds without names",
         {{"Seq", "Mold Weight (kg)", "Size"}, {1, 40, "120*80*60"}, {2, 25, "90"}, {3, 30, "90*60*50"}},
         3,
         {noName, "第 3 行尺寸数据不足："}},
        {"a header row alone", {{"Seq", "Mold Weight (kg)", "Size"}}, 0, {}},
        {"rows that are empty without a name", {{"Client", "Mold Colour"}, {"c", "#FF0000"}}, 0, {}},
        {"no cell at all", json::array(), 0, {}},
        {"a name column", {{"Seq", "Product Name", "Size"}, {1, "Tank A", "120*80*60"}}, 1, {}},
    };
    // The cases share one folder and gLoaded reuses the same file name, so each case replaces the
    // workbook of the one before.
    zarntest::TqScratchFolder folder("md-no-name");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TqWorkbookData data = gLoaded(folder, c.products, json::array({kEquipmentHeader}));
        EXPECT_EQ(data.molds.size(), c.molds);
        // The mold count doubles as the key here: only the case with a name column expects exactly
        // one mold.
        for (const TqMold& mold : data.molds) EXPECT_EQ(mold.name, c.molds == 1 ? L"Tank A" : L"");
        EXPECT_EQ(gWarnings(data), c.warnings);
    }
}

// Checks the palette's bounds first, then how the loader hands out its colours: palette colours
// chosen in the sheet are placed before the other molds take free entries.
TEST(MasterdataLoader, ColoursComeFromThePaletteDistinctWhileItLasts) {
    EXPECT_EQ(TqDataLoader::gMoldPaletteCount(), 64);
    EXPECT_EQ(TqDataLoader::gMoldPaletteRgb(0), 0xADB4BE);
    EXPECT_EQ(TqDataLoader::gMoldPaletteRgb(63), 0xACA296);
    // Valid indexes run from 0 to 63; one step outside at either end gives -1, which is no RGB
    // value.
    EXPECT_EQ(TqDataLoader::gMoldPaletteRgb(64), -1);
    EXPECT_EQ(TqDataLoader::gMoldPaletteRgb(-1), -1);

    // Pairs of colour cell and assigned colour. The first mold does not get entry 0, ADB4BE,
    // because the second mold chose it. A chosen colour may have blanks around it, a 0x prefix,
    // small letters or a leading FF pair; a malformed or empty cell is treated like a colour
    // outside the palette.
    const std::vector<std::pair<json, std::string>> cases = {
        {"#FF0000", "#ADBDB5"},  // outside the palette: the first free entry once chosen ones are placed
        {"#ADB4BE", "#ADB4BE"}, {" 0xb4aebc ", "#B4AEBC"}, {"FFBEB6AD", "#BEB6AD"},
        {"#BEB6AD", "#989EAE"},  // taken by the mold before
        {"#ADB4BZ", "#99ADA5"},  {nullptr, "#A69AAD"},
    };
    json rows = json::array({kProductHeader});
    for (const auto& [colour, expected] : cases) {
        rows.push_back({1, "m", "10*10*10", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, colour});
    }
    zarntest::TqScratchFolder folder("md-colours");
    const TqWorkbookData data = gLoaded(folder, rows, json::array({kEquipmentHeader}));
    ASSERT_EQ(data.molds.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(gUtf8FromWide(data.molds[i].colorHex), cases[i].second) << i;
        // The number and the text must name the same colour; substr(1) drops the # before the hex
        // digits are parsed.
        EXPECT_EQ(data.molds[i].colorRgb, std::stoi(cases[i].second.substr(1), nullptr, 16)) << i;
    }
}

// The rows sit on sheet rows 2 to 12 and give five arms: two from S1, one each from O1, S4 and 型号.
// The others are either skipped silently or reported for a missing diameter.
TEST(MasterdataLoader, EquipmentRowsGiveArmsNotesAndWarnings) {
    json rows = json::array({kEquipmentHeader});
    // Fills both the straight and the offset spider diameter, so this one row yields two arms.
    rows.push_back({"S1", 4000, 3000, 300, nullptr, 2800, nullptr, nullptr, nullptr, 750});
    // Riser heights without a spider diameter are enough to class the row as an offset arm, but
    // not to load it.
    rows.push_back({"R1", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "300,-5,abc,0.5"});
    rows.push_back({"O1", nullptr, nullptr, nullptr, 4200, 2000, 250.5, 3900, "300,-5,abc,0.5", -5});
    // Rows whose model cell repeats a heading are skipped without a warning, even with numbers
    // beside it.
    rows.push_back({"Model ID", 1, 1});
    rows.push_back({"MODEL", 1, 1});
    // A note word in the model cell, or in the third cell as in the next row, skips the row
    // silently.
    rows.push_back({"停用 S2", 4000, 3000});
    rows.push_back({"S3", 4000, "停用"});
    rows.push_back({"S4", nullptr, 3000, "停用"});
    rows.push_back({"型号", nullptr, 3100});
    rows.push_back({"M8"});
    rows.push_back({"S9", 4000});
    zarntest::TqScratchFolder folder("md-arms");
    const TqWorkbookData data = gLoaded(folder, json::array({kProductHeader}), rows);
    ASSERT_EQ(data.arms.size(), 5u);
    const TqArmSpec& straight = data.arms[0];
    EXPECT_EQ(straight.armType, TqArmType::Straight);
    EXPECT_EQ(straight.rowExcel, 2);
    EXPECT_EQ(straight.model, L"S1");
    EXPECT_EQ(straight.rotationEnvelopeDiameterUm, 4000000);
    EXPECT_EQ(straight.spiderDiameterUm, 3000000);
    EXPECT_EQ(straight.centerDeadHeightUm, 300000);
    EXPECT_EQ(straight.offsetArmSpiderDiameterUm, 2800000);
    // Each arm's diameterUm follows its own type: 3000000 here, from the straight spider.
    EXPECT_EQ(straight.diameterUm, 3000000);
    EXPECT_EQ(straight.spiders.size(), 2u);
    EXPECT_EQ(straight.maxLoadWeightKg, 750);
    const TqArmSpec& paired = data.arms[1];
    EXPECT_EQ(paired.armType, TqArmType::OffsetArm);
    // Both arms of S1 point at the same sheet row, so rowExcel alone does not identify an arm.
    EXPECT_EQ(paired.rowExcel, 2);
    EXPECT_EQ(paired.spiderDiameterUm, 2800000);
    // The centre dead height of 300 belongs to the straight arm and is not carried over to its
    // pair.
    EXPECT_EQ(paired.centerDeadHeightUm, 0);
    EXPECT_EQ(paired.spiders.size(), 1u);
    const TqArmSpec& offset = data.arms[2];
    EXPECT_EQ(offset.model, L"O1");
    EXPECT_EQ(offset.rotationEnvelopeDiameterUm, 4200000);
    EXPECT_EQ(offset.offsetArmSpiderYOffsetUm, 250500);
    // From "300,-5,abc,0.5" only the positive numbers remain: 300 gives 300000 and 0.5 gives 500.
    EXPECT_EQ(offset.offsetArmRiserHeightsUm, (Values{300000, 500}));
    // A negative load limit loads as 0.
    EXPECT_EQ(offset.maxLoadWeightKg, 0);
    EXPECT_EQ(data.arms[3].model, L"S4");  // a note word in column 3 does not skip the row
    EXPECT_EQ(data.arms[4].model, L"型号");
    EXPECT_EQ(gWarnings(data),
              (std::vector<std::string>{"设备表第 3 行 Offset Arm 缺少模盘直径：R1", "设备表第 11 行缺少模盘直径：M8",
                                        "设备表第 12 行 Straight 缺少模盘直径：S9"}));
    // A dash between digits separates two heights, so "1-2" gives 1000 and 2000. A doubled dash
    // does not make the number negative, and "3.5.5" gives nothing.
    EXPECT_EQ(gRiserHeightsUm(L"--5,1-2,3.5.5"), (Values{5000, 1000, 2000}));
    EXPECT_TRUE(qRowNoteWord(L"仅用于展示"));
    EXPECT_TRUE(qRowNoteWord(L"第三列"));
    EXPECT_FALSE(qRowNoteWord(L"在用"));
}

// Two ways a scan ends: at the row limit, with a warning, and after a run of empty rows, without
// one.
TEST(MasterdataLoader, ScansStopAtTheEmptyRunOrTheRowLimit) {
    json products = json::array({kProductHeader});
    for (int i = 0; i < 5000; ++i) {
        products.push_back({i + 1, "m" + std::to_string(i), "10*10*10"});
    }
    json equipment = json::array({kEquipmentHeader});
    for (int i = 0; i < 5000; ++i) {
        equipment.push_back({"E" + std::to_string(i), nullptr, 3000});
    }
    zarntest::TqScratchFolder folder("md-limit");
    const TqWorkbookData full = gLoaded(folder, products, equipment);
    // The 5000 data rows fill sheet rows 2 to 5001. The scan takes 4999 of them, up to row 5000,
    // and leaves the last one out.
    EXPECT_EQ(full.molds.size(), 4999u);
    EXPECT_EQ(full.molds.back().rowExcel, 5000);
    EXPECT_EQ(full.arms.size(), 4999u);
    EXPECT_EQ(gWarnings(full), (std::vector<std::string>{"产品表达到 4999 行安全上限，后续行未加载。",
                                                         "设备表达到 4999 行安全上限，后续行未加载。"}));

    products = json::array({kProductHeader, {1, "a", "10*10*10"}});
    for (int i = 0; i < 20; ++i) {
        // A client alone does not keep a product row from counting as empty, so these 20 rows end
        // the scan before the mold that follows.
        products.push_back({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            "client only"});
    }
    products.push_back({2, "past the run", "10*10*10"});
    equipment = json::array({kEquipmentHeader, {"E1", nullptr, 3000}});
    // Nine rows without a model are one short of the run that ends the equipment scan, so E2 is
    // still read. The ten blank rows after it do end it, and E3 is not.
    for (int i = 0; i < 9; ++i) {
        equipment.push_back({nullptr, 1, 1});
    }
    equipment.push_back({"E2", nullptr, 3000});  // after 9 rows without a model
    for (int i = 0; i < 10; ++i) {
        equipment.push_back(json::array());
    }
    equipment.push_back({"E3", nullptr, 3000});
    const TqWorkbookData stopped = gLoaded(folder, products, equipment);
    ASSERT_EQ(stopped.molds.size(), 1u);
    ASSERT_EQ(stopped.arms.size(), 2u);
    EXPECT_EQ(stopped.arms[1].model, L"E2");
    EXPECT_TRUE(stopped.warnings.empty());
}

TEST(MasterdataLoader, FileProblemsBecomeWarningsOfAnEmptySnapshot) {
    // An empty path makes the loader search upward from the current directory, so this expectation
    // holds only where no masterdata workbook lies in or above the directory the test runs in.
    const TqWorkbookData none = TqDataLoader::gLoadWorkbook(L"");
    EXPECT_EQ(gWarnings(none), std::vector<std::string>{"从当前目录向上查找，未找到数据表。"});
    zarntest::TqScratchFolder folder("md-files");
    const std::filesystem::path text = folder.file("数据.xlsx");
    zarntest::oWriteFileBytes(text, std::vector<std::uint8_t>(100, 'x'));
    const std::wstring path = gWideFromUtf8(text.string());  // std::filesystem would convert by the C locale
    const TqWorkbookData broken = TqDataLoader::gLoadWorkbook(path);
    // The path survives a failed load, although the snapshot has no molds.
    EXPECT_EQ(broken.workbookPath, path);
    EXPECT_TRUE(broken.molds.empty());
    EXPECT_EQ(gWarnings(broken),
              (std::vector<std::string>{"数据表加载失败。", "XLSX：not a readable xlsx zip: " + text.string()}));
}

// What the loader reads of each record, as text, so that two loads compare whole.
std::string gRecordsText(const TqWorkbookData& data) {
    // Covers only part of each record: roundness, asset revision and parts per cycle, for example,
    // are left out, so two loads that differ only there compare equal.
    std::string text = gUtf8FromWide(data.workbookPath) + "\n";
    for (const TqMold& m : data.molds) {
        text += std::to_string(m.rowExcel) + " " + std::to_string(m.seq) + " " + gUtf8FromWide(m.name) + " " +
                gUtf8FromWide(m.sizeText) + " " + std::to_string(m.footprintXUm) + " " +
                std::to_string(m.footprintZUm) + " " + std::to_string(m.heightUm) + " " + gUtf8FromWide(m.colorHex) +
                " " + m.geometryAssetId + "\n";
    }
    for (const TqArmSpec& a : data.arms) {
        text += std::to_string(a.rowExcel) + " " + gUtf8FromWide(a.model) + " " + std::to_string(a.diameterUm) + " " +
                std::to_string(a.maxLoadWeightKg) + "\n";
    }
    for (const std::wstring& w : data.warnings) text += gUtf8FromWide(w) + "\n";
    return text;
}

// A load that fingerprints the bytes it reads reads what a plain load reads, warnings included,
// and gives the fingerprint of the file only where the workbook loaded.
TEST(MasterdataLoader, AFingerprintedLoadReadsAsAPlainOneAndHashesTheFileItLoaded) {
    zarntest::TqScratchFolder folder("md-fingerprint");
    // The second mold's single number draws a size warning, so the comparison of the two loads
    // covers a warning too.
    const json products = {kProductHeader, {1, "box", "120*80*60"}, {2, "flat", "120"}};
    const json equipment = {kEquipmentHeader, {"E1", 2400, 1200, 300}};
    const std::filesystem::path both = folder.file("both.xlsx");
    const std::filesystem::path one = folder.file("one.xlsx");
    ASSERT_TRUE(zarntest::qWriteMasterdataWorkbook(
        {{"sheets", {{{"name", "P"}, {"rows", products}}, {{"name", "E"}, {"rows", equipment}}}}}, both));
    // A workbook without an equipment sheet still counts as loaded, despite its warning, and must
    // give a fingerprint.
    ASSERT_TRUE(zarntest::qWriteMasterdataWorkbook({{"sheets", {{{"name", "P"}, {"rows", products}}}}}, one));
    const std::filesystem::path text = folder.file("text.xlsx");
    zarntest::oWriteFileBytes(text, std::vector<std::uint8_t>(100, 'x'));
    const std::filesystem::path empty = folder.file("empty.xlsx");
    zarntest::oWriteFileBytes(empty, {});
    const struct {
        std::filesystem::path path;
        bool qLoads;
    } cases[] = {{both, true}, {one, true}, {text, false}, {empty, false}, {folder.file("absent.xlsx"), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        const std::string plain = gRecordsText(TqDataLoader::gLoadWorkbook(c.path.wstring()));
        // A marker value, so that a failed load can be seen to leave the caller's string alone.
        std::string fingerprint = "untouched";
        EXPECT_EQ(gRecordsText(TqDataLoader::gLoadWorkbook(c.path.wstring(), &fingerprint)), plain);
        // Carries the same marker behind the prefix. For a file that does not load, substr(7)
        // below cuts "sha256:" and leaves "untouched"; for one that loads, it leaves the bare hex
        // digits of the file's hash. One comparison thus serves both outcomes.
        std::string digest = "sha256:untouched";
        std::string message;
        if (c.qLoads) {
            ASSERT_TRUE(zarncli::qSha256File(c.path.wstring(), digest, message)) << message;
        }
        EXPECT_EQ(fingerprint, digest.substr(7));
    }
}

TEST(MasterdataLoader, SizeTextsAndTokensAreCentimetresInTheClassicLocale) {
    // Needs a name to live to the end of the test; an unnamed object would be destroyed at the end
    // of this statement.
    const TqTestNumberLocale commaLocale;
    TqMold mold;
    // Stated dimensions and their text, at 10000 micrometres to the centimetre: 12345 gives
    // "1.2345". At most three numbers are written and a negative one reads as 0, so {-5, 1000,
    // 2000, 3000} gives "0*0.1*0.2".
    const std::vector<std::pair<Values, std::string>> texts = {
        {{1200000, 800000, 600000}, "120*80*60"}, {{12345}, "1.2345"}, {{0}, "0"},
        {{-5, 1000, 2000, 3000}, "0*0.1*0.2"},     {{}, ""},
    };
    for (const auto& [values, text] : texts) {
        mold.statedDimensionsUm = values;
        EXPECT_EQ(gUtf8FromWide(gMoldSizeText(mold)), text);
    }
    // The last case left the stated dimensions empty, so the text now comes from the footprint. A
    // round mold shows its X side as the diameter and then its height; the differing Z side of
    // 400000 does not appear.
    mold.qCircleFootprint = true;
    mold.footprintXUm = 500000;
    mold.footprintZUm = 400000;
    mold.heightUm = 300000;
    EXPECT_EQ(gUtf8FromWide(gMoldSizeText(mold)), "Ø50*30");
    // With an asset revision the footprint is no longer written as a diameter, and without stated
    // dimensions nothing else remains to show.
    mold.geometryAssetRevision = "r";
    EXPECT_EQ(gUtf8FromWide(gMoldSizeText(mold)), "");

    const std::vector<std::pair<std::wstring, Values>> tokens = {
        {L"120", {1200000}}, {L"12.5", {125000}}, {L"0.85", {8500}}, {L".5", {5000}},
        {L"12.", {120000}},  {L"1.2.3", {}},      {L"", {}},
    };
    for (const auto& [token, values] : tokens) {
        // A copy, because oAppendSizeToken empties the token it is given. It does so even for
        // "1.2.3", which appends nothing, so a caller can start collecting the next token in the
        // same string.
        std::wstring t = token;
        Values got;
        oAppendSizeToken(t, got);
        EXPECT_EQ(got, values) << gUtf8FromWide(token);
        EXPECT_TRUE(t.empty());
    }
}

}  // namespace
}  // namespace masterdata_loader_test
