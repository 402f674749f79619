/*
 * Checks that elements, cells, strings and UTF-8 text size are counted alike in several encodings,
 * for a part given whole or in pieces, and that passing a limit gives the right result. Two
 * helpers spell out UTF-16 and UTF-32 bytes, so the byte order does not depend on the host. Whole
 * texts go through gCountXmlText; pieces go through one TqXmlPieceCounter, given its encoding and
 * limits before the first piece and closed by gFinishXmlCount.
 */
#include "workbook/xlsx/xlsx_xml_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xlsx_xml_text_test {
namespace {

using namespace tqxlsx;

// The limits are for elements, text bytes, cells and strings, in that order.
constexpr TqXmlCountLimits kNoLimits{UINT64_MAX, UINT64_MAX, UINT64_MAX, UINT64_MAX};

// Puts the low byte first, so U+00E9 becomes E9 00. Surrogates are not checked, which lets a test
// add a lone one.
std::string gUtf16Le(const std::u16string& text, bool qBom) {
    std::string out = qBom ? std::string("\xFF\xFE") : std::string();
    for (const char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

std::string gUtf32Be(const std::u32string& text) {
    std::string out;
    for (const char32_t c : text) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out += static_cast<char>((c >> shift) & 0xFF);
        }
    }
    return out;
}

// Elements of any name, "c" and "si" by name, and the text as the readers hold it (UTF-8), in
// every encoding; counted in pieces of any size the same as whole.
TEST(XlsxXmlText, CountsPartsWholeAndInPieces) {
    // Nine elements in all; cols and sim begin like c and si but must count as neither.
    const std::u16string sheet =
        u"<?xml version=\"1.0\"?><worksheet><sheetData><row><c r=\"A1\"><v>\u00e9\U0001F600</v>"
        u"</c><cols/><si/><sim/><c/></row></sheetData></worksheet>";
    struct TqCase {
        const char* label;
        std::string raw;
        TqXmlEncoding encoding;
        std::uint64_t textBytes;
    };
    const std::uint64_t utf8Bytes = 127;  // the sheet above in UTF-8
    // A byte order mark counts as the three bytes it takes in UTF-8; the lone lead and the odd
    // byte add nothing. The latin-1 text is 54 raw bytes, and its E9 takes two in UTF-8, hence 55.
    const std::vector<TqCase> cases = {
        {"utf-16le", gUtf16Le(sheet, true), TqXmlEncoding::Utf16Le, utf8Bytes + 3},
        {"utf-16le, a lone lead and an odd byte at the end", gUtf16Le(sheet + u'\xD800', false) + "x",
         TqXmlEncoding::Utf16Le, utf8Bytes},
        {"utf-32be", gUtf32Be(U"<worksheet><c/><si>\u00e9</si></worksheet>"), TqXmlEncoding::Utf32Be, 38},
        {"latin-1", "<?xml version=\"1.0\" encoding=\"latin1\"?><x><c>\xE9</c></x>", TqXmlEncoding::Latin1, 55},
    };
    for (const TqCase& c : cases) {
        ASSERT_EQ(gXmlEncoding(c.raw), c.encoding) << c.label;
        TqXmlCounts whole;
        ASSERT_EQ(gCountXmlText(c.raw, kNoLimits, whole), TqXmlCountResult::Ok) << c.label;
        EXPECT_EQ(whole.textBytes, c.textBytes) << c.label;
        // Odd sizes split code units, surrogate pairs and tag names between calls, so the counter
        // must carry what is unfinished.
        for (std::size_t pieceBytes = 1; pieceBytes <= 9; ++pieceBytes) {
            TqXmlPieceCounter counter;
            counter.encoding = c.encoding;
            counter.limits = kNoLimits;
            for (std::size_t at = 0; at < c.raw.size(); at += pieceBytes) {
                const std::string piece = c.raw.substr(at, pieceBytes);
                ASSERT_TRUE(
                    qCountXmlPiece(counter, {reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()}));
            }
            EXPECT_EQ(gFinishXmlCount(counter), TqXmlCountResult::Ok);
            EXPECT_EQ(counter.counts.elements, whole.elements) << c.label << " " << pieceBytes;
            EXPECT_EQ(counter.counts.cells, whole.cells) << c.label << " " << pieceBytes;
            EXPECT_EQ(counter.counts.strings, whole.strings) << c.label << " " << pieceBytes;
            EXPECT_EQ(counter.counts.textBytes, whole.textBytes) << c.label << " " << pieceBytes;
        }
    }
    TqXmlCounts counts;
    ASSERT_EQ(gCountXmlText(gUtf16Le(sheet, true), kNoLimits, counts), TqXmlCountResult::Ok);
    EXPECT_EQ(counts.elements, 9U);
    EXPECT_EQ(counts.cells, 2U);
    EXPECT_EQ(counts.strings, 1U);
}

TEST(XlsxXmlText, StopsAtTheFirstLimitPassed) {
    std::string cells = "<x>";
    for (int i = 0; i < 100; ++i) {
        cells += "<c/>";
    }
    cells += "</x>";
    // The text has 101 elements, 100 of them cells, in 407 bytes. A limit equal to the count
    // passes; one less is OverItems for cells, OverBudget for elements or text bytes.
    const struct {
        TqXmlCountLimits limits;
        TqXmlCountResult result;
    } cases[] = {
        {{UINT64_MAX, UINT64_MAX, 100, 0}, TqXmlCountResult::Ok},
        {{UINT64_MAX, UINT64_MAX, 99, 0}, TqXmlCountResult::OverItems},
        {{100, UINT64_MAX, 100, 0}, TqXmlCountResult::OverBudget},
        {{101, cells.size() - 1, 100, 0}, TqXmlCountResult::OverBudget},
    };
    for (const auto& c : cases) {
        // The UTF-16 form is 816 bytes, so a size of 407 tells the UTF-8 one. UINT64_MAX must stay
        // as it is: three more would wrap to 2.
        for (const std::string& raw : {cells, gUtf16Le(std::u16string(cells.begin(), cells.end()), true)}) {
            TqXmlCounts counts;
            // The byte order mark is three bytes of UTF-8 more.
            const std::uint64_t textLimit = raw.size() == cells.size() || c.limits.textBytes == UINT64_MAX
                                                ? c.limits.textBytes
                                                : c.limits.textBytes + 3;
            EXPECT_EQ(gCountXmlText(raw, {c.limits.elements, textLimit, c.limits.cells, c.limits.strings}, counts),
                      c.result)
                << raw.size() << " " << c.limits.elements << " " << c.limits.cells;
        }
    }
}

}  // namespace
}  // namespace xlsx_xml_text_test
