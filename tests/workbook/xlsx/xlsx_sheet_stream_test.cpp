// The worksheet and shared-string streams against a reference that reads the same parts as
// documents (pugixml through the layer's guarded parse) and walks them the way the reader did
// before it streamed: hand-made parts with every construct the stream must agree on, parts in
// other encodings, and thousands of parts damaged at random, which the two must accept or
// refuse alike and read to the same cells.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "foundation/utf8.h"
#include "support/xlsx_packages.h"
#include "workbook/xlsx/xlsx_number.h"
#include "workbook/xlsx/xlsx_package_reader.h"
#include "workbook/xlsx/xlsx_xml.h"

namespace xlsx_sheet_stream_test {
namespace {

using namespace tqxlsx;

// The sheet limits as counts, so the last cell is XFD1048576, with row index 1048575 and column
// index 16383. Both numbers are checked against one-based and zero-based values below, which is
// why some tests use ">" and others ">=".
constexpr std::int64_t kRows = 1048576;
constexpr std::int64_t kColumns = 16384;

// ---------------------------------------------------------------- the reference

struct TqReferenceSheet {
    std::wstring failure;  // empty, "parse" or "range"
    // The key packs the row into the upper 32 bits and the column into the lower ones. Empty cells
    // are stored too, so that the comparison can ask the stream about them.
    std::map<std::int64_t, XlsxProbeCell> cells;
    // One past the rightmost column that held a cell with content, or 0 if there was none.
    std::int32_t lastCol = 0;
};

// 0 no place, 1 on the sheet, 2 beyond it.
int giReferenceRefPlace(const char* ref, std::int64_t& row, std::int64_t& column) {
    std::size_t i = 0;
    std::int64_t c = 0;
    for (; std::isalpha(static_cast<unsigned char>(ref[i])) != 0; ++i) {
        // Letters count in base 26 with A as 1: "AB" gives 1 * 26 + 2 = 28, which is column index
        // 27. The cap keeps a long run of letters from overflowing and still lies far beyond the
        // last column, so such a reference counts as beyond the sheet.
        c = std::min<std::int64_t>(c * 26 + (std::toupper(static_cast<unsigned char>(ref[i])) - 'A' + 1), 1 << 30);
    }
    std::size_t j = i;
    std::int64_t r = 0;
    for (; std::isdigit(static_cast<unsigned char>(ref[j])) != 0; ++j) {
        r = std::min<std::int64_t>(r * 10 + (ref[j] - '0'), 1 << 30);
    }
    // Without letters, without digits directly behind them, or with row 0, there is no place.
    // "A\t8" ends up here because the tab stops the letters before a digit comes. Text after the
    // digits is not looked at.
    if (i == 0 || j == i || r == 0) {
        return 0;
    }
    // The row and column arguments are left as they were unless the result is 1, so callers must
    // check the result before using them.
    if (c > kColumns || r > kRows) {
        return 2;
    }
    row = r - 1;
    column = c - 1;
    return 1;
}

// Works out the value that a cell must have. A cell of type "e", one without a value, and one
// whose string index lies outside the list keep the state they were constructed with.
XlsxProbeCell gReferenceCell(pugi::xml_node c, const std::vector<std::wstring>& strings) {
    XlsxProbeCell cell;
    const std::string t = c.attribute("t").as_string();
    // Only the first v element counts, and in it only the first text directly below it: two
    // elements holding 3 and 4 give "3", and <v><x>9</x>8</v> gives "8".
    const std::string v = c.child_value("v");
    if (t == "b") {
        // A boolean cell is filled even without a v element and then reads as FALSE. The match is
        // exact, so "True" is FALSE as well.
        cell.qEmpty = false;
        cell.qBool = true;
        cell.qBoolValue = v == "1" || v == "true" || v == "TRUE";
        cell.text = cell.qBoolValue ? L"TRUE" : L"FALSE";
    } else if (t == "inlineStr") {
        if (pugi::xml_node is = c.child("is")) {
            cell.text = gStringItemText(is);
        }
        // An inline string with no text leaves the cell empty, unlike a shared string, where the
        // index alone fills the cell even if the item is blank.
        cell.qEmpty = cell.text.empty();
    } else if (t == "s") {
        // Leading white space is skipped, so " 1" finds item 1. An index past the end, such as 99
        // in the rich rows, stores nothing.
        const long index = std::strtol(v.c_str(), nullptr, 10);  // no digits read as 0
        if (index >= 0 && index < static_cast<long>(strings.size())) {
            cell.qEmpty = false;
            cell.text = strings[static_cast<std::size_t>(index)];
        }
    } else if (t == "e") {
    } else if (!v.empty()) {
        cell.qEmpty = false;
        // Type "str" stays text even if it looks like a number. For other types, text that does
        // not parse as a number is kept as text with the number set to 0.
        cell.qNumber = t != "str" && qTryParseNumberUtf8(v, cell.number);
        cell.number = cell.qNumber ? cell.number : 0;
        cell.text = gWideFromUtf8(v);
    }
    return cell;
}

// Shared strings that are missing or do not parse give an empty list and no failure, so the sheet
// is still read and its "s" cells find nothing. Only si elements directly below sst count, and a
// blank one still takes an index, since skipping it would shift those after it.
std::vector<std::wstring> gReferenceStrings(const std::string& sst) {
    std::vector<std::wstring> strings;
    pugi::xml_document doc;
    if (!sst.empty() && qParseXlsxXml(sst, doc)) {
        for (pugi::xml_node si : doc.child("sst").children("si")) {
            strings.push_back(gStringItemText(si));
        }
    }
    return strings;
}

// Walks the first sheetData of the first worksheet in document order and settles the row index
// before placing any cell. The first fault ends the walk, and the caller then looks at the failure
// alone and ignores the cells collected so far.
TqReferenceSheet gReferenceSheet(const std::string& sheet, const std::vector<std::wstring>& strings) {
    TqReferenceSheet out;
    pugi::xml_document doc;
    if (!qParseXlsxXml(sheet, doc)) {
        out.failure = L"parse";
        return out;
    }
    // The index for a row that gives no place of its own: one past the row before it in the
    // document, even if that row had a lower number than earlier ones.
    std::int64_t implied = 0;
    for (pugi::xml_node row : doc.child("worksheet").child("sheetData").children("row")) {
        // pugixml's as_int skips leading white space and reads hexadecimal, so r=" 0x10" is row
        // 16, index 15. A missing attribute gives 0.
        const std::int64_t r = row.attribute("r").as_int();
        if (r > kRows) {
            out.failure = L"range";
            return out;
        }
        // A missing, zero or negative number leaves -1, which sends the search to the cells, as
        // r="-4" does.
        std::int64_t index = r >= 1 ? r - 1 : -1;
        // The first cell with a reference on the sheet decides the row: an unnumbered row that
        // starts with C7 gets index 6. Later cells no longer matter once the index is set.
        for (pugi::xml_node c : row.children("c")) {
            std::int64_t refRow = 0;
            std::int64_t refColumn = 0;
            if (index < 0 && giReferenceRefPlace(c.attribute("r").as_string(), refRow, refColumn) == 1) {
                index = refRow;
            }
        }
        index = index < 0 ? implied : index;
        // Needed for the implied index: after row 1048576 it is 1048576 itself, one past the last
        // valid index.
        if (index >= kRows) {
            out.failure = L"range";
            return out;
        }
        std::int64_t column = 0;
        for (pugi::xml_node c : row.children("c")) {
            std::int64_t refRow = 0;
            std::int64_t refColumn = 0;
            // Only the column of the reference is used here. A cell B30 inside row 20 therefore
            // goes to row index 19, column 1.
            const int place = giReferenceRefPlace(c.attribute("r").as_string(), refRow, refColumn);
            if (place == 2) {
                out.failure = L"range";
                return out;
            }
            // A cell without a usable reference takes the column after the previous cell, so the
            // one after C7 lands in column D. After a cell in column XFD there is none left, which
            // the next check catches.
            column = place == 1 ? refColumn : column;
            if (column >= kColumns) {
                out.failure = L"range";
                return out;
            }
            XlsxProbeCell cell = gReferenceCell(c, strings);
            // This is raised when the cell is met, so a filled cell still counts if a later cell
            // at the same place overwrites it.
            if (!cell.qEmpty && column >= out.lastCol) {
                out.lastCol = static_cast<std::int32_t>(column + 1);
            }
            // The last cell at a place wins: of the two B30 cells in row 20, the one holding 3
            // replaces the one holding 1.
            out.cells[gXlsxCellKey(static_cast<std::int32_t>(index), static_cast<std::int32_t>(column))] = cell;
            ++column;
        }
        implied = index + 1;
    }
    return out;
}

// ---------------------------------------------------------------- the comparison

struct TqPackageParts {
    std::string sheet;
    std::string sst;  // whole part text; empty for none
};

// The reference alone decides the outcome, and the fuzz test counts these values to see that its
// damage reaches all three.
enum class TqOutcome { Read, NotWellFormed, OutOfRange };

// The stream reads the parts as a package; the reference reads them as documents.
TqOutcome gExpectSameReading(const zarntest::TqScratchFolder& folder, const TqPackageParts& parts,
                             const std::string& label) {
    // Starts from a valid package with one sheet and swaps in the parts under test, so a
    // difference can come only from those parts.
    zarntest::TqXlsxParts package = zarntest::gXlsxParts({{"S", ""}});
    package["xl/worksheets/sheet1.xml"] = parts.sheet;
    if (!parts.sst.empty()) {
        package["xl/sharedStrings.xml"] = parts.sst;
    }
    zarntest::oWriteFileBytes(folder.file("p.xlsx"), zarntest::gXlsxPackageBytes(package));
    const XlsxProbeSheet stream = gXlsxProbeSheet(folder.file("p.xlsx").wstring(), 0);
    const TqReferenceSheet reference = gReferenceSheet(parts.sheet, gReferenceStrings(parts.sst));
    // Only the start of the message is compared, because the cell named after the "!" varies with
    // the input.
    const bool qOutOfRange = stream.error.rfind(L"xlsx cell out of range: xl/worksheets/sheet1.xml!", 0) == 0;
    if (reference.failure == L"parse") {
        // The stream stops at the first fault it meets: a cell beyond the sheet may come before
        // the markup that the document parse refuses.
        EXPECT_TRUE(stream.error == L"failed to parse xlsx XML part: xl/worksheets/sheet1.xml" || qOutOfRange)
            << label << ": " << gUtf8FromWide(stream.error);
        return TqOutcome::NotWellFormed;
    }
    if (reference.failure == L"range") {
        EXPECT_TRUE(qOutOfRange) << label << ": " << gUtf8FromWide(stream.error);
        return TqOutcome::OutOfRange;
    }
    EXPECT_TRUE(stream.qOk) << label << ": " << gUtf8FromWide(stream.error);
    std::size_t filled = 0;
    // The stream keeps filled cells only, so its size is compared with the filled cells of the
    // reference and not with the size of the map.
    for (const auto& [key, cell] : reference.cells) {
        filled += cell.qEmpty ? 0 : 1;
    }
    // The size catches cells that the stream has in excess; the loop below catches those that are
    // missing or differ.
    EXPECT_EQ(stream.cells.size(), filled) << label;
    EXPECT_EQ(stream.lastCol, reference.lastCol) << label;
    for (const auto& [key, expected] : reference.cells) {
        // Undoes the packing of the key: the row comes from the upper half and the column from the
        // lower.
        const auto row = static_cast<std::int32_t>(key >> 32);
        const auto column = static_cast<std::int32_t>(key & 0xFFFFFFFF);
        // Asked for empty cells too, for which the stream must answer with an empty cell even
        // though it stores none.
        const XlsxProbeCell got = stream.gCell(row, column);
        EXPECT_EQ(got.qEmpty, expected.qEmpty) << label << " " << row << "," << column;
        EXPECT_EQ(got.qNumber, expected.qNumber) << label << " " << row << "," << column;
        EXPECT_EQ(got.qBool, expected.qBool) << label << " " << row << "," << column;
        EXPECT_EQ(got.qBoolValue, expected.qBoolValue) << label << " " << row << "," << column;
        EXPECT_EQ(got.number, expected.number) << label << " " << row << "," << column;
        EXPECT_EQ(got.text, expected.text) << label << " " << row << "," << column;
    }
    return TqOutcome::Read;
}

std::string gSheet(const std::string& rows) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet><sheetData>" + rows + "</sheetData></worksheet>";
}

std::string gStrings(const std::string& items) { return "<sst>" + items + "</sst>"; }

// Every construct of the document parse that the stream must read alike, with the shared strings
// that a "t=s" cell looks up.
const std::string kRichStrings = gStrings(
    "<si><t>plain</t></si><si><r><t>Ab</t></r><r><t xml:space=\"preserve\"> cd</t></r><rPh><t>ph</t></rPh></si>"
    "<si><t>a<t>b</t>c</t></si><si><t><![CDATA[x&y]]></t></si><si><t>_x000D_&amp;</t></si><si/>"
    "<!-- a comment --><x><si><t>not an item</t></si></x><si><t>\r\nline</t></si>");

// Row 1 looks up all seven shared strings, 0 to 6, and then index 99, which is past the end; the
// si inside x does not count, so the text with the line break is item 6. Row 2 varies how a value
// is written. The unnumbered rows take their index from a C7 or H8 reference further on, and x:row
// is skipped because its name is not "row".
const std::string kRichRows =
    "<row r=\"1\" spans=\"1:9\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r='B1' t='s'><v> 1</v></c>"
    "<c t=\"s\"><v>2</v></c><c r=\"D1\" t=\"s\"><v>3</v></c><c r=\"E1\" t=\"s\"><v>4</v></c>"
    "<c r=\"F1\" t=\"s\"><v>5</v></c><c r=\"G1\" t=\"s\"><v>6</v></c><c r=\"H1\" t=\"s\"><v>99</v></c></row>"
    "<row r=\"2\"><c r=\"A2\"><v>1.5</v></c><c r=\"B2\"><v>&#49;&#x32;</v></c><c r=\"C2\"><v><![CDATA[7]]></v></c>"
    "<c r=\"D2\"><v>1<!-- split -->2</v></c><c r=\"E2\"><v><![CDATA[]]>5</v></c><c r=\"F2\"><v><x>9</x>8</v></c>"
    "<c r=\"G2\"><v>3</v><v>4</v></c><c r=\"H2\"><v> 6</v></c><c r=\"I2\"><v>&foo;</v></c>"
    "<c r=\"J2\"><v>a&#0;b</v></c><c r=\"K2\"><v>&#x;&#12a;&#xzz;</v></c></row>"
    "<row><c r=\"C7\" t=\"b\"><v>1</v></c><c t=\"b\"><v>True</v></c><c t=\"b\"/></row>"
    "<row><c t=\"inline&#83;tr\"><is><t>a<t>b</t>c</t><r><t>d</t></r><rPh><t>x</t></rPh></is></c>"
    "<c t=\"inlineStr\"><is><t/></is></c><c t=\"inlineStr\"><is><t>one</t></is><is><t>two</t></is></c>"
    "<c t=\"str\"><v>formula\r\ntext</v></c><c t=\"str\"><v></v></c><c t=\"e\"><v>#N/A</v></c>"
    "<c t=\"n\" r=\"H8\"><f>1+1</f><v>2</v></c><c r=\"A\t8\"><v>9</v></c></row>"
    "<row r=\"20\"><c r=\"B30\"><v>1</v></c><c r=\"A30\"><v>2</v></c><c r=\"B30\"><v>3</v></c></row>"
    "<row r=\"3\"><c r=\"XFD3\"><v>4</v></c></row><?pi data?><row r=\" 0x10\"><c><v>5</v></c></row>"
    "<row r=\"-4\"><c><v>6</v></c></row><x:row r=\"40\"><c><v>7</v></c></x:row>";

TEST(XlsxSheetStream, ReadsEveryConstructAsTheDocumentParseDoes) {
    zarntest::TqScratchFolder folder("xlsx-stream-rich");
    // Several cases turn on which elements are picked. With two roots only the 2 is read, since
    // the search starts at worksheet and takes its first sheetData. With nested names only the 3
    // is read, since sheetData must sit directly below worksheet and c directly below row.
    const std::vector<std::pair<std::string, TqPackageParts>> cases = {
        {"rich", {gSheet(kRichRows), kRichStrings}},
        {"bom and text outside the root",
         {"\xEF\xBB\xBFjunk<?xml version=\"1.0\"?>text<!--c--><worksheet><sheetData>" + kRichRows +
              "</sheetData></worksheet>trailing",
          kRichStrings}},
        {"worksheet as a second root",
         {"<other><sheetData><row><c><v>1</v></c></row></sheetData></other><worksheet><sheetData><row><c><v>2</v>"
          "</c></row></sheetData><sheetData><row><c><v>3</v></c></row></sheetData></worksheet>",
          ""}},
        {"nested worksheet names",
         {"<worksheet><x><sheetData><row><c><v>1</v></c></row></sheetData></x><sheetData><row><x><c><v>2</v></c>"
          "</x><c><v>3</v></c></row></sheetData></worksheet>",
          ""}},
        {"end of document at a zero byte", {gSheet("<row><c><v>1</v></c></row>") + std::string(1, '\0') + "<", ""}},
        {"white space in attribute values",
         {gSheet("<row r=\"\t5\r\n\"><c r=\"B\r5\" t=\"s\r\n\"><v>0</v></c></row>"), kRichStrings}},
        {"shared strings not well-formed", {gSheet("<row><c t=\"s\"><v>0</v></c></row>"), "<sst><si><t>x</t></sst>"}},
        {"shared strings refused by their declaration",
         {gSheet("<row><c t=\"s\"><v>0</v></c></row>"), "<!DOCTYPE sst><sst><si><t>x</t></si></sst>"}},
        {"empty row and cells", {gSheet("<row/><row></row><row><c/><c></c></row>"), ""}},
    };
    // The outcome is dropped: what matters is that both readers agree, whichever way the reference
    // decides.
    for (const auto& [label, parts] : cases) {
        gExpectSameReading(folder, parts, label);
    }
    // This prefix already opens five elements, so 59 more make the text 64 levels deep and 60 more
    // make it 65. The pair sits on either side of a depth step, where the two readers could come
    // to count differently.
    std::string deep = "<worksheet><sheetData><row><c><v>";
    std::string deeper = deep;
    for (int i = 0; i < 59; ++i) {
        deep += "<a>";
    }
    for (int i = 0; i < 60; ++i) {
        deeper += "<a>";
    }
    // None of the 59 inner elements is closed, so "</v>" meets an open "a" and the document parse
    // refuses the part.
    gExpectSameReading(folder, {deep + "</v></c></row></sheetData></worksheet>", ""}, "64 deep, unclosed");
    std::string nested64 = deep;
    for (int i = 0; i < 59; ++i) {
        nested64 += "</a>";
    }
    gExpectSameReading(folder, {nested64 + "</v></c></row></sheetData></worksheet>", ""}, "64 deep");
    std::string nested65 = deeper;
    for (int i = 0; i < 60; ++i) {
        nested65 += "</a>";
    }
    gExpectSameReading(folder, {nested65 + "</v></c></row></sheetData></worksheet>", ""}, "65 deep");
}

TEST(XlsxSheetStream, RefusesWhatTheDocumentParseRefuses) {
    zarntest::TqScratchFolder folder("xlsx-stream-refused");
    const char* const broken[] = {
        "",
        "text only",
        "<worksheet>",
        "<worksheet></sheet>",
        "</worksheet>",
        "<worksheet/></worksheet>",
        "<worksheet a></worksheet>",
        "<worksheet a=1/>",
        "<worksheet a=\"1\"b=\"2\"/>",
        "<worksheet a=\"1/>",
        "<worksheet a\"1\"/>",
        "<worksheet/ >",
        "<worksheet></worksheet",
        "< worksheet/>",
        "<1worksheet/>",
        "<worksheet><!-- open</worksheet>",
        "<worksheet><!- x --></worksheet>",
        "<worksheet><![CDATA[x</worksheet>",
        "<worksheet><![cdata[x]]></worksheet>",
        "<worksheet><?pi</worksheet>",
        "<worksheet><? pi?></worksheet>",
        "<!DOCTYPE worksheet><worksheet/>",
        "<worksheet><!DOCTYPE x></worksheet>",
        "<worksheet><!ELEMENT></worksheet>",
        "<worksheet><sheetData><row><c><v>1</v></row></sheetData></worksheet>",
        "<worksheet></worksheet >x</x>",
        "<worksheet a='1\"/>",
        "<worksheet\0/>",
    };
    // Each text is a whole worksheet part, and the text itself serves as the label, so a mismatch
    // shows the markup that caused it.
    for (const char* text : broken) {
        gExpectSameReading(folder, {std::string(text), ""}, text);
    }
    // Accepted by both: spaces before ">" of an end tag, a zero byte after the root, a second root.
    for (const std::string& text : {std::string("<worksheet></worksheet  >"), std::string("<worksheet/>\0<<", 15),
                                    std::string("<worksheet/><worksheet><sheetData><row><c><v>1</v></c></row>"
                                                "</sheetData></worksheet>")}) {
        // The explicit length of 15 for the second text keeps the zero byte and the two characters
        // after it: 12 for "<worksheet/>", 1 and 2. Without it the string would end at the zero
        // byte.
        gExpectSameReading(folder, {text, ""}, text);
    }
}

// Valid for ASCII only, because each byte simply gets a zero as its partner: "A" becomes 41 00 in
// little-endian and 00 41 in big-endian order.
std::string gUtf16(const std::string& ascii, bool qBigEndian, bool qBom) {
    std::string out = qBom ? (qBigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE")) : std::string();
    for (const char c : ascii) {
        out += qBigEndian ? std::string(1, '\0') + c : std::string(1, c) + '\0';
    }
    return out;
}

TEST(XlsxSheetStream, ReadsPartsInEveryEncodingTheDocumentParseDetects) {
    zarntest::TqScratchFolder folder("xlsx-stream-encodings");
    // The accented letter is written as a character reference, so the markup stays ASCII and can
    // be widened byte by byte while the cell still holds a character beyond ASCII.
    const std::string rows = "<row><c t=\"inlineStr\"><is><t>caf&#233;</t></is></c><c><v>2.5</v></c></row>";
    const std::string sheet = "<?xml version=\"1.0\"?><worksheet><sheetData>" + rows + "</sheetData></worksheet>";
    // Little-endian UTF-32 without a byte order mark: each character is its own byte followed by
    // three zeros, so the encoding must be found from that pattern.
    std::string utf32;
    for (const char c : sheet) {
        utf32 += std::string(1, c) + std::string(3, '\0');
    }
    // Here the letter is the raw byte E9, which is not valid UTF-8 in this place. Only the
    // declaration tells the reader how to decode it.
    const std::string latin1 =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><worksheet><sheetData><row><c t=\"str\"><v>caf\xE9</v></c>"
        "</row></sheetData></worksheet>";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"utf-16le with a byte order mark", gUtf16(sheet, false, true)},
        {"utf-16be without one", gUtf16(sheet, true, false)},
        {"utf-32le", utf32},
        {"latin-1 by its declaration", latin1},
        {"utf-16 with a lone surrogate and an odd byte", gUtf16(sheet, false, true) + "\x00\xD8" + "x"},
    };
    for (const auto& [label, text] : cases) {
        gExpectSameReading(folder, {text, ""}, label);
    }
}

