/*
 * Creates new workbooks with qCreateXlsxBook and checks them from two sides: the raw package parts
 * as text, and the same file reopened through XlsxPatchBook. The text checks pin the part names,
 * the XML declaration and the escaping of the sheet name, while reopening shows that the name and
 * part path survive the round trip. A last test covers a path that cannot be written.
 */
#include "workbook/xlsx/xlsx_scaffold.h"

#include <gtest/gtest.h>

#include "support/xlsx_patch_fixture.h"

namespace xlsx_scaffold_test {
namespace {

using namespace zarntest;

TEST(XlsxScaffold, WritesSixPartsThatReopenAsOneSheet) {
    TqScratchFolder folder("xlsx-scaffold");
    std::wstring error;
    ASSERT_TRUE(tqxlsx::qCreateXlsxBook(gWidePath(folder.file("new.xlsx")), L"Layout Summary", error));
    const std::vector<std::string> expected = {"[Content_Types].xml", "_rels/.rels",     "xl/_rels/workbook.xml.rels",
                                               "xl/styles.xml",       "xl/workbook.xml", "xl/worksheets/sheet1.xml"};
    // Comparing whole vectors fixes the order of the entry names too, so an added, missing or
    // moved part fails here.
    EXPECT_EQ(gPackageEntryNames(folder.file("new.xlsx")), expected);
    for (const std::string& part : expected) {
        // Searching backwards from position 0 can match only at the start, so 0 means that the
        // part begins with the declaration, with no byte order mark before it.
        EXPECT_EQ(gPackagePart(folder.file("new.xlsx"), part).rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0),
                  0u)
            << part;
    }
    const std::string sheet = gPackagePart(folder.file("new.xlsx"), "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("<dimension ref=\"A1\" />"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
                         "footer=\"0.3\" />"),
              std::string::npos);

    tqxlsx::XlsxPatchBook book;
    ASSERT_TRUE(book.open(gWidePath(folder.file("new.xlsx"))));
    ASSERT_EQ(book.countSheets(), 1);
    EXPECT_EQ(book.gState().sheetRefs[0].name, L"Layout Summary");
    EXPECT_EQ(book.gState().sheetRefs[0].partPath, "xl/worksheets/sheet1.xml");
    const nlohmann::json values = gXlsxCheck(folder.file("new.xlsx"));
    EXPECT_EQ(values["sheets"][0]["name"], "Layout Summary");
}

TEST(XlsxScaffold, SheetNamesAreEscapedAndMadeCarriable) {
    TqScratchFolder folder("xlsx-scaffold-name");
    struct Case {
        std::wstring name;
        std::string attribute;  // as written in xl/workbook.xml
        std::wstring reopened;
    };
    // In the attribute "&", "<" and the double quote are escaped while ">" stays as it is. In the
    // last case the control and the surrogate each turn into U+FFFD, whose UTF-8 bytes are EF BF
    // BD.
    const std::vector<Case> cases = {
        {L"A&B <\"x\">", "name=\"A&amp;B &lt;&quot;x&quot;>\"", L"A&B <\"x\">"},
        {L"Mold \u00e9\u6a21", "name=\"Mold \xc3\xa9\xe6\xa8\xa1\"", L"Mold \u00e9\u6a21"},
        // A control or a lone surrogate would make the workbook part unreadable.
        {std::wstring(L"a") + wchar_t(1) + wchar_t(0xD800), "name=\"a\xef\xbf\xbd\xef\xbf\xbd\"", L"a\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        std::wstring error;
        // Each round writes the same n.xlsx, so from the second case on the call must also succeed
        // over an existing file.
        ASSERT_TRUE(tqxlsx::qCreateXlsxBook(gWidePath(folder.file("n.xlsx")), c.name, error));
        EXPECT_NE(gPackagePart(folder.file("n.xlsx"), "xl/workbook.xml").find(c.attribute), std::string::npos)
            << c.attribute;
        tqxlsx::XlsxPatchBook book;
        ASSERT_TRUE(book.open(gWidePath(folder.file("n.xlsx"))));
        EXPECT_EQ(book.gState().sheetRefs[0].name, c.reopened);
        gXlsxCheck(folder.file("n.xlsx"));
    }
}

TEST(XlsxScaffold, WriteFailureIsReported) {
    std::wstring error;
    // The folder does not exist, so the write has to fail with false and leave a message in the
    // error string.
    EXPECT_FALSE(tqxlsx::qCreateXlsxBook(L"/nonexistent-folder/x.xlsx", L"S", error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace xlsx_scaffold_test
