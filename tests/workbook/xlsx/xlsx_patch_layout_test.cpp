/*
 * Checks the layout edits of a patch book: merges, column widths, page setup, page breaks and
 * zoom. The tests write a small package into a scratch folder, open it, select sheet 0, apply
 * edits and compare the live worksheet XML with exact strings. Some then save the book and read
 * the result back, because style changes are checked in the written package. Selecting the sheet
 * comes before the edits, since both the edits and the assertions work on the active sheet's
 * document.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "support/xlsx_patch_fixture.h"
#include "workbook/xlsx/xlsx_patch_book.h"

namespace xlsx_patch_layout_test {
namespace {

using namespace zarntest;

// Reads the live document, so edits show up before any save. A missing element comes back as a
// null pugi node that tests false, which lets tests assert that an element was not created.
pugi::xml_node gChild(const tqxlsx::XlsxPatchBook& book, const char* name) {
    return book.gState().activeSheet.child("worksheet").child(name);
}

// Row and column arguments are zero-based, in the order first row, last row, first column, last
// column: (0, 1, 0, 2) becomes A1:C2.
TEST(XlsxPatchLayout, MergesOnceAndStripsRightBordersAcrossColumns) {
    TqScratchFolder folder("xlsx-layout-merge");
    TqXlsxParts parts =
        gXlsxParts({{"S",
                     "<row r=\"1\"><c r=\"A1\" s=\"1\"/><c r=\"B1\" s=\"3\"/><c r=\"C1\" s=\"1\"/></row>"
                     "<row r=\"2\"><c r=\"A2\" s=\"2\"/><c r=\"B2\"/></row>"
                     "<row r=\"5\"><c r=\"A5\" s=\"1\"/></row>"}});
    oAddStyles(parts, kBorderedStyles);
    tqxlsx::XlsxPatchBook book;
    oOpenParts(book, folder, parts);
    ASSERT_TRUE(book.useSheet(0));
    book.merge(0, 1, 0, 2);
    // The same range again must not add a second mergeCell, so the count ends at 3 for five calls.
    book.merge(0, 1, 0, 2);
    book.merge(4, 6, 0, 0);  // one column: styles stay
    // A single cell is still written in two-corner form, D10:D10.
    book.merge(9, 9, 3, 3);
    // A negative row is ignored: no mergeCell appears for it and no error is expected.
    book.merge(-1, 0, 0, 0);
    EXPECT_EQ(gCompactXml(gChild(book, "mergeCells")),
              "<mergeCells count=\"3\"><mergeCell ref=\"A1:C2\"/><mergeCell ref=\"A5:A7\"/>"
              "<mergeCell ref=\"D10:D10\"/></mergeCells>");
    // A1 and C1 shared style 1 and both move to the one new style 4, so the stripped copy is made
    // once and reused. B1 and A2 keep their styles, B2 gains none, and A5 keeps style 1 because
    // its merge spans one column.
    EXPECT_EQ(
        gCompactXml(gChild(book, "sheetData")),
        "<sheetData><row r=\"1\"><c r=\"A1\" s=\"4\"/><c r=\"B1\" s=\"3\"/><c r=\"C1\" s=\"4\"/></row>"
        "<row r=\"2\"><c r=\"A2\" s=\"2\"/><c r=\"B2\"/></row><row r=\"5\"><c r=\"A5\" s=\"1\"/></row></sheetData>");
    // The dimension grows to take in the merges, even though row 10 has no cell in sheetData.
    EXPECT_EQ(std::string(gChild(book, "dimension").attribute("ref").as_string()), "A1:D10");
    ASSERT_TRUE(book.saveAs(gWidePath(folder.file("out.xlsx"))));
    pugi::xml_document styles;
    oLoadPackagePart(folder.file("out.xlsx"), "xl/styles.xml", styles);
    pugi::xml_node sheet = styles.child("styleSheet");
    // The stripped border is appended as the fourth entry, index 3, and the new xf points at it
    // through borderId. Existing entries keep their indexes, which other cells still refer to.
    EXPECT_EQ(std::string(sheet.child("borders").attribute("count").as_string()), "4");
    EXPECT_EQ(gCompactXml(sheet.child("borders").last_child()),
              "<border><left style=\"thin\"/><right/><top/><bottom/><diagonal/></border>");
    EXPECT_EQ(gCompactXml(sheet.child("cellXfs").last_child()),
              "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"3\" xfId=\"0\" applyBorder=\"1\"/>");
    const nlohmann::json values = gXlsxCheck(folder.file("out.xlsx"));
    // Read back from the saved file, A1 keeps its thin left edge and loses the right one, while A5
    // still has its right edge.
    EXPECT_EQ(values["sheets"][0]["styles"]["A1"][5], "thin");
    EXPECT_EQ(values["sheets"][0]["styles"]["A1"][6], nullptr);
    EXPECT_EQ(values["sheets"][0]["styles"]["A5"][6], "thin");
}

// Clearing a cell drops a merge that came with the file, but leaves a merge made through this book
// in place.
TEST(XlsxPatchLayout, ClearingRemovesLoadedMergesOnly) {
    TqScratchFolder folder("xlsx-cells-merge");
    tqxlsx::XlsxPatchBook book;
    oOpenParts(book, folder,
               gOneSheetParts("<sheetData/><mergeCells count=\"2\"><mergeCell ref=\"A1:B2\"/><mergeCell ref=\"D1:E1\"/>"
                              "</mergeCells>"));
    ASSERT_TRUE(book.useSheet(0));
    book.merge(5, 6, 0, 1);
    book.clearCell(5, 0);  // inside the merge this book made
    // Row 1, column 1 is B2, which lies in A1:B2. That merge goes although sheetData is empty, so
    // the removal does not depend on a cell being present. The count goes from 3 back to 2.
    book.clearCell(1, 1);  // inside a loaded merge, no cell there
    pugi::xml_node mergeCells = book.gState().activeSheet.child("worksheet").child("mergeCells");
    EXPECT_EQ(gCompactXml(mergeCells),
              "<mergeCells count=\"2\"><mergeCell ref=\"D1:E1\"/><mergeCell ref=\"A6:B7\"/></mergeCells>");
    ASSERT_TRUE(book.saveAs(gWidePath(folder.file("out.xlsx"))));
    gXlsxCheck(folder.file("out.xlsx"));

    tqxlsx::XlsxPatchBook last;
    // A mergeCell whose ref has no colon must be read as a one-cell range. Clearing C3 removes the
    // last entry, and the mergeCells element has to go with it rather than stay behind empty.
    oOpenParts(last, folder, gOneSheetParts("<sheetData/><mergeCells count=\"1\"><mergeCell ref=\"C3\"/></mergeCells>"),
               "last.xlsx");
    ASSERT_TRUE(last.useSheet(0));
    last.clearCell(2, 2);
    EXPECT_FALSE(last.gState().activeSheet.child("worksheet").child("mergeCells"));
}

TEST(XlsxPatchLayout, ColumnWidths) {
    TqScratchFolder folder("xlsx-layout-cols");
    tqxlsx::XlsxPatchBook book;
    oOpenParts(
        book, folder,
        gOneSheetParts("<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews><cols><col min=\"1\" max=\"10\" "
                       "width=\"9\"/></cols><sheetData/>"));
    ASSERT_TRUE(book.useSheet(0));
    book.useColWidth(3, 12.5);
    // Setting column 3 again updates the entry the first call made, so one col element for column
    // 4 (one-based) remains, with width 20. The loaded 1 to 10 entry is left as it was.
    book.useColWidth(3, 20);
    // NaN and a negative column are both ignored and leave no col element.
    book.useColWidth(4, std::numeric_limits<double>::quiet_NaN());
    book.useColWidth(-1, 5);
    EXPECT_EQ(gCompactXml(gChild(book, "cols")),
              "<cols><col min=\"1\" max=\"10\" width=\"9\"/><col min=\"4\" max=\"4\" width=\"20\" "
              "customWidth=\"1\"/></cols>");

    tqxlsx::XlsxPatchBook bare;
    oOpenParts(bare, folder, gOneSheetParts("<sheetFormatPr defaultRowHeight=\"15\"/><sheetData/>"), "bare.xlsx");
    ASSERT_TRUE(bare.useSheet(0));
    // A refused width must be rejected before the cols element is created, otherwise an empty cols
    // would remain.
    bare.useColWidth(4, std::numeric_limits<double>::infinity());
    EXPECT_FALSE(gChild(bare, "cols"));
    // With no cols in the sheet, the first valid width creates it between sheetFormatPr and
    // sheetData.
    bare.useColWidth(0, 8.43);
    EXPECT_EQ(gWorksheetChildren(bare), (std::vector<std::string>{"sheetFormatPr", "cols", "sheetData"}));
    ASSERT_TRUE(bare.saveAs(gWidePath(folder.file("out.xlsx"))));
    gXlsxCheck(folder.file("out.xlsx"));
}

// Each case applies one edit to a sheet that lacks the element it needs, then compares the full
// order of the worksheet's children. The position has to be right whichever neighbours happen to
// be present.
TEST(XlsxPatchLayout, CreatedChildrenFollowTheWorksheetSchema) {
    using Edit = void (*)(tqxlsx::XlsxPatchBook&);
    struct Case {
        std::string name;
        std::string worksheet;
        Edit edit;
        std::vector<std::string> children;
    };
    // Some edits create more than one element: the merge also adds dimension at the front and
    // places mergeCells after autoFilter and before pageMargins, and the print fit adds both
    // sheetPr and pageSetup.
    const std::vector<Case> cases = {
        {"page break after headerFooter",
         "<sheetData/><headerFooter/>",
         [](tqxlsx::XlsxPatchBook& b) { b.useHorizontalPageBreak(4); },
         {"sheetData", "headerFooter", "rowBreaks"}},
        {"page break before drawing",
         "<sheetData/><pageMargins/><drawing r:id=\"x\"/>",
         [](tqxlsx::XlsxPatchBook& b) { b.useHorizontalPageBreak(4); },
         {"sheetData", "pageMargins", "rowBreaks", "drawing"}},
        {"page setup between margins and drawing",
         "<sheetData/><pageMargins/><drawing r:id=\"x\"/>",
         [](tqxlsx::XlsxPatchBook& b) { b.useLandscape(true); },
         {"sheetData", "pageMargins", "pageSetup", "drawing"}},
        {"page setup last",
         "<sheetData/>",
         [](tqxlsx::XlsxPatchBook& b) { b.usePaper(9); },
         {"sheetData", "pageSetup"}},
        {"merges before autoFilter",
         "<sheetData/><autoFilter ref=\"A1:B1\"/><pageMargins/>",
         [](tqxlsx::XlsxPatchBook& b) { b.merge(0, 0, 0, 1); },
         {"dimension", "sheetData", "autoFilter", "mergeCells", "pageMargins"}},
        {"zoom after sheetPr, before sheetFormatPr",
         "<sheetPr/><dimension ref=\"A1\"/><sheetFormatPr/><sheetData/>",
         [](tqxlsx::XlsxPatchBook& b) { b.useZoom(85); },
         {"sheetPr", "dimension", "sheetViews", "sheetFormatPr", "sheetData"}},
        {"print fit sheetPr first",
         "<dimension ref=\"A1\"/><sheetData/>",
         [](tqxlsx::XlsxPatchBook& b) { b.usePrintFit(1, 0); },
         {"sheetPr", "dimension", "sheetData", "pageSetup"}},
    };
    TqScratchFolder folder("xlsx-layout-place");
    for (const Case& c : cases) {
        TqXlsxParts parts = gOneSheetParts(c.worksheet);
        std::string& sheet = parts["xl/worksheets/sheet1.xml"];
        // Inserts just before the bracket that closes the worksheet start tag. The cases with a
        // drawing use the r prefix, which must be declared for the XML to be namespace-valid.
        sheet.insert(sheet.find('>', sheet.find("<worksheet")),
                     " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"");
        tqxlsx::XlsxPatchBook book;
        oOpenParts(book, folder, parts);
        ASSERT_TRUE(book.useSheet(0));
        c.edit(book);
        // The case name is printed on failure, since the loop shares one assertion.
        EXPECT_EQ(gWorksheetChildren(book), c.children) << c.name;
    }
}

// Loaded attributes are changed in place and missing ones are appended, so the expected strings
// also fix the attribute order.
TEST(XlsxPatchLayout, PageSettings) {
    TqScratchFolder folder("xlsx-layout-page");
    std::wstring error;
    tqxlsx::XlsxPatchBook book;
    oOpenParts(book, folder,
               gOneSheetParts("<sheetData/><pageMargins left=\"1\" right=\"1\" top=\"1\" bottom=\"1\" "
                              "header=\"0\" footer=\"0\"/><pageSetup orientation=\"portrait\"/>"));
    ASSERT_TRUE(book.useSheet(0));
    book.useLandscape(true);
    book.usePaper(0);
    book.usePaper(9);
    // A negative page count ends up as 0, giving fitToWidth 0 and fitToHeight 2. The call also
    // sets fitToPage under sheetPr, the switch that makes the fit values apply.
    book.usePrintFit(-3, 2);
    book.useHorizontalPageBreak(9);
    // The repeated break is not added twice. Row 9 becomes id 10 and row 19 becomes id 20, so both
    // counts are 2.
    book.useHorizontalPageBreak(9);
    book.useHorizontalPageBreak(19);
    // A zoom of 0 is ignored and must not create sheetViews, which is why this is asserted before
    // the valid zoom of 85.
    book.useZoom(0);
    EXPECT_FALSE(gChild(book, "sheetViews"));
    book.useZoom(85);
    EXPECT_EQ(gCompactXml(gChild(book, "pageSetup")),
              "<pageSetup orientation=\"landscape\" paperSize=\"9\" fitToWidth=\"0\" fitToHeight=\"2\"/>");
    EXPECT_EQ(gCompactXml(gChild(book, "sheetPr")), "<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>");
    EXPECT_EQ(gCompactXml(gChild(book, "rowBreaks")),
              "<rowBreaks count=\"2\" manualBreakCount=\"2\"><brk id=\"10\" max=\"16383\" man=\"1\"/>"
              "<brk id=\"20\" max=\"16383\" man=\"1\"/></rowBreaks>");
    EXPECT_EQ(gCompactXml(gChild(book, "sheetViews")),
              "<sheetViews><sheetView workbookViewId=\"0\" zoomScale=\"85\" zoomScaleNormal=\"85\"/></sheetViews>");
    // A second round overwrites the earlier values. The paper size was not touched, so it stays 9.
    book.useLandscape(false);
    book.usePrintFit(1, 0);
    EXPECT_EQ(gCompactXml(gChild(book, "pageSetup")),
              "<pageSetup orientation=\"portrait\" paperSize=\"9\" fitToWidth=\"1\" fitToHeight=\"0\"/>");
    ASSERT_TRUE(book.saveAs(gWidePath(folder.file("out.xlsx"))));
    gXlsxCheck(folder.file("out.xlsx"));
}

}  // namespace
}  // namespace xlsx_patch_layout_test
