// The mounting instruction and 3D view sheets: the head cells, the check table with its
// envelope and centre-gap warnings, the result row and print area that follow the table, both
// display units and both caption languages, and the anchored pictures.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/layout_fixtures.h"
#include "support/layout_workbook_sheets.h"
#include "workbook/layout_mounting_sheets.h"
#include "workbook/layout_workbook_writer.h"

namespace layout_mounting_sheets_test {
namespace {

using zarntest::gRectAt;
using zarntest::gWrittenNumber;
using zarntest::gWrittenText;

// The height is in millimetres, and the footprint is the same for all molds of these tests, so
// they differ only in name and height.
TqMold gMold(const wchar_t* name, double heightMm) {
    TqMold mold = zarntest::gNativeBoxMold(300, 300, heightMm);
    mold.name = name;
    return mold;
}

// Three molds of 300 x 300 mm on a straight arm with a 2000 mm spider, a 2400 mm envelope and a
// 300 mm centre dead height.
struct TqMountingCase {
    TqWorkbookData masterdata;
    TqLayoutDoc doc;

    TqMountingCase() {
        TqArmSpec arm = zarntest::gStraightArm(2000, 2400);
        arm.model = L"RM-2000";
        arm.centerDeadHeightUm = 300000;
        masterdata.arms = {arm};
        doc.armIndex = 0;
        doc.options.qCn = false;
        doc.layoutName = L"Line 3";
        doc.molds = {gMold(L"A", 200), gMold(L"B", 200), gMold(L"C", 200)};
        // Five molds are requested in all; the first test below places exactly five, three above
        // and two below.
        doc.quantities = {2, 2, 1};
        doc.layout.feasible = true;
    }

