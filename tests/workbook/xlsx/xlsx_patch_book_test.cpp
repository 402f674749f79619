/*
 * Runs XlsxPatchBook through its whole cycle: open a package, choose a sheet, edit cells and save
 * to a new file. Opening turns the workbook's sheets into part paths, useSheet loads one sheet
 * into the state and normalises its references, and saveAs commits that sheet before writing.
 * Edits go to the active sheet, so useSheet comes before them, and again after a save. Results are
 * checked in the state through gState, or in the saved file by reading its parts or the values
 * that gXlsxCheck returns.
 */
#include "workbook/xlsx/xlsx_patch_book.h"

#include <gtest/gtest.h>

#include "support/xlsx_patch_fixture.h"
#include "workbook/xlsx/xlsx_scaffold.h"

namespace xlsx_patch_book_test {
namespace {

using namespace zarntest;

// Used both for the relationships written into the test packages and for the one addSheet is
// expected to write.
const std::string kRelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";

// A workbook part and its relationships, each sheet given as (name, sheetId, r:id) and each
// relationship as (Id, Target).
TqXlsxParts gWorkbookWith(const std::vector<std::array<std::string, 3>>& sheets,
                          const std::vector<std::pair<std::string, std::string>>& rels) {
    // Starts from a one-sheet package and replaces just the workbook and its relationships.
    // Further sheet parts and their content types are not added here, so a test that loads such
    // sheets adds them itself. The given strings go into the XML unescaped.
    TqXlsxParts parts = gXlsxParts({{"S", ""}});
    std::string workbook =
        "<workbook xmlns=\"" + kXlsxMainNs +
        "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
    for (const auto& [name, id, rid] : sheets) {
        workbook += "<sheet name=\"" + name + "\" sheetId=\"" + id + "\" r:id=\"" + rid + "\"/>";
    }
    parts["xl/workbook.xml"] = workbook + "</sheets></workbook>";
    std::string text = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (const auto& [id, target] : rels) {
        text += "<Relationship Id=\"" + id + "\" Type=\"" + kRelType + "\" Target=\"" + target + "\"/>";
    }
    parts["xl/_rels/workbook.xml.rels"] = text + "</Relationships>";
    return parts;
}

TEST(XlsxPatchBook, OpenResolvesSheetTargets) {
    TqScratchFolder folder("xlsx-patch-open");
    tqxlsx::XlsxPatchBook book;
    // Targets in turn: absolute, relative to xl/, already starting with xl/ in another case,
    // leading out of the folder, and an Id that occurs twice. Opening resolves names without
    // needing the parts to exist, so a missing part shows up in useSheet.
    oOpenParts(book, folder,
               gWorkbookWith(
                   {{"A", "1", "rId1"}, {"B", "2", "rId2"}, {"C", "3", "rId3"}, {"D", "4", "rId4"}, {"E", "5", "rId5"}},
                   {{"rId1", "/xl/worksheets/sheet1.xml"},
                    {"rId2", "worksheets/sheet2.xml"},
                    {"rId3", "XL/Worksheets/Sheet3.xml"},
                    {"rId4", "../x.xml"},
                    {"rId5", "first.xml"},
                    {"rId5", "later.xml"}}));
    // The leading slash goes, and xl/ is put before a target that does not start with it in some
    // case. The ".." is not resolved, and the last relationship with a repeated Id wins, so E gets
    // later.xml.
    const std::vector<std::string> expected = {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml",
                                               "XL/Worksheets/Sheet3.xml", "xl/../x.xml", "xl/later.xml"};
    ASSERT_EQ(book.countSheets(), 5);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(book.gState().sheetRefs[i].partPath, expected[i]);
    }
    EXPECT_FALSE(book.useSheet(3));  // the package has no such part
    EXPECT_FALSE(book.gError().empty());
}

TEST(XlsxPatchBook, OpenAndUseSheetFailures) {
    TqScratchFolder folder("xlsx-patch-fail");
    tqxlsx::XlsxPatchBook book;
    oOpenParts(book, folder, gWorkbookWith({}, {}));
    EXPECT_EQ(book.countSheets(), 0);

    // The second sheet names rId9, which has no relationship, so open stops there. The first sheet
    // was already resolved and stays in the list, hence the count of 1 after the failure.
    oWriteFileBytes(folder.file("m.xlsx"), gXlsxPackageBytes(gWorkbookWith({{"One", "1", "rId1"}, {"Two", "2", "rId9"}},
                                                                           {{"rId1", "worksheets/sheet1.xml"}})));
    EXPECT_FALSE(book.open(gWidePath(folder.file("m.xlsx"))));
    EXPECT_EQ(book.gError(), L"missing workbook relationship for sheet: Two");
    EXPECT_EQ(book.countSheets(), 1);

    // The same object is opened again after the failure. Index 1 is out of range below because the
    // sheet left by the failed open is gone.
    oOpenParts(book, folder, gXlsxParts({{"S", ""}}));
    for (const std::int32_t index : {-1, 1}) {
        EXPECT_FALSE(book.useSheet(index));
        EXPECT_EQ(book.gError(), L"sheet index out of range: " + std::to_wstring(index));
    }
    EXPECT_TRUE(book.useSheet(0));
    EXPECT_EQ(book.gError(), L"sheet index out of range: 1");  // a success leaves the last error
}

TEST(XlsxPatchBook, UseSheetNormalisesRowAndCellReferences) {
    struct Case {
        std::string sheetData;
        std::string normalised;
    };
    // A row without a number takes it from its first cell, C7 giving 7, or else follows the row
    // before. A row's own number wins over its cells, so b9 in row 3 becomes B3. A cell without a
    // usable reference follows the cell before it, which is why $A$1 after A2 becomes B2.
    const std::vector<Case> cases = {
        {"<row><c r=\"C7\"/><c r=\"D7\"/></row><row><c/></row>",
         "<row r=\"7\"><c r=\"C7\"/><c r=\"D7\"/></row><row r=\"8\"><c r=\"A8\"/></row>"},
        {"<row r=\"3\"><c r=\"b9\"/><c r=\"C3\"/><c/><c/></row>",
         "<row r=\"3\"><c r=\"B3\"/><c r=\"C3\"/><c r=\"D3\"/><c r=\"E3\"/></row>"},
        {"<row r=\"2\"><c/><c r=\"$A$1\"/></row><row/>", "<row r=\"2\"><c r=\"A2\"/><c r=\"B2\"/></row><row r=\"3\"/>"},
    };
    TqScratchFolder folder("xlsx-patch-norm");
    for (const Case& c : cases) {
        tqxlsx::XlsxPatchBook book;
        oOpenParts(book, folder, gXlsxParts({{"S", c.sheetData}}));
        ASSERT_TRUE(book.useSheet(0));
        // Read from the state before any save: the references are already normalised when useSheet
        // returns, so edits can rely on them.
        EXPECT_EQ(gCompactXml(book.gState().activeSheet.child("worksheet").child("sheetData")),
                  "<sheetData>" + c.normalised + "</sheetData>")
            << c.sheetData;
    }
}

TEST(XlsxPatchBook, CommitSortsOnlyDisorderedRowsAndSetsTheDimension) {
    struct Case {
        std::string sheetData;
        std::string expectedRows;  // compact, as stored
        std::string dimension;
    };
    // The first row holds B2 before A2 and must come back sorted with its attributes kept. The
    // dimension spans the cells found, from B2 to D5 in the third case; a single cell is written
    // without a colon, and an empty sheet gets A1.
    const std::vector<Case> cases = {
        {"<row r=\"2\" spans=\"1:2\" ht=\"20\"><c r=\"B2\"><v>2</v></c><c r=\"A2\"><v>1</v></c></row>",
         "<row r=\"2\" spans=\"1:2\" ht=\"20\"><c r=\"A2\"><v>1</v></c><c r=\"B2\"><v>2</v></c></row>", "A2:B2"},
        {"", "", "A1"},
        {"<row r=\"2\"><c r=\"B2\"/></row><row r=\"5\"><c r=\"D5\"/></row>",
         "<row r=\"2\"><c r=\"B2\"/></row><row r=\"5\"><c r=\"D5\"/></row>", "B2:D5"},
        {"<row r=\"3\"><c r=\"C3\"/></row>", "<row r=\"3\"><c r=\"C3\"/></row>", "C3"},
    };
    TqScratchFolder folder("xlsx-patch-commit");
    for (const Case& c : cases) {
        tqxlsx::XlsxPatchBook book;
        oOpenParts(book, folder, gXlsxParts({{"S", c.sheetData}}));
        ASSERT_TRUE(book.useSheet(0));
        // Nothing is edited in between, so the sorting and the dimension come from the commit that
        // saving performs.
        ASSERT_TRUE(book.saveAs(gWidePath(folder.file("out.xlsx"))));
        pugi::xml_document sheet;
        oLoadPackagePart(folder.file("out.xlsx"), "xl/worksheets/sheet1.xml", sheet);
        pugi::xml_node worksheet = sheet.child("worksheet");
        EXPECT_EQ(gCompactXml(worksheet.child("sheetData")),
                  c.expectedRows.empty() ? "<sheetData/>" : "<sheetData>" + c.expectedRows + "</sheetData>");
        EXPECT_EQ(std::string(worksheet.child("dimension").attribute("ref").as_string()), c.dimension);
        // The schema wants the dimension ahead of the sheet data, so appending it at the end would
        // not do.
        EXPECT_EQ(std::string(worksheet.first_child().name()), "dimension");
        gXlsxCheck(folder.file("out.xlsx"));
    }

    // A row in order keeps its white space exactly.
    tqxlsx::XlsxPatchBook book;
    oOpenParts(book, folder, gXlsxParts({{"S", "<row r=\"1\">\n   <c r=\"A1\"><v>1</v></c>\n</row>"}}));
    ASSERT_TRUE(book.useSheet(0));
    ASSERT_TRUE(book.saveAs(gWidePath(folder.file("ws.xlsx"))));
    EXPECT_NE(gPackagePart(folder.file("ws.xlsx"), "xl/worksheets/sheet1.xml").find("\n   <c r=\"A1\">"),
              std::string::npos);
}

TEST(XlsxPatchBook, AddSheetTakesFreeIdsAndParts) {
    TqScratchFolder folder("xlsx-patch-add");
    tqxlsx::XlsxPatchBook book;
    // The ids have gaps on purpose. The sheet ids are 1 and 5, and rId3 belongs to a relationship
    // that no sheet uses but that still blocks the id. The part names other and unused leave
    // sheet2.xml free.
    TqXlsxParts parts = gWorkbookWith(
        {{"A", "1", "rId1"}, {"B", "5", "rId2"}},
        {{"rId1", "worksheets/sheet1.xml"}, {"rId2", "worksheets/other.xml"}, {"rId3", "worksheets/unused.xml"}});
    parts["xl/worksheets/other.xml"] = gWorksheetXml("<sheetData/>");
    parts["xl/worksheets/unused.xml"] = gWorksheetXml("<sheetData/>");
    std::string& types = parts["[Content_Types].xml"];
    for (const char* name : {"other", "unused"}) {
        types.insert(types.rfind("</Types>"), std::string("<Override PartName=\"/xl/worksheets/") + name +
                                                  ".xml\" ContentType=\"application/"
                                                  "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>");
    }
    oOpenParts(book, folder, parts);
    ASSERT_TRUE(book.addSheet(L"New"));
    // The second addition must see what the first one took, though nothing is saved yet: it gets
    // sheet id 7, rId5 and sheet3.xml after 6, rId4 and sheet2.xml.
    ASSERT_TRUE(book.addSheet(L"Newer & <b>"));
    ASSERT_EQ(book.countSheets(), 4);
    EXPECT_EQ(book.gState().sheetRefs[2].partPath, "xl/worksheets/sheet2.xml");
    EXPECT_EQ(book.gState().sheetRefs[3].partPath, "xl/worksheets/sheet3.xml");
    // The new sheet can be chosen before any save, when its part exists in the state but not in
    // the opened package.
    ASSERT_TRUE(book.useSheet(3));
    book.saveNumber(0, 0, 4);
    ASSERT_TRUE(book.saveAs(gWidePath(folder.file("out.xlsx"))));

    const std::string workbook = gPackagePart(folder.file("out.xlsx"), "xl/workbook.xml");
    EXPECT_NE(workbook.find("<sheet name=\"New\" sheetId=\"6\" r:id=\"rId4\" />"), std::string::npos) << workbook;
    // The ampersand and the opening bracket are escaped in the attribute, while the closing
    // bracket may stand as it is. The checker below reads the plain name back.
    EXPECT_NE(workbook.find("<sheet name=\"Newer &amp; &lt;b>\" sheetId=\"7\" r:id=\"rId5\" />"), std::string::npos);
    const std::string rels = gPackagePart(folder.file("out.xlsx"), "xl/_rels/workbook.xml.rels");
    // The target is written relative to the workbook's folder, so it lacks the xl/ that the part
    // path has.
    EXPECT_NE(rels.find("Id=\"rId4\" Type=\"" + kRelType + "\" Target=\"worksheets/sheet2.xml\""), std::string::npos);
    EXPECT_NE(gPackagePart(folder.file("out.xlsx"), "[Content_Types].xml").find("/xl/worksheets/sheet3.xml"),
              std::string::npos);
    const nlohmann::json values = gXlsxCheck(folder.file("out.xlsx"));
    EXPECT_EQ(values["sheets"][3]["name"], "Newer & <b>");
    EXPECT_EQ(values["sheets"][3]["cells"]["A1"], 4);
}

TEST(XlsxPatchBook, EditsSurviveSwitchingSheetsAndRepeatedSaves) {
    TqScratchFolder folder("xlsx-patch-switch");
    std::wstring error;
    ASSERT_TRUE(tqxlsx::qCreateXlsxBook(gWidePath(folder.file("new.xlsx")), L"First", error));
    tqxlsx::XlsxPatchBook book;
    ASSERT_TRUE(book.open(gWidePath(folder.file("new.xlsx"))));
    ASSERT_TRUE(book.addSheet(L"Second"));
    ASSERT_TRUE(book.useSheet(0));
    book.saveText(1, 1, L"one");
    // Leaving the first sheet has to store its pending edit in the state, or "one" in B2 would be
    // lost when that sheet is loaded again.
    ASSERT_TRUE(book.useSheet(1));
    book.saveNumber(2, 2, 2.5);
    ASSERT_TRUE(book.useSheet(0));  // reloads the changed copy
    book.saveBool(0, 0, true);
    ASSERT_TRUE(book.saveAs(gWidePath(folder.file("a.xlsx"))));
    ASSERT_TRUE(book.useSheet(0));  // the save committed the sheet; edits need it active again
    book.saveNumber(3, 0, 9);
    ASSERT_TRUE(book.saveAs(gWidePath(folder.file("b.xlsx"))));
    // Both files are read after the second save. The first must lack A4, which was written later,
    // and the second must hold the earlier edits too, since they stay in the state across saves.
    const nlohmann::json a = gXlsxCheck(folder.file("a.xlsx"));
    const nlohmann::json b = gXlsxCheck(folder.file("b.xlsx"));
    EXPECT_EQ(a["sheets"][0]["cells"], (nlohmann::json{{"A1", true}, {"B2", "one"}}));
    EXPECT_EQ(a["sheets"][1]["cells"], (nlohmann::json{{"C3", 2.5}}));
    EXPECT_EQ(b["sheets"][0]["cells"], (nlohmann::json{{"A1", true}, {"B2", "one"}, {"A4", 9}}));
}

}  // namespace
}  // namespace xlsx_patch_book_test
