// The summary sheet of a layout workbook, written from a working copy whose metrics were
// recomputed: key figures, notes and mold table rows, the size texts and lengths in both
// display units, the captions in both languages, and the print area.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/layout_fixtures.h"
#include "support/layout_workbook_sheets.h"
#include "support/user_locale.h"
#include "workbook/layout_summary_sheet.h"
#include "workbook/layout_workbook_writer.h"

namespace layout_summary_sheet_test {
namespace {

using zarntest::gRectAt;
using zarntest::gWrittenNumber;
using zarntest::gWrittenText;

// moldCount is 2 so that its column in the table can be told apart from the requested and loaded
// counts, which are 1 in the basic case.
TqMold gMold(std::int32_t seq, const wchar_t* name, double xMm, double zMm, double hMm, double weightKg) {
    TqMold mold = zarntest::gNativeBoxMold(xMm, zMm, hMm);
    mold.seq = seq;
    mold.name = name;
    mold.moldCount = 2;
    mold.weightKg = weightKg;
    return mold;
}

// One box mold of 1200 x 800 x 600 mm, requested once and placed on a straight arm's upper spider.
struct TqSummaryCase {
    TqWorkbookData masterdata;
    TqLayoutDoc doc;

    TqSummaryCase() {
        masterdata.arms = {zarntest::gStraightArm(2000, 2400)};
        masterdata.arms[0].model = L"RM-2000";
        doc.molds = {gMold(7, L"Tank A", 1200, 800, 600, 35)};
        doc.quantities = {1};
        doc.layout.upperPlacedRects = {gRectAt(0, 0, 0, 1200, 800)};
        doc.layout.feasible = true;
        doc.armIndex = 0;
        doc.options.qCn = false;
    }