// Random damage to the rich parts: bytes dropped, markup characters put in, stretches repeated.
TEST(XlsxSheetStream, DamagedPartsReadAsTheDocumentParseReadsThem) {
    zarntest::TqScratchFolder folder("xlsx-stream-fuzz");
    // The seed is fixed and the standard defines the output of this engine, so a failing case
    // number leads to the same damage on the next run.
    std::mt19937 random(20240611);
    // Markup characters, whole tags and unfinished constructs, so that damage often lands where a
    // parser changes state. XFE is the column after the last one and 1048577 the row after the
    // last one.
    const std::string pieces[] = {"<",   ">",     "/",        "&",       ";",      "\"",        "'",   "=",
                                  " ",   "\r",    "\n",       "c",       "v",      "t",         "!",   "?",
                                  "-",   "]",     "#",        "0",       "9",      "x",         "<c>", "</c>",
                                  "<v>", "</v>",  "r=\"B2\"", "<row>",   "</row>", "<![CDATA[", "]]>", "<!--",
                                  "-->", "&amp;", "&#",       "<is><t>", "XFE",    "1048577"};
    const auto damage = [&](std::string text) {
        const int changes = 1 + static_cast<int>(random() % 3);
        // The check for empty text is needed because an erase may remove the last bytes, and the
        // remainder by a size of zero below would be undefined.
        for (int k = 0; k < changes && !text.empty(); ++k) {
            const std::size_t at = random() % text.size();
            switch (random() % 4) {
                case 0: text.erase(at, 1 + random() % 3); break;
                case 1: text.insert(at, pieces[random() % std::size(pieces)]); break;
                case 2: {
                    // A number made to pass the sheet's last row, or a reference its last column.
                    const std::size_t digit = text.find_first_of("123456789", at);
                    if (digit != std::string::npos) {
                        // The digits go in front of the number that is there: 20 becomes 10485720
                        // or 9999920, both beyond row 1048576. Short numbers may stay within the
                        // sheet, as 1 does when it becomes 1048571.
                        text.insert(digit, random() % 2 == 0 ? "104857" : "99999");
                    }
                    break;
                }
                default: {
                    // Repeats 1 to 24 bytes directly before themselves, cut off at the end of the
                    // text, which can double a tag or a piece of one.
                    const std::size_t length = std::min<std::size_t>(text.size() - at, 1 + random() % 24);
                    text.insert(at, text.substr(at, length));
                }
            }
        }
        return text;
    };
    const std::string sheet = gSheet(kRichRows);
    std::map<TqOutcome, int> outcomes;
    for (int i = 0; i < 1500; ++i) {
        // Every fourth case, 375 of the 1500, damages the shared strings and leaves the sheet
        // whole. Damage there must not make the sheet fail; it may only change what the "s" cells
        // read.
        const bool qDamageStrings = i % 4 == 0;
        const TqPackageParts parts{qDamageStrings ? sheet : damage(sheet),
                                   qDamageStrings ? damage(kRichStrings) : kRichStrings};
        // A first use of an outcome creates its count at zero, so the tally needs no setup.
        ++outcomes[gExpectSameReading(folder, parts, "case " + std::to_string(i))];
        // Stops at the first case that differs and prints both parts, since later cases would only
        // bury the input needed to repeat it.
        if (HasFailure()) {
            ADD_FAILURE() << "first differing part:\n" << parts.sheet << "\n" << parts.sst;
            return;
        }
    }
    // The damage reaches both sides of the line, and the cells.
    EXPECT_GT(outcomes[TqOutcome::Read], 300);
    EXPECT_GT(outcomes[TqOutcome::NotWellFormed], 300);
    EXPECT_GT(outcomes[TqOutcome::OutOfRange], 0);
}

}  // namespace
}  // namespace xlsx_sheet_stream_test
