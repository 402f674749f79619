/*
 * Exercises the part store: finding, loading and writing parts, choosing free names and ids, and
 * translating cell references. The store's state is an XlsxPatchState, which joins an opened
 * package with maps of changed parts. TqOpenedBook writes a package to a scratch folder and opens
 * it, after which the tests change the maps and read back through the same state. Part names
 * compare without regard to case, and a changed part hides the package's copy. The cell reference
 * functions need no state.
 */
#include "workbook/xlsx/xlsx_part_store.h"

#include <gtest/gtest.h>

#include "support/xlsx_packages.h"
#include "workbook/xlsx/xlsx_xml.h"

namespace xlsx_part_store_test {
namespace {

using namespace tqxlsx;

// A patch state over a package written from `parts`.
struct TqOpenedBook {
    // Declared before book so that it is destroyed after it: the state and its open zip go first,
    // then the folder that holds the file.
    zarntest::TqScratchFolder folder{"xlsx-store"};
    XlsxPatchState book;

    explicit TqOpenedBook(const zarntest::TqXlsxParts& parts) {
        zarntest::oWriteFileBytes(folder.file("book.xlsx"), zarntest::gXlsxPackageBytes(parts));
        book.sourcePath = folder.file("book.xlsx").wstring();
        // An ASSERT cannot stand in a constructor, since it returns from the function, so a failed
        // open is recorded and the test runs on.
        EXPECT_TRUE(book.zip.open(book.sourcePath, book.error));
    }
};

// Moves the second sheet's part to the name sheet3.xml, which leaves the number 2 free between two
// taken ones. Only the part map changes; the other parts keep their text.
zarntest::TqXlsxParts gTwoSheetParts() {
    zarntest::TqXlsxParts parts = zarntest::gXlsxParts({{"A", ""}, {"B", ""}});
    parts["xl/worksheets/sheet3.xml"] = parts["xl/worksheets/sheet2.xml"];
    parts.erase("xl/worksheets/sheet2.xml");
    return parts;
}

TEST(XlsxPartStore, KeepsChangedPartsUnderTheirFirstSpelling) {
    TqOpenedBook opened(gTwoSheetParts());
    XlsxPatchState& book = opened.book;
    oPutTextOverride(book, "xl/workbook.xml", "first");
    // The lookup ignores case, so this replaces the text stored under the first spelling and adds
    // no second entry for the same part.
    oPutTextOverride(book, "XL/Workbook.xml", "second");
    ASSERT_EQ(book.textOverrides.size(), 1u);
    EXPECT_EQ(book.textOverrides.begin()->first, "xl/workbook.xml");
    EXPECT_EQ(book.textOverrides.begin()->second, "second");

    book.binaryOverrides["xl/media/image1.png"] = {1};
    oPutTextOverride(book, "xl/only-changed.xml", "<a/>");
    // One name from each place a part can live, each in another case: the package, the changed
    // text parts and the changed binary parts.
    for (const char* part : {"XL/WORKSHEETS/SHEET1.XML", "Xl/Only-Changed.xml", "xl/MEDIA/image1.PNG"}) {
        EXPECT_TRUE(qHasPart(book, part)) << part;
    }
    EXPECT_FALSE(qHasPart(book, "xl/worksheets/sheet2.xml"));
    // The lowest free number is taken, not the highest plus one: sheet1 and sheet3 exist, so the
    // result is sheet2.
    EXPECT_EQ(gNewPartPath(book, "xl/worksheets/sheet", ".xml"), "xl/worksheets/sheet2.xml");

    // A changed copy is loaded before the package's part.
    oPutTextOverride(book, "xl/workbook.xml", "<workbook><changed/></workbook>");
    pugi::xml_document doc;
    ASSERT_TRUE(qLoadXmlPart(book, "XL/workbook.xml", doc));
    EXPECT_TRUE(doc.child("workbook").child("changed"));
}

TEST(XlsxPartStore, WritesLoadedPartsBackWithTheirWhiteSpace) {
    zarntest::TqXlsxParts parts = zarntest::gXlsxParts({{"A", ""}});
    parts["docProps/spaced.xml"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\n  <b>x</b>\n</a>";
    TqOpenedBook opened(parts);
    pugi::xml_document doc;
    ASSERT_TRUE(qLoadPackagePart(opened.book.zip, "docProps/spaced.xml", doc, opened.book.error));
    const std::string text = gXmlPartText(doc).value();
    // The source declaration names an encoding and this one does not: the parsed document holds no
    // declaration node, so pugixml writes its short default.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\"?>\n", 0), 0u) << text;
    EXPECT_NE(text.find("<b>x</b>"), std::string::npos);
    EXPECT_EQ(doc.child("a").first_child().type(), pugi::node_pcdata);  // the white space is kept

    pugi::xml_document fresh;
    fresh.append_child("Types");
    oEnsureXmlDeclaration(fresh);
    // The second call must find the declaration that the first one added, or the text below would
    // start with two.
    oEnsureXmlDeclaration(fresh);
    EXPECT_EQ(gXmlPartText(fresh).value(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Types />\n");

    // The writer stops at its cap instead of producing whatever indentation multiplies into.
    EXPECT_FALSE(gXmlPartTextCapped(doc, 16).has_value());
}

TEST(XlsxPartStore, RefusesHostileXmlAsNotWellFormed) {
    for (const zarntest::TqHostileXml& hostile : zarntest::gHostileXmlParts("worksheet")) {
        zarntest::TqXlsxParts parts = zarntest::gXlsxParts({{"A", ""}});
        parts["xl/worksheets/sheet1.xml"] = hostile.text;
        TqOpenedBook opened(parts);
        pugi::xml_document doc;
        std::wstring error;
        EXPECT_FALSE(qLoadPackagePart(opened.book.zip, "xl/worksheets/sheet1.xml", doc, error)) << hostile.name;
        // A load straight from the package reports to the caller's string, while qLoadXmlPart
        // below reports to the state's own error.
        EXPECT_EQ(error, L"failed to parse xlsx XML part: xl/worksheets/sheet1.xml") << hostile.name;
        // The changed copy goes through the same parse.
        oPutTextOverride(opened.book, "xl/other.xml", hostile.text);
        EXPECT_FALSE(qLoadXmlPart(opened.book, "xl/other.xml", doc)) << hostile.name;
        EXPECT_EQ(opened.book.error, L"failed to parse xlsx XML part: xl/other.xml");
    }
    // 64 levels are fine, 65 are not.
    const auto nested = [](int levels) {
        // The outer x counts as one level and the loops start at 1, so nested(64) is x around 63
        // nested a elements.
        return std::string("<x>") + [&] {
            std::string s;
            for (int i = 1; i < levels; ++i) s += "<a>";
            for (int i = 1; i < levels; ++i) s += "</a>";
            return s;
        }() + "</x>";
    };
    pugi::xml_document doc;
    EXPECT_TRUE(qParseXlsxXml(nested(64), doc));
    EXPECT_FALSE(qParseXlsxXml(nested(65), doc));
    EXPECT_FALSE(qParseXlsxXml("<a><b></a>", doc));
}

TEST(XlsxPartStore, NamesNewRelationshipsAndContentTypes) {
    pugi::xml_document rels;
    EXPECT_EQ(gNewRelationshipId(rels), "rId1");
    ASSERT_TRUE(
        rels.load_string("<Relationships><Relationship Id=\"rId1\"/><Relationship Id=\"rId9\"/>"
                         "<Relationship Id=\"rIdx\"/><Relationship Id=\"Id5\"/><Relationship/>"
                         "</Relationships>"));
    // The highest number plus one, so the gap from 2 to 8 stays unused. An Id without digits after
    // the prefix, one with another prefix and a missing one do not count.
    EXPECT_EQ(gNewRelationshipId(rels), "rId10");
    ASSERT_TRUE(
        rels.load_string("<Relationships><Relationship Id=\"rId99999999999999999999999\"/>"
                         "</Relationships>"));
    EXPECT_EQ(gNewRelationshipId(rels), "rId1000000000000");  // runs of digits saturate

    zarntest::TqXlsxParts parts = zarntest::gXlsxParts({{"A", ""}});
    auto& types = parts["[Content_Types].xml"];
    types.insert(types.find("</Types>"), "<Override PartName=\"/xl/worksheets/sheet2.xml\" ContentType=\"other\"/>");
    TqOpenedBook opened(parts);
    // Succeeds without adding anything: the part is already listed in another case, and its entry
    // keeps the content type "other".
    ASSERT_TRUE(qAddContentTypeOverride(opened.book, "/XL/worksheets/sheet2.xml", "new"));
    ASSERT_TRUE(qAddContentTypeOverride(opened.book, "/xl/drawings/drawing1.xml", "drawing"));
    const std::string& text = opened.book.textOverrides.at("[Content_Types].xml");
    EXPECT_NE(text.find("PartName=\"/xl/worksheets/sheet2.xml\" ContentType=\"other\""), std::string::npos);
    EXPECT_EQ(text.find("/XL/worksheets/sheet2.xml"), std::string::npos);
    EXPECT_NE(text.find("<Override PartName=\"/xl/drawings/drawing1.xml\" ContentType=\"drawing\" />"),
              std::string::npos);

    // No package was opened here, so the content types cannot be loaded. The failure must not
    // leave an override behind.
    XlsxPatchState empty;
    EXPECT_FALSE(qAddContentTypeOverride(empty, "/x.xml", "t"));
    EXPECT_EQ(empty.error, L"missing xlsx part: [Content_Types].xml");
    EXPECT_TRUE(empty.textOverrides.empty());
}

TEST(XlsxPartStore, ParsesAndWritesCellReferences) {
    struct TqCase {
        const char* ref;
        bool qOk;
        std::int32_t row;
        std::int32_t column;
    };
    // Rows and columns count from 0: in "ab12" the letters give 1*26+2=28, so column 27, and row
    // 11. Text after the digits is ignored. XFD1048576 is the last cell, and the cases after it
    // step just outside the grid, lack a part or hold runs too long for 32 bits.
    const TqCase cases[] = {
        {"A1", true, 0, 0},
        {"ab12", true, 11, 27},
        {"B3x", true, 2, 1},
        {"XFD1048576", true, 1048575, 16383},
        {"XFE1", false, 0, 0},
        {"A1048577", false, 0, 0},
        {"A0", false, 0, 0},
        {"A", false, 0, 0},
        {"12", false, 0, 0},
        {"", false, 0, 0},
        {"$A$1", false, 0, 0},
        {"AAAAAAAAAAAAAAAAAAAAA1", false, 0, 0},
        {"A99999999999999999999", false, 0, 0},
    };
    for (const TqCase& c : cases) {
        // A value no reference can give, so the checks below show that a failed parse leaves both
        // outputs untouched.
        std::int32_t row = -7;
        std::int32_t column = -7;
        EXPECT_EQ(qParseCellRef(c.ref, row, column), c.qOk) << c.ref;
        EXPECT_EQ(row, c.qOk ? c.row : -7) << c.ref;
        EXPECT_EQ(column, c.qOk ? c.column : -7) << c.ref;
    }
    // The columns where the number of letters changes: 25 is Z and 26 is AA, as the letters have
    // no zero digit. A negative column gives no letters, so only the row is left.
    const std::pair<std::int32_t, const char*> letters[] = {{0, "A"},     {25, "Z"},      {26, "AA"}, {701, "ZZ"},
                                                            {702, "AAA"}, {16383, "XFD"}, {-1, ""}};
    for (const auto& [column, text] : letters) {
        EXPECT_EQ(gCellRef(4, column), std::string(text) + "5");
    }
    EXPECT_EQ(gCellRef(1, 1), "B2");
    // The arguments are first row, last row, first column, last column. Equal ends give a single
    // reference, and reversed ends are written as given, not swapped.
    EXPECT_EQ(gRangeRef(2, 2, 0, 0), "A3");
    EXPECT_EQ(gRangeRef(2, 3, 0, 2), "A3:C4");
    EXPECT_EQ(gRangeRef(3, 2, 2, 0), "C4:A3");
}

}  // namespace
}  // namespace xlsx_part_store_test
