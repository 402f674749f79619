// Formulas through a save: what the reader keeps of them, the formula each cell reads as, how a
// write of a shared master leaves its members, the writes that are refused, and the comparison
// of a saved package with the one before. Every saved package also goes through openpyxl.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/utf8.h"
#include "support/xlsx_patch_fixture.h"
#include "workbook/xlsx/xlsx_book.h"
#include "workbook/xlsx/xlsx_formulas.h"
#include "workbook/xlsx/xlsx_xml.h"

namespace xlsx_formulas_test {
namespace {

using namespace zarntest;
using tqxlsx::Book;

struct TqRelease {
    void operator()(Book* book) const { book->release(); }
};
using TqBook = std::unique_ptr<Book, TqRelease>;

TqBook gBookOfParts(const TqScratchFolder& folder, const TqXlsxParts& parts, const std::string& name) {
    oWriteFileBytes(folder.file(name), gXlsxPackageBytes(parts));
    TqBook book(tqxlsx::xlCreateXMLBook());
    EXPECT_TRUE(book->load(folder.file(name).wstring().c_str())) << book->errorMessage();
    return book;
}

TqBook gBookOf(const TqScratchFolder& folder, const std::string& sheetData, const std::string& name = "in.xlsx") {
    return gBookOfParts(folder, gXlsxParts({{"S", sheetData}}), name);
}

// A book of one sheet whose part is the worksheet element given, loaded from "in.xlsx".
TqBook gBookOfWorksheet(const TqScratchFolder& folder, const std::string& worksheet) {
    TqXlsxParts parts = gXlsxParts({{"S", ""}});
    parts["xl/worksheets/sheet1.xml"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + worksheet;
    return gBookOfParts(folder, parts, "in.xlsx");
}

// The formula each cell of a loaded sheet reads as, by reference.
std::map<std::string, std::string> gFormulasByRef(const tqxlsx::XlsxProbeSheet& sheet) {
    std::map<std::string, std::string> formulas;
    for (const auto& [key, text] : tqxlsx::gEffectiveFormulas(sheet)) {
        formulas[tqxlsx::gCellRef(static_cast<std::int32_t>(key >> 32), static_cast<std::int32_t>(key & 0xFFFF))] =
            text;
    }
    return formulas;
}

// The text with its first `from` replaced by `to`.
std::string gReplaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The declaration of the prefix x, for the spreadsheet namespace or another one.
const std::string kMainX = " xmlns:x=\"" + kXlsxMainNs + "\"";
const std::string kOtherX = " xmlns:x=\"urn:other\"";

std::string gCell(const std::string& ref, const std::string& inner) {
    return "<c r=\"" + ref + "\">" + inner + "</c>";
}
std::string gRow(int r, const std::string& cells) { return "<row r=\"" + std::to_string(r) + "\">" + cells + "</row>"; }

// A filled-down column E2:E5 = A2*1.5 ... and a 2-D block C2:D3 = A2+$B$1, both shared.
const std::string kSharedSheet =
    gRow(1, gCell("B1", "<v>100</v>")) +
    gRow(2, gCell("A2", "<v>1</v>") + gCell("C2", "<f t=\"shared\" ref=\"C2:D3\" si=\"1\">A2+$B$1</f><v>101</v>") +
                gCell("D2", "<f t=\"shared\" si=\"1\"/><v>200</v>") +
                gCell("E2", "<f t=\"shared\" ref=\"E2:E5\" si=\"0\">A2*1.5</f><v>1.5</v>")) +
    gRow(3, gCell("A3", "<v>2</v>") + gCell("C3", "<f t=\"shared\" si=\"1\"/><v>102</v>") +
                gCell("D3", "<f t=\"shared\" si=\"1\" ca=\"1\"/><v>201</v>") +
                gCell("E3", "<f t=\"shared\" si=\"0\"/><v>3</v>")) +
    gRow(4, gCell("A4", "<v>3</v>") + gCell("E4", "<f t=\"shared\" si=\"0\"/><v>4.5</v>")) +
    gRow(5, gCell("A5", "<v>4</v>") + gCell("E5", "<f t=\"shared\" si=\"0\"/><v>6</v>"));

TEST(XlsxFormulas, TheReaderKeepsEachFormulaAndTheCellsReadAsTheirMastersMoved) {
    TqScratchFolder folder("xlsx-formulas-read");
    const std::string extra =
        gRow(6, gCell("A6", "<f>A5&amp;\"x\"</f><v>4x</v>") +
                    gCell("B6", "<f t=\"array\" ref=\"B6:B7\">A2:A3*2</f><v>2</v>") +
                    gCell("C6", "<f t=\"dataTable\" ref=\"C6:C7\" dt2D=\"0\" r1=\"A1\"/><v>0</v>") +
                    gCell("D6", "<f t=\"shared\" si=\"9\"/><v>0</v>")) +
        "<row><c><f>1+1</f></c></row>";  // row 7 by position, cell A7
    TqBook book = gBookOf(folder, kSharedSheet + extra);
    const tqxlsx::XlsxProbeSheet& sheet = book->getSheet(0)->loaded;
    ASSERT_EQ(sheet.formulas.size(), 13U);
    EXPECT_EQ(sheet.formulas[0].kind, tqxlsx::XlsxFormulaKind::SharedMaster);
    EXPECT_EQ(sheet.gFormulaRef(sheet.formulas[0]), "C2:D3");
    EXPECT_EQ(sheet.formulas[1].kind, tqxlsx::XlsxFormulaKind::SharedMember);
    EXPECT_EQ(sheet.gFormulaSi(sheet.formulas[1]), "1");

    std::map<std::string, std::string> effective = gFormulasByRef(sheet);
    const std::map<std::string, std::string> expected = {
        {"C2", "=A2+$B$1"},
        {"D2", "=B2+$B$1"},
        {"E2", "=A2*1.5"},
        {"C3", "=A3+$B$1"},
        {"D3", "=B3+$B$1"},
        {"E3", "=A3*1.5"},
        {"E4", "=A4*1.5"},
        {"E5", "=A5*1.5"},
        {"A6", "=A5&\"x\""},
        {"B6", "{array B6:B7}=A2:A3*2"},
        {"C6", "{data table C6:C7}"},
        {"D6", "{shared 9 without one master}"},
        {"A7", "=1+1"},
    };
    for (const auto& [ref, text] : expected) {
        EXPECT_EQ(effective[ref], text) << ref;
    }
}

// A formula element is read as itself under a prefix wherever its declaration stands (on the
// element, its cell, its row, the worksheet), as openpyxl, which knows namespaces, reads it too; a
// prefix bound to another namespace, or to none, spells another element. A formula in a cell that
// is not read, its cell or row being spelled with the prefix, is not read either, and the sheet
// says that it holds one.
TEST(XlsxFormulas, AFormulaIsReadUnderAnyPrefixThatStandsForTheSpreadsheetNamespace) {
    const auto sheet = [](const std::string& rootAttributes, const std::string& rowAttributes,
                          const std::string& cells) {
        return "<worksheet xmlns=\"" + kXlsxMainNs + "\"" + rootAttributes + "><sheetData><row r=\"1\"" +
               rowAttributes + "><c r=\"A1\"><v>2</v></c>" + cells + "</row></sheetData></worksheet>";
    };
    const std::string prefixedF = "<c r=\"B1\"><x:f>A1*2</x:f><v>4</v></c>";
    const struct {
        const char* what;
        std::string worksheet;
        std::string formula;  // of B1, as the engine reads it
        bool qUnread;
        bool qOpenpyxl;  // the sheet is one that openpyxl reads
    } cases[] = {
        {"declared on the element", sheet("", "", "<c r=\"B1\"><x:f" + kMainX + ">A1*2</x:f><v>4</v></c>"), "=A1*2",
         false, true},
        {"declared on the cell", sheet("", "", "<c r=\"B1\"" + kMainX + "><x:f>A1*2</x:f><v>4</v></c>"), "=A1*2",
         false, true},
        {"declared on the row", sheet("", kMainX, prefixedF), "=A1*2", false, true},
        {"declared on the worksheet", sheet(kMainX, "", prefixedF), "=A1*2", false, true},
        {"declared on the worksheet for a shared master",
         sheet(kMainX, "", "<c r=\"B1\"><x:f t=\"shared\" ref=\"B1\" si=\"0\">A1*2</x:f></c>"), "=A1*2", false,
         true},
        {"bound to another namespace", sheet("", "", "<c r=\"B1\"><x:f" + kOtherX + ">A1*2</x:f><v>4</v></c>"), "",
         false, true},
        {"bound to another namespace nearer than to the spreadsheet's",
         sheet(kMainX, kOtherX, prefixedF), "", false, true},
        {"bound to the spreadsheet namespace nearer than to another",
         sheet(kOtherX, "", "<c r=\"B1\"" + kMainX + "><x:f>A1*2</x:f><v>4</v></c>"), "=A1*2", false, true},
        {"bound to none", sheet("", "", prefixedF), "", false, false},
        {"in a cell spelled with the prefix", sheet(kMainX, "", "<x:c r=\"B1\"><f>A1*2</f><v>4</v></x:c>"), "", true,
         true},
        {"in a row spelled with the prefix",
         gReplaced(sheet(kMainX, "", ""), "</sheetData>",
                   "<x:row r=\"2\"><c r=\"B2\"><x:f>A1*2</x:f><v>4</v></c></x:row></sheetData>"),
         "", true, true},
        {"in a sheet spelled with the prefix throughout",
         "<x:worksheet" + kMainX + "><x:sheetData><x:row r=\"1\"><x:c r=\"B1\"><x:f>1+1</x:f><x:v>2</x:v></x:c>"
         "</x:row></x:sheetData></x:worksheet>",
         "", true, true},
        {"none in a cell spelled with the prefix", sheet(kMainX, "", "<x:c r=\"B1\"><v>4</v></x:c>"), "", false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TqScratchFolder folder("xlsx-formulas-prefixed");
        TqBook book = gBookOfWorksheet(folder, c.worksheet);
        const tqxlsx::XlsxProbeSheet& loaded = book->getSheet(0)->loaded;
        const auto effective = tqxlsx::gEffectiveFormulas(loaded);
        ASSERT_EQ(effective.size(), c.formula.empty() ? 0U : 1U);
        if (!c.formula.empty()) {
            EXPECT_EQ(effective[0], std::make_pair(tqxlsx::Sheet::gCellKey(0, 1), c.formula));
        }
        EXPECT_EQ(loaded.qFormulasUnread, c.qUnread);
        if (c.qOpenpyxl) {
            const nlohmann::json formulas = gXlsxCheck(folder.file("in.xlsx"))["sheets"][0]["formulas"];
            if (c.qUnread) {
                EXPECT_EQ(formulas.size(), 1U) << formulas;  // which is why the sheet says so
            } else {
                const nlohmann::json expected =
                    c.formula.empty() ? nlohmann::json::object() : nlohmann::json{{"B1", c.formula}};
                EXPECT_EQ(formulas, expected);
            }
        }
    }
}

// A declaration holds from its element to the end of that element: one on a row or a cell hides
// the root's for that element alone, and its siblings see the root's again; one that no ancestor
// repeats is gone for the next row, spelled with the prefix or not, and its cells; one on an
// element inside a cell binds only that element,
// not its siblings; and of two on one element the first stands. The stream that loads the sheet
// and the walk that the patch takes over its tree read every case alike.
TEST(XlsxFormulas, APrefixStandsForItsNearestDeclarationUntilTheElementOfThatDeclarationEnds) {
    const auto sheet = [](const std::string& rootAttributes, const std::string& rows) {
        return "<worksheet xmlns=\"" + kXlsxMainNs + "\"" + rootAttributes + "><sheetData>" + rows +
               "</sheetData></worksheet>";
    };
    const auto row = [](int r, const std::string& attributes, const std::string& cells) {
        return "<row r=\"" + std::to_string(r) + "\"" + attributes + ">" + cells + "</row>";
    };
    const auto cell = [](const std::string& ref, const std::string& attributes, const std::string& inner) {
        return "<c r=\"" + ref + "\"" + attributes + ">" + inner + "</c>";
    };
    const std::string formula = "<x:f>1+1</x:f><v>2</v>";
    const struct {
        const char* what;
        std::string worksheet;
        std::map<std::string, std::string> formulas;
        bool qOpenpyxl;
    } cases[] = {
        {"a row that binds the prefix elsewhere, then its sibling",
         sheet(kMainX, row(1, kOtherX, cell("A1", "", formula)) + row(2, "", cell("A2", "", formula))),
         {{"A2", "=1+1"}},
         true},
        {"a cell that binds the prefix elsewhere inside a row that binds it again, then their siblings",
         sheet(kMainX, row(1, kOtherX, cell("A1", kMainX, formula) + cell("B1", "", formula)) +
                           row(2, "", cell("A2", kOtherX, formula) + cell("B2", "", formula))),
         {{"A1", "=1+1"}, {"B2", "=1+1"}},
         true},
        {"a declaration of a cell, gone for the next row and its cells",
         sheet("", row(1, "", cell("A1", kMainX, formula)) + "<x:row r=\"2\">" + cell("A2", "", "<f>1</f>") +
                       "</x:row>" + row(3, "", cell("A3", "", formula))),
         {{"A1", "=1+1"}},
         false},
        {"a declaration of an element inside the cell, which binds that element alone",
         sheet(kMainX, row(1, "", cell("A1", "", "<x:is" + kOtherX + "/>" + formula))),
         {{"A1", "=1+1"}},
         true},
        {"a declaration inside an inline string, deeper still",
         sheet(kMainX, row(1, "", cell("A1", " t=\"inlineStr\"", "<is><t" + kOtherX + ">text</t></is>" + formula))),
         {{"A1", "=1+1"}},
         true},
        {"two declarations of the prefix on one cell",
         sheet("", row(1, "", cell("A1", kMainX + kOtherX, formula))),
         {{"A1", "=1+1"}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TqScratchFolder folder("xlsx-formulas-scopes");
        TqBook book = gBookOfWorksheet(folder, c.worksheet);
        EXPECT_EQ(gFormulasByRef(book->getSheet(0)->loaded), c.formulas);
        EXPECT_FALSE(book->getSheet(0)->loaded.qFormulasUnread);  // no row is the spreadsheet's under a prefix

        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.worksheet.c_str()));
        const tqxlsx::TqPrefixedElements prefixed(doc, "f");
        std::map<std::string, std::string> walked;
        for (pugi::xml_node r : doc.child("worksheet").child("sheetData").children("row")) {
            for (pugi::xml_node at : r.children("c")) {
                for (pugi::xml_node child : at.children()) {
                    if (prefixed.qHas(child)) {
                        walked[at.attribute("r").as_string()] = "=" + std::string(child.text().get());
                    }
                }
            }
        }
        EXPECT_EQ(walked, c.formulas);
        if (c.qOpenpyxl) {
            const nlohmann::json expected = c.formulas;
            EXPECT_EQ(gXlsxCheck(folder.file("in.xlsx"))["sheets"][0]["formulas"], expected);
        }
    }
}

struct TqMasterWrite {
    const char* what;
    std::vector<std::pair<int, int>> writes;  // row, column
    nlohmann::json formulas;                  // as openpyxl reads the saved sheet
};

TEST(XlsxFormulas, WritingASharedMasterGivesEveryMemberThatStaysItsOwnFormula) {
    const std::vector<TqMasterWrite> cases = {
        {"the master of a column",
         {{1, 4}},
         {{"C2", "=A2+$B$1"}, {"D2", "=B2+$B$1"}, {"C3", "=A3+$B$1"}, {"D3", "=B3+$B$1"},
          {"E3", "=A3*1.5"}, {"E4", "=A4*1.5"}, {"E5", "=A5*1.5"}}},
        {"the master of a block",
         {{1, 2}},
         {{"D2", "=B2+$B$1"}, {"C3", "=A3+$B$1"}, {"D3", "=B3+$B$1"}, {"E2", "=A2*1.5"},
          {"E3", "=A3*1.5"}, {"E4", "=A4*1.5"}, {"E5", "=A5*1.5"}}},
        {"a member alone",
         {{2, 3}},
         {{"C2", "=A2+$B$1"}, {"D2", "=B2+$B$1"}, {"C3", "=A3+$B$1"}, {"E2", "=A2*1.5"},
          {"E3", "=A3*1.5"}, {"E4", "=A4*1.5"}, {"E5", "=A5*1.5"}}},
        {"a master and a member of its column",
         {{1, 4}, {3, 4}},
         {{"C2", "=A2+$B$1"}, {"D2", "=B2+$B$1"}, {"C3", "=A3+$B$1"}, {"D3", "=B3+$B$1"},
          {"E3", "=A3*1.5"}, {"E5", "=A5*1.5"}}},
    };
    // The same formulas with the master of the column and one of its members spelled with prefixes.
    std::string prefixed = gReplaced(kSharedSheet, "<f t=\"shared\" ref=\"E2:E5\" si=\"0\">A2*1.5</f>",
                                     "<x:f" + kMainX + " t=\"shared\" ref=\"E2:E5\" si=\"0\">A2*1.5</x:f>");
    prefixed = gReplaced(prefixed, "<row r=\"4\">", "<row r=\"4\" xmlns:s=\"" + kXlsxMainNs + "\">");
    prefixed = gReplaced(prefixed, "<c r=\"E4\"><f t=\"shared\" si=\"0\"/>", "<c r=\"E4\"><s:f t=\"shared\" si=\"0\"/>");
    for (const auto& [spelling, sheetData] : {std::pair{"plain", kSharedSheet}, std::pair{"prefixed", prefixed}}) {
        for (const TqMasterWrite& c : cases) {
            SCOPED_TRACE(std::string(spelling) + ": " + c.what);
            TqScratchFolder folder("xlsx-formulas-master");
            TqBook book = gBookOf(folder, sheetData);
            const nlohmann::json before = gXlsxCheck(folder.file("in.xlsx"));
            tqxlsx::Sheet* sheet = book->getSheet(0);
            for (const auto& [row, column] : c.writes) {
                sheet->writeNum(row, column, 99);
            }
            ASSERT_FALSE(tqxlsx::gUncarriedFormula(*sheet));
            const std::filesystem::path out = folder.file("out.xlsx");
            ASSERT_TRUE(book->save(out.wstring().c_str())) << book->errorMessage();
            const nlohmann::json after = gXlsxCheck(out);
            EXPECT_EQ(after["sheets"][0]["formulas"], c.formulas);
            // Every cached value stays, but those written.
            nlohmann::json cells = before["sheets"][0]["cells"];
            for (const auto& [row, column] : c.writes) {
                cells[tqxlsx::gCellRef(row, column)] = 99;
            }
            EXPECT_EQ(after["sheets"][0]["cells"], cells);
            // The member that had an attribute of its own keeps it.
            if (c.writes.front().second == 2) {
                EXPECT_NE(gPackagePart(out, "xl/worksheets/sheet1.xml").find("ca=\"1\">B3+$B$1</f>"), std::string::npos);
            }
            TqBook saved(tqxlsx::xlCreateXMLBook());
            ASSERT_TRUE(saved->load(out.wstring().c_str()));
            EXPECT_FALSE(tqxlsx::gChangedFormula(sheet->loaded, saved->getSheet(0)->loaded, sheet->written));
        }
    }
}

struct TqRefusedWrite {
    const char* what;
    std::string sheetData;
    int row;
    int column;
    std::string refused;  // the cell named
    std::string why;      // how its reason begins
};

TEST(XlsxFormulas, WritesThatAFormulaAroundThemWouldNotSurviveAreRefusedWithTheFileAsItWas) {
    const std::string array = gRow(1, gCell("A1", "<f t=\"array\" ref=\"A1:A2\">B1:B2*2</f><v>0</v>")) +
                              gRow(2, gCell("A2", "<v>0</v>") + gCell("C2", "<f t=\"array\" ref=\"C2\">1</f>"));
    // One row: an array formula that spans columns alone is no single cell either.
    const std::string rowArray =
        gRow(2, gCell("B2", "<f t=\"array\" ref=\"B2:E2\">A1:D1*2</f><v>0</v>") + gCell("D2", "<v>0</v>"));
    const std::string table = gRow(1, gCell("B1", "<f t=\"dataTable\" ref=\"B1:C2\" r1=\"A1\"/><v>0</v>"));
    // The formula element spelled with a prefix, as XML allows, over a column and over a row.
    const std::string prefixedArrays =
        gRow(1, gCell("B1", "<x:f" + kMainX + " t=\"array\" ref=\"B1:D1\">E1:G1*2</x:f><v>0</v>")) +
        gRow(2, gCell("A2", "<x:f" + kMainX + " t=\"array\" ref=\"A2:A5\">H2:H5*2</x:f><v>0</v>"));
    const auto column = [](const std::string& text, const std::string& ref, const std::string& at) {
        return gRow(1, gCell(at + "1", "<f t=\"shared\" ref=\"" + ref + "\" si=\"0\">" + text + "</f><v>0</v>")) +
               gRow(2, gCell(at + "2", "<f t=\"shared\" si=\"0\"/><v>0</v>"));
    };
    const std::vector<TqRefusedWrite> cases = {
        {"a cell of an array formula", array, 1, 0, "A2", "lies in the array formula A1:A2 of A1"},
        {"the master of an array formula", array, 0, 0, "A1", "lies in the array formula A1:A2 of A1"},
        {"a cell of a one-row array formula", rowArray, 1, 3, "D2", "lies in the array formula B2:E2 of B2"},
        {"the master of a one-row array formula", rowArray, 1, 1, "B2", "lies in the array formula B2:E2 of B2"},
        {"a cell of a data table", table, 1, 2, "C2", "lies in the data table B1:C2 of B1"},
        {"a cell of a prefixed array formula over a row", prefixedArrays, 0, 2, "C1",
         "lies in the array formula B1:D1 of B1"},
        {"a cell of a prefixed array formula over a column", prefixedArrays, 3, 0, "A4",
         "lies in the array formula A2:A5 of A2"},
        {"a prefixed master whose text is not read with certainty",
         gReplaced(gReplaced(column("[1]S!B1", "A1:A2", "A"), "<f t=\"shared\" ref", "<x:f" + kMainX + " t=\"shared\" ref"),
                   "B1</f>", "B1</x:f>"),
         0, 0, "A1", "holds the master of the shared formula A1:A2 (=[1]S!B1), whose text cannot be moved to A2"},
        {"any cell of a sheet with formulas in cells it does not read",
         gRow(1, gCell("A1", "<v>0</v>")) + "<row r=\"2\"><x:c" + kMainX + " r=\"B2\"><f>1</f></x:c></row>", 0, 0,
         "A1", "lies on a sheet whose cells written with a namespace prefix hold formulas"},
        {"a master whose text is not read with certainty", column("[1]S!B1", "A1:A2", "A"), 0, 0, "A1",
         "holds the master of the shared formula A1:A2 (=[1]S!B1), whose text cannot be moved to A2"},
        {"a master whose members would point off the sheet", column("B1048576", "A1:A2", "A"), 0, 0, "A1",
         "holds the master of the shared formula A1:A2 (=B1048576), whose text cannot be moved to A2"},
        {"a shared index of two masters",
         column("B1", "A1:A2", "A") + gRow(3, gCell("A3", "<f t=\"shared\" ref=\"A3\" si=\"0\">B3</f>")), 0, 0, "A1",
         "holds the master of the shared formula A1:A2 (=B1), whose index 0 another master carries too"},
    };
    for (const TqRefusedWrite& c : cases) {
        SCOPED_TRACE(c.what);
        TqScratchFolder folder("xlsx-formulas-refused");
        TqBook book = gBookOf(folder, c.sheetData);
        const std::vector<std::uint8_t> bytes = gReadFileBytes(folder.file("in.xlsx"));
        tqxlsx::Sheet* sheet = book->getSheet(0);
        sheet->writeNum(c.row, c.column, 5);
        const auto uncarried = tqxlsx::gUncarriedFormula(*sheet);
        ASSERT_TRUE(uncarried);
        EXPECT_EQ(tqxlsx::gCellRef(uncarried->row, uncarried->column), c.refused);
        EXPECT_EQ(uncarried->why.substr(0, c.why.size()), c.why);
        EXPECT_FALSE(book->save(folder.file("in.xlsx").wstring().c_str()));
        EXPECT_EQ(std::string(book->errorMessage()).rfind("cell formula cannot be kept: S!" + c.refused, 0), 0U)
            << book->errorMessage();
        EXPECT_EQ(gReadFileBytes(folder.file("in.xlsx")), bytes);
    }
    // A single-cell array formula is a formula like any other, and a write drops it; an element
    // of another namespace is no formula at all, whatever it is called.
    const struct {
        const char* what;
        std::string sheetData;
        int row;
        int column;
    } kept[] = {
        {"a single-cell array formula", array, 1, 2},
        {"an array formula of another namespace",
         gRow(1, gCell("A1", "<x:f" + kOtherX + " t=\"array\" ref=\"A1:A2\">1</x:f><v>0</v>")) +
             gRow(2, gCell("A2", "<v>0</v>")),
         1, 0},
    };
    for (const auto& c : kept) {
        SCOPED_TRACE(c.what);
        TqScratchFolder folder("xlsx-formulas-kept");
        TqBook book = gBookOf(folder, c.sheetData);
        book->getSheet(0)->writeNum(c.row, c.column, 5);
        EXPECT_FALSE(tqxlsx::gUncarriedFormula(*book->getSheet(0)));
        EXPECT_TRUE(book->save(folder.file("in.xlsx").wstring().c_str())) << book->errorMessage();
    }
}

// A written master is held against the members of its own index that stay unwritten, whichever
// other groups the sheet holds and however many masters are written.
TEST(XlsxFormulas, AWrittenMasterIsHeldAgainstTheUnwrittenMembersOfItsOwnIndexOnly) {
    const auto master = [](const std::string& ref, int si, const std::string& text) {
        return "<f t=\"shared\" ref=\"" + ref + "\" si=\"" + std::to_string(si) + "\">" + text + "</f><v>0</v>";
    };
    const auto member = [](int si) { return "<f t=\"shared\" si=\"" + std::to_string(si) + "\"/><v>0</v>"; };
    // B1 of index 0 could not take the text of C2 (it would move to A0); C3 of index 1 can.
    const std::string twoGroups = gRow(1, gCell("A1", master("A1:B1", 0, "C1")) + gCell("B1", member(0))) +
                                  gRow(2, gCell("C2", master("C2:C3", 1, "B1"))) + gRow(3, gCell("C3", member(1)));
    const std::string offSheet = gRow(1, gCell("A1", master("A1:A2", 0, "B1048576"))) + gRow(2, gCell("A2", member(0)));
    std::string rows;
    for (int r = 1; r <= 4; ++r) {
        const std::string n = std::to_string(r);
        rows += gRow(r, gCell("A" + n, master("A" + n + ":B" + n, r, r == 3 ? "XFD1" : "C" + n)) +
                            gCell("B" + n, member(r)));
    }
    const struct {
        const char* what;
        std::string sheetData;
        std::vector<std::pair<int, int>> writes;
        std::string refused;  // the cell named, empty where the writes are sound
    } cases[] = {
        {"the master of one index over a member of another", twoGroups, {{1, 2}}, ""},
        {"the master of the other index", twoGroups, {{0, 0}}, ""},
        {"a master whose member that could not take its text is written too", offSheet, {{0, 0}, {1, 0}}, ""},
        {"a master whose member could not take its text", offSheet, {{0, 0}}, "A1"},
        {"every row's master, the third one's text off the sheet beside it", rows, {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
         "A3"},
        {"every row's master but the third", rows, {{0, 0}, {1, 0}, {3, 0}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TqScratchFolder folder("xlsx-formulas-own-index");
        TqBook book = gBookOf(folder, c.sheetData);
        tqxlsx::Sheet* sheet = book->getSheet(0);
        for (const auto& [row, column] : c.writes) {
            sheet->writeNum(row, column, 5);
        }
        const auto uncarried = tqxlsx::gUncarriedFormula(*sheet);
        EXPECT_EQ(uncarried ? tqxlsx::gCellRef(uncarried->row, uncarried->column) : "", c.refused);
    }
}

TEST(XlsxFormulas, TheComparisonNamesTheFirstCellLeftUnwrittenThatReadsOtherwise) {
    TqScratchFolder folder("xlsx-formulas-changed");
    TqBook before = gBookOf(folder, kSharedSheet, "before.xlsx");
    // E2 written, E3 and E4 given their own formulas (one of them wrong), E5 without one.
    const std::string changed =
        gRow(1, gCell("B1", "<v>100</v>")) +
        gRow(2, gCell("A2", "<v>1</v>") + gCell("C2", "<f t=\"shared\" ref=\"C2:D3\" si=\"1\">A2+$B$1</f>") +
                    gCell("D2", "<f t=\"shared\" si=\"1\"/>") + gCell("E2", "<v>9</v>")) +
        gRow(3, gCell("C3", "<f t=\"shared\" si=\"1\"/>") + gCell("D3", "<f>B3+$B$1</f>") +
                    gCell("E3", "<f>A3*1.5</f>")) +
        gRow(4, gCell("E4", "<f>A4*2</f>")) + gRow(5, gCell("E5", "<v>6</v>"));
    TqBook after = gBookOf(folder, changed, "after.xlsx");
    std::map<std::int64_t, tqxlsx::WrittenCell> written;
    written[tqxlsx::Sheet::gCellKey(1, 4)] = {};
    const auto found = tqxlsx::gChangedFormula(before->getSheet(0)->loaded, after->getSheet(0)->loaded, written);
    ASSERT_TRUE(found);
    EXPECT_EQ(tqxlsx::gCellRef(found->row, found->column), "E4");
    EXPECT_EQ(found->before, "=A4*1.5");
    EXPECT_EQ(found->after, "=A4*2");
    written[tqxlsx::Sheet::gCellKey(3, 4)] = {};
    const auto lost = tqxlsx::gChangedFormula(before->getSheet(0)->loaded, after->getSheet(0)->loaded, written);
    ASSERT_TRUE(lost);
    EXPECT_EQ(tqxlsx::gCellRef(lost->row, lost->column), "E5");
    EXPECT_EQ(lost->after, "");
    written[tqxlsx::Sheet::gCellKey(4, 4)] = {};
    EXPECT_FALSE(tqxlsx::gChangedFormula(before->getSheet(0)->loaded, after->getSheet(0)->loaded, written));
}

// A sheet's bytes tell whether it may hold a formula without its cells being read: an element
// "f", prefixed or not, says so; names that only begin or end like it do not. A patch that
// parsed the sheet tells it as the parse found it, which the answer then takes without reading
// the bytes again: a comment that looks like a formula is no element there.
TEST(XlsxFormulas, ASheetMayHoldFormulasOnlyWhereAnElementNamedFStands) {
    TqScratchFolder folder("xlsx-formulas-may-hold");
    const struct {
        std::string sheetData;
        bool qMay;
        bool qParsed;
    } cases[] = {
        {gRow(1, gCell("A1", "<v>1</v>")), false, false},
        {gRow(1, gCell("A1", "<f>1+1</f><v>2</v>")), true, true},
        {gRow(1, gCell("A1", "<x:f xmlns:x=\"urn:x\">1+1</x:f><v>2</v>")), true, true},
        {gRow(1, gCell("A1", "<f t=\"shared\" si=\"0\"/><v>2</v>")), true, true},
        {gRow(1, gCell("A1", "<fx>1</fx><v>2</v>")) + gRow(2, gCell("A2", "<is><t>&lt;f&gt;</t></is>")), false, false},
        {gRow(1, gCell("A1", "<v>1</v>")) + "<!-- <f>1+1</f> -->", true, false},
        {gRow(1, gCell("A1", "<v>1</v>")) + "<ext><y:f xmlns:y=\"urn:y\"/></ext>", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sheetData);
        const std::filesystem::path path = folder.file("may.xlsx");
        oWriteFileBytes(path, gXlsxPackageBytes(gXlsxParts({{"S", c.sheetData}})));
        tqxlsx::XlsxZipReader zip;
        std::wstring error;
        ASSERT_TRUE(zip.open(path.wstring(), error));
        EXPECT_EQ(tqxlsx::qSheetMayHoldFormulas(zip, 0), c.qMay);
        EXPECT_TRUE(tqxlsx::qSheetMayHoldFormulas(zip, 1));  // no such sheet: it may

        tqxlsx::XlsxPatchBook patch;
        ASSERT_TRUE(patch.open(path.wstring())) << gUtf8FromWide(patch.gError());
        ASSERT_TRUE(patch.useSheet(0)) << gUtf8FromWide(patch.gError());
        const std::map<std::string, bool> expected = {{"xl/worksheets/sheet1.xml", c.qParsed}};
        EXPECT_EQ(patch.gState().packageSheetFormulas, expected);
        EXPECT_EQ(tqxlsx::qSheetMayHoldFormulas(zip, 0, &expected), c.qParsed);
        EXPECT_TRUE(tqxlsx::qSheetMayHoldFormulas(zip, 1, &expected));
    }
}

}  // namespace
}  // namespace xlsx_formulas_test
