/*
 * Checks the hidden data sheet of a layout workbook from both ends. The writer tests hand a
 * document to oWriteLayoutDataSheet and look at fixed 0-based cells. The reading tests put single
 * values on an empty sheet, or pass plain texts, and call the helpers that turn them into counts,
 * key rows, lengths, colours and arm types. Blocks on the sheet move with the number of entries
 * above them, so the contents of gSmallDoc and the row numbers expected by the writer tests have
 * to change together. Tests that need a book make their own, so none depends on what another
 * wrote.
 */
#include "workbook/layout_data_sheet.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "layout_state/search_mode.h"
#include "workbook/masterdata_workbook_support.h"
#include "workbook/xlsx/xlsx_book.h"

namespace layout_data_sheet_test {
namespace {

struct TqDataSheetFixture {
    TqOwnedBook book{tqxlsx::xlCreateXMLBook()};
    // Members are initialised in the order of their declaration, and this one calls through book,
    // so it has to stay below it.
    tqxlsx::Sheet* sheet = book->addSheet(L"Data");
};

// The footprint (900 x 700 mm) differs from the stated sizes (1200 x 800 mm), so a cell shows
// which of the two was written. Only two sizes are stated, which leaves the third to come from
// heightUm.
TqMold gMold(std::int32_t seq, const wchar_t* name) {
    TqMold mold;
    mold.seq = seq;
    mold.name = name;
    mold.footprintXUm = 900000;
    mold.footprintZUm = 700000;
    mold.heightUm = 500000;
    mold.statedDimensionsUm = {1200000, 800000};
    mold.weightKg = 42.5;
    mold.moldCount = 3;
    mold.colorHex = L"#00FF7f";
    return mold;
}

// The zero stands between two other riser heights, so the expected text 150,0,2.5 also shows that
// the writer keeps its place in the list.
TqArmSpec gOffsetArm() {
    TqArmSpec arm;
    arm.armType = TqArmType::OffsetArm;
    arm.model = L"R-3000";
    arm.offsetArmSpiderDiameterUm = 2500000;
    arm.offsetArmRiserHeightsUm = {150000, 0, 2500};
    arm.maxLoadWeightKg = 900;
    return arm;
}

// One quantity, one mold, one placed rect, no notes and one arm of the document's own.
TqLayoutDoc gSmallDoc() {
    TqLayoutDoc doc;
    doc.layoutName = L"Line A";
    doc.filePath = L"/plans/工厂/line-a.xlsx";
    doc.quantities = {2};
    doc.molds = {gMold(7, L"Tank")};
    doc.arms = {gOffsetArm()};
    doc.qHasArmSpecs = true;
    doc.armIndex = 0;
    TqFootprintRect rect;
    rect.moldIndex = 0;
    rect.xUm = -1500;
    rect.wUm = 900000;
    rect.angleMilliDeg = 90000;
    doc.layout.placedRects = {rect};
    doc.options.searchProfile.mode = TqSearchMode::deep;
    return doc;
}

// One quantity, one mold, one rect and one arm push LayoutOptions from row 24 for the empty
// document to row 28 for the small one. In the small one QuantitiesCount is in row 10, its entry
// in row 12 and MoldSpecCount in row 14; without the entry MoldSpecCount moves up to row 13.
TEST(LayoutDataSheetWriter, CountedBlocksFollowTheCountsWrittenBeforeThem) {
    struct Case {
        bool qSmall;
        std::vector<std::pair<std::int32_t, const wchar_t*>> keys;  // 0-based row, key
    };
    const Case cases[] = {
        {true, {{10, L"QuantitiesCount"}, {14, L"MoldSpecCount"}, {18, L"PlacedCount"}, {22, L"NotesCount"},
                {24, L"ArmSpecCount"}, {28, L"LayoutOptions"}, {29, L"qCn"}, {53, L"GeometryOracleVersion"}}},
        {false, {{13, L"MoldSpecCount"}, {16, L"PlacedCount"}, {19, L"NotesCount"}, {21, L"ArmSpecCount"},
                 {24, L"LayoutOptions"}, {49, L"GeometryOracleVersion"}}},
    };
    for (const Case& c : cases) {
        TqDataSheetFixture fixture;
        oWriteLayoutDataSheet(fixture.sheet, TqWorkbookData{}, c.qSmall ? gSmallDoc() : TqLayoutDoc{});
        for (const auto& [row, key] : c.keys) EXPECT_EQ(gCellText(*fixture.sheet, row, 0), key) << row;
        // The row after the last key must be empty, so a key added at the end of the sheet fails
        // here until the table above names it.
        EXPECT_EQ(gCellText(*fixture.sheet, c.keys.back().first + 1, 0), L"");
        EXPECT_TRUE(fixture.sheet->qHidden);
        EXPECT_EQ(gCellText(*fixture.sheet, 0, 0), kLayoutDataTitle);
        EXPECT_EQ(gCellNumber(*fixture.sheet, 0, 1), 17);
    }
}

TEST(LayoutDataSheetWriter, RowsCarryMoldsRectsArmsAndOptions) {
    TqDataSheetFixture fixture;
    tqxlsx::Sheet* sheet = fixture.sheet;
    oWriteLayoutDataSheet(sheet, TqWorkbookData{}, gSmallDoc());
    // Of the document's path only the file name is stored, without its folders.
    EXPECT_EQ(gCellText(*sheet, 1, 3), L"line-a.xlsx");
    EXPECT_EQ(gCellText(*sheet, 2, 1), L"R-3000");
    EXPECT_EQ(gCellText(*sheet, 2, 5), L"OffsetArm");
    EXPECT_EQ(gCellText(*sheet, 12, 1), L"Tank");
    EXPECT_EQ(gCellNumber(*sheet, 12, 2), 2);
    // Mold row: stated sizes first, the footprint height where the list stops.
    const double moldRow[] = {7, 1200, 800, 500, 42.5, 3};
    // Column 1 is left out: i = 0 reads column 0, and i = 1 to 5 read columns 2 to 6, so the
    // weight 42.5 at i = 4 is looked for in column 5.
    for (std::int32_t i = 0; i < 6; ++i) EXPECT_EQ(gCellNumber(*sheet, 16, i == 0 ? 0 : i + 1), moldRow[i]) << i;
    EXPECT_EQ(gCellText(*sheet, 16, 7), L"#00FF7f");
    EXPECT_EQ(gCellNumber(*sheet, 16, 8), 0);
    // Rect row keeps the sign of its position.
    EXPECT_EQ(gCellNumber(*sheet, 20, 2), -1.5);
    // The angle stays in thousandths of a degree, although the position went from -1500 um to -1.5
    // mm.
    EXPECT_EQ(gCellNumber(*sheet, 20, 6), 90000);
    EXPECT_EQ(gCellNumber(*sheet, 20, 7), 0);
    // Arm row: riser heights trimmed of zeros, the weight limit in K under its header.
    EXPECT_EQ(gCellText(*sheet, 26, 9), L"150,0,2.5");
    EXPECT_EQ(gCellText(*sheet, 25, 10), L"MaxLoadWeightKg");
    EXPECT_EQ(gCellNumber(*sheet, 26, 10), 900);
    EXPECT_EQ(gCellText(*sheet, 33, 1), L"deep");
}

// The combined list still holds its rect, yet the placed count is 2 and not 3: once the upper and
// lower lists are filled, those are what gets written. The round mold takes columns 2 and 3 from
// its footprint, 900 and 700, instead of the stated 1200 and 800.
TEST(LayoutDataSheetWriter, RoundMoldsWriteTheirFootprintAndDualListsTheirPane) {
    TqLayoutDoc doc = gSmallDoc();
    doc.molds[0].qCircleFootprint = true;
    TqFootprintRect lower;
    lower.moldIndex = 5;  // outside the molds
    doc.layout.upperPlacedRects = doc.layout.placedRects;
    doc.layout.lowerPlacedRects = {lower};
    TqDataSheetFixture fixture;
    oWriteLayoutDataSheet(fixture.sheet, TqWorkbookData{}, doc);
    EXPECT_EQ(gCellNumber(*fixture.sheet, 16, 2), 900);
    EXPECT_EQ(gCellNumber(*fixture.sheet, 16, 3), 700);
    EXPECT_EQ(gCellNumber(*fixture.sheet, 16, 8), 1);
    EXPECT_EQ(gCellNumber(*fixture.sheet, 18, 1), 2);
    // Index 5 has no mold behind it, so the row carries -1 and an empty text; the rect is still
    // written and counted.
    EXPECT_EQ(gCellNumber(*fixture.sheet, 21, 0), -1);
    EXPECT_EQ(gCellText(*fixture.sheet, 21, 1), L"");
    EXPECT_EQ(gCellNumber(*fixture.sheet, 21, 7), 1);
}

// An expected -1 marks a cell that is refused. A value a hair off a whole number is taken
// (2.0000000001 gives 2) and 5000 is the highest count; a fraction, a negative number or NaN is
// refused, not rounded or clamped.
TEST(LayoutDataSheetReading, CountCellsTakeOnlyWholeCountsUpToTheLimit) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::pair<double, std::int32_t> cases[] = {
        {2.0000000001, 2}, {-0.0, 0}, {5000, 5000}, {2.5, -1}, {5001, -1}, {-1, -1}, {nan, -1},
    };
    for (const auto& [value, expected] : cases) {
        TqDataSheetFixture fixture;
        fixture.sheet->writeNum(3, 1, value);
        std::int32_t count = -1;
        EXPECT_EQ(qReadCountCell(fixture.sheet, 3, count), expected >= 0) << value;
        if (expected >= 0) {
            EXPECT_EQ(count, expected) << value;
        }
    }
    // A number stored as text with spaces around it is a count as well. The row after
    // kLayoutDataLastRow is refused although its cell holds a good count of 1.
    TqDataSheetFixture fixture;
    fixture.sheet->writeStr(3, 1, L" 4 ");
    fixture.sheet->writeNum(kLayoutDataLastRow + 1, 1, 1);
    std::int32_t count = 0;
    EXPECT_TRUE(qReadCountCell(fixture.sheet, 3, count));
    EXPECT_EQ(count, 4);
    EXPECT_FALSE(qReadCountCell(fixture.sheet, kLayoutDataLastRow + 1, count));
}

// A negative start row searches from the top. From row 5 on, the key in row 9 matches despite the
// space and tab around it. The result -1 covers a missing key, a key below kLayoutDataLastRow and
// a start row beyond it.
TEST(LayoutDataSheetReading, KeysAreFoundFromTheStartRowOnly) {
    TqDataSheetFixture fixture;
    fixture.sheet->writeStr(4, 0, L"ArmSpecCount");
    fixture.sheet->writeStr(9, 0, L" ArmSpecCount\t");
    fixture.sheet->writeStr(kLayoutDataLastRow + 1, 0, L"LayoutOptions");
    EXPECT_EQ(giFindKeyRow(fixture.sheet, L"ArmSpecCount", -3), 4);
    EXPECT_EQ(giFindKeyRow(fixture.sheet, L"ArmSpecCount", 5), 9);
    EXPECT_EQ(giFindKeyRow(fixture.sheet, L"ArmSpecCount", 10), -1);
    EXPECT_EQ(giFindKeyRow(fixture.sheet, L"LayoutOptions", 0), -1);
    EXPECT_EQ(giFindKeyRow(fixture.sheet, L"ArmSpecCount", kLayoutDataLastRow + 1), -1);
}

TEST(LayoutDataSheetReading, CellsReadAsIntegersLengthsAndTruths) {
    TqDataSheetFixture fixture;
    tqxlsx::Sheet* sheet = fixture.sheet;
    sheet->writeNum(0, 0, -2.5);
    sheet->writeStr(0, 1, L"12.3456");
    sheet->writeStr(0, 2, L"abc");
    sheet->writeNum(0, 3, 4294967297.0);  // low 32 bits: 1
    sheet->writeNum(0, 4, -0.5);
    // Halves round away from zero, so -2.5 gives -3. The text in the next check is read as
    // millimetres: 12.3456 mm is 12345.6 um, rounded to 12346.
    EXPECT_EQ(giCellInteger(sheet, 0, 0), -3);
    EXPECT_EQ(giCellLengthUm(sheet, 0, 1), 12346);
    EXPECT_EQ(gCellNumber(*sheet, 0, 2), 0);
    EXPECT_EQ(giCellInteger(sheet, 0, 3), 1);
    EXPECT_TRUE(qCellTruth(sheet, 0, 4));
    EXPECT_FALSE(qCellTruth(sheet, 0, 2));
    EXPECT_EQ(gCellText(*sheet, 0, 9), L"");
    EXPECT_EQ(gTrimmedText(L" \t\r\n"), L"");
}

// Heights are given in millimetres and returned in micrometres. A minus in front of a token makes
// it negative, and it is dropped; between two digits it only separates, so 3-4 gives 3000 and 4000
// and not 3000 alone.
TEST(LayoutDataSheetReading, RiserHeightsSkipNegativeAndZeroTokens) {
    const std::pair<const wchar_t*, std::vector<std::int64_t>> cases[] = {
        {L"-5,30", {30000}},
        {L"1, 2.5;x 0", {1000, 2500}},
        {L"3-4", {3000, 4000}},
        {L"", {}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(gRiserHeightsUm(text), expected) << text;
}

// A refused text leaves both colour fields as they were, which the preset 0x111111 and "old" make
// visible. An accepted one is trimmed but keeps its letter case, and its # if it had one.
TEST(LayoutDataSheetReading, ColoursNeedSixHexDigits) {
    const std::tuple<const wchar_t*, std::int32_t, const wchar_t*> cases[] = {
        {L" #00ff7F ", 0x00ff7f, L"#00ff7F"},
        {L"A0B1C2", 0xa0b1c2, L"A0B1C2"},
        {L"#12345", 0x111111, L"old"},
        {L"#12345g", 0x111111, L"old"},
        {L"##123456", 0x111111, L"old"},
    };
    for (const auto& [text, value, hex] : cases) {
        TqMold mold;
        mold.colorRgb = 0x111111;
        mold.colorHex = L"old";
        oReadMoldColour(text, mold);
        EXPECT_EQ(mold.colorRgb, value) << text;
        EXPECT_EQ(mold.colorHex, hex) << text;
    }
}

TEST(LayoutDataSheetReading, ArmTypesSearchModesAndSizeTexts) {
    TqArmType type = TqArmType::OffsetArm;
    EXPECT_TRUE(qParseArmTypeKey(L" Straight ", type));
    EXPECT_EQ(type, TqArmType::Straight);
    EXPECT_TRUE(qParseArmTypeKey(L"offset\tARM", type));
    EXPECT_EQ(type, TqArmType::OffsetArm);
    EXPECT_FALSE(qParseArmTypeKey(L"", type));
    EXPECT_FALSE(qParseArmTypeKey(L"L-arm", type));
    // Both refused texts above must leave the last parsed type in place.
    EXPECT_EQ(type, TqArmType::OffsetArm);

    TqDataSheetFixture fixture;
    fixture.sheet->writeStr(0, 1, L" Pro ");
    fixture.sheet->writeStr(1, 1, L"Engineering");
    // Texts other than the mode names themselves are understood: Pro, with the spaces around it
    // ignored, gives balanced, and Engineering gives deep.
    EXPECT_EQ(zarncli::gSearchModeFromText(gCellText(*fixture.sheet, 0, 1)), TqSearchMode::balanced);
    EXPECT_EQ(zarncli::gSearchModeFromText(gCellText(*fixture.sheet, 1, 1)), TqSearchMode::deep);

    // Sizes are written in centimetres, so 1200000 um becomes 120. In the next check a zero leaves
    // its place empty, which puts two stars side by side, and the fourth size is dropped.
    EXPECT_EQ(gLayoutDataSizeText({1200000, 800000, 650000}), L"120*80*65");
    EXPECT_EQ(gLayoutDataSizeText({1234567, 0, 5, 9}), L"123.4567**0.0005");
}

}  // namespace
}  // namespace layout_data_sheet_test
