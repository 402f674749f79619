#include "workbook/xlsx/xlsx_package_reader.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/ascii.h"
#include "support/xlsx_packages.h"
#include "workbook/xlsx/xlsx_book.h"
#include "workbook/xlsx/xlsx_patch_book.h"
#include "workbook/xlsx/xlsx_xml.h"

namespace xlsx_package_reader_test {
namespace {

using namespace tqxlsx;

// Writes the parts as a package; these are inputs made by hand, odd on purpose.
std::wstring gPackage(const zarntest::TqScratchFolder& folder, const std::string& name,
                      const zarntest::TqXlsxParts& parts) {
    zarntest::oWriteFileBytes(folder.file(name), zarntest::gXlsxPackageBytes(parts));
    return folder.file(name).wstring();
}

TEST(XlsxPackageReader, ReadsHandMadeCellsOneByOne) {
    const std::string strings =
        "<si><t>plain</t></si>"
        "<si><r><t>Ab</t></r><r><rPr><b/></rPr><t>cd</t></r><rPh sb=\"0\" eb=\"1\"><t>ph</t></rPh>"
        "<phoneticPr fontId=\"1\"/></si>"
        "<si><t>a_x000D_b</t></si>"
        "<si><t>_x005F_x0041_ _x00G1_ _x0041_</t></si>"
        "<si><t></t></si>";
    const std::string rows =
        "<row r=\"1\">"
        "<c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\" t=\"s\"><v>2</v></c>"
        "<c r=\"D1\" t=\"s\"><v>3</v></c><c r=\"E1\" t=\"s\"><v>5</v></c><c r=\"F1\" t=\"s\"><v>-1</v></c>"
        "<c r=\"G1\" t=\"s\"><v>4</v></c></row>"
        "<row r=\"2\">"
        "<c r=\"A2\" t=\"b\"><v>True</v></c><c r=\"B2\" t=\"b\"><v>true</v></c><c r=\"C2\" t=\"b\"/>"
        "<c r=\"D2\"><v>1.50</v></c><c r=\"E2\"><v>abc</v></c><c r=\"F2\" t=\"e\"><v>#DIV/0!</v></c>"
        "<c r=\"G2\" t=\"str\"><v></v></c><c r=\"H2\" t=\"str\"><v>formula text</v></c>"
        "<c r=\"I2\" t=\"inlineStr\"><is><t>inline</t></is></c><c r=\"J2\"><v>+4</v></c></row>"
        "<row r=\"3\"><c r=\"C9\"><v>39</v></c></row>"
        "<row><c r=\"C7\"><v>7</v></c></row>"
        "<row><c><v>10</v></c><c><v>11</v></c></row>"
        "<row r=\"9\"><c><v>12</v></c><c r=\"D1\"><v>13</v></c><c><v>14</v></c></row>";
    zarntest::TqScratchFolder folder("xlsx-cells");
    const std::wstring path = gPackage(folder, "cells.xlsx", zarntest::gXlsxParts({{"Cells", rows}}, strings));
    const XlsxProbeSheet sheet = gXlsxProbeSheet(path, 0);
    ASSERT_TRUE(sheet.qOk) << std::string(sheet.error.begin(), sheet.error.end());

    struct TqExpected {
        std::int32_t row;
        std::int32_t column;
        bool qEmpty;
        bool qNumber;
        bool qBool;
        double number;
        std::wstring text;
    };
    const TqExpected expected[] = {
        {0, 0, false, false, false, 0, L"plain"},  {0, 1, false, false, false, 0, L"Abcd"},
        {0, 2, false, false, false, 0, L"a\rb"},   {0, 3, false, false, false, 0, L"_x0041_ _x00G1_ A"},
        {0, 4, true, false, false, 0, L""},   // index equal to the count
        {0, 5, true, false, false, 0, L""},   // negative index
        {0, 6, false, false, false, 0, L""},  // an empty shared string is still a cell
        {1, 0, false, false, true, 0, L"FALSE"},   {1, 1, false, false, true, 0, L"TRUE"},
        {1, 2, false, false, true, 0, L"FALSE"},   {1, 3, false, true, false, 1.5, L"1.50"},
        {1, 4, false, false, false, 0, L"abc"},    {1, 5, true, false, false, 0, L""},
        {1, 6, true, false, false, 0, L""},        {1, 7, false, false, false, 0, L"formula text"},
        {1, 8, false, false, false, 0, L"inline"}, {1, 9, false, true, false, 4, L"+4"},
        {2, 2, false, true, false, 39, L"39"},  // the row's "r" stands over the cell's
        {6, 2, false, true, false, 7, L"7"},    // a row without "r" takes its first reference
        {7, 0, false, true, false, 10, L"10"},  // then the row after it
        {7, 1, false, true, false, 11, L"11"},     {8, 0, false, true, false, 12, L"12"},
        {8, 3, false, true, false, 13, L"13"},  // a reference sets the column, never the row
        {8, 4, false, true, false, 14, L"14"},
    };
    for (const TqExpected& e : expected) {
        const XlsxProbeCell cell = sheet.gCell(e.row, e.column);
        SCOPED_TRACE(::testing::Message() << "row " << e.row << " column " << e.column);
        EXPECT_EQ(cell.qEmpty, e.qEmpty);
        EXPECT_EQ(cell.qNumber, e.qNumber);
        EXPECT_EQ(cell.qBool, e.qBool);
        EXPECT_EQ(cell.number, e.number);
        EXPECT_EQ(cell.text, e.text);
    }
    EXPECT_EQ(sheet.gLoaded(1, 5), nullptr);  // empty cells read as missing ones and take no record
    EXPECT_TRUE(sheet.gCell(40, 40).qEmpty);
    EXPECT_EQ(sheet.lastCol, 10);  // J2; the empty F1 and F2 do not count, G1 does not reach further
}

// A lookup finds every stored cell and no other, whatever cell the one before it found: in key
// order, backwards, each row's columns shuffled, and at random over the sheet.
TEST(XlsxPackageReader, FindsEveryCellFromWhereverTheLastLookupStood) {
    constexpr std::int32_t kRows = 60;
    constexpr std::int32_t kColumns = 30;
    XlsxProbeSheet sheet;
    std::set<std::pair<std::int32_t, std::int32_t>> stored;
    for (std::int32_t row = 0; row < kRows; ++row) {
        for (std::int32_t column = 0; column < kColumns; ++column) {
            if ((row * 7 + column * 3) % 5 == 0 || (row % 9 == 4 && column > 2)) continue;  // gaps and sparse rows
            XlsxLoadedCell cell;
            cell.kindBits = static_cast<std::uint32_t>(XlsxLoadedKind::Number);
            cell.number = row * 1000 + column;
            sheet.oAddLoaded(row, column, cell);
            stored.insert({row, column});
        }
    }
    sheet.oFinishCells();
    std::vector<std::pair<std::int32_t, std::int32_t>> inOrder;
    for (std::int32_t row = -1; row <= kRows; ++row) {
        for (std::int32_t column = 0; column <= kColumns; ++column) inOrder.push_back({row, column});
    }
    std::mt19937 random(17);
    std::vector<std::pair<std::int32_t, std::int32_t>> backwards(inOrder.rbegin(), inOrder.rend());
    std::vector<std::pair<std::int32_t, std::int32_t>> rowsShuffled = inOrder;
    for (std::size_t at = 0; at < rowsShuffled.size(); at += kColumns + 1) {
        std::shuffle(rowsShuffled.begin() + static_cast<std::ptrdiff_t>(at),
                     rowsShuffled.begin() + static_cast<std::ptrdiff_t>(at + kColumns + 1), random);
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> shuffled = inOrder;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    for (const auto* order : {&inOrder, &backwards, &rowsShuffled, &shuffled}) {
        for (const auto& [row, column] : *order) {
            const XlsxLoadedCell* cell = sheet.gLoaded(row, column);
            ASSERT_EQ(cell != nullptr, stored.count({row, column}) != 0) << row << "," << column;
            if (cell != nullptr) {
                ASSERT_EQ(cell->number, row * 1000 + column);
            }
        }
    }
}

// A character beyond U+FFFF is escaped as the pair of its UTF-16 units; an escape of half a pair
// on its own names no character and stays as the cell holds it, so no text read from a workbook
// holds a lone surrogate.
TEST(XlsxPackageReader, EscapesOfAPairGiveOneCharacterAndHalfAPairStaysAsWritten) {
    const std::vector<std::pair<std::string, std::wstring>> cases = {
        {"pair _xD83D__xDE00_ end", L"pair \U0001F600 end"},
        {"_xd83d__xde00__x0041_", L"\U0001F600A"},
        {"Box _xD800_ B1", L"Box _xD800_ B1"},
        {"_xDE00_", L"_xDE00_"},
        {"_xDE00__xD83D_", L"_xDE00__xD83D_"},                     // the wrong order is no pair
        {"_xD83D__x0041_", L"_xD83D_A"},                           // nor a high one before another character
        {"_xD83D_ _xDE00_", L"_xD83D_ _xDE00_"},                   // nor two halves apart
        {"_xD83D__xD83D__xDE00_", L"_xD83D_\U0001F600"},
        {"_xD800_x0041_", L"_xD800_x0041_"},                       // reading goes on after the escape
        {"_x005F_xD800_", L"_xD800_"},                             // as the cell writer writes that text
    };
    for (const auto& [utf8, text] : cases) {
        EXPECT_EQ(gDecodedRunText(utf8), text) << utf8;
    }
}

TEST(XlsxPackageReader, FindsSheetsThroughTheWorkbookRelationships) {
    zarntest::TqScratchFolder folder("xlsx-sheets");
    const auto withTarget = [](const std::string& target) {
        zarntest::TqXlsxParts parts = zarntest::gXlsxParts({{"One", "<row r=\"1\"><c r=\"A1\"><v>5</v></c></row>"}});
        std::string& rels = parts["xl/_rels/workbook.xml.rels"];
        rels.replace(rels.find("worksheets/sheet1.xml"), 21, target);
        return parts;
    };
    for (const char* target : {"/xl/worksheets/sheet1.xml", "worksheets/sheet1.xml", "XL/Worksheets/Sheet1.xml"}) {
        const XlsxProbeSheet sheet = gXlsxProbeSheet(gPackage(folder, "t.xlsx", withTarget(target)), 0);
        EXPECT_TRUE(sheet.qOk) << target;
        EXPECT_EQ(sheet.gCell(0, 0).number, 5) << target;
    }
    const XlsxProbeSheet empty = gXlsxProbeSheet(gPackage(folder, "e.xlsx", withTarget("")), 0);
    EXPECT_EQ(empty.error, L"missing xlsx part: ");

    zarntest::TqXlsxParts two = zarntest::gXlsxParts({{"One", ""}, {"Two", ""}});
    std::string& workbook = two["xl/workbook.xml"];
    workbook.replace(workbook.find("r:id=\"rId2\""), 11, "r:id=\"rId7\"");
    const std::wstring missing = gPackage(folder, "m.xlsx", two);
    EXPECT_EQ(gXlsxProbeBook(missing).error, L"missing workbook relationship for sheet: Two");
    EXPECT_EQ(gXlsxProbeSheet(missing, 0).error, L"missing workbook relationship for sheet: Two");

    // The later of two relationships with one id wins; a prefixed "sheet" is no sheet.
    zarntest::TqXlsxParts twice = zarntest::gXlsxParts({{"One", ""}, {"Two", "<row r=\"4\"/>"}});
    std::string& rels = twice["xl/_rels/workbook.xml.rels"];
    rels.insert(rels.find("</Relationships>"), "<Relationship Id=\"rId1\" Target=\"worksheets/sheet2.xml\"/>");
    std::string& book = twice["xl/workbook.xml"];
    book.insert(book.find("</sheets>"), "<x:sheet name=\"Prefixed\" r:id=\"rId1\"/>");
    const std::wstring twicePath = gPackage(folder, "d.xlsx", twice);
    const XlsxProbeBook probe = gXlsxProbeBook(twicePath);
    ASSERT_TRUE(probe.qOk);
    EXPECT_EQ(probe.sheetNames, (std::vector<std::wstring>{L"One", L"Two"}));
    std::vector<XlsxSheetRef> refs;
    XlsxZipReader zip;
    std::wstring error;
    ASSERT_TRUE(zip.open(twicePath, error));
    ASSERT_TRUE(qReadXlsxSheetList(zip, refs, error));
    EXPECT_EQ(refs[0].partPath, "xl/worksheets/sheet2.xml");
    EXPECT_EQ(gXlsxProbeSheet(twicePath, 2).error, L"sheet index out of range: 2");
    EXPECT_EQ(gXlsxProbeSheet(twicePath, -1).error, L"sheet index out of range: -1");

    zarntest::TqXlsxParts prefixed = zarntest::gXlsxParts({{"One", ""}});
    std::string& prefixedBook = prefixed["xl/workbook.xml"];
    for (std::string from : {"<sheet ", "<sheets>", "</sheets>"}) {
        std::string to = from;
        to.insert(to.find_first_not_of("</"), "x:");
        prefixedBook.replace(prefixedBook.find(from), from.size(), to);
    }
    const XlsxProbeBook none = gXlsxProbeBook(gPackage(folder, "p.xlsx", prefixed));
    EXPECT_TRUE(none.qOk);
    EXPECT_TRUE(none.sheetNames.empty());
}

// The part with every element under `prefix`, which its root declares for `ns` in place of the
// default namespace it declared, as exporters that so spell every element write it.
std::string gSpelledWithPrefix(const std::string& xml, const std::string& prefix, const std::string& ns) {
    std::string spelled;
    for (std::size_t i = 0; i < xml.size(); ++i) {
        spelled += xml[i];
        if (xml[i] == '<' && xml[i + 1] != '?') {
            if (xml[i + 1] == '/') spelled += xml[++i];
            spelled += prefix + ":";
        }
    }
    const std::size_t at = spelled.find(" xmlns=\"");
    spelled.replace(at, spelled.find('"', at + 8) + 1 - at, " xmlns:" + prefix + "=\"" + ns + "\"");
    return spelled;
}

// A part whose root, the element the reader looks for, is spelled with a prefix bound to that
// element's namespace reads as nothing, and the book names it as the package stores it, with the
// root as written: the workbook part (no sheets), its relationships (no sheet finds its part, so
// the load fails, and the name stays) and the shared strings (every text cell empty). A prefix of
// another namespace, or a root spelled plainly over prefixed items, names nothing; the next load
// forgets what the last one named.
TEST(XlsxPackageReader, APartWhoseRootIsSpelledWithAPrefixIsNamed) {
    const std::string main(kSpreadsheetNs);
    const std::string packageRels = kPackageRelsNs;
    const zarntest::TqXlsxParts plain =
        zarntest::gXlsxParts({{"S", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"}}, "<si><t>x</t></si>");
    const auto respelled = [&](const std::string& part, const std::string& prefix, const std::string& ns) {
        return std::make_pair(part, gSpelledWithPrefix(plain.at(part), prefix, ns));
    };
    using TqNamed = std::vector<std::pair<std::string, std::string>>;
    const std::string otherCase = gSpelledWithPrefix(plain.at("xl/sharedStrings.xml"), "x", main);
    const std::string prefixedItems =
        "<sst xmlns=\"" + main + "\" xmlns:x=\"" + main + "\"><x:si><x:t>x</x:t></x:si></sst>";
    // What the load gives: the sheets, the text of the first sheet's A1, the error where it fails.
    struct TqRead {
        std::int32_t sheets;
        std::wstring a1;
        std::wstring error;
    };
    const TqRead text{1, L"x", L""};
    const TqRead noSheet{0, L"", L""};
    const TqRead emptyText{1, L"", L""};
    const TqRead failed{0, L"", L"missing workbook relationship for sheet: S"};
    const struct {
        const char* what;
        TqRead read;
        std::map<std::string, std::string> parts;  // in place of the plain ones
        TqNamed named;
    } cases[] = {
        {"a package spelled plainly", text, {}, {}},
        {"the workbook part", noSheet, {respelled("xl/workbook.xml", "x", main)}, {{"xl/workbook.xml", "x:workbook"}}},
        {"the workbook part under a prefix of another namespace",
         noSheet,
         {respelled("xl/workbook.xml", "x", "urn:other")},
         {}},
        {"the relationships",
         failed,
         {respelled("xl/_rels/workbook.xml.rels", "pr", packageRels)},
         {{"xl/_rels/workbook.xml.rels", "pr:Relationships"}}},
        {"the shared strings",
         emptyText,
         {respelled("xl/sharedStrings.xml", "s", main)},
         {{"xl/sharedStrings.xml", "s:sst"}}},
        {"the shared strings stored in other case",
         emptyText,
         {{"XL/SharedStrings.xml", otherCase}},
         {{"XL/SharedStrings.xml", "x:sst"}}},
        {"the items of the shared strings alone", emptyText, {{"xl/sharedStrings.xml", prefixedItems}}, {}},
        {"all three",
         noSheet,
         {respelled("xl/workbook.xml", "x", main), respelled("xl/_rels/workbook.xml.rels", "x", packageRels),
          respelled("xl/sharedStrings.xml", "x", main)},
         {{"xl/workbook.xml", "x:workbook"},
          {"xl/_rels/workbook.xml.rels", "x:Relationships"},
          {"xl/sharedStrings.xml", "x:sst"}}},
    };
    zarntest::TqScratchFolder folder("xlsx-prefixed-parts");
    const std::wstring plainPath = gPackage(folder, "plain.xlsx", plain);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zarntest::TqXlsxParts parts = plain;
        for (const auto& [name, text] : c.parts) {
            std::erase_if(parts, [&name](const auto& part) {
                return zarncli::gAsciiLowerText(part.first) == zarncli::gAsciiLowerText(name);
            });
            parts[name] = text;
        }
        const std::wstring path = gPackage(folder, "p.xlsx", parts);
        const std::unique_ptr<Book, void (*)(Book*)> book(xlCreateXMLBook(), [](Book* b) { b->release(); });
        EXPECT_EQ(book->load(path.c_str()), c.read.error.empty());
        EXPECT_EQ(book->error, c.read.error);
        TqNamed named;
        for (const XlsxPrefixedPart& part : book->prefixedParts) named.emplace_back(part.name, part.element);
        EXPECT_EQ(named, c.named);
        ASSERT_EQ(book->sheetCount(), c.read.sheets);
        if (c.read.sheets > 0) {
            EXPECT_EQ(book->getSheet(0)->loaded.gCell(0, 0).text, c.read.a1);
        }
        ASSERT_TRUE(book->load(plainPath.c_str()));
        EXPECT_TRUE(book->prefixedParts.empty());
    }
}

TEST(XlsxPackageReader, ReadsWorkbooksThatOpenpyxlWrote) {
    zarntest::TqScratchFolder folder("xlsx-openpyxl");
    ASSERT_TRUE(zarntest::qWriteOpenpyxlFixture("values", folder.file("values.xlsx")));
    const std::wstring path = folder.file("values.xlsx").wstring();
    const XlsxProbeBook book = gXlsxProbeBook(path);
    ASSERT_TRUE(book.qOk);
    EXPECT_EQ(book.sheetNames, (std::vector<std::wstring>{L"Values", L"Second"}));
    const XlsxProbeSheet values = gXlsxProbeSheet(path, 0);
    ASSERT_TRUE(values.qOk);
    EXPECT_EQ(values.gCell(0, 0).number, 45355);  // 2024-03-04 as a date serial
    EXPECT_EQ(values.gCell(0, 1).number, 1.5);
    EXPECT_EQ(values.gCell(0, 2).text, L"abc");
    EXPECT_TRUE(values.gCell(0, 3).qBoolValue);
    EXPECT_EQ(values.gCell(2, 0).text, L"merged");
    for (auto [row, column] : {std::pair{2, 1}, {2, 2}, {3, 0}, {3, 2}, {4, 0}}) {
        EXPECT_TRUE(values.gCell(row, column).qEmpty) << row << "," << column;  // merged rest, uncached formula
    }
    EXPECT_EQ(gXlsxProbeSheet(path, 1).gCell(0, 0).number, 7);
}

TEST(XlsxPackageReader, RefusesHostilePartsWithinSeconds) {
    zarntest::TqScratchFolder folder("xlsx-hostile");
    for (const zarntest::TqHostileXml& hostile : zarntest::gHostileXmlParts("workbook")) {
        zarntest::TqXlsxParts parts = zarntest::gXlsxParts({{"One", ""}});
        parts["xl/workbook.xml"] = hostile.text;
        EXPECT_EQ(gXlsxProbeBook(gPackage(folder, "w.xlsx", parts)).error,
                  L"failed to parse xlsx XML part: xl/workbook.xml")
            << hostile.name;
    }
    for (const zarntest::TqHostileXml& hostile : zarntest::gHostileXmlParts("worksheet")) {
        zarntest::TqXlsxParts parts = zarntest::gXlsxParts({{"One", ""}});
        parts["xl/worksheets/sheet1.xml"] = hostile.text;
        EXPECT_EQ(gXlsxProbeSheet(gPackage(folder, "s.xlsx", parts), 0).error,
                  L"failed to parse xlsx XML part: xl/worksheets/sheet1.xml")
            << hostile.name;
    }
    // In the shared strings the same parts are only a table that cannot be read: empty. Each
    // holds an item, which a reader that let the attack through would give to the cell.
    for (const zarntest::TqHostileXml& hostile : zarntest::gHostileXmlParts("sst", 100000, "<si><t>{}</t></si>")) {
        zarntest::TqXlsxParts parts =
            zarntest::gXlsxParts({{"One", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"}}, "<si/>");
        parts["xl/sharedStrings.xml"] = hostile.text;
        const XlsxProbeSheet sheet = gXlsxProbeSheet(gPackage(folder, "ss.xlsx", parts), 0);
        EXPECT_TRUE(sheet.qOk) << hostile.name;
        EXPECT_TRUE(sheet.gCell(0, 0).qEmpty) << hostile.name;
    }
}

// Ten million and one empty cells: refused before a node is built for them.
TEST(XlsxPackageReader, RefusesTenMillionAndOneCells) {
    zarntest::TqScratchFolder folder("xlsx-cells-cap");
    std::string cells = "<row r=\"1\">" + std::string(4 * std::size_t{10000001}, ' ') + "</row>";
    for (std::size_t i = 0; i < 10000001; ++i) {
        std::memcpy(cells.data() + 11 + 4 * i, "<c/>", 4);
    }
    const XlsxProbeSheet many = gXlsxProbeSheet(gPackage(folder, "c.xlsx", zarntest::gXlsxParts({{"One", cells}})), 0);
    EXPECT_EQ(many.error, L"failed to parse xlsx XML part: xl/worksheets/sheet1.xml");
}

// Rows and columns past the format's last ones refuse the sheet with the cell named, whether the
// file numbers them or they follow from the rows and cells before; the patch a save runs refuses
// them alike before it numbers any row. The last row and column are on the sheet.
TEST(XlsxPackageReader, RefusesRowsAndColumnsBeyondTheSheet) {
    zarntest::TqScratchFolder folder("xlsx-beyond");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<row r=\"2147483647\"><c><v>1</v></c></row><row><c><v>2</v></c></row>", "row 2147483647"},
        {"<row r=\"2147483648\"><c><v>1</v></c></row>", "row 2147483648"},
        {"<row r=\"1048577\"/>", "row 1048577"},
        {"<row r=\"1048576\"/><row/>", "row 1048577"},
        {"<row><c r=\"XFE1\"><v>1</v></c></row>", "XFE1"},
        {"<row><c r=\"A1048577\"/></row>", "A1048577"},
        {"<row><c r=\"A2147483648\"/><c/></row>", "A2147483648"},
        {"<row r=\"5\"><c r=\"XFD5\"/><c/></row>", "row 5 column 16385"},
    };
    for (const auto& [rows, what] : cases) {
        const std::wstring path = gPackage(folder, "b.xlsx", zarntest::gXlsxParts({{"S", rows}}));
        const std::wstring expected = L"xlsx cell out of range: xl/worksheets/sheet1.xml!" +
                                      std::wstring(what.begin(), what.end()) + L" in " + path;
        EXPECT_EQ(gXlsxProbeSheet(path, 0).error, expected) << rows;
        XlsxPatchBook patch;
        ASSERT_TRUE(patch.open(path));
        EXPECT_FALSE(patch.useSheet(0)) << rows;
        EXPECT_EQ(patch.gError(), expected) << rows;
    }
    const std::wstring last = gPackage(
        folder, "last.xlsx",
        zarntest::gXlsxParts({{"S", "<row r=\"1048576\"><c r=\"XFC1048576\"><v>1</v></c><c><v>2</v></c></row>"}}));
    const XlsxProbeSheet sheet = gXlsxProbeSheet(last, 0);
    ASSERT_TRUE(sheet.qOk) << std::string(sheet.error.begin(), sheet.error.end());
    EXPECT_EQ(sheet.gCell(1048575, 16383).number, 2);
    EXPECT_EQ(sheet.lastCol, 16384);
    XlsxPatchBook patch;
    ASSERT_TRUE(patch.open(last));
    EXPECT_TRUE(patch.useSheet(0));
}

// The read budget counts each XML part of a package once, whichever reader reads it, sums the
// parts, and refuses the part that would pass it, naming that part.
TEST(XlsxPackageReader, ReadBudgetSumsThePartsOfAPackage) {
    zarntest::TqScratchFolder folder("xlsx-budget");
    const std::string rows = "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\" t=\"s\"><v>0</v></c></row>";
    zarntest::TqXlsxParts parts = zarntest::gXlsxParts({{"A", rows}, {"B", rows}}, "<si><t>x</t></si>");
    // The second sheet in UTF-16 with a byte order mark counts as the UTF-8 text it is read as.
    const std::string& second = parts["xl/worksheets/sheet2.xml"];
    const std::string utf8Second = second.substr(second.find("<worksheet"));
    std::string utf16 = "\xFF\xFE";
    for (const char c : utf8Second) {
        utf16 += std::string(1, c) + '\0';
    }
    parts["xl/worksheets/sheet2.xml"] = utf16;
    const std::wstring path = gPackage(folder, "b.xlsx", parts);

    const auto read = [&](std::uint64_t maxElements, std::uint64_t maxTextBytes, XlsxReadBudget& spent,
                          std::uint64_t maxItems = kXlsxMaxPackageItems) {
        XlsxZipReader zip;
        std::wstring error;
        EXPECT_TRUE(zip.open(path, error));
        zip.gReadBudget().maxElements = maxElements;
        zip.gReadBudget().maxTextBytes = maxTextBytes;
        zip.gReadBudget().maxItems = maxItems;
        std::vector<XlsxSheetRef> sheets;
        auto strings = std::make_shared<XlsxSharedStrings>();
        if (!qReadXlsxSheetList(zip, sheets, error) || !qReadXlsxSharedStrings(zip, *strings, error)) {
            return error;
        }
        for (std::int32_t i = 0; i < 2; ++i) {
            for (int twice = 0; twice < 2; ++twice) {
                const XlsxProbeSheet sheet = gXlsxProbeSheetOf(zip, strings, sheets, i);
                if (!sheet.qOk) {
                    return sheet.error;
                }
                EXPECT_EQ(sheet.gCell(0, 1).text, L"x");
            }
        }
        EXPECT_TRUE(qReadXlsxSheetList(zip, sheets, error));
        spent = zip.gReadBudget();
        return std::wstring();
    };
    XlsxReadBudget full;
    ASSERT_EQ(read(kXlsxMaxPackageElements, kXlsxMaxPackageTextBytes, full), L"");
    EXPECT_EQ(full.parts.size(), 5U);
    EXPECT_EQ(full.textBytes, parts["xl/workbook.xml"].size() + parts["xl/_rels/workbook.xml.rels"].size() +
                                  parts["xl/sharedStrings.xml"].size() + parts["xl/worksheets/sheet1.xml"].size() +
                                  utf8Second.size() + 3);
    // Elements: workbook 4, relationships 1 + 2 sheets + 1 table, table 3, each sheet 7.
    EXPECT_EQ(full.elements, 4U + 4U + 3U + 7U + 7U);
    XlsxReadBudget exact;
    EXPECT_EQ(read(full.elements, full.textBytes, exact), L"");
    EXPECT_EQ(read(full.elements - 1, full.textBytes, exact),
              L"xlsx package exceeds the read budget at part: xl/worksheets/sheet2.xml");
    EXPECT_EQ(read(full.elements, full.textBytes - 1, exact),
              L"xlsx package exceeds the read budget at part: xl/worksheets/sheet2.xml");
    EXPECT_EQ(read(4, full.textBytes, exact),
              L"xlsx package exceeds the read budget at part: xl/_rels/workbook.xml.rels");
    // Cells count over the package too: two in each sheet.
    EXPECT_EQ(full.cells, 4U);
    EXPECT_EQ(full.strings, 1U);
    EXPECT_EQ(read(full.elements, full.textBytes, exact, 4), L"");
    EXPECT_EQ(read(full.elements, full.textBytes, exact, 3),
              L"xlsx package exceeds the read budget at part: xl/worksheets/sheet2.xml");
    // A shared-string table over the budget refuses the package, not only the table.
    EXPECT_EQ(
        read(full.elements, parts["xl/workbook.xml"].size() + parts["xl/_rels/workbook.xml.rels"].size() + 1, exact),
        L"xlsx package exceeds the read budget at part: xl/sharedStrings.xml");
}

// A sheet that a review leaves unread, since another package stores it alike, counts what it
// counted there: under every budget the package is refused at the same part, or not at all, as
// when the sheet is read (UTF-16 and all).
TEST(XlsxPackageReader, ASheetLeftUnreadCountsAsReadingItWould) {
    zarntest::TqScratchFolder folder("xlsx-budget-unread");
    const std::string rows = "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\" t=\"s\"><v>0</v></c></row>";
    zarntest::TqXlsxParts parts = zarntest::gXlsxParts({{"A", rows}, {"B", rows + rows}}, "<si><t>x</t></si>");
    std::string utf16 = "\xFF\xFE";
    for (const char c : parts["xl/worksheets/sheet2.xml"]) utf16 += std::string(1, c) + '\0';
    parts["xl/worksheets/sheet2.xml"] = utf16;
    const std::wstring path = gPackage(folder, "u.xlsx", parts);
    // What each part counted, read once without limits.
    std::map<std::string, TqXmlCounts> counted;
    {
        XlsxZipReader zip;
        std::wstring error;
        ASSERT_TRUE(zip.open(path, error));
        std::vector<XlsxSheetRef> sheets;
        auto strings = std::make_shared<XlsxSharedStrings>();
        ASSERT_TRUE(qReadXlsxSheetList(zip, sheets, error) && qReadXlsxSharedStrings(zip, *strings, error));
        for (std::int32_t i = 0; i < 2; ++i) ASSERT_TRUE(gXlsxProbeSheetOf(zip, strings, sheets, i).qOk);
        counted = zip.gReadBudget().parts;
    }
    // The message of the first part refused, with sheet `unread` charged instead of read.
    const auto refusal = [&](const XlsxReadBudget& limits, std::int32_t unread) {
        XlsxZipReader zip;
        std::wstring error;
        EXPECT_TRUE(zip.open(path, error));
        zip.gReadBudget().maxElements = limits.maxElements;
        zip.gReadBudget().maxTextBytes = limits.maxTextBytes;
        zip.gReadBudget().maxItems = limits.maxItems;
        std::vector<XlsxSheetRef> sheets;
        auto strings = std::make_shared<XlsxSharedStrings>();
        if (!qReadXlsxSheetList(zip, sheets, error) || !qReadXlsxSharedStrings(zip, *strings, error)) return error;
        for (std::int32_t i = 0; i < 2; ++i) {
            const std::string& part = sheets[static_cast<std::size_t>(i)].partPath;
            if (i == unread) {
                if (gChargeUnreadPart(zip, part, counted.at(part), error) != TqPartRead::Ok) return error;
                continue;
            }
            const XlsxProbeSheet sheet = gXlsxProbeSheetOf(zip, strings, sheets, i);
            if (!sheet.qOk) return sheet.error;
        }
        return std::wstring();
    };
    std::uint64_t elements = 0;
    std::uint64_t text = 0;
    std::uint64_t items = 0;
    for (const auto& [name, counts] : counted) {
        elements += counts.elements;
        text += counts.textBytes;
        items = std::max(items, counts.cells);
    }
    const auto sheet1 = counted.at("xl/worksheets/sheet1.xml");
    const auto limits = [](std::uint64_t maxElements, std::uint64_t maxTextBytes, std::uint64_t maxItems) {
        XlsxReadBudget budget;
        budget.maxElements = maxElements;
        budget.maxTextBytes = maxTextBytes;
        budget.maxItems = maxItems;
        return budget;
    };
    const TqXmlCounts sheet2 = counted.at("xl/worksheets/sheet2.xml");
    const std::vector<XlsxReadBudget> budgets = {
        limits(elements, text, 6),
        limits(elements - 1, text, 6),
        limits(elements, text - 1, 6),
        limits(elements, text, 5),
        limits(elements - sheet2.elements, text, 6),
        limits(elements, text - sheet2.textBytes - 1, 6),
        limits(elements - sheet2.elements - 1, text, 6),
        limits(elements, text, sheet1.cells),
    };
    EXPECT_EQ(items, 4U);
    EXPECT_EQ(refusal(budgets[0], -1), L"");
    EXPECT_EQ(refusal(budgets[1], -1), L"xlsx package exceeds the read budget at part: xl/worksheets/sheet2.xml");
    EXPECT_EQ(refusal(budgets[6], -1), L"xlsx package exceeds the read budget at part: xl/worksheets/sheet1.xml");
    for (std::size_t b = 0; b < budgets.size(); ++b) {
        for (const std::int32_t unread : {0, 1}) {
            EXPECT_EQ(refusal(budgets[b], unread), refusal(budgets[b], -1)) << "budget " << b << ", sheet " << unread;
        }
    }
}

}  // namespace
}  // namespace xlsx_package_reader_test
