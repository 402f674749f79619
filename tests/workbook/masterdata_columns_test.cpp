#include "workbook/masterdata_columns.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/utf8.h"
#include "support/masterdata_workbooks.h"
#include "support/xlsx_packages.h"
#include "workbook/masterdata_workbook_support.h"

namespace masterdata_columns_test {
namespace {

using nlohmann::json;

TqOwnedBook gOpenpyxlBook(const zarntest::TqScratchFolder& folder, const json& sheets) {
    const std::filesystem::path path = folder.file("book.xlsx");
    EXPECT_TRUE(zarntest::qWriteMasterdataWorkbook({{"sheets", sheets}}, path));
    TqOwnedBook book(tqxlsx::xlCreateXMLBook());
    EXPECT_TRUE(book->load(path.wstring().c_str())) << book->errorMessage();
    return book;
}

// A book of one sheet for each case, whose only row is the case's headers.
template <class TCases>
TqOwnedBook gHeaderRowsBook(const zarntest::TqScratchFolder& folder, const TCases& cases) {
    json sheets = json::array();
    for (const auto& c : cases) {
        sheets.push_back({{"name", "s" + std::to_string(sheets.size())}, {"rows", json::array({c.headers})}});
    }
    return gOpenpyxlBook(folder, sheets);
}

// Each case's header row on a sheet of its own, and the column each of `keys` reads there.
template <class TCases, class TKeys>
void oExpectMoldColumns(const zarntest::TqScratchFolder& folder, const TCases& cases, const TKeys& keys) {
    const TqOwnedBook book = gHeaderRowsBook(folder, cases);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].headers.dump());
        const TqMoldSheetColumns c = gMoldSheetColumns(*book->getSheet(static_cast<std::int32_t>(i)));
        for (std::size_t k = 0; k < std::size(keys); ++k) EXPECT_EQ(c.*keys[k], cases[i].columns[k]) << k;
    }
}

TEST(MasterdataColumns, HeaderKeysDropBlanksBracketsAndPunctuationAndLowerAsciiOnly) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"长(cm)", L"长cm"},
        {L"Weight Kg", L"weightkg"},
        {L"L臂模盘直径/mm", L"l臂模盘直径mm"},
        {L"产品名称（必填）", L"产品名称必填"},
        {L"{A}[B]_C-D*E:F\\G：\t\r\n\v\f", L"abcdefg"},
        {L"ＡＢ Ä", L"ＡＢÄ"},
        {L"", L""},
    };
    for (const auto& [text, key] : cases) {
        EXPECT_EQ(gHeaderKey(text), key) << gUtf8FromWide(text);
    }
}

TEST(MasterdataColumns, FindsColumnsByExactThenPartialHeaderMatches) {
    zarntest::TqScratchFolder folder("md-columns");
    std::vector<json> wide(31, nullptr);
    wide[0] = "产品名称（必填）";
    wide[30] = "Colour";
    const TqOwnedBook book = gOpenpyxlBook(
        folder, json::array({
                    {{"name", "a"}, {"rows", {{"序号", "Product Name", "Mold ID", "重量(kg)", "长(cm)"}}}},
                    {{"name", "b"}, {"rows", {{"Mold ID", "Length (cm)", "宽", "H"}}}},
                    {{"name", "c"}, {"rows", {{nullptr, nullptr, "Length of mold", nullptr, nullptr, "L"}}}},
                    {{"name", "d"}, {"rows", {json::array(), {"产品名称", "长"}}}},
                    {{"name", "e"}, {"rows", {wide}}},
                    {{"name", "f"}, {"rows", {{2024, "设备型号", "L臂模盘直径/mm", "最大承载重量"}}}},
                }));
    const auto mold = [&](std::int32_t sheet) { return gMoldSheetColumns(*book->getSheet(sheet)); };
    const TqMoldSheetColumns a = mold(0);
    EXPECT_EQ(a.seq, 0);
    EXPECT_EQ(a.name, 1);  // productname contains name
    EXPECT_EQ(a.weight, -1);
    EXPECT_EQ(a.length, 4);
    const TqMoldSheetColumns b = mold(1);
    EXPECT_EQ(b.name, 0);  // moldid contains mold
    EXPECT_EQ(b.length, 1);
    EXPECT_EQ(b.width, 2);
    EXPECT_EQ(b.height, 3);
    EXPECT_EQ(mold(2).length, 5);  // an exact match anywhere beats a partial one
    const TqMoldSheetColumns d = mold(3);
    EXPECT_EQ(d.name, -1);  // headers below row 0 are never seen
    EXPECT_EQ(d.length, -1);
    const TqMoldSheetColumns e = mold(4);
    EXPECT_EQ(e.name, 0);
    EXPECT_EQ(e.colour, 30);  // past column 24 when the row reaches there
    const tqxlsx::Sheet& f = *book->getSheet(5);
    const wchar_t* const year[] = {L"x", nullptr, L"2024"};
    EXPECT_EQ(giHeaderColumn(f, year), 0);
    const TqArmSheetColumns arms = gArmSheetColumns(f);
    EXPECT_EQ(arms.model, 1);
    EXPECT_EQ(arms.offsetArmSpiderDia, 2);
    EXPECT_EQ(arms.maxLoadWeight, 3);
    EXPECT_EQ(arms.straightSpiderDia, -1);
    EXPECT_EQ(gArmSheetColumns(*book->getSheet(3)).model, -1);
}