    // The path supplies the name "summary" when the document has no layout name. No workbook is
    // saved here; the cells land in the scratch sheet that is returned.
    zarntest::TqScratchSheet write() const {
        zarntest::TqScratchSheet scratch;
        oWriteLayoutSummarySheet(scratch.sheet, masterdata,
                                 gLayoutWorkingCopy(L"/tmp/summary.xlsx", masterdata, doc));
        return scratch;
    }
};

TEST(LayoutSummarySheet, OneRequestedMoldFillsTheFirstPage) {
    // The unit scope has to exist before write() runs, since lengths become text at that moment.
    const zarntest::TqDisplayUnitScope millimetres(false);
    TqSummaryCase c;
    c.doc.layoutName = L"Line 3";
    const auto scratch = c.write();
    const tqxlsx::Sheet& s = *scratch.sheet;
    EXPECT_EQ(gWrittenText(s, 0, 0), L"Line 3");
    EXPECT_EQ(gWrittenText(s, 1, 4), L"mm");
    EXPECT_EQ(gWrittenText(s, 2, 1), L"RM-2000");
    EXPECT_EQ(gWrittenText(s, 2, 4), L"Feasible");
    // Pairs with a slash give the upper spider first and the lower second, here for the loaded
    // count and then for the weight.
    EXPECT_EQ(gWrittenText(s, 4, 1), L"1 / 0");
    EXPECT_EQ(gWrittenText(s, 4, 4), L"35 / 0");
    EXPECT_EQ(gWrittenText(s, 4, 6), L"2400 mm");
    EXPECT_EQ(gWrittenText(s, 5, 1), L"2000 mm");
    EXPECT_EQ(gWrittenText(s, 5, 3), L"Dead Height");
    EXPECT_EQ(gWrittenText(s, 6, 1), L"Layout feasible.");
    EXPECT_TRUE(zarntest::qRowEmpty(s, 7));
    // Without notes the table header sits at row index 8, after one blank row, and the first mold
    // follows at 9.
    EXPECT_EQ(gWrittenText(s, 8, 0), L"Seq");
    EXPECT_EQ(gWrittenText(s, 8, 6), L"Weight kg");
    EXPECT_EQ(gWrittenNumber(s, 9, 0), 7);
    EXPECT_EQ(gWrittenText(s, 9, 1), L"Tank A");
    EXPECT_EQ(gWrittenText(s, 9, 2), L"1200×800×600 mm");
    EXPECT_EQ(gWrittenNumber(s, 9, 3), 1);
    EXPECT_EQ(gWrittenNumber(s, 9, 4), 1);
    EXPECT_EQ(gWrittenNumber(s, 9, 5), 2);
    EXPECT_EQ(gWrittenNumber(s, 9, 6), 35);
    EXPECT_TRUE(zarntest::qRowEmpty(s, 10));
    ASSERT_TRUE(s.qPrintAreaSet);
    // The print area reaches row index 12 although the last mold is at 9, so a short table still
    // gets a page of the usual height.
    EXPECT_EQ(s.printArea.lastRow, 12);
    EXPECT_EQ(s.printArea.lastCol, 8);
    // The sheet is fitted to one page in both directions, so no fixed zoom may be set beside it.
    EXPECT_TRUE(s.qLandscape && s.paper == 9 && s.fitWidth == 1 && s.fitHeight == 1 && !s.qZoomSet);
    ASSERT_EQ(s.merges.size(), 1u);  // the conclusion, B7:G7
    EXPECT_EQ(s.merges[0].firstRow, 6);
    EXPECT_EQ(s.merges[0].lastCol, 6);
}

TEST(LayoutSummarySheet, NotesPushTheMoldTableDown) {
    const zarntest::TqDisplayUnitScope millimetres(false);
    TqSummaryCase c;
    // Eight notes are supplied but six are shown, in rows 7 to 12. The table header therefore
    // moves from row 8 to 14.
    for (int i = 1; i <= 8; ++i) c.doc.layout.notes.push_back(L"note " + std::to_wstring(i));
    c.doc.stubNote = L"for the night shift";
    const auto scratch = c.write();
    const tqxlsx::Sheet& s = *scratch.sheet;
    EXPECT_EQ(gWrittenText(s, 7, 0), L"Notes");
    EXPECT_EQ(gWrittenText(s, 7, 1), L"note 1");
    // The caption stands beside the first note only.
    EXPECT_EQ(gWrittenText(s, 8, 0), L"");
    EXPECT_EQ(gWrittenText(s, 12, 1), L"note 6");
    EXPECT_TRUE(zarntest::qRowEmpty(s, 13));
    EXPECT_EQ(gWrittenText(s, 14, 0), L"Seq");
    EXPECT_EQ(gWrittenText(s, 15, 1), L"Tank A");
    EXPECT_TRUE(zarntest::qRowEmpty(s, 16));
    EXPECT_EQ(gWrittenText(s, 17, 0), L"Description");
    EXPECT_EQ(gWrittenText(s, 17, 1), L"for the night shift");
    // The description at row 17 is the last row, and the print area grows to include it.
    EXPECT_EQ(s.printArea.lastRow, 17);
    // One merge for the conclusion, six for the notes and one for the description.
    EXPECT_EQ(s.merges.size(), 1u + 6u + 1u);
}

TEST(LayoutSummarySheet, MoldRowsListWhatIsRequestedOrLoaded) {
    const zarntest::TqDisplayUnitScope millimetres(false);
    TqSummaryCase c;
    TqMold round = gMold(8, L"Drum", 900, 900, 450, 0);
    round.qCircleFootprint = true;
    TqMold idle = gMold(9, L"Idle", 500, 500, 500, 5);
    c.doc.molds = {gMold(7, L"Twice", 600, 400, 300, 12.5), round, idle, gMold(10, L"No quantity entry", 1, 1, 1, 1)};
    // Three quantities for four molds: the last mold has no entry, which is a different case from
    // an entry of 0.
    c.doc.quantities = {0, 1, 0};
    c.doc.layout.upperPlacedRects = {gRectAt(0, -400, 0, 600, 400), gRectAt(1, 400, 0, 900, 900)};
    // Mold 0 now lies on both spiders, so it counts as loaded twice although none was requested.
    // Mold 3 is loaded without having a quantity.
    c.doc.layout.lowerPlacedRects = {gRectAt(0, 0, 0, 600, 400), gRectAt(3, 0, 500, 1, 1)};
    const auto scratch = c.write();
    const tqxlsx::Sheet& s = *scratch.sheet;
    EXPECT_EQ(gWrittenText(s, 9, 1), L"Twice");
    EXPECT_EQ(gWrittenNumber(s, 9, 3), 0);
    EXPECT_EQ(gWrittenNumber(s, 9, 4), 2);
    EXPECT_EQ(gWrittenNumber(s, 9, 6), 12.5);
    // A round mold shows diameter and height instead of three lengths.
    EXPECT_EQ(gWrittenText(s, 10, 2), L"Ø900×450 mm");
    EXPECT_EQ(s.gWrittenCell(10, 6), nullptr);  // weighs nothing
    // The idle mold and the mold beyond the quantity list are not listed.
    EXPECT_TRUE(zarntest::qRowEmpty(s, 11));
    EXPECT_EQ(s.printArea.lastRow, 12);
    // The totals count placed rectangles, so the mold that the table leaves out is still included
    // in the lower 2.
    EXPECT_EQ(gWrittenText(s, 4, 1), L"2 / 2");
}

TEST(LayoutSummarySheet, InchesAndChineseCaptions) {
    const zarntest::TqDisplayUnitScope inches(true);
    TqSummaryCase c;
    c.doc.options.qCn = true;
    // The circle flag is set on purpose: with an asset id present it must not lead to a diameter
    // text.
    c.doc.molds[0].qCircleFootprint = true;
    c.doc.molds[0].geometryAssetId = "sha256:" + std::string(64, 'a');  // an asset: sized by X, Z and height
    c.doc.molds[0].geometryAssetRevision = "r1";
    // A given reason replaces the standard conclusion sentence and is shown as it stands.
    c.doc.layout.reason = L"手动检查";
    const auto scratch = c.write();
    const tqxlsx::Sheet& s = *scratch.sheet;
    EXPECT_EQ(gWrittenText(s, 1, 0), L"保存时间");
    EXPECT_EQ(gWrittenText(s, 1, 3), L"长度单位");
    EXPECT_EQ(gWrittenText(s, 1, 4), L"in");
    EXPECT_EQ(gWrittenText(s, 2, 4), L"可行");
    EXPECT_EQ(gWrittenText(s, 3, 1), L"0.00 in");
    // 2400 / 25.4 = 94.48819. Lengths such as this one carry five decimals, while the figure in
    // row 3 carries two.
    EXPECT_EQ(gWrittenText(s, 4, 6), L"94.48819 in");
    EXPECT_EQ(gWrittenText(s, 5, 3), L"中心死区高度");
    EXPECT_EQ(gWrittenText(s, 5, 5), L"平衡配重估算（仅供研究）");
    EXPECT_EQ(gWrittenText(s, 6, 1), L"手动检查");
    EXPECT_EQ(gWrittenText(s, 8, 3), L"需要");
    // The sides are 1200, 800 and 600 mm, each divided by 25.4.
    EXPECT_EQ(gWrittenText(s, 9, 2), L"47.24409×31.49606×23.62205 in");
}

TEST(LayoutSummarySheet, OffsetArmRiserAndBalanceTexts) {
    const zarntest::TqDisplayUnitScope millimetres(false);
    // The user's locale groups digits: utilisation and weights follow it, lengths do not.
    const TqTestNumberLocale locale;
    TqSummaryCase c;
    c.masterdata.arms = {zarntest::gUniformOffsetArm(3000)};
    c.doc.molds[0].weightKg = 1234;
    // The mold sits 300 mm off the centre in x, so the load is not balanced about the hub.
    c.doc.layout.upperPlacedRects = {gRectAt(0, 300, 0, 1200, 800)};
    c.doc.layout.offsetArmRiserHeightUm = 150000;
    c.doc.layout.feasible = false;
    const auto scratch = c.write();
    const tqxlsx::Sheet& s = *scratch.sheet;
    EXPECT_EQ(gWrittenText(s, 2, 4), L"Partial");
    // In this locale the point groups thousands, so the text means 1234 kg and not a little over
    // one.
    EXPECT_EQ(gWrittenText(s, 4, 4), L"1.234 / 0");
    // The offset arm uses the cell where a straight arm shows its dead height. The 150000 µm riser
    // appears as 150 mm.
    EXPECT_EQ(gWrittenText(s, 5, 3), L"Offset Arm Riser");
    EXPECT_EQ(gWrittenText(s, 5, 4), L"150 mm");
    EXPECT_EQ(gWrittenText(s, 6, 1), L"Current layout is partially loaded.");
    // The comma is the locale's decimal sign, which shows that the utilisation follows the user's
    // format.
    EXPECT_NE(gWrittenText(s, 2, 6).find(L','), std::wstring::npos);
    // Weight above the spider but no centre gap to balance across.
    EXPECT_EQ(gWrittenText(s, 5, 6), L"No estimate");

    TqSummaryCase empty;
    empty.doc.layout.upperPlacedRects.clear();
    const auto none = empty.write();
    // With nothing loaded the cell is not written at all, unlike the "No estimate" text for a load
    // that cannot be balanced.
    EXPECT_EQ(none.sheet->gWrittenCell(5, 6), nullptr);
    EXPECT_EQ(gWrittenText(*none.sheet, 0, 0), L"summary");  // the file stem names an unnamed layout
}

}  // namespace
}  // namespace layout_summary_sheet_test