    // Writes one of the two sheets into a new scratch book, so a test can change doc and write
    // again without traces of the first sheet. The writers get the result of gLayoutWorkingCopy
    // and not doc itself, and since the method is const, doc stays as the test set it. The picture
    // is passed as a path, which the first test reads back from the book.
    zarntest::TqScratchSheet write(bool qView3d = false) const {
        zarntest::TqScratchSheet scratch;
        const TqLayoutDoc copy = gLayoutWorkingCopy(L"/tmp/mounting.xlsx", masterdata, doc);
        const bool qOk = qView3d ? oWriteView3dSheet(scratch.sheet, scratch.book.get(), copy, masterdata, L"/p/3d.bmp")
                                 : oWriteMountingSheet(scratch.sheet, scratch.book.get(), copy, masterdata, L"/p/2d.bmp");
        EXPECT_TRUE(qOk);
        return scratch;
    }
};

// The check table has its header in row 54 and its first entry in row 55, counted from 0. One
// empty row and the result row follow the last entry, so the result stands in row 56 plus the
// number of listed rects: 61 for the five here, and 56 for the empty layout further down.
TEST(LayoutMountingSheet, StraightArmListsUpperThenLowerAndEndsWithTheResult) {
    const zarntest::TqDisplayUnitScope millimetres(false);
    TqMountingCase c;
    c.doc.layout.upperPlacedRects = {gRectAt(0, -500, 0, 300, 300), gRectAt(1, 0, 300, 300, 300, 90000),
                                     gRectAt(2, 500, 0, 300, 300)};
    c.doc.layout.lowerPlacedRects = {gRectAt(0, -500, 0, 300, 300), gRectAt(1, 1, 2, 300, 300)};
    const auto scratch = c.write();
    const tqxlsx::Sheet& s = *scratch.sheet;
    EXPECT_EQ(gWrittenText(s, 0, 0), L"Mold Mounting Instruction");
    EXPECT_EQ(gWrittenText(s, 1, 0), L"FINAL LAYOUT - ELIGIBLE FOR MOUNTING");
    EXPECT_EQ(gWrittenText(s, 2, 1), L"Line 3");
    // Revision, operation sequence and, in the next row, document id are not set here; each shows
    // a dash instead of an empty cell.
    EXPECT_EQ(gWrittenText(s, 2, 4), L"-");
    EXPECT_EQ(gWrittenText(s, 2, 7), L"-");
    EXPECT_EQ(gWrittenText(s, 3, 1), L"-");
    EXPECT_EQ(gWrittenText(s, 4, 1), L"RM-2000");
    EXPECT_EQ(gWrittenText(s, 4, 4), L"Straight upper + lower");
    EXPECT_EQ(gWrittenText(s, 4, 7), L"mm");
    EXPECT_EQ(gWrittenText(s, 5, 0), L"Loaded upper / lower");
    EXPECT_EQ(gWrittenText(s, 5, 1), L"3 / 2");
    EXPECT_EQ(gWrittenNumber(s, 5, 4), 0);
    EXPECT_EQ(gWrittenText(s, 54, 3), L"X (mm)");
    // The numbering runs on from the upper to the lower spider, 1 to 5, and does not start again
    // at the first lower mold.
    const wchar_t* spiders[] = {L"Upper", L"Upper", L"Upper", L"Lower", L"Lower"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(gWrittenNumber(s, 55 + i, 0), i + 1);
        EXPECT_EQ(gWrittenText(s, 55 + i, 2), spiders[i]);
        EXPECT_EQ(gWrittenText(s, 55 + i, 6), L"OK");
    }
    // Row 56 is the second upper rect. It names mold 1, which is B, and its angle of 90000
    // thousandths of a degree is shown as 90.
    EXPECT_EQ(gWrittenText(s, 56, 1), L"B");
    EXPECT_EQ(gWrittenNumber(s, 56, 4), 300);
    EXPECT_EQ(gWrittenNumber(s, 56, 5), 90);
    EXPECT_TRUE(zarntest::qRowEmpty(s, 60));
    EXPECT_EQ(gWrittenText(s, 61, 0), L"Result");
    EXPECT_EQ(gWrittenText(s, 61, 1), L"FINAL LAYOUT - ELIGIBLE FOR MOUNTING");
    // The print area ends with the result row, so it grows with the table; column 8 is I, the last
    // column of the merged ranges.
    EXPECT_EQ(s.printArea.lastRow, 61);
    EXPECT_EQ(s.printArea.lastCol, 8);
    ASSERT_EQ(s.pictures.size(), 1u);
    // The picture starts in row 8, well above the table header in row 54.
    EXPECT_EQ(s.pictures[0].row, 8);
    EXPECT_EQ(s.pictures[0].col, 0);
    EXPECT_EQ(s.pictures[0].width, 1100);
    EXPECT_EQ(s.pictures[0].height, 720);
    EXPECT_EQ(scratch.book->gPicturePath(s.pictures[0].pictureIndex), L"/p/2d.bmp");
    // In spreadsheet page setup a fit height of 0 leaves the number of pages open, so a long table
    // may run on to further pages while its width stays on one.
    EXPECT_TRUE(s.qLandscape && s.paper == 9 && s.fitWidth == 1 && s.fitHeight == 0 && s.zoom == 90);
    EXPECT_EQ(s.merges.size(), 4u);  // A2:I2, B4:I4, A7:I7 and the result
}

TEST(LayoutMountingSheet, WarningsFollowTheEnvelopeAndTheCentreGap) {
    const zarntest::TqDisplayUnitScope millimetres(false);
    TqMountingCase c;
    // Mold 1 is 1500 mm high against 200 mm for the others, and its warning is expected in row 56,
    // the second entry of the table.
    c.doc.molds[1] = gMold(L"Tall", 1500);   // leaves the envelope whatever its place
    c.doc.molds[2] = gMold(L"Gap", 200);
    c.doc.layout.upperPlacedRects = {gRectAt(0, 0, 0, 300, 300), gRectAt(1, 0, 500, 300, 300)};
    c.doc.layout.lowerPlacedRects = {gRectAt(2, 0, 0, 300, 300)};
    c.doc.layout.reason = L"checked by hand";
    const auto scratch = c.write();
    const tqxlsx::Sheet& s = *scratch.sheet;
    EXPECT_EQ(gWrittenText(s, 55, 6), L"OK");
    EXPECT_EQ(gWrittenText(s, 56, 6), L"WARNING");
    EXPECT_EQ(gWrittenText(s, 1, 0), L"LAYOUT DRAFT - NOT FOR MOUNTING");
    // Three entries fill rows 55 to 57, so the result is in row 59. A reason given in the layout
    // takes the place of the caption there, while the head of the sheet keeps the draft caption.
    EXPECT_EQ(gWrittenText(s, 59, 1), L"checked by hand");

    // Without an arm nothing is checked, and both spiders are listed.
    c.doc.armIndex = -1;
    const auto armless = c.write();
    EXPECT_EQ(gWrittenText(*armless.sheet, 4, 1), L"");
    EXPECT_EQ(gWrittenText(*armless.sheet, 4, 4), L"Straight upper + lower");
    // These rows include the tall mold in row 56, which had a warning while the arm was set.
    for (int row = 55; row < 58; ++row) EXPECT_EQ(gWrittenText(*armless.sheet, row, 6), L"OK");
}

// An offset arm has a single spider, so only the upper list is shown: the lower rect leaves no
// entry, row 56 is empty and the result follows in row 57. The table holds plain numbers with the
// unit in its header, and 254 mm becomes 10 in and -127 mm becomes -5 in.
TEST(LayoutMountingSheet, OffsetArmListsItsOneSpiderInInches) {
    const zarntest::TqDisplayUnitScope inches(true);
    TqMountingCase c;
    c.masterdata.arms = {zarntest::gUniformOffsetArm(3000)};
    c.doc.layout.upperPlacedRects = {gRectAt(0, 254, -127, 300, 300)};
    c.doc.layout.lowerPlacedRects = {gRectAt(1, 0, 0, 300, 300)};
    // 50800 um is 2 in, since one inch is 25400 um; the riser cell carries the unit in its text.
    c.doc.layout.offsetArmRiserHeightUm = 50800;
    const auto scratch = c.write();
    const tqxlsx::Sheet& s = *scratch.sheet;
    EXPECT_EQ(gWrittenText(s, 4, 4), L"Offset/L single");
    EXPECT_EQ(gWrittenText(s, 4, 7), L"in");
    EXPECT_EQ(gWrittenText(s, 5, 0), L"Global riser");
    EXPECT_EQ(gWrittenText(s, 5, 1), L"2 in");
    EXPECT_EQ(gWrittenText(s, 54, 3), L"X (in)");
    EXPECT_EQ(gWrittenText(s, 54, 4), L"Z (in)");
    EXPECT_EQ(gWrittenText(s, 55, 2), L"Single");
    EXPECT_EQ(gWrittenNumber(s, 55, 3), 10);
    EXPECT_EQ(gWrittenNumber(s, 55, 4), -5);
    EXPECT_TRUE(zarntest::qRowEmpty(s, 56));
    EXPECT_EQ(gWrittenText(s, 57, 0), L"Result");
}

// With no rect placed the table keeps its header, and the result stands in row 56 after one empty
// row. The head cells that showed dashes in the first test hold the document's values here.
TEST(LayoutMountingSheet, EmptyLayoutInChinese) {
    const zarntest::TqDisplayUnitScope millimetres(false);
    TqMountingCase c;
    c.doc.options.qCn = true;
    c.doc.documentId = L"doc-1";
    c.doc.documentRevision = L"r7";
    c.doc.operationSequence = L"op-3";
    const auto scratch = c.write();
    const tqxlsx::Sheet& s = *scratch.sheet;
    EXPECT_EQ(gWrittenText(s, 0, 0), L"模具装模作业图");
    EXPECT_EQ(gWrittenText(s, 1, 0), L"布局草案 - 不可用于装模");
    EXPECT_EQ(gWrittenText(s, 2, 4), L"r7");
    EXPECT_EQ(gWrittenText(s, 2, 7), L"op-3");
    EXPECT_EQ(gWrittenText(s, 3, 1), L"doc-1");
    EXPECT_EQ(gWrittenText(s, 4, 4), L"直臂上盘 + 下盘");
    // Only the first five characters of this note are compared, so the rest of its wording may
    // change without failing the test.
    EXPECT_EQ(gWrittenText(s, 6, 0).substr(0, 5), L"中心为原点");
    EXPECT_EQ(gWrittenText(s, 54, 1), L"模具");
    EXPECT_EQ(gWrittenText(s, 54, 6), L"检查");
    EXPECT_TRUE(zarntest::qRowEmpty(s, 55));
    EXPECT_EQ(gWrittenText(s, 56, 0), L"结果");
    EXPECT_EQ(s.printArea.lastRow, 56);
}

// A4 is the cell and not the paper size: row 3 and column 0 when counted from 0. The arm's model
// is repeated above the picture in B2.
TEST(LayoutView3dSheet, ThePictureSitsInA4) {
    TqMountingCase c;
    c.doc.options.qCn = true;  // its captions exist in one language only
    const auto scratch = c.write(true);
    const tqxlsx::Sheet& s = *scratch.sheet;
    EXPECT_EQ(gWrittenText(s, 0, 0), L"3D Layout");
    EXPECT_EQ(gWrittenText(s, 1, 0), L"Arm");
    EXPECT_EQ(gWrittenText(s, 1, 1), L"RM-2000");
    ASSERT_EQ(s.pictures.size(), 1u);
    EXPECT_EQ(s.pictures[0].row, 3);
    EXPECT_EQ(s.pictures[0].col, 0);
    // This sheet has no table, and its page is fitted to one page in both directions, unlike the
    // mounting sheet with its open height.
    EXPECT_EQ(s.printArea.lastRow, 42);
    EXPECT_TRUE(s.fitWidth == 1 && s.fitHeight == 1 && s.zoom == 90);
    ASSERT_EQ(s.colWidths.size(), 1u);
    EXPECT_EQ(s.colWidths[0].last, 8);
}

}  // namespace
}  // namespace layout_mounting_sheets_test
