#include <algorithm>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "support/xlsx_patch_fixture.h"
#include "workbook/xlsx/xlsx_patch_book.h"

namespace xlsx_patch_cells_test {
namespace {

using namespace zarntest;

std::string gSheetData(const tqxlsx::XlsxPatchBook& book) {
    return gCompactXml(book.gState().activeSheet.child("worksheet").child("sheetData"));
}

std::string gDimension(const tqxlsx::XlsxPatchBook& book) {
    return book.gState().activeSheet.child("worksheet").child("dimension").attribute("ref").as_string();
}

TEST(XlsxPatchCells, WritesReplaceValueTypeAndFormulaButKeepTheStyle) {
    TqScratchFolder folder("xlsx-cells-forms");
    TqXlsxParts parts =
        gXlsxParts({{"S",
                     "<row r=\"1\"><c r=\"A1\" s=\"2\" t=\"s\"><v>0</v></c>"
                     "<c r=\"B1\" s=\"2\"><f>1+1</f><v>2</v></c><c r=\"C1\" t=\"str\" cm=\"1\"><v>x</v></c>"
                     "<c r=\"D1\" s=\"\"><v>1</v></c></row>"}},
                   "<si><t>shared</t></si>");
    oAddStyles(parts, kBorderedStyles);
    tqxlsx::XlsxPatchBook book;
    oOpenParts(book, folder, parts);
    ASSERT_TRUE(book.useSheet(0));
    book.saveNumber(0, 0, 1.5);
    book.saveNumber(0, 1, -0.25);
    book.saveBool(0, 2, false);
    book.saveText(0, 3, L"");
    book.saveNumber(0, 4, std::numeric_limits<double>::infinity());
    book.saveNumber(0, 5, std::nan(""));
    EXPECT_EQ(gSheetData(book),
              "<sheetData><row r=\"1\"><c r=\"A1\" s=\"2\"><v>1.5</v></c><c r=\"B1\" s=\"2\"><v>-0.25</v></c>"
              "<c r=\"C1\" t=\"b\"><v>0</v></c><c r=\"D1\" t=\"inlineStr\"><is><t></t></is></c>"
              "<c r=\"E1\" t=\"e\"><v>#NUM!</v></c><c r=\"F1\" t=\"e\"><v>#NUM!</v></c></row></sheetData>");
    EXPECT_EQ(gDimension(book), "A1:F1");
    ASSERT_TRUE(book.saveAs(gWidePath(folder.file("out.xlsx"))));
    const nlohmann::json values = gXlsxCheck(folder.file("out.xlsx"));
    EXPECT_EQ(
        values["sheets"][0]["cells"],
        (nlohmann::json{{"A1", 1.5}, {"B1", -0.25}, {"C1", false}, {"D1", ""}, {"E1", "#NUM!"}, {"F1", "#NUM!"}}));
    EXPECT_EQ(values["sheets"][0]["styles"]["A1"][0], "0.00");
}

TEST(XlsxPatchCells, TextEscapes) {
    struct Case {
        std::wstring text;
        std::string written;  // UTF-8 text of the inner t
    };
    const std::vector<Case> cases = {
        {L"\n", "\n"},
        {L"a\tb\rc", "a\tb_x000D_c"},  // a line end of XML text reads back as a line feed
        {L"a\r\nb", "a_x000D_\nb"},
        {std::wstring(1, wchar_t(1)), "_x0001_"},
        {std::wstring(L"a") + wchar_t(0x1F) + L"b", "a_x001F_b"},
        {L"_x0041_", "_x005F_x0041_"},
        {L"p_x0041_q", "p_x005F_x0041_q"},
        {L"_x041_", "_x041_"},
        {L"_x00G1_", "_x00G1_"},
        {L"\u6a21\U0001F600", "\xe6\xa8\xa1\xf0\x9f\x98\x80"},
        {std::wstring(L"a\0b", 3), "a_x0000_b"},
        // XML holds neither noncharacter, the escape holds both; a surrogate or a value beyond
        // U+10FFFF no escape holds.
        {std::wstring(1, wchar_t(0xDC00)) + wchar_t(0xFFFE) + wchar_t(0xFFFF) + wchar_t(0x110000),
         "\xef\xbf\xbd_xFFFE__xFFFF_\xef\xbf\xbd"},
    };
    TqScratchFolder folder("xlsx-cells-escape");
    tqxlsx::XlsxPatchBook book;
    oOpenParts(book, folder, gXlsxParts({{"S", ""}}));
    ASSERT_TRUE(book.useSheet(0));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        book.saveText(static_cast<std::int32_t>(i), 0, cases[i].text);
        pugi::xml_node cell = book.gState().activeSheet.child("worksheet").child("sheetData").last_child().child("c");
        EXPECT_EQ(std::string(cell.child("is").child("t").text().get()), cases[i].written) << i;
    }
    ASSERT_TRUE(book.saveAs(gWidePath(folder.file("out.xlsx"))));
    gXlsxCheck(folder.file("out.xlsx"));
}

TEST(XlsxPatchCells, PlacesRowsAndCellsInOrder) {
    TqScratchFolder folder("xlsx-cells-place");
    tqxlsx::XlsxPatchBook book;
    oOpenParts(book, folder,
               gOneSheetParts("<dimension ref=\"A1\"/><sheetData><row r=\"2\"><c r=\"B2\"/><c r=\"D2\"/></row>"
                              "<row r=\"9\"/></sheetData>"));
    ASSERT_TRUE(book.useSheet(0));
    book.saveNumber(4, 2, 1);
    book.saveNumber(1, 0, 2);
    book.saveNumber(1, 2, 3);
    book.saveNumber(11, 3, 4);
    book.saveNumber(0, 16384, 5);    // beyond column XFD
    book.saveNumber(1048576, 0, 6);  // beyond the last row
    book.saveText(-1, 0, L"x");
    EXPECT_EQ(gSheetData(book),
              "<sheetData><row r=\"2\"><c r=\"A2\"><v>2</v></c><c r=\"B2\"/><c r=\"C2\"><v>3</v></c><c r=\"D2\"/></row>"
              "<row r=\"5\"><c r=\"C5\"><v>1</v></c></row><row r=\"9\"/><row r=\"12\"><c r=\"D12\"><v>4</v></c></row>"
              "</sheetData>");
    EXPECT_EQ(gDimension(book), "A1:D12");

    tqxlsx::XlsxPatchBook bare;
    oOpenParts(bare, folder, gOneSheetParts("<sheetPr/><sheetData/>"), "bare.xlsx");
    ASSERT_TRUE(bare.useSheet(0));
    bare.saveNumber(4, 3, 1);
    EXPECT_EQ(gDimension(bare), "D5");
    EXPECT_EQ(gWorksheetChildren(bare), (std::vector<std::string>{"sheetPr", "dimension", "sheetData"}));
    ASSERT_TRUE(bare.saveAs(gWidePath(folder.file("out.xlsx"))));
    gXlsxCheck(folder.file("out.xlsx"));
}

// Readers that stream a sheet take its size from the dimension (openpyxl's read-only mode, which
// pandas uses, reads no row or column beyond it), so a save whose cell edits reach outside the
// range of the sheet's cells writes a dimension that holds every cell, and the independent
// checker reads the added cells in that mode too.
TEST(XlsxPatchCells, TheSavedDimensionHoldsTheCellsThatEditsAdd) {
    const std::string kCells =
        "<dimension ref=\"B2:C3\"/><sheetData><row r=\"2\"><c r=\"B2\"><v>1</v></c></row>"
        "<row r=\"3\"><c r=\"C3\"><v>2</v></c></row></sheetData>";
    struct TqCase {
        const char* name;
        std::string worksheet;
        void (*edit)(tqxlsx::XlsxPatchBook& book);
        std::string dimension;
        std::string added;
    };
    const TqCase cases[] = {
        {"a header right of the last column", kCells, [](tqxlsx::XlsxPatchBook& book) { book.saveText(1, 4, L"颜色"); },
         "B2:E3", "E2"},
        {"a row below the last", kCells, [](tqxlsx::XlsxPatchBook& book) { book.saveNumber(9, 2, 3); }, "B2:C10",
         "C10"},
        {"a cell above and left of the first", kCells, [](tqxlsx::XlsxPatchBook& book) { book.saveBool(0, 0, true); },
         "A1:C3", "A1"},
        {"a cell beyond the cells that a clear leaves", kCells,
         [](tqxlsx::XlsxPatchBook& book) {
             book.clearCell(2, 2);
             book.saveNumber(1, 5, 4);
         },
         "B2:F2", "F2"},
        {"the first cell of an empty sheet", "<dimension ref=\"A1\"/><sheetData/>",
         [](tqxlsx::XlsxPatchBook& book) { book.saveNumber(4, 3, 5); }, "D5", "D5"},
    };
    TqScratchFolder folder("xlsx-cells-dimension");
    for (const TqCase& c : cases) {
        SCOPED_TRACE(c.name);
        tqxlsx::XlsxPatchBook book;
        oOpenParts(book, folder, gOneSheetParts(c.worksheet));
        ASSERT_TRUE(book.useSheet(0));
        c.edit(book);
        ASSERT_TRUE(book.saveAs(gWidePath(folder.file("out.xlsx"))));
        pugi::xml_document sheet;
        oLoadPackagePart(folder.file("out.xlsx"), "xl/worksheets/sheet1.xml", sheet);
        EXPECT_EQ(std::string(sheet.child("worksheet").child("dimension").attribute("ref").as_string()), c.dimension);
        EXPECT_TRUE(gXlsxCheck(folder.file("out.xlsx"))["sheets"][0]["cells"].contains(c.added));
    }
}

TEST(XlsxPatchCells, ClearingRemovesEmptyPlainRows) {
    struct Case {
        std::string row;
        std::string after;  // sheetData after clearing B2
        std::string dimension;
    };
    const std::vector<Case> cases = {
        {"<row r=\"2\"><c r=\"B2\"><v>1</v></c></row>", "<sheetData><row r=\"1\"><c r=\"A1\"/></row></sheetData>",
         "A1"},
        {"<row r=\"2\" spans=\"2:2\"><c r=\"B2\"><v>1</v></c></row>",
         "<sheetData><row r=\"1\"><c r=\"A1\"/></row><row r=\"2\" spans=\"2:2\"/></sheetData>", "A1"},
        {"<row r=\"2\" ht=\"30\" customHeight=\"1\"><c r=\"B2\"/><c r=\"C2\"/></row>",
         "<sheetData><row r=\"1\"><c r=\"A1\"/></row><row r=\"2\" ht=\"30\" customHeight=\"1\"><c r=\"C2\"/></row>"
         "</sheetData>",
         "A1:C2"},
        {"<row r=\"2\"><c r=\"A2\" s=\"0\"><v>1</v></c><c r=\"B2\" s=\"0\"><f>A2</f><v>1</v></c></row>",
         "<sheetData><row r=\"1\"><c r=\"A1\"/></row><row r=\"2\"><c r=\"A2\" s=\"0\"><v>1</v></c>"
         "<c r=\"B2\" s=\"0\"/></row></sheetData>",
         ""},  // a cell that stays styled leaves the dimension alone
    };
    TqScratchFolder folder("xlsx-cells-clear");
    for (const Case& c : cases) {
        TqXlsxParts parts = gXlsxParts({{"S", "<row r=\"1\"><c r=\"A1\"/></row>" + c.row}});
        oAddStyles(parts, kBorderedStyles);
        tqxlsx::XlsxPatchBook book;
        oOpenParts(book, folder, parts);
        ASSERT_TRUE(book.useSheet(0));
        book.clearCell(1, 1);
        book.clearCell(7, 7);  // no such cell
        EXPECT_EQ(gSheetData(book), c.after) << c.row;
        EXPECT_EQ(gDimension(book), c.dimension) << c.row;
    }
}

TEST(XlsxPatchCells, ClearingBorderedCellsSharesOnePlainStyle) {
    TqScratchFolder folder("xlsx-cells-style");
    TqXlsxParts parts = gXlsxParts(
        {{"S",
          "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c><c r=\"B1\" s=\"1\"><v>2</v></c>"
          "<c r=\"C1\" s=\"2\"><v>3</v></c><c r=\"D1\" s=\"1\"><v>4</v></c><c r=\"E1\" s=\"9\"><v>5</v></c></row>"}});
    oAddStyles(parts, kBorderedStyles);
    tqxlsx::XlsxPatchBook book;
    oOpenParts(book, folder, parts);
    ASSERT_TRUE(book.useSheet(0));
    book.clearCell(0, 0);
    book.clearCell(0, 1);
    book.clearCell(0, 2);
    book.clearCell(0, 4);  // its style does not exist: the cell goes
    EXPECT_EQ(book.gError(), L"cell style index out of range: 9");
    EXPECT_EQ(gSheetData(book),
              "<sheetData><row r=\"1\"><c r=\"A1\" s=\"4\"/><c r=\"B1\" s=\"4\"/><c r=\"C1\" s=\"2\"/>"
              "<c r=\"D1\" s=\"1\"><v>4</v></c></row></sheetData>");
    ASSERT_TRUE(book.saveAs(gWidePath(folder.file("out.xlsx"))));
    pugi::xml_document styles;
    oLoadPackagePart(folder.file("out.xlsx"), "xl/styles.xml", styles);
    pugi::xml_node cellXfs = styles.child("styleSheet").child("cellXfs");
    EXPECT_EQ(std::string(cellXfs.attribute("count").as_string()), "5");
    EXPECT_EQ(gCompactXml(cellXfs.last_child()),
              "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>");
    const nlohmann::json values = gXlsxCheck(folder.file("out.xlsx"));
    EXPECT_EQ(values["sheets"][0]["styles"]["D1"][6], "thin");  // untouched
    EXPECT_FALSE(values["sheets"][0]["styles"].contains("A1"));
}

// Adds a calculation chain of B1 and B2 with its content type and relationship, and a
// calculation setting to the workbook.
void oAddCalcChain(TqXlsxParts& parts) {
    parts["xl/workbook.xml"].insert(parts["xl/workbook.xml"].rfind("</workbook>"), "<calcPr calcId=\"191029\"/>");
    parts["xl/calcChain.xml"] =
        "<calcChain xmlns=\"" + kXlsxMainNs + "\"><c r=\"B1\" i=\"1\"/><c r=\"B2\"/></calcChain>";
    std::string& types = parts["[Content_Types].xml"];
    types.insert(types.rfind("</Types>"),
                 "<Override PartName=\"/xl/calcChain.xml\" "
                 "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/>");
    std::string& rels = parts["xl/_rels/workbook.xml.rels"];
    rels.insert(rels.rfind("</Relationships>"),
                "<Relationship Id=\"rIdC\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain\" "
                "Target=\"calcChain.xml\"/>");
}

TEST(XlsxPatchCells, DroppedFormulasRemoveTheCalcChainAndRequestRecalculation) {
    TqScratchFolder folder("xlsx-cells-formula");
    TqXlsxParts parts = gXlsxParts(
        {{"S",
          "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><f t=\"shared\" ref=\"B1:B3\" si=\"0\">A1*2</f><v>2</v></c>"
          "<c r=\"C1\"><f t=\"shared\" ref=\"C1:C3\" si=\"1\">A1*3</f><v>3</v></c></row>"
          "<row r=\"2\"><c r=\"B2\"><f t=\"shared\" si=\"0\"/><v>4</v></c><c r=\"C2\"><f t=\"shared\" "
          "si=\"1\"/><v>5</v></c>"
          "</row><row r=\"3\"><c r=\"B3\"><f t=\"shared\" si=\"0\"/><v>6</v></c></row>"}});
    oAddCalcChain(parts);
    const std::vector<std::string> before = {"[Content_Types].xml", "_rels/.rels",     "xl/_rels/workbook.xml.rels",
                                             "xl/calcChain.xml",    "xl/workbook.xml", "xl/worksheets/sheet1.xml"};

    // An edit that drops no formula keeps the chain but asks for recalculation.
    tqxlsx::XlsxPatchBook book;
    oOpenParts(book, folder, parts);
    ASSERT_TRUE(book.useSheet(0));
    book.saveNumber(0, 0, 5);
    ASSERT_TRUE(book.saveAs(gWidePath(folder.file("kept.xlsx"))));
    EXPECT_EQ(gPackageEntryNames(folder.file("kept.xlsx")), before);
    EXPECT_NE(gPackagePart(folder.file("kept.xlsx"), "xl/workbook.xml").find("fullCalcOnLoad=\"1\""),
              std::string::npos);
    gXlsxCheck(folder.file("kept.xlsx"));

    // Overwriting a shared master drops its own formula only: its members keep theirs, each as
    // a formula of its own, and their cached values.
    ASSERT_TRUE(book.useSheet(0));
    book.saveText(0, 1, L"master gone");
    ASSERT_TRUE(book.saveAs(gWidePath(folder.file("dropped.xlsx"))));
    std::vector<std::string> after = before;
    after.erase(after.begin() + 3);
    EXPECT_EQ(gPackageEntryNames(folder.file("dropped.xlsx")), after);
    ASSERT_TRUE(book.saveAs(gWidePath(folder.file("again.xlsx"))));  // the chain stays out
    EXPECT_EQ(gPackageEntryNames(folder.file("again.xlsx")), after);
    EXPECT_EQ(gPackagePart(folder.file("dropped.xlsx"), "[Content_Types].xml").find("calcChain"), std::string::npos);
    EXPECT_EQ(gPackagePart(folder.file("dropped.xlsx"), "xl/_rels/workbook.xml.rels").find("calcChain"),
              std::string::npos);
    const nlohmann::json values = gXlsxCheck(folder.file("dropped.xlsx"));
    EXPECT_EQ(values["sheets"][0]["formulas"],
              (nlohmann::json{{"B2", "=A2*2"}, {"B3", "=A3*2"}, {"C1", "=A1*3"}, {"C2", "=A2*3"}}));
    EXPECT_EQ(values["sheets"][0]["cells"]["B2"], 4);
    EXPECT_EQ(values["sheets"][0]["cells"]["B3"], 6);
}

// Under a root that binds x to the spreadsheet namespace, an "x:f" whose own element, cell or row
// binds x to another namespace is no formula but an element the engine does not know: writing
// its cell drops no formula (the calculation chain stays) and gives no cell a formula of its
// text, and writing the master of a shared formula leaves it as it stands where the members
// get their own formulas, the next row's member among them, for which x is the root's again.
TEST(XlsxPatchCells, AFormulaElementOfAnotherNamespaceIsLeftAsAnyElementTheEngineDoesNotKnow) {
    const std::string other = " xmlns:x=\"urn:other\"";
    const struct {
        const char* where;
        std::string row;   // of rows 2 and 4
        std::string cell;  // of B2 and C4
        std::string f;     // of their "x:f"
    } declarations[] = {
        {"on the element", "", "", other}, {"on the cell", "", other, ""}, {"on the row", other, "", ""}};
    const auto row = [](int r, const std::string& attributes, const std::string& cells) {
        return "<row r=\"" + std::to_string(r) + "\"" + attributes + ">" + cells + "</row>";
    };
    for (const auto& d : declarations) {
        SCOPED_TRACE(d.where);
        const std::string b2 = "<c r=\"B2\"" + d.cell + "><x:f" + d.f + " t=\"shared\" si=\"0\"/><v>4</v></c>";
        const std::string c4 =
            "<c r=\"C4\"" + d.cell + "><x:f" + d.f + " t=\"shared\" ref=\"C4:C5\" si=\"1\">A4*3</x:f></c>";
        const std::string c5 = "<c r=\"C5\"><x:f t=\"shared\" si=\"1\"/><v>0</v></c>";
        const std::string rows =
            row(1, "", "<c r=\"A1\"><v>1</v></c><c r=\"B1\"><x:f t=\"shared\" ref=\"B1:B3\" si=\"0\">A1*2</x:f></c>") +
            row(2, d.row, b2) + row(3, "", "<c r=\"B3\"><x:f t=\"shared\" si=\"0\"/><v>6</v></c>") + row(4, d.row, c4) +
            row(5, "", c5);
        TqXlsxParts parts = gXlsxParts({{"S", ""}});
        parts["xl/worksheets/sheet1.xml"] = "<worksheet xmlns=\"" + kXlsxMainNs + "\" xmlns:x=\"" + kXlsxMainNs +
                                            "\"><sheetData>" + rows + "</sheetData></worksheet>";
        oAddCalcChain(parts);
        // The saved sheet after a write of the cell, and whether the calculation chain stayed.
        const auto saved = [&parts](int r, int column, pugi::xml_document& sheet) {
            TqScratchFolder folder("xlsx-cells-other-namespace");
            tqxlsx::XlsxPatchBook book;
            oOpenParts(book, folder, parts);
            EXPECT_TRUE(book.useSheet(0));
            book.saveNumber(r, column, 9);
            EXPECT_TRUE(book.saveAs(gWidePath(folder.file("out.xlsx"))));
            gXlsxCheck(folder.file("out.xlsx"));
            oLoadPackagePart(folder.file("out.xlsx"), "xl/worksheets/sheet1.xml", sheet);
            const std::vector<std::string> entries = gPackageEntryNames(folder.file("out.xlsx"));
            return std::count(entries.begin(), entries.end(), "xl/calcChain.xml") == 1;
        };
        const auto cellXml = [](const pugi::xml_document& sheet, const std::string& ref) {
            return gCompactXml(
                sheet.find_node([&ref](pugi::xml_node node) { return ref == node.attribute("r").as_string(); }));
        };
        pugi::xml_document master;
        EXPECT_FALSE(saved(0, 1, master));  // the master's formula went
        EXPECT_EQ(cellXml(master, "B2"), b2);
        EXPECT_EQ(cellXml(master, "B3"), "<c r=\"B3\"><x:f>A3*2</x:f><v>6</v></c>");
        pugi::xml_document cell;
        EXPECT_TRUE(saved(3, 2, cell));
        EXPECT_EQ(cellXml(cell, "C5"), c5);
    }
}

// Masters emptied one after another, each giving the members its group still holds their own
// formulas: a group named by two masters goes with the first of them, a member written before
// its master keeps what was written, a member that loses its formula (its master's text cannot
// be moved to it) shows the cell's next formula element, which a later master of that element's
// index takes (and one emptied before it does not), and the groups of a sheet chosen later are
// its own.
TEST(XlsxPatchCells, EmptiedMastersGiveTheMembersTheirGroupsStillHoldTheirOwnFormulas) {
    const auto cell = [](const std::string& ref, const std::string& inner) {
        return "<c r=\"" + ref + "\">" + inner + "</c>";
    };
    const auto row = [](int r, const std::string& cells) {
        return "<row r=\"" + std::to_string(r) + "\">" + cells + "</row>";
    };
    const auto master = [](const std::string& ref, int si, const std::string& text) {
        return "<f t=\"shared\" ref=\"" + ref + "\" si=\"" + std::to_string(si) + "\">" + text + "</f>";
    };
    const auto member = [](int si) { return "<f t=\"shared\" si=\"" + std::to_string(si) + "\"/>"; };
    const std::string twoMasters = row(1, cell("A1", master("A1:A2", 0, "B1") + "<v>1</v>") +
                                              cell("C1", master("C1:C2", 0, "D1*3") + "<v>3</v>")) +
                                   row(2, cell("A2", member(0) + "<v>2</v>") + cell("C2", member(0) + "<v>4</v>"));
    // A1 is a member of index 0 first, whose master's text cannot be moved up a row, and of 1.
    const std::string hidden =
        row(1, cell("A1", member(0) + member(1) + "<v>5</v>")) +
        row(2, cell("A2", master("A1:A2", 0, "B1") + "<v>1</v>") + cell("C2", master("A1:C2", 1, "D2*2") + "<v>2</v>"));
    // A3 could not take the text of A1: it would point below the sheet's last row.
    const std::string written =
        row(1, cell("A1", master("A1:A3", 0, "B1048575")) + cell("C1", master("C1:C2", 1, "D1"))) +
        row(2, cell("A2", member(0)) + cell("C2", member(1))) + row(3, cell("A3", member(0) + "<v>3</v>"));
    // The first cell written holds a member of index 1, which could not take C2's text, and a master.
    const std::string both = row(1, cell("A1", member(1) + master("A1:A2", 0, "B1") + "<v>1</v>")) +
                             row(2, cell("A2", member(0)) + cell("C2", master("A1:C2", 1, "D1")));
    std::string ownRows;
    for (int r = 1; r <= 3; ++r) {
        const std::string n = std::to_string(r);
        ownRows += row(r, cell("A" + n, master("A" + n + ":C" + n, r, "D" + n + "*" + n)) + cell("B" + n, member(r)) +
                              cell("C" + n, member(r)));
    }
    const struct {
        const char* what;
        std::string sheetData;
        std::vector<std::pair<int, int>> writes;
        std::string expected;
    } cases[] = {
        {"two masters of one index, the left one first", twoMasters, {{0, 0}, {0, 2}},
         row(1, cell("A1", "<v>9</v>") + cell("C1", "<v>9</v>")) +
             row(2, cell("A2", "<f>B2</f><v>2</v>") + cell("C2", "<f>D2</f><v>4</v>"))},
        {"two masters of one index, the right one first", twoMasters, {{0, 2}, {0, 0}},
         row(1, cell("A1", "<v>9</v>") + cell("C1", "<v>9</v>")) +
             row(2, cell("A2", "<f>B2*3</f><v>2</v>") + cell("C2", "<f>D2*3</f><v>4</v>"))},
        {"a hidden member, its master after the one that hid it", hidden, {{1, 0}, {1, 2}},
         row(1, cell("A1", "<f>B1*2</f><v>5</v>")) + row(2, cell("A2", "<v>9</v>") + cell("C2", "<v>9</v>"))},
        {"a hidden member, its master before the one that hid it", hidden, {{1, 2}, {1, 0}},
         row(1, cell("A1", member(1) + "<v>5</v>")) + row(2, cell("A2", "<v>9</v>") + cell("C2", "<v>9</v>"))},
        {"a member written after another group's master, before its own", written, {{0, 2}, {2, 0}, {0, 0}},
         row(1, cell("A1", "<v>9</v>") + cell("C1", "<v>9</v>")) +
             row(2, cell("A2", "<f>B1048576</f>") + cell("C2", "<f>D2</f>")) + row(3, cell("A3", "<v>9</v>"))},
        {"a member in the cell of another index's master, that master first", both, {{0, 0}, {1, 2}},
         row(1, cell("A1", "<v>9</v>")) + row(2, cell("A2", "<f>B2</f>") + cell("C2", "<v>9</v>"))},
        {"every row the master of its own, from the bottom", ownRows, {{2, 0}, {1, 0}, {0, 0}},
         row(1, cell("A1", "<v>9</v>") + cell("B1", "<f>E1*1</f>") + cell("C1", "<f>F1*1</f>")) +
             row(2, cell("A2", "<v>9</v>") + cell("B2", "<f>E2*2</f>") + cell("C2", "<f>F2*2</f>")) +
             row(3, cell("A3", "<v>9</v>") + cell("B3", "<f>E3*3</f>") + cell("C3", "<f>F3*3</f>"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TqScratchFolder folder("xlsx-cells-masters");
        tqxlsx::XlsxPatchBook book;
        oOpenParts(book, folder, gXlsxParts({{"S", c.sheetData}}));
        ASSERT_TRUE(book.useSheet(0));
        for (const auto& [r, column] : c.writes) {
            book.saveNumber(r, column, 9);
        }
        EXPECT_EQ(gSheetData(book), "<sheetData>" + c.expected + "</sheetData>");
    }

    // The second sheet's master, written after the first sheet's of the same index.
    TqScratchFolder folder("xlsx-cells-masters-sheets");
    const std::string column = row(1, cell("A1", master("A1:A2", 0, "B1"))) + row(2, cell("A2", member(0)));
    tqxlsx::XlsxPatchBook book;
    oOpenParts(book, folder, gXlsxParts({{"S", column}, {"T", column}}));
    for (const std::int32_t sheet : {0, 1}) {
        ASSERT_TRUE(book.useSheet(sheet));
        book.saveNumber(0, 0, 9);
        EXPECT_EQ(gSheetData(book),
                  "<sheetData>" + row(1, cell("A1", "<v>9</v>")) + row(2, cell("A2", "<f>B2</f>")) + "</sheetData>");
    }
}

TEST(XlsxPatchCells, OpenpyxlWorkbookKeepsWhatWasNotTouched) {
    TqScratchFolder folder("xlsx-cells-openpyxl");
    ASSERT_TRUE(qWriteOpenpyxlFixture("values", folder.file("in.xlsx")));
    const nlohmann::json original = gXlsxCheck(folder.file("in.xlsx"));
    tqxlsx::XlsxPatchBook book;
    ASSERT_TRUE(book.open(gWidePath(folder.file("in.xlsx"))));
    ASSERT_TRUE(book.useSheet(0));
    book.saveNumber(0, 1, 42);
    book.saveText(0, 2, L"changed \u00e9");
    book.clearCell(2, 0);  // inside the loaded merge A3:C4
    book.saveText(9, 5, L"new");
    ASSERT_TRUE(book.saveAs(gWidePath(folder.file("out.xlsx"))));
    const nlohmann::json edited = gXlsxCheck(folder.file("out.xlsx"));
    nlohmann::json expected = original["sheets"][0]["cells"];
    expected["B1"] = 42;
    expected["C1"] = "changed \u00e9";
    expected["F10"] = "new";
    expected.erase("A3");
    EXPECT_EQ(edited["sheets"][0]["cells"], expected);
    EXPECT_EQ(edited["sheets"][0]["styles"]["A1"], original["sheets"][0]["styles"]["A1"]);
    EXPECT_EQ(edited["sheets"][0]["formulas"], original["sheets"][0]["formulas"]);
    EXPECT_EQ(edited["sheets"][1], original["sheets"][1]);
    EXPECT_EQ(gPackagePart(folder.file("out.xlsx"), "xl/worksheets/sheet1.xml").find("mergeCell"), std::string::npos);
}

}  // namespace
}  // namespace xlsx_patch_cells_test
