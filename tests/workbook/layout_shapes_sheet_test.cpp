/*
 * Writes shape archives to a worksheet as hexadecimal text and reads them back. A row holds the
 * archive id in its first column and the digits in the columns after it, split because a cell
 * takes at most 32000 digits. The tests cover the split, the row order and how the reader treats
 * damaged rows.
 */
#include "workbook/layout_shapes_sheet.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "workbook/layout_data_sheet.h"
#include "workbook/masterdata_workbook_support.h"
#include "workbook/xlsx/xlsx_book.h"

namespace layout_shapes_sheet_test {
namespace {

using TqArchives = std::map<std::string, std::vector<std::uint8_t>>;

struct TqShapesFixture {
    // The book must be declared before the sheet, whose initialiser uses it.
    TqOwnedBook book{tqxlsx::xlCreateXMLBook()};
    tqxlsx::Sheet* sheet = book->addSheet(L"Shapes");
};

std::vector<std::uint8_t> gBytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    // The values run 3, 10, 17 and so on, so lost or swapped bytes show up in the comparison.
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return bytes;
}

TEST(LayoutShapesSheet, PiecesFillColumnsOfThirtyTwoThousandDigits) {
    // Two digits a byte: 16000 bytes fill column B exactly, and one more byte puts its two digits
    // in C.
    const std::tuple<std::size_t, std::size_t, std::size_t> cases[] = {
        // bytes, digits in B, digits in C
        {16000, 32000, 0},
        {16001, 32000, 2},
        {1, 2, 0},
        {0, 0, 0},
    };
    for (const auto& [count, digitsB, digitsC] : cases) {
        TqShapesFixture fixture;
        const TqArchives archives = {{"sha256:aa", gBytes(count)}};
        oWriteLayoutShapesSheet(fixture.sheet, archives);
        EXPECT_EQ(gCellText(*fixture.sheet, 0, 1).size(), digitsB) << count;
        EXPECT_EQ(gCellText(*fixture.sheet, 0, 2).size(), digitsC) << count;
        EXPECT_EQ(gCellText(*fixture.sheet, 0, 3), L"") << count;
        // An archive of zero bytes also returns, as an id with empty content.
        EXPECT_EQ(gShapesSheetArchives(fixture.sheet), archives) << count;
    }
}

TEST(LayoutShapesSheet, RowsFollowKeyBytesAndDigitsAreLowerCaseHighHalfFirst) {
    TqShapesFixture fixture;
    // 0x00 must keep both its zeros, or the digits after it would shift.
    oWriteLayoutShapesSheet(fixture.sheet, {{"sha256:a1", {0x01}}, {"sha256:01", {0x00, 0x9f, 0xff}}});
    EXPECT_EQ(gCellText(*fixture.sheet, 0, 0), L"sha256:01");
    EXPECT_EQ(gCellText(*fixture.sheet, 0, 1), L"009fff");
    EXPECT_EQ(gCellText(*fixture.sheet, 1, 0), L"sha256:a1");
    EXPECT_TRUE(fixture.sheet->qHidden);

    TqShapesFixture empty;
    oWriteLayoutShapesSheet(empty.sheet, {});
    EXPECT_TRUE(empty.sheet->qHidden);
    EXPECT_TRUE(empty.sheet->written.empty());
}

TEST(LayoutShapesSheet, ReadingAppendsRepeatedIdsAndDropsBrokenTexts) {
    TqShapesFixture fixture;
    const std::vector<std::vector<const wchar_t*>> rows = {
        {L"sha256:aa", L"0a", L"0B"}, {L"sha256:bb", L"01x2"}, {L"sha256:aa", L"ff"},
        {L"sha256:cc", L"abc"},       {L"sha256:dd", L"a", L"b"}, {L""}, {L"sha256:ee", L"00"},
    };
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            fixture.sheet->writeStr(static_cast<std::int32_t>(r), static_cast<std::int32_t>(c), rows[r][c]);
    // Pieces are joined before decoding, so "a" and "b" give 0xab. A wrong character or an odd
    // digit count drops the id, and the blank id ends the reading before ee.
    const TqArchives expected = {{"sha256:aa", {0x0a, 0x0b, 0xff}}, {"sha256:dd", {0xab}}};
    EXPECT_EQ(gShapesSheetArchives(fixture.sheet), expected);
}

}  // namespace
}  // namespace layout_shapes_sheet_test