// A header that is an alias of one key names that key outright and is its column alone, though
// the key lies within an alias of another ("Mold" within moldcount, "H [cm]" within widthcm) or
// holds one ("Length (cm)" holds hcm, "MoldCount" holds mold): the partial match of the other key
// passes it by, as the exact match of a key passes by a partial one in an earlier column. A header
// that names no key outright is found for every key it matches in part. The name, whose aliases
// "Product" and "Mold" lie within the headers of the row's other members and which holds theirs,
// takes the header that its aliases cover most ("Product Name" before an earlier "Mold No."),
// and passes by a header where another key's alias finds more of it than the name's aliases do,
// whether or not that key took the column ("Mold Colour" beside an exact "Colour"); a tie ("Name &
// Size") is the name's. An alias that holds the whole header finds no more than the header ("Mol"
// is as much the name's as the mold count's, "Mold Cou" the mold count's).
TEST(MasterdataColumns, AHeaderThatNamesAKeyOutrightIsThatKeysColumnAlone) {
    using TqKey = std::int32_t TqMoldSheetColumns::*;
    constexpr TqKey kKeys[] = {&TqMoldSheetColumns::name,   &TqMoldSheetColumns::seq,    &TqMoldSheetColumns::moldCount,
                               &TqMoldSheetColumns::length, &TqMoldSheetColumns::width,  &TqMoldSheetColumns::height,
                               &TqMoldSheetColumns::weight, &TqMoldSheetColumns::colour, &TqMoldSheetColumns::client,
                               &TqMoldSheetColumns::size};
    const struct {
        json headers;
        // Name, Seq, MoldCount, Length, Width, Height, Weight, Colour, Client, Size
        std::array<std::int32_t, 10> columns;
    } cases[] = {
        {{"Mold", "Size"}, {0, -1, -1, -1, -1, -1, -1, -1, -1, 1}},
        {{"MoldCount", "Size"}, {-1, -1, 0, -1, -1, -1, -1, -1, -1, 1}},
        {{"Length (cm)", "Weight"}, {-1, -1, -1, 0, -1, -1, 1, -1, -1, -1}},
        {{"LengthCm", "WidthCm"}, {-1, -1, -1, 0, 1, -1, -1, -1, -1, -1}},
        {{"Width [cm]"}, {-1, -1, -1, -1, 0, -1, -1, -1, -1, -1}},
        {{"H [cm]"}, {-1, -1, -1, -1, -1, 0, -1, -1, -1, -1}},
        {{"Hcm", "Product Name"}, {1, -1, -1, -1, -1, 0, -1, -1, -1, -1}},
        {{"Mold ID", "MoldCount"}, {0, -1, 1, -1, -1, -1, -1, -1, -1, -1}},
        {{"SeqMoldCount", "LengthWidth"}, {-1, 0, 0, 1, 1, -1, -1, -1, -1, -1}},
        {{"Mold Count", "Mold Weight (kg)", "Product Name", "Size"}, {2, -1, 0, -1, -1, -1, 1, -1, -1, 3}},
        {{"Mold Weight (kg)", "Product Name"}, {1, -1, -1, -1, -1, -1, 0, -1, -1, -1}},
        {{"MoldCount (pcs)", "Mold Name"}, {1, -1, 0, -1, -1, -1, -1, -1, -1, -1}},
        {{"Mold Colour", "Mold Weight (kg)", "Mold Name"}, {2, -1, -1, -1, -1, -1, 1, 0, -1, -1}},
        {{"Mold Weight (kg)", "Size"}, {-1, -1, -1, -1, -1, -1, 0, -1, -1, 1}},
        {{"Product Name", "Mold Weight (kg)", "MoldCount (pcs)"}, {0, -1, 2, -1, -1, -1, 1, -1, -1, -1}},
        // A number, a code or a quantity before the name column.
        {{"Seq", "Mold No.", "Product Name", "MoldCount", "Weight", "Length", "Width", "Height"},
         {2, 0, 3, 5, 6, 7, 4, -1, -1, -1}},
        {{"Product Code", "Product Name"}, {1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {{"Mold Qty", "Product Name", "MoldCount"}, {1, -1, 2, -1, -1, -1, -1, -1, -1, -1}},
        {{"Mold No.", "Product Name (Colour)"}, {1, -1, -1, -1, -1, -1, -1, 1, -1, -1}},
        {{"Mold No.", "Weight"}, {0, -1, -1, -1, -1, -1, 1, -1, -1, -1}},
        // A member's header beside its exact column, and the name's header further right.
        {{"Mold Colour", "Colour", "Product Name"}, {2, -1, -1, -1, -1, -1, -1, 1, -1, -1}},
        {{"Mold Colour", "Colour"}, {-1, -1, -1, -1, -1, -1, -1, 1, -1, -1}},
        // A name header that holds another member's alias, with no exact column of that member.
        {{"Seq", "Product Name (Colour)", "MoldCount", "Weight"}, {1, 0, 2, -1, -1, -1, 3, 1, -1, -1}},
        {{"Product Name (Colour)", "Colour"}, {0, -1, -1, -1, -1, -1, -1, 1, -1, -1}},
        {{"Product / Client", "Weight"}, {0, -1, -1, -1, -1, -1, 1, -1, 0, -1}},
        {{"Name & Size", "Weight"}, {0, -1, -1, -1, -1, -1, 1, -1, -1, 0}},
        // The header that names the mold most: the product name (11) over the colour (6) and over
        // a later header that holds only "Name" (4).
        {{"Product Name (Colour)", "Name Tag"}, {0, -1, -1, -1, -1, -1, -1, 0, -1, -1}},
        // An alias that holds the whole header.
        {{"Mol"}, {0, -1, 0, -1, -1, -1, -1, -1, -1, -1}},
        {{"Mold Cou"}, {-1, -1, 0, -1, -1, -1, -1, -1, -1, -1}},
        {{"Seq", "Weight", "Size"}, {-1, 0, -1, -1, -1, -1, 1, -1, -1, 2}},
    };
    zarntest::TqScratchFolder folder("md-named-columns");
    oExpectMoldColumns(folder, cases, kKeys);
}

// The name's column is the header its aliases cover most together (their lengths added, one
// inside another found alias not again), the leftmost among equals, among the headers that name no
// other key outright and that no alias of another key finds more of. Each row is a shape that
// once named the molds wrongly or not at all, in English and in Chinese, with the column each
// member reads.
TEST(MasterdataColumns, TheNamesColumnIsTheHeaderThatNamesTheMoldMost) {
    using TqKey = std::int32_t TqMoldSheetColumns::*;
    constexpr TqKey kKeys[] = {&TqMoldSheetColumns::name,   &TqMoldSheetColumns::client, &TqMoldSheetColumns::colour,
                               &TqMoldSheetColumns::weight, &TqMoldSheetColumns::size,   &TqMoldSheetColumns::height,
                               &TqMoldSheetColumns::moldCount};
    const struct {
        json headers;
        // Name, Client, Colour, Weight, Size, Height, MoldCount
        std::array<std::int32_t, 7> columns;
    } cases[] = {
        // A name header that holds a member's alias, beside that member's exact column.
        {{"Mold Name / Colour", "Colour", "Weight", "Size"}, {0, -1, 1, 2, 3, -1, -1}},
        {{"Mold Name (Colour)", "Colour"}, {0, -1, 1, -1, -1, -1, -1}},
        {{"Mold Name (Client)", "Client", "Weight"}, {0, 1, -1, 2, -1, -1, -1}},
        {{"产品名称（颜色）", "颜色", "重"}, {0, -1, 1, 2, -1, -1, -1}},
        {{"产品名(客户)", "客户"}, {0, 1, -1, -1, -1, -1, -1}},
        // A header holding only "Name" before the one that names the mold.
        {{"Seq", "Customer Name", "Product Name", "MoldCount", "WeightKg", "Size"}, {2, -1, -1, 4, 5, -1, 3}},
        {{"Customer Name", "Mold Name"}, {1, -1, -1, -1, -1, -1, -1}},
        {{"Customer Name", "Weight"}, {0, -1, -1, 1, -1, -1, -1}},
        {{"客户名称", "产品名称", "模具数"}, {1, -1, -1, -1, -1, -1, 2}},
        // A code, a number or a quantity before a name header that holds another member's alias.
        {{"Product Code", "Product Name (Colour)", "Weight", "Size"}, {1, -1, 1, 2, 3, -1, -1}},
        {{"Product No.", "Product Name (Client)"}, {1, 1, -1, -1, -1, -1, -1}},
        // As long as it holds no more of the name, the earlier header stays the name's.
        {{"Product Number", "Product / Client"}, {0, 1, -1, -1, -1, -1, -1}},
        {{"Product Qty", "Product Name (Colour)", "Colour"}, {1, -1, 2, -1, -1, -1, -1}},
        {{"产品编号", "产品名称（颜色）"}, {1, -1, -1, -1, -1, -1, -1}},
        {{"Product No.", "Product Name (Size cm)", "Length (cm)", "Width (cm)", "Height (cm)", "Weight"},
         {1, -1, -1, 5, 1, 4, -1}},
        // The shapes that an earlier rule mended stay so.
        {{"Seq", "Mold No.", "Product Name", "MoldCount"}, {2, -1, -1, -1, -1, -1, 3}},
        {{"Mold Qty", "Product Name", "MoldCount"}, {1, -1, -1, -1, -1, -1, 2}},
        {{"Mold Colour", "Colour", "Product Name"}, {2, -1, 1, -1, -1, -1, -1}},
        {{"Mold Weight (kg)", "MoldCount (pcs)", "Mold Name"}, {2, -1, -1, 0, -1, -1, 1}},
        {{"Mold Count", "模具重量", "产品名称"}, {2, -1, -1, 1, -1, -1, 0}},
        {{"Name & Size", "Weight"}, {0, -1, -1, 1, 0, -1, -1}},
        {{"Mold No.", "Weight"}, {0, -1, -1, 1, -1, -1, -1}},
        // Equal claims: the leftmost.
        {{"Mold Type", "Mold No."}, {0, -1, -1, -1, -1, -1, -1}},
        // Where another member's alias finds more than the name's aliases, the sheet has no name
        // column (and warns) rather than a wrong one.
        {{"Name / Weight", "Size"}, {-1, -1, -1, 0, 1, -1, -1}},
        {{"Mold Weight (kg)", "Mold Colour", "MoldCount (pcs)"}, {-1, -1, 1, 0, -1, -1, 2}},
    };
    zarntest::TqScratchFolder folder("md-name-columns");
    oExpectMoldColumns(folder, cases, kKeys);
}

// One column may be found for several size members by parts of a header that names none of them
// outright; its owner is the member whose alias the header is, failing that Size on the Size column
// (a size header that names the lengths holds the size text), failing that none.
TEST(MasterdataColumns, ASharedSizeColumnBelongsToTheMemberItsHeaderNames) {
    constexpr TqMoldColumnKey kLength = &TqMoldSheetColumns::length;
    constexpr TqMoldColumnKey kWidth = &TqMoldSheetColumns::width;
    constexpr TqMoldColumnKey kHeight = &TqMoldSheetColumns::height;
    constexpr TqMoldColumnKey kSize = &TqMoldSheetColumns::size;
    const struct {
        json headers;
        std::array<std::int32_t, 4> columns;  // Length, Width, Height, Size
        std::array<TqMoldColumnKey, 4> owners;
    } cases[] = {
        {{"Size", "Length (cm)", "Width (cm)"}, {1, 2, -1, 0}, {kLength, kWidth, nullptr, kSize}},
        {{"Size", "Length [cm]", "Width [cm]"}, {1, 2, -1, 0}, {kLength, kWidth, nullptr, kSize}},
        {{"Size", "Length(cm)", "Width(cm)"}, {1, 2, -1, 0}, {kLength, kWidth, nullptr, kSize}},
        {{"Size", "Width (cm)"}, {-1, 1, -1, 0}, {nullptr, kWidth, nullptr, kSize}},
        {{"Size", "H [cm]"}, {-1, -1, 1, 0}, {nullptr, nullptr, kHeight, kSize}},
        {{"LengthWidth", "Breadth", "Height"}, {0, 0, 2, -1}, {nullptr, nullptr, kHeight, nullptr}},
        {{"Size (Length x Width x Height)"}, {0, 0, 0, 0}, {kSize, kSize, kSize, kSize}},
        {{"长", "开模后最大尺寸(长*宽*高cm)"}, {0, -1, 1, 1}, {kLength, nullptr, kSize, kSize}},
        {{"L", "W", "H", "尺寸"}, {0, 1, 2, 3}, {kLength, kWidth, kHeight, kSize}},
    };
    zarntest::TqScratchFolder folder("md-size-columns");
    const TqOwnedBook book = gHeaderRowsBook(folder, cases);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].headers.dump());
        const TqMoldSheetColumns c = gMoldSheetColumns(*book->getSheet(static_cast<std::int32_t>(i)));
        const TqMoldColumnKey keys[] = {kLength, kWidth, kHeight, kSize};
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(c.*keys[k], cases[i].columns[k]) << k;
            EXPECT_EQ(gSizeColumnOwner(c, c.*keys[k]), cases[i].owners[k]) << k;
            EXPECT_EQ(qOwnsSizeColumn(c, keys[k]), cases[i].owners[k] == keys[k]) << k;
        }
    }
    const TqMoldSheetColumns first = gMoldSheetColumns(*book->getSheet(0));
    EXPECT_TRUE(qExactMoldColumn(first, kLength));
    EXPECT_FALSE(qExactMoldColumn(first, kHeight));
    EXPECT_TRUE(qExactMoldColumn(first, kSize));
    EXPECT_EQ(gSizeColumnOwner(first, 5), nullptr);  // a column no size member is read from
    // A column record that reads a member from another's exact column gives it to the exact one.
    TqMoldSheetColumns shared = first;
    shared.height = shared.length;
    EXPECT_EQ(gSizeColumnOwner(shared, shared.length), kLength);
    EXPECT_FALSE(qOwnsSizeColumn(shared, kHeight));
}

