/*
 * Exercises a workbook object through its public calls, from creation and cell writes to saving,
 * loading and sheet settings. Files are built in a scratch folder, loaded into a book and read
 * back cell by cell, so most expectations concern what a reader sees after a load or a write.
 * Written cells are kept apart from loaded ones and win when a cell is read. A load replaces the
 * sheets the book held, even when it fails.
 */
#include "workbook/xlsx/xlsx_book.h"

#include <iterator>
#include <memory>

#include <gtest/gtest.h>

#include "support/xlsx_packages.h"

namespace xlsx_book_test {
namespace {

using namespace tqxlsx;

// A book is given back through its own release() instead of delete, so the smart pointer needs
// this deleter. It also covers a test that ends early on a failed ASSERT.
struct TqRelease {
    void operator()(Book* book) const { book->release(); }
};
using TqBook = std::unique_ptr<Book, TqRelease>;

TEST(XlsxBook, CreatesSheetsAndRefusesBadIndexes) {
    TqBook book(xlCreateXMLBook());
    EXPECT_EQ(book->sheetCount(), 0);
    // A null name falls back to "Sheet", and the second sheet may then carry the same name: names
    // are not made unique, so only the index tells the two apart.
    Sheet* first = book->addSheet(nullptr);
    Sheet* second = book->addSheet(L"Sheet");
    EXPECT_EQ(first->name, L"Sheet");
    EXPECT_EQ(second->index, 1);
    EXPECT_STREQ(book->getSheetName(1), L"Sheet");
    // With two sheets the valid indexes are 0 and 1, so -1 and 2 are the nearest values outside on
    // either side. Both lookups answer null.
    for (std::int32_t bad : {-1, 2}) {
        EXPECT_EQ(book->getSheet(bad), nullptr);
        EXPECT_EQ(book->getSheetName(bad), nullptr);
    }
    EXPECT_EQ(book->addPicture(L"/tmp/a.bmp"), 0);
    // A null path still takes a slot and is stored as empty text. An empty answer from
    // gPicturePath therefore does not tell a stored null (index 1) from an index past the end
    // (index 2).
    EXPECT_EQ(book->addPicture(nullptr), 1);
    EXPECT_EQ(book->gPicturePath(0), L"/tmp/a.bmp");
    EXPECT_EQ(book->gPicturePath(1), L"");
    EXPECT_EQ(book->gPicturePath(2), L"");

    EXPECT_FALSE(book->load(nullptr));
    EXPECT_STREQ(book->errorMessage(), "empty xlsx file path");
    EXPECT_EQ(book->sheetCount(), 0);  // a load starts over
    book->useError(L"");
    EXPECT_STREQ(book->errorMessage(), "unknown xlsx error");
}

TEST(XlsxBook, ReadsWrittenCellsBeforeLoadedOnes) {
    zarntest::TqScratchFolder folder("xlsx-book");
    const std::string rows =
        "<row r=\"1\"><c r=\"A1\"><v>0.30000000000000004</v></c><c r=\"B1\"><v>100000000000000000000</v></c>"
        "<c r=\"C1\"><v>3.14159265358979323</v></c><c r=\"D1\" t=\"inlineStr\"><is><t> 12</t></is></c>"
        "<c r=\"E1\" t=\"inlineStr\"><is><t>12</t></is></c><c r=\"F1\" t=\"inlineStr\"><is><t>1e3</t></is></c>"
        "<c r=\"G1\" t=\"b\"><v>1</v></c></row>";
    zarntest::oWriteFileBytes(folder.file("b.xlsx"), zarntest::gXlsxPackageBytes(zarntest::gXlsxParts({{"S", rows}})));
    TqBook book(xlCreateXMLBook());
    const std::wstring path = folder.file("b.xlsx").wstring();
    ASSERT_TRUE(book->load(path.c_str())) << book->errorMessage();
    EXPECT_EQ(book->sourcePath, path);
    Sheet* sheet = book->getSheet(0);
    ASSERT_NE(sheet, nullptr);
    // lastCol is one past the last used column: G1 is column 6 counted from zero, which gives 7.
    EXPECT_EQ(sheet->lastCol(), 7);

    struct TqExpected {
        std::int32_t column;
        std::int32_t type;
        const wchar_t* text;
        double number;
    };
    // Numbers show at most 15 significant digits as text while readNum keeps the full double, so
    // 0.30000000000000004 reads as "0.3" but equals 0.1 + 0.2. Text converts to a number only when
    // the whole of it is one: "1e3" gives 1000, but " 12" gives 0 because of its leading space.
    // Column 7 lies past the last cell and reads as empty.
    const TqExpected loaded[] = {
        {0, kCellNumber, L"0.3", 0.1 + 0.2},
        {1, kCellNumber, L"1e+20", 1e20},
        {2, kCellNumber, L"3.14159265358979", 3.14159265358979323},
        {3, kCellText, L" 12", 0},
        {4, kCellText, L"12", 12},
        {5, kCellText, L"1e3", 1000},
        {6, kCellBool, L"TRUE", 1},
        {7, kCellEmpty, L"", 0},
    };
    for (const TqExpected& e : loaded) {
        EXPECT_EQ(sheet->cellType(0, e.column), e.type) << e.column;
        EXPECT_STREQ(sheet->readStr(0, e.column), e.text) << e.column;
        EXPECT_EQ(sheet->readNum(0, e.column), e.number) << e.column;
    }

    // The later write to a cell replaces the earlier one, type included, so the 5 is gone.
    sheet->writeNum(0, 4, 5);
    sheet->writeStr(0, 4, L"later text");
    sheet->writeBlank(0, 0);
    // A null text blanks the cell just as writeBlank does, and a blank hides the loaded value
    // instead of letting it show through.
    sheet->writeStr(0, 1, nullptr);
    sheet->writeStr(0, 2, L" 12");
    const TqExpected written[] = {
        {4, kCellText, L"later text", 0}, {0, kCellEmpty, L"", 0}, {1, kCellEmpty, L"", 0}, {2, kCellText, L" 12", 0}};
    for (const TqExpected& e : written) {
        EXPECT_EQ(sheet->cellType(0, e.column), e.type) << e.column;
        EXPECT_STREQ(sheet->readStr(0, e.column), e.text) << e.column;
        EXPECT_EQ(sheet->readNum(0, e.column), e.number) << e.column;
    }
    EXPECT_EQ(sheet->loaded.gCell(0, 0).number, 0.1 + 0.2);  // writes never touch what was loaded
    // A write beyond the loaded cells widens the sheet: column 9 makes lastCol 10.
    sheet->writeNum(3, 9, 2.5);
    EXPECT_EQ(sheet->lastCol(), 10);
    EXPECT_STREQ(sheet->readStr(3, 9), L"2.5");

    // One buffer per sheet: the first pointer shows the second text.
    const wchar_t* firstRead = sheet->readStr(0, 4);
    // A caller that needs both texts must copy the first before making the second read.
    const wchar_t* secondRead = sheet->readStr(0, 6);
    EXPECT_EQ(firstRead, secondRead);
    EXPECT_STREQ(firstRead, L"TRUE");

    // Reloading starts over; a failing load leaves no sheets and keeps the path given.
    ASSERT_TRUE(book->load(path.c_str()));
    // The sheet is fetched anew after the load. E1 reads "12" again because the written "later
    // text" went with the old sheets.
    EXPECT_EQ(book->getSheet(0)->cellType(0, 4), kCellText);
    EXPECT_STREQ(book->getSheet(0)->readStr(0, 4), L"12");
    const std::wstring absent = folder.file("absent.xlsx").wstring();
    EXPECT_FALSE(book->load(absent.c_str()));
    EXPECT_EQ(book->sheetCount(), 0);
    EXPECT_EQ(book->sourcePath, absent);
    EXPECT_EQ(book->error, L"cannot open file: " + absent);
}

// A whole text goes into its cell and comes out of it again, U+0000, the two noncharacters and
// carriage returns (alone, before a line feed, at the ends) included, where the null-terminated
// forms end at the first U+0000.
TEST(XlsxBook, WholeTextsComeBackThroughASave) {
    zarntest::TqScratchFolder folder("xlsx-book-whole-texts");
    // The explicit lengths count the embedded U+0000; without them the constructor would stop at
    // it and the case would test nothing.
    const std::wstring texts[] = {std::wstring(L"Tank 500L\0", 10),
                                  std::wstring(L"note\0x", 6),
                                  std::wstring(1, L'\0'),
                                  std::wstring(L"a") + wchar_t(0xFFFE) + wchar_t(0xFFFF) + L"b",
                                  L"a\r\nb\rc\n\r",
                                  L"\r"};
    const std::wstring path = folder.file("whole.xlsx").wstring();
    const auto rows = static_cast<std::int32_t>(std::size(texts));
    {
        // The inner scope releases the writing book first, so the texts checked below can only
        // come from the saved file.
        TqBook book(xlCreateXMLBook());
        Sheet* sheet = book->addSheet(L"S");
        for (std::int32_t row = 0; row < rows; ++row) sheet->writeStr(row, 0, texts[row]);
        EXPECT_EQ(sheet->readText(1, 0), texts[1]);
        EXPECT_STREQ(sheet->readStr(1, 0), L"note");
        ASSERT_TRUE(book->save(path.c_str())) << book->errorMessage();
    }
    TqBook book(xlCreateXMLBook());
    ASSERT_TRUE(book->load(path.c_str())) << book->errorMessage();
    const Sheet* sheet = book->getSheet(0);
    for (std::int32_t row = 0; row < rows; ++row) {
        EXPECT_EQ(sheet->cellType(row, 0), kCellText) << row;
        EXPECT_EQ(sheet->readText(row, 0), texts[row]) << row;
    }
    EXPECT_STREQ(sheet->readStr(0, 0), L"Tank 500L");
}

TEST(XlsxBook, LoadFailsWithTheSheetProbeMessage) {
    zarntest::TqScratchFolder folder("xlsx-book-bad");
    zarntest::TqXlsxParts parts = zarntest::gXlsxParts({{"Good", ""}, {"Bad", ""}});
    // The unclosed elements make only the second sheet unreadable. The first one parses, yet the
    // load keeps neither, and the message names the failing part.
    parts["xl/worksheets/sheet2.xml"] = "<worksheet><sheetData>";
    zarntest::oWriteFileBytes(folder.file("bad.xlsx"), zarntest::gXlsxPackageBytes(parts));
    TqBook book(xlCreateXMLBook());
    EXPECT_FALSE(book->load(folder.file("bad.xlsx").wstring().c_str()));
    EXPECT_STREQ(book->errorMessage(), "failed to parse xlsx XML part: xl/worksheets/sheet2.xml");
    EXPECT_EQ(book->sheetCount(), 0);
}

TEST(XlsxBook, RecordsSettingsWithoutCheckingThem) {
    TqBook book(xlCreateXMLBook());
    Sheet* sheet = book->addSheet(L"S");
    // A column range that ends before it starts is dropped without an error, so it neither adds a
    // width nor widens the sheet.
    sheet->setCol(5, 2, 12.0);
    EXPECT_TRUE(sheet->colWidths.empty());
    EXPECT_EQ(sheet->lastCol(), 0);
    // A column width counts towards lastCol even with no cell written: last column 5 gives 6. The
    // merge below raises it to 9 in the same way.
    sheet->setCol(2, 5, 12.0);
    EXPECT_EQ(sheet->lastCol(), 6);
    sheet->setMerge(0, 0, 1, 8);
    EXPECT_EQ(sheet->lastCol(), 9);
    sheet->setMerge(0, -1, 1, 3);
    EXPECT_EQ(sheet->merges.size(), 1u);
    sheet->setPrintArea(4, 3, 0, 0);
    EXPECT_FALSE(sheet->qPrintAreaSet);
    sheet->setPrintArea(0, 30, 0, 12);
    EXPECT_TRUE(sheet->qPrintAreaSet);
    EXPECT_EQ(sheet->printArea.lastCol, 12);
    EXPECT_EQ(sheet->lastCol(), 9);  // a print area does not widen the sheet
    sheet->setPicture2(1, 40, 0, 640, 480);
    EXPECT_EQ(sheet->lastCol(), 9);
    // The value 2 leaves the sheet visible here; 1 hides it.
    sheet->setHidden(2);
    EXPECT_FALSE(sheet->qHidden);
    sheet->setHidden(1);
    EXPECT_TRUE(sheet->qHidden);
    sheet->setLandscape(true);
    sheet->setPaper(9);
    sheet->setPrintFit(1, 0);
    sheet->setZoom(85);
    // Each of these settings has a flag beside its value that records that it was set.
    EXPECT_TRUE(sheet->qLandscapeSet && sheet->qLandscape && sheet->qPaperSet && sheet->qPrintFitSet &&
                sheet->qZoomSet);
    EXPECT_EQ(sheet->paper, 9);
    EXPECT_EQ(sheet->fitWidth, 1);
    EXPECT_EQ(sheet->zoom, 85);
    sheet->writeStr(-1, -1, L"negative");  // kept like any other write; lastCol ignores it
    EXPECT_EQ(sheet->written.count(Sheet::gCellKey(-1, -1)), 1u);
    EXPECT_EQ(sheet->lastCol(), 9);
}

}  // namespace
}  // namespace xlsx_book_test
