/*
 * Drives XlsxPatchBook on small packages built in a scratch folder and reads the result back from
 * the workbook part it holds as an override, so most checks run before anything is saved. Each
 * test edits the text of xl/workbook.xml first, opens the package, picks a sheet with useSheet,
 * and then sets a print area or the hidden state on that sheet. The checks compare the defined
 * names or the sheet attributes as text, which pins their order as well as their content. Two
 * tests also save the book and pass the file to gXlsxCheck.
 */
#include <string>

#include <gtest/gtest.h>

#include "support/xlsx_patch_fixture.h"
#include "workbook/xlsx/xlsx_patch_book.h"

namespace xlsx_patch_print_area_test {
namespace {

using namespace zarntest;

// An empty result means the book holds no override for the workbook part, so a test can tell an
// untouched workbook from a changed one.
std::string gWorkbookText(const tqxlsx::XlsxPatchBook& book) {
    const auto* found = tqxlsx::gFindTextOverride(book.gState(), "xl/workbook.xml");
    return found == nullptr ? std::string() : found->second;
}

// pugixml refuses empty text as a document without a root element, so a missing override fails the
// expectation here and does not pass as an empty list of names.
std::string gDefinedNames(const tqxlsx::XlsxPatchBook& book) {
    pugi::xml_document doc;
    const std::string text = gWorkbookText(book);
    EXPECT_TRUE(doc.load_string(text.c_str()));
    return gCompactXml(doc.child("workbook").child("definedNames"));
}

TEST(XlsxPatchPrintArea, ReferencesQuoteTheSheetNameAndReplaceEarlierAreas) {
    TqScratchFolder folder("xlsx-print-area");
    TqXlsxParts parts = gXlsxParts({{"Layout Summary", ""}, {"Data", ""}, {"Arm's Load", ""}});
    // An external reference must stay before the defined names the save adds.
    std::string& workbook = parts["xl/workbook.xml"];
    // The 9 is the length of "</sheets>", which puts the new elements directly behind the closing
    // tag.
    workbook.insert(workbook.find("</sheets>") + 9, "<externalReferences/><calcPr calcId=\"1\"/>");
    tqxlsx::XlsxPatchBook book;
    oOpenParts(book, folder, parts);
    ASSERT_TRUE(book.useSheet(0));
    // The arguments are first row, last row, first column and last column, counted from zero and
    // inclusive: 0, 9, 0, 3 becomes $A$1:$D$10.
    ASSERT_TRUE(book.usePrintArea(0, 9, 0, 3));
    ASSERT_TRUE(book.useSheet(1));
    // An area of one cell is written without a colon: row 2, column 1 becomes $B$3.
    ASSERT_TRUE(book.usePrintArea(2, 2, 1, 1));
    ASSERT_TRUE(book.useSheet(2));
    ASSERT_TRUE(book.usePrintArea(0, 0, 0, 0));
    // This second area for the same sheet takes the place of $A$1, so the expected text has one
    // name for sheet 2.
    ASSERT_TRUE(book.usePrintArea(4, 0, 0, 0));   // swapped rows are kept as given
    // The call still returns true, and the $A$5:$A$1 set before it stays in force.
    ASSERT_TRUE(book.usePrintArea(-1, 3, 0, 0));  // stores nothing
    EXPECT_EQ(gDefinedNames(book),
              "<definedNames><definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">'Layout "
              "Summary'!$A$1:$D$10</definedName><definedName name=\"_xlnm.Print_Area\" "
              "localSheetId=\"1\">'Data'!$B$3</definedName><definedName name=\"_xlnm.Print_Area\" "
              "localSheetId=\"2\">'Arm''s Load'!$A$5:$A$1</definedName></definedNames>");
    const std::string text = gWorkbookText(book);
    EXPECT_LT(text.find("<externalReferences"), text.find("<definedNames"));
    EXPECT_LT(text.find("<definedNames"), text.find("<calcPr"));
    // Column 27 counted from zero has two letters: 25 is Z, 26 is AA and 27 is AB.
    EXPECT_EQ(tqxlsx::gAbsoluteCellRef(0, 27), "$AB$1");

    ASSERT_TRUE(book.useSheet(2));
    ASSERT_TRUE(book.usePrintArea(1, 1, 0, 1));
    ASSERT_TRUE(book.saveAs(gWidePath(folder.file("out.xlsx"))));
    gXlsxCheck(folder.file("out.xlsx"));
}

TEST(XlsxPatchPrintArea, LeavesOtherDefinedNamesAndAppendsAtTheEnd) {
    TqScratchFolder folder("xlsx-print-area-names");
    TqXlsxParts parts = gXlsxParts({{"A", ""}, {"B", ""}});
    std::string& workbook = parts["xl/workbook.xml"];
    // One name has no localSheetId and the other belongs to sheet 0. An area set on sheet 1 must
    // match neither, so both survive and the new name follows them.
    workbook.insert(workbook.find("</sheets>") + 9,
                    "<definedNames><definedName name=\"_xlnm.Print_Area\">'A'!$A$1</definedName>"
                    "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">'A'!$A$1</definedName>"
                    "</definedNames>");
    tqxlsx::XlsxPatchBook book;
    oOpenParts(book, folder, parts);
    ASSERT_TRUE(book.useSheet(1));
    ASSERT_TRUE(book.usePrintArea(0, 1, 0, 1));
    EXPECT_EQ(gDefinedNames(book),
              "<definedNames><definedName name=\"_xlnm.Print_Area\">'A'!$A$1</definedName>"
              "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">'A'!$A$1</definedName>"
              "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"1\">'B'!$A$1:$B$2</definedName>"
              "</definedNames>");
}

// Only a number names a sheet: a "localSheetId" that is not one names none, not the first sheet.
TEST(XlsxPatchPrintArea, LocalSheetIdsThatAreNotNumbersNameNoSheet) {
    TqScratchFolder folder("xlsx-print-area-ids");
    // The flag says whether the id counts as sheet 0. White space around the digits, a plus sign
    // and leading zeros are accepted; a minus sign, a hexadecimal prefix and trailing letters are
    // not.
    for (const auto& [id, qMatches] : {std::pair{"abc", false},
                                       {"", false},
                                       {" ", false},
                                       {"0x0", false},
                                       {"0abc", false},
                                       {"-0", false},
                                       {"+", false},
                                       {" 0\t", true},
                                       {"+0", true},
                                       {"00", true}}) {
        TqXlsxParts parts = gXlsxParts({{"A", ""}});
        const std::string name = std::string("<definedName name=\"_xlnm.Print_Area\" localSheetId=\"") + id + "\">";
        std::string& workbook = parts["xl/workbook.xml"];
        workbook.insert(workbook.find("</sheets>") + 9,
                        "<definedNames>" + name + "'A'!$C$3</definedName></definedNames>");
        tqxlsx::XlsxPatchBook book;
        oOpenParts(book, folder, parts);
        ASSERT_TRUE(book.useSheet(0));
        ASSERT_TRUE(book.usePrintArea(0, 1, 0, 1));
        const std::string names = gDefinedNames(book);
        // If the id names sheet 0, the new area replaces the old one and $C$3 disappears;
        // otherwise both names stand side by side.
        EXPECT_EQ(names.find("'A'!$C$3") == std::string::npos, qMatches) << "[" << id << "] " << names;
        EXPECT_NE(names.find("'A'!$A$1:$B$2"), std::string::npos) << id;
    }
}

TEST(XlsxPatchPrintArea, HiddenStateSetAndRemoved) {
    TqScratchFolder folder("xlsx-hidden");
    TqXlsxParts parts = gXlsxParts({{"A", ""}, {"B", ""}});
    std::string& workbook = parts["xl/workbook.xml"];
    // The attribute lands inside the element of sheet B, just before its name, so B starts out as
    // the one sheet with a state.
    workbook.insert(workbook.find("name=\"B\""), "state=\"veryHidden\" ");
    tqxlsx::XlsxPatchBook book;
    oOpenParts(book, folder, parts);
    // No sheet has been chosen yet, so both setters must refuse, and the index in the message is
    // the one the book holds before useSheet.
    EXPECT_FALSE(book.usePrintArea(0, 0, 0, 0));
    EXPECT_EQ(book.gError(), L"sheet index out of range: 2147483647");
    EXPECT_FALSE(book.useSheetHidden(true));
    EXPECT_EQ(book.gError(), L"sheet index out of range: 2147483647");

    ASSERT_TRUE(book.useSheet(1));
    ASSERT_TRUE(book.useSheetHidden(false));
    // Making the sheet visible removes the attribute altogether, where "visible" would be an
    // equally valid value.
    EXPECT_EQ(gWorkbookText(book).find("state="), std::string::npos);
    ASSERT_TRUE(book.useSheet(0));
    ASSERT_TRUE(book.useSheetHidden(true));
    // Repeated on purpose: the first and last "state=" below must be the same one, so a second
    // call may not add another attribute.
    ASSERT_TRUE(book.useSheetHidden(true));
    const std::string text = gWorkbookText(book);
    EXPECT_NE(text.find("name=\"A\" sheetId=\"1\" r:id=\"rId1\" state=\"hidden\""), std::string::npos) << text;
    EXPECT_EQ(text.find("state="), text.rfind("state="));
    ASSERT_TRUE(book.saveAs(gWidePath(folder.file("out.xlsx"))));
    gXlsxCheck(folder.file("out.xlsx"));
}

}  // namespace
}  // namespace xlsx_patch_print_area_test