TEST(MasterdataColumns, CellReadersAreTolerantOfEveryKind) {
    zarntest::TqScratchFolder folder("md-cells");
    const TqOwnedBook book = gOpenpyxlBook(
        folder, json::array({{{"name", "cells"},
                              {"rows", {{" 12.5 ", "12,5", "abc", true, 2024, "\t x \n", false, 3.25, nullptr}}}}}));
    const tqxlsx::Sheet& sheet = *book->getSheet(0);
    const std::vector<std::pair<std::wstring, double>> expected = {
        {L"12.5", 12.5}, {L"12,5", 0}, {L"abc", 0},     {L"", 1}, {L"2024", 2024},
        {L"x", 0},       {L"", 0},     {L"3.25", 3.25}, {L"", 0}, {L"", 0},
    };
    for (std::int32_t column = 0; column < static_cast<std::int32_t>(expected.size()); ++column) {
        const auto& [text, number] = expected[static_cast<std::size_t>(column)];
        EXPECT_EQ(gCellText(sheet, 0, column), text) << column;
        EXPECT_EQ(gCellNumber(sheet, 0, column), number) << column;
    }
    EXPECT_EQ(gCellText(sheet, 0, -1), L"");
    EXPECT_EQ(gCellNumber(sheet, 0, -1), 0);
    EXPECT_EQ(gTrimmedText(L"  a b \r\n"), L"a b");
    EXPECT_EQ(gTrimmedText(L"\v a"), L"\v a");
    EXPECT_EQ(gTrimmedText(L" \t "), L"");
}

}  // namespace
}  // namespace masterdata_columns_test
