// Formulas through a save: what the reader keeps of them, the formula each cell reads as, how a
// write of a shared master leaves its members, the writes that are refused, and the comparison
// of a saved package with the one before. Every saved package also goes through openpyxl.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/xlsx_patch_fixture.h"
#include "workbook/xlsx/xlsx_book.h"
#include "workbook/xlsx/xlsx_formulas.h"

namespace xlsx_formulas_test {
namespace {

using namespace zarntest;
using tqxlsx::Book;

struct TqRelease {
    void operator()(Book* book) const { book->release(); }
};
using TqBook = std::unique_ptr<Book, TqRelease>;

TqBook gBookOf(const TqScratchFolder& folder, const std::string& sheetData, const std::string& name = "in.xlsx") {
    oWriteFileBytes(folder.file(name), gXlsxPackageBytes(gXlsxParts({{"S", sheetData}})));
    TqBook book(tqxlsx::xlCreateXMLBook());
    EXPECT_TRUE(book->load(folder.file(name).wstring().c_str())) << book->errorMessage();
    return book;
}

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

    std::map<std::string, std::string> effective;
    for (const auto& [key, text] : tqxlsx::gEffectiveFormulas(sheet)) {
        effective[tqxlsx::gCellRef(static_cast<std::int32_t>(key >> 32), static_cast<std::int32_t>(key & 0xFFFF))] =
            text;
    }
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
    for (const TqMasterWrite& c : cases) {
        SCOPED_TRACE(c.what);
        TqScratchFolder folder("xlsx-formulas-master");
        TqBook book = gBookOf(folder, kSharedSheet);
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
    // A single-cell array formula is a formula like any other, and a write drops it.
    TqScratchFolder folder("xlsx-formulas-one-cell-array");
    TqBook book = gBookOf(folder, array);
    book->getSheet(0)->writeNum(1, 2, 5);
    EXPECT_FALSE(tqxlsx::gUncarriedFormula(*book->getSheet(0)));
    EXPECT_TRUE(book->save(folder.file("in.xlsx").wstring().c_str())) << book->errorMessage();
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
// "f", prefixed or not, says so; names that only begin or end like it do not.
TEST(XlsxFormulas, ASheetMayHoldFormulasOnlyWhereAnElementNamedFStands) {
    TqScratchFolder folder("xlsx-formulas-may-hold");
    const struct {
        std::string sheetData;
        bool qMay;
    } cases[] = {
        {gRow(1, gCell("A1", "<v>1</v>")), false},
        {gRow(1, gCell("A1", "<f>1+1</f><v>2</v>")), true},
        {gRow(1, gCell("A1", "<x:f xmlns:x=\"urn:x\">1+1</x:f><v>2</v>")), true},
        {gRow(1, gCell("A1", "<f t=\"shared\" si=\"0\"/><v>2</v>")), true},
        {gRow(1, gCell("A1", "<fx>1</fx><v>2</v>")) + gRow(2, gCell("A2", "<is><t>&lt;f&gt;</t></is>")), false},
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
    }
}

}  // namespace
}  // namespace xlsx_formulas_test
